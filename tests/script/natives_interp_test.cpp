/*
 * Tests the natives that work on the interpreter itself: how they are registered and looked up,
 * plus Exec, GetVar and SetVar. Each test builds a fresh NativesRun, whose interpreter holds every
 * general native and Random, runs script text, then checks variables, the error code and message,
 * and the context's strictLookup flag. RunInElement attaches a one-element host, so a name that
 * resolves to nothing reads as a value instead of failing. GetVarReadsOrGivesNil runs each case
 * both without and with that host.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "script/natives.h"
#include "script/natives_test.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

using test::ExpectFailure;
using test::NativesRun;

// Functions() must list the names upper-case and in exactly this order, so a native added anywhere
// but the end shifts every later entry here.
TEST(NativesRegistration, TableOrderIsTheScriptFunctionOrder) {
  const std::vector<std::string> expected = {
      "VAL", "CHAR", "INTTOSTR", "STRTOINT", "FLOATTOSTR", "STRTOFLOAT", "COPY", "POSS", "LENGTH",
      "DELLASTCHAR", "INSERT", "DELETE", "TRIM", "TRIMLEFT", "TRIMRIGHT", "UPPERCASE", "LOWERCASE",
      "FORMAT", "NOW", "DATE", "TIME", "DATETOSTR", "STRTODATE", "TIMETOSTR", "STRTOTIME",
      "FORMATDATETIME", "DAYOFWEEK", "INCMONTH", "DECODEDATE", "DECODETIME", "ENCODEDATE",
      "ENCODETIME", "ABS", "INT", "FRAC", "ROUND", "CEIL", "FLOOR", "TRUNC", "SIN", "SIGN", "COS",
      "TAN", "ARCSIN", "ARCCOS", "ARCTAN", "EXP", "LN", "INTPOWER", "SQR", "SQRT", "INC", "DEC",
      "MIN", "MAX", "EXEC", "GETVAR", "SETVAR", "DECODE", "YEARDAYS", "YEARFRAC", "MOD", "DIV"};
  ScriptContext context;
  TQSInterpreter in(&context);
  RegisterGeneralNatives(in);
  std::vector<std::string> names;
  for (const auto& f : in.Functions()) names.push_back(f.first);
  EXPECT_EQ(names, expected);

  // Random is registered on its own and lands after all the general natives.
  RegisterRandomNative(in);
  EXPECT_EQ(in.Functions().back().first, "RANDOM");
  // FindGeneralNative ignores case ("random", "IntToStr") and returns the same function pointer
  // the interpreter stores; an unknown name gives nullptr.
  EXPECT_EQ(in.Functions().back().second, FindGeneralNative("random"));
  EXPECT_EQ(FindGeneralNative("IntToStr"), in.FindFunction("INTTOSTR"));
  EXPECT_EQ(FindGeneralNative("Nope"), nullptr);
}

TEST(NativesInterp, ExecRunsInTheCallingInterpreter) {
  NativesRun run;
  ASSERT_TRUE(run.Run("R := Exec('X := 1')")) << run.ErrorMessage();
  EXPECT_TRUE(run.Var("X").SameAs(Variant::Integer(1)));
  // Exec itself returns the Byte 0 when the inner text runs.
  EXPECT_TRUE(run.Var("R").SameAs(Variant::Byte(0)));
  // Strict lookup stays on: a later run fails on a name that resolves to nothing.
  EXPECT_TRUE(run.Context().strictLookup);
  // Q was never assigned, so with strict lookup the read fails with code 3 rather than the
  // call-failure code 7.
  EXPECT_FALSE(run.Run("Y := Q"));
  EXPECT_EQ(run.ErrorCode(), 3);
  EXPECT_EQ(run.ErrorMessage(), "Variable not found: Q");
}

TEST(NativesInterp, ExecSeesAndChangesTheCallersVariables) {
  NativesRun run;
  // Each pass runs "N := N + I" inside Exec, giving 1+2+3+4+5 = 15, so the inner text both reads
  // and writes the caller's N.
  ASSERT_TRUE(run.Run("N := 0; I := 0; FOR I := 1 TO 5 DO Exec('N := N + ' + IntToStr(I))")) << run.ErrorMessage();
  EXPECT_TRUE(run.Var("N").SameAs(Variant::Integer(15)));
}

TEST(NativesInterp, AnErrorInsideExecStopsTheCaller) {
  NativesRun run;
  // The failing Exec aborts the whole run, so the second statement never assigns Z.
  EXPECT_FALSE(run.Run("Exec('Y := Q'); Z := 1"));
  EXPECT_EQ(run.ErrorMessage(), "Variable not found: Q");
  EXPECT_FALSE(run.Has("Z"));
}

TEST(NativesInterp, GetVarReadsOrGivesNil) {
  struct Case {
    const char* source;
    Variant expected;
  };
  // Lookup trims the name and ignores case (' x ' finds X), resolves indexed names such as a[2],
  // and yields the NIL Reference(0) for a miss.
  const Case cases[] = {
      {"X := 5; R := GetVar('X')", Variant::Integer(5)},
      {"X := 5; R := GetVar(' x ')", Variant::Integer(5)},
      {"A[2] := 'two'; R := GetVar('a[2]')", Variant::String("two")},
      {"R := GetVar('NOPE')", Variant::Reference(0)},
  };
  for (bool inElement : {false, true}) {
    for (const Case& c : cases) {
      NativesRun run;
      if (inElement) run.RunInElement();
      ASSERT_TRUE(run.Run(c.source)) << c.source << " -> " << run.ErrorMessage();
      EXPECT_TRUE(run.Var("R").SameAs(c.expected)) << c.source << ": R is " << test::Describe(run.Var("R"));
      // After a successful GetVar the strictLookup flag is expected to be off, in both host modes.
      EXPECT_FALSE(run.Context().strictLookup) << c.source;
    }
  }
}

// In an element script an unknown name read directly is the Byte 0 with a
// "Not var" line; through "GetVar" it is the NIL Reference and logs nothing.
TEST(NativesInterp, GetVarMissLogsNothing) {
  test::TempDir dir;
  const auto log = dir.path() / "larkspire.err";
  NativesRun run;
  run.RunInElement();
  run.Context().errorLog.SetFile(log);
  run.Context().errorLog.SetEnabled(true);
  ASSERT_TRUE(run.Run("R := GetVar('NOPE')")) << run.ErrorMessage();
  EXPECT_TRUE(run.Var("R").SameAs(Variant::Reference(0)));
  // Passes when the log file was never created or is empty.
  EXPECT_FALSE(std::filesystem::exists(log) && !test::ReadFile(log).empty()) << test::ReadFile(log);
  ASSERT_TRUE(run.Run("R := NOPE")) << run.ErrorMessage();
  EXPECT_TRUE(run.Var("R").SameAs(Variant::Byte(0)));
  // rfind with position 0 checks that the log starts with the "Not var" line.
  EXPECT_EQ(test::ReadFile(log).rfind("Not var NOPE", 0), 0u) << test::ReadFile(log);
}

TEST(NativesInterp, ExecInAnElementScriptMakesLaterUnknownNamesErrors) {
  NativesRun run;
  run.RunInElement();
  // After Exec in an element script, strict lookup stays on, so the later unknown name is an error
  // instead of the Byte 0.
  ASSERT_TRUE(run.Run("Exec('X := 1'); R := X")) << run.ErrorMessage();
  EXPECT_TRUE(run.Var("R").SameAs(Variant::Integer(1)));
  EXPECT_FALSE(run.Run("R := NOPE"));
  EXPECT_EQ(run.ErrorCode(), 3);
  EXPECT_EQ(run.ErrorMessage(), "Variable not found: NOPE");
}

TEST(NativesInterp, GetVarWithWrongCountLeavesLookupStrict) {
  NativesRun run;
  // Two arguments fail before any lookup, and the flag is left on.
  EXPECT_FALSE(run.Run("R := GetVar('A', 'B')"));
  EXPECT_EQ(run.ErrorMessage(), "Invalid parameters, function GETVAR");
  EXPECT_TRUE(run.Context().strictLookup);
}

TEST(NativesInterp, SetVarWritesOnlyExistingVariables) {
  NativesRun run;
  // SetVar matches the name without case and may change the variable's kind, here from Integer to
  // String.
  ASSERT_TRUE(run.Run("X := 1; SetVar('x', 'seven')")) << run.ErrorMessage();
  EXPECT_TRUE(run.Var("X").SameAs(Variant::String("seven")));
  // SetVar never creates a variable, and it needs both the name and the value.
  ExpectFailure("SetVar('NOPE', 1)", "Invalid parameters, function SETVAR");
  ExpectFailure("X := 1; SetVar('X')", "Invalid parameters, function SETVAR");
}

}  // namespace
}  // namespace qs
