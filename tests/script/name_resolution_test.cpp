/*
 * Checks how the interpreter resolves names against a host element tree when it runs with a
 * ScriptContext. Before each test, the HostedRun fixture puts a FakeHost, a procedure name and an
 * error log file in a temporary directory into the context. Each test then runs statements through
 * Execute and inspects R, the host's attributes or the log text. Reads, writes, strict lookup,
 * logging and text-key translation are covered, along with the helpers that format log lines.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "script/interpreter.h"
#include "script_run.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

using test::Describe;
using test::Execute;
using test::FakeHost;

struct HostedRun : ::testing::Test {
  HostedRun() {
    // The interpreter holds only a pointer to context, so these settings still apply to every run
    // even though they are made after it is built.
    context.host = &host;
    context.procedureName = "MouseDown";
    context.errorLog.SetFile(dir.path() / "larkspire.err");
    context.errorLog.SetEnabled(true);
  }
  // A log file that was never written reads as empty, so tests expecting no logging can compare
  // against an empty string or search it.
  std::string Log() const {
    std::error_code ec;
    return std::filesystem::exists(dir.path() / "larkspire.err", ec) ? test::ReadFile(dir.path() / "larkspire.err")
                                                                     : std::string();
  }
  // Declared in this order so that dir, host and context are constructed before in, which is given
  // &context, and destroyed after it.
  test::TempDir dir;
  FakeHost host;
  ScriptContext context;
  TQSInterpreter in{&context};
};

TEST_F(HostedRun, ReadsResolveThroughTheElementTree) {
  // The current element is BUTTON, with X = 3. Each leading dot climbs one parent, so .X is MENU's
  // 20 and ..X is the root's 100. An @ handle yields a Reference even when no element has it, as
  // @99 shows. An unresolved name reads as NIL, Byte:0.
  struct Case {
    const char* expression;
    const char* expected;
  } cases[] = {
      {"X", "Integer:3"},            // an attribute of the current element
      {".X", "Integer:20"},          // the parent's
      {"..X", "Integer:100"},        // the grandparent's
      {"QSDB.X", "Integer:100"},     // the root by name
      {"PARENT.X", "Integer:20"},    // through a Reference attribute
      {"PARENT.PARENT.X", "Integer:100"},
      {"@2.X", "Integer:20"},        // by handle
      {"@2.", "Reference:2"},        // the handle itself
      {"@99.", "Reference:99"},
      {"Q", "Byte:0"},               // nothing: NIL
      {"QSDB.NOPE", "Byte:0"},
  };
  for (const auto& c : cases) {
    auto r = Execute(in, std::string("R := ") + c.expression);
    EXPECT_TRUE(r.ok) << c.expression << ": " << r.message;
    EXPECT_EQ(Describe(in, "R"), c.expected) << c.expression;
  }
}

TEST_F(HostedRun, UnresolvedNamesAreLogged) {
  // Each unresolved read adds one line. A path that runs into a missing element is logged with
  // "NIL" before the name.
  Execute(in, "R := Q");
  Execute(in, "R := ...X");  // past the root
  Execute(in, "R := @99.X");
  EXPECT_EQ(Log(),
            "Not var Q (in BUTTON <TQSImage> MouseDown\r\n"
            "Not var NIL ...X (in BUTTON <TQSImage> MouseDown\r\n"
            "Not var NIL @99.X (in BUTTON <TQSImage> MouseDown\r\n");
  EXPECT_EQ(Describe(in, "R"), "Byte:0");
}

TEST_F(HostedRun, APathThroughNothingIsNotFound) {
  // Unlike Q or ...X, these fail with "Variable not found" and write no "Not var" line.
  for (const char* name : {"NOPE.X", "X.Y", "....X"}) {  // X is no Reference
    auto r = Execute(in, std::string("R := ") + name);
    EXPECT_EQ(r.message, std::string("Variable not found: ") + name);
  }
  EXPECT_EQ(Log().find("Not var"), std::string::npos);
}

TEST_F(HostedRun, StrictLookupFailsInstead) {
  // With strict lookup, reads that would otherwise give NIL fail with code 3.
  in.SetStrictLookup(true);
  for (const char* name : {"Q", "@99.X", "QSDB.NOPE"}) {
    auto r = Execute(in, std::string("R := ") + name);
    EXPECT_EQ(r.code, 3) << name;
    EXPECT_EQ(r.message, std::string("Variable not found: ") + name);
  }
  // Writing is unaffected.
  EXPECT_TRUE(Execute(in, "X := 9").ok);
  EXPECT_EQ(host.Attr(3, "X").ToInt32(), 9);
}

TEST_F(HostedRun, WritesPreferVariablesThenAttributesThenNewVariables) {
  // Each write lands on an existing attribute: X on BUTTON, .X on MENU and QSDB.VIS on the root.
  // No script variable is created.
  EXPECT_TRUE(Execute(in, "X := 5; .X := 6; QSDB.VIS := FALSE").ok);
  EXPECT_EQ(in.Vars().Count(), 0);
  EXPECT_EQ(host.Attr(3, "X").ToInt32(), 5);
  EXPECT_EQ(host.Attr(2, "X").ToInt32(), 6);
  EXPECT_FALSE(host.Attr(1, "VIS").ToBool());

  // FOO.BAR matches no element, so it becomes a new variable with the dotted name, and the
  // addition is logged.
  EXPECT_TRUE(Execute(in, "FOO.BAR := 1").ok);
  EXPECT_EQ(Describe(in, "FOO.BAR"), "Integer:1");
  EXPECT_EQ(Log(), "Add var FOO.BAR (in BUTTON <TQSImage> MouseDown\r\n");
}

TEST_F(HostedRun, ErrorsAreLoggedOncePerRun) {
  // Only the "+" failure is logged; NOPE(1) adds no line.
  Execute(in, "R := 1 + 'A'; R := NOPE(1)");
  EXPECT_EQ(Log(), "Invalid operand types for \"+\" (1 + 'A'   in BUTTON <TQSImage>) MouseDown\r\n");
}

TEST_F(HostedRun, AnUnwritableLogNeverStopsARun) {
  // A file in a directory that does not exist cannot be written. The run still reads Q as NIL,
  // assigns Y and reports the later type error with code 5.
  context.errorLog.SetFile(dir.path() / "missing" / "larkspire.err");
  auto r = Execute(in, "R := Q; Y := 2; Z := 1 + 'A'");
  EXPECT_EQ(Describe(in, "Y"), "Integer:2");
  EXPECT_EQ(r.code, 5);
}

TEST_F(HostedRun, ParameterNamedLikeAnAttributeIsRefused) {
  // X is an attribute of the current element, so a parameter named X is refused with code 24.
  auto r = Execute(in, "PROCEDURE P(X); Y := X; P(1)");
  EXPECT_EQ(r.code, 24);
  EXPECT_EQ(r.message, "Duplicate variable name: X");
}

TEST_F(HostedRun, FunctionWithoutResultReadsNil) {
  // F never assigns RESULT, so reading it counts as an unresolved name: it reads as NIL and adds a
  // "Not var RESULT" line.
  auto r = Execute(in, "FUNCTION F(); Y := 1; R := F()");
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Describe(in, "R"), "Byte:0");
  EXPECT_EQ(Log(), "Not var RESULT (in BUTTON <TQSImage> MouseDown\r\n");
}

TEST_F(HostedRun, TextKeysTranslateOnlyAsOperands) {
  host.translations["HELLO"] = "Hi";
  host.translations["NAME"] = "Bob";
  // A key standing alone stays a quoted string. In an expression with an operator it is
  // translated, and a key with no translation keeps its quotes.
  EXPECT_TRUE(Execute(in, "A := \"HELLO\"; B := \"HELLO\" + ', ' + \"NAME\"; C := \"MISSING\" + ''").ok);
  EXPECT_EQ(Describe(in, "A"), "String:\"HELLO\"");
  EXPECT_EQ(Describe(in, "B"), "String:Hi, Bob");
  EXPECT_EQ(Describe(in, "C"), "String:\"MISSING\"");
}

TEST(ErrorLogLines, Formats) {
  // ErrorLine joins the message, " (", the statement, " in ", the context, ") " and the procedure.
  // The other helpers start with "Add var", "Not var" or "Not var NIL" and put " (in " before the
  // context.
  EXPECT_EQ(ErrorLine("Msg", "X := 1  ", "MENU <TQSImage>", "Init"), "Msg (X := 1   in MENU <TQSImage>) Init");
  EXPECT_EQ(ErrorLine("Msg", "S ", "", ""), "Msg (S  in ) ");
  EXPECT_EQ(AddVarLine("A.B", "M <TQSText>", "Load"), "Add var A.B (in M <TQSText> Load");
  EXPECT_EQ(NotVarLine("Q", "", "Init"), "Not var Q (in  Init");
  EXPECT_EQ(NotVarNilLine("A.B", "M <TQSText>", "Init"), "Not var NIL A.B (in M <TQSText> Init");
}

}  // namespace
}  // namespace qs
