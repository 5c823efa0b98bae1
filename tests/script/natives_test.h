// Runs small scripts in a fresh interpreter that has every general native,
// and describes values readably for test failures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "script/interpreter.h"
#include "script/natives.h"

namespace qs::test {

// One element with no attributes is running the script, so that names which
// resolve to nothing read as NIL the way they do in element scripts.
class OneElementHost : public ScriptHost {
 public:
  uint32_t CurrentElement() override { return 1; }
  uint32_t Root() override { return 1; }
  uint32_t Parent(uint32_t) override { return 0; }
  bool Exists(uint32_t element) override { return element == 1; }
  bool GetAttr(uint32_t, std::string_view, Variant&) override { return false; }
  bool SetAttr(uint32_t, std::string_view, const Variant&) override { return false; }
  std::string Translate(std::string_view) override { return {}; }
  std::string ElementContext() override { return "TEST <TQSImage>"; }
};

class NativesRun {
 public:
  explicit NativesRun(bool unicode = false) : in_(&context_) {
    context_.unicodeMode = unicode;
    RegisterGeneralNatives(in_);
    RegisterRandomNative(in_);
  }

  bool Run(std::string_view source) { return in_.ExecuteText(source); }
  // The value of a variable after the run; Empty when it does not exist.
  Variant Var(std::string_view name) const {
    const Variant* v = in_.Vars().Find(name);
    return v ? *v : Variant();
  }
  bool Has(std::string_view name) const { return in_.Vars().Find(name) != nullptr; }
  int ErrorCode() const { return in_.ErrorCode(); }
  const std::string& ErrorMessage() const { return in_.ErrorMessage(); }
  TQSInterpreter& Interpreter() { return in_; }
  void RunInElement() { context_.host = &host_; }
  ScriptContext& Context() { return context_; }

 private:
  OneElementHost host_;
  ScriptContext context_;
  TQSInterpreter in_;
};

inline std::string Describe(const Variant& v) {
  std::string text;
  for (unsigned char c : v.ToString()) {
    if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      text += buf;
    }
  }
  return std::string(KindName(v.kind())) + " " + text;
}

// Runs "R := expression" and checks kind and value of R.
inline void ExpectResult(std::string_view expression, const Variant& expected, bool unicode = false) {
  NativesRun run(unicode);
  const std::string source = "R := " + std::string(expression);
  ASSERT_TRUE(run.Run(source)) << source << " -> " << run.ErrorMessage();
  const Variant got = run.Var("R");
  EXPECT_TRUE(got.SameAs(expected)) << source << "\n  got      " << Describe(got) << "\n  expected "
                                    << Describe(expected);
}

// Runs a script that must fail with the call-failure code and message.
inline void ExpectFailure(std::string_view source, std::string_view message) {
  NativesRun run;
  EXPECT_FALSE(run.Run(source)) << source;
  EXPECT_EQ(run.ErrorCode(), 7) << source;
  EXPECT_EQ(run.ErrorMessage(), message) << source;
}

}  // namespace qs::test
