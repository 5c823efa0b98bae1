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

// A small game of a root with variables, a screen holding an image and a
// text, and an animation with one key.
inline Rec SampleGame() {
  return Rec("TQSDB", true)
      .Set("Key", 1).Set("Id", "QSDB").Set("CurKey", 40).Set("InitScreen", 2)
      .VarI("LIVES", 3)
      .Child(Rec("TQSScreen").Set("Key", 2).Set("Id", "MENU").Set("SizeX", 1024).Set("Order", 0)
                 .Child(Rec("TQSImage", true).Set("Key", 3).Set("Id", "DOOR").Set("X", 40).Set("Y", -7)
                            .Set("imImage", "door.png").Set("Scale", 2.0).VarO("TARGET", 2).VarS("NAME", "d"))
                 .Child(Rec("TQSText").Set("Key", 4).Set("Id", "CAPTION").Set("Text", "Hello")))
      .Child(Rec("TQSAnim").Set("Key", 30).Set("Id", "WALK")
                 .Child(Rec("TQSAnKey").Set("Key", 31).Set("Count", 4)
                            .Child(Rec("TQSImage").Set("Key", 32).Set("Id", "LEG"))));
}

}  // namespace qs::test
