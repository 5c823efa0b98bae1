// Builds description records for tests: property values by name (written in
// index order, unset ones with their defaults, up to the highest one set),
// variables with any tag, and children, each prefixed with its size.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/class_schema.h"

namespace qs::test {

class Rec {
 public:
  // className is written as given; marker puts the 0 byte in front and
  // writes a variable block.
  explicit Rec(std::string className, bool marker = false);

  Rec& Set(std::string_view prop, int64_t v);
  Rec& Set(std::string_view prop, int v) { return Set(prop, static_cast<int64_t>(v)); }
  Rec& Set(std::string_view prop, double v);
  Rec& Set(std::string_view prop, std::string_view v);
  Rec& Set(std::string_view prop, const char* v) { return Set(prop, std::string_view(v)); }
  // Forces the value count N (values beyond the class's list are written
  // as int32 zeros).
  Rec& Count(int32_t n);

  Rec& VarE(std::string_view name, double v);
  Rec& VarI(std::string_view name, int32_t v);
  Rec& VarO(std::string_view name, int32_t key);
  Rec& VarS(std::string_view name, std::string_view v);
  Rec& VarW(std::string_view name, int32_t ignored, int32_t v);
  Rec& VarTag(std::string_view name, char tag);  // no value bytes

  Rec& Child(const Rec& child);
  // A child given as raw record bytes, with the size written before it
  // (by default the record's own length).
  static constexpr int32_t kOwnSize = INT32_MIN;
  Rec& ChildBytes(std::string_view record, int32_t size = kOwnSize);

  std::string Bytes() const;

 private:
  struct Value {
    int64_t i = 0;
    double r = 0;
    std::string s;
  };
  std::string className_;
  bool marker_;
  const ClassDef* cls_;
  std::map<int, Value> values_;
  int32_t count_ = -1;
  std::string vars_;
  int32_t varCount_ = 0;
  std::string children_;
};

}  // namespace qs::test
