#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "script/interpreter.h"
#include "script_run.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

using test::Describe;
using test::Execute;

TEST(Procedures, Outcomes) {
  struct Case {
    const char* source;
    const char* var;
    const char* expected;
  } cases[] = {
      {"FUNCTION F(A); RESULT := A * 2; Y := F(21)", "Y", "Integer:42"},
      {"FUNCTION F(A): INTEGER; RESULT := A + 1; Y := F(F(1))", "Y", "Integer:3"},
      // Arguments written as variables are copied back; others are values.
      {"PROCEDURE P(Q); Q := Q + 1; Z := 5; P(Z)", "Z", "Integer:6"},
      {"PROCEDURE P(Q); Q := Q + 1; Z := 5; P(Z + 0)", "Z", "Integer:5"},
      // Every other variable change of the callee is undone.
      {"PROCEDURE P(); BEGIN G := 2; H := 3 END; G := 1; P()", "G", "Integer:1"},
      {"PROCEDURE P(); BEGIN G := 2; H := 3 END; G := 1; P()", "H", "absent"},
      {"PROCEDURE P(A); Q := A; P(1)", "A", "absent"},
      {"PROCEDURE P(); B[2] := 1; P(); B := 5", "B", "Integer:5"},  // arrays too
      // The callee sees the caller's variables.
      {"FUNCTION F(); RESULT := G * 10; G := 4; Y := F", "Y", "Integer:40"},
      // Recursion.
      {"FUNCTION FACT(N); IF N <= 1 THEN RESULT := 1 ELSE RESULT := N * FACT(N - 1); Y := FACT(10)", "Y",
       "Integer:3628800"},
      {"FUNCTION FIB(N); IF N < 2 THEN RESULT := N ELSE RESULT := FIB(N - 1) + FIB(N - 2); Y := FIB(15)", "Y",
       "Integer:610"},
      // EXIT ends only the procedure.
      {"PROCEDURE P(A); BEGIN A := 1; EXIT; A := 2 END; B := 0; P(B); C := 1", "B", "Integer:1"},
      {"PROCEDURE P(A); BEGIN A := 1; EXIT; A := 2 END; B := 0; P(B); C := 1", "C", "Integer:1"},
      // A RESULT of the caller is hidden from a function and comes back afterwards.
      {"FUNCTION F(); RESULT := 2; RESULT := 1; Y := F()", "RESULT", "Integer:1"},
      // Declarations anywhere in the source; a procedure is called without parentheses too.
      {"X := 0; P(X); PROCEDURE P(A); A := 7", "X", "Integer:7"},
      {"Y := F; FUNCTION F(); RESULT := 7", "Y", "Integer:7"},
      // Procedures shadow natives of the same name.
      {"FUNCTION ABS(A); RESULT := 'mine'; Y := ABS(-1)", "Y", "String:mine"},
  };
  for (const auto& c : cases) {
    TQSInterpreter in;
    auto r = Execute(in, c.source);
    EXPECT_TRUE(r.ok) << c.source << ": " << r.message;
    EXPECT_EQ(Describe(in, c.var), c.expected) << c.source;
  }
}

// The whole list as "NAME=Kind:text" lines, in order.
std::string DumpList(const TQSInterpreter& in) {
  std::string s;
  for (const TVarItem& item : in.Vars())
    s += item.Name + "=" + KindName(item.Value.kind()) + ":" + item.Value.ToString() + "\n";
  return s;
}

// A call leaves the caller's list exactly as it was (order included, apart
// from arguments copied back) however the callee ends, also for lists long
// enough to be searched through an index, and later statements still find
// every variable where it now stands.
TEST(Procedures, CallsLeaveTheCallersListAsItWas) {
  const std::string decls =
      "PROCEDURE P(A); BEGIN V1 := 99; NEW1 := 1; A := A * 10; IF A > 100 THEN EXIT; NEW2 := 2 END; "
      "PROCEDURE BAD(A); BEGIN V2 := 5; NEW1 := 1; X := NOPE END; "
      "FUNCTION F(N); BEGIN V1 := N; IF N <= 1 THEN RESULT := 1 ELSE RESULT := N * F(N - 1) END; ";
  std::string init;
  for (int i = 1; i <= 14; ++i) init += "V" + std::to_string(i) + " := " + std::to_string(i) + "; ";
  init += "RESULT := 7; ";
  struct Case {
    const char* calls;     // run after the variables are set
    const char* expected;  // the same end state written without calls
    bool ok;
  } cases[] = {
      {"P(V3); Z := V1 + V3 + V14", "V3 := 30; Z := 45", true},
      {"P(V12); Z := V1 + V12", "V12 := 120; Z := 121", true},  // EXIT
      {"Z := F(5) + V1 + RESULT", "Z := 128", true},              // nesting, recursion, hidden RESULT
      {"P(V3); Z := F(3); P(V3); Z := Z + V3", "V3 := 300; Z := 306", true},
      {"BAD(V4); Z := 1", "", false},  // an error inside the callee
  };
  for (const auto& c : cases) {
    TQSInterpreter in, plain;
    EXPECT_EQ(in.ExecuteText(decls + init + c.calls), c.ok) << c.calls << ": " << in.ErrorMessage();
    ASSERT_TRUE(plain.ExecuteText(init + c.expected)) << c.expected;
    EXPECT_EQ(DumpList(in), DumpList(plain)) << c.calls;
  }
}

TEST(Procedures, Errors) {
  struct Case {
    const char* source;
    int code;
    const char* message;
  } cases[] = {
      {"PROCEDURE 1(); X := 1", 4, "Invalid procedure name"},
      {"PROCEDURE P(); X := 1; PROCEDURE P(); X := 2", 24, "Duplicate procedure name"},
      {"PROCEDURE P; X := 1", 2, "( expected"},
      {"PROCEDURE P(A B); X := 1", 7, "Invalid function call"},
      {"PROCEDURE P(A, 1); X := 1", 7, "Invalid function call"},
      {"PROCEDURE P(A); X := 1; P(1, 2)", 7, "Wrong parameters amount, procedure P"},
      {"PROCEDURE P(A); X := 1; P(NOPE)", 3, "Variable not found: NOPE"},
      {"PROCEDURE P(); BREAK; P()", 15, "BREAK outside loop"},
      {"PROCEDURE P(); GOTO L; P(); L: X := 1", 18, "Label L not exist or unreacheble"},
      {"FUNCTION F(); X := 1; Y := F()", 26, "Function must return result : F"},
      {"PROCEDURE P(); X := A; A[1] := 1; P()", 24, "Array with same name exist : A"},
      {"X := F(1)", 8, "Unknown function: F"},
  };
  for (const auto& c : cases) {
    TQSInterpreter in;
    auto r = Execute(in, c.source);
    EXPECT_FALSE(r.ok) << c.source;
    EXPECT_EQ(r.code, c.code) << c.source;
    EXPECT_EQ(r.message, c.message) << c.source;
  }
}

TEST(Procedures, BelongToTheRunThatDeclaredThem) {
  TQSInterpreter in;
  std::string body = in.PrepareText("PROCEDURE P(); X := 1; Y := 2");
  ASSERT_EQ(in.Procedures().size(), 1u);
  EXPECT_TRUE(in.RunPrepared(body));
  EXPECT_TRUE(in.Procedures().empty());
  EXPECT_EQ(Describe(in, "Y"), "Integer:2");
  // A later run of a body that calls one knows nothing of it.
  std::string call = in.PrepareText("PROCEDURE P(); X := 1; P(1)");
  EXPECT_FALSE(in.RunPrepared(call));
  EXPECT_EQ(in.ErrorMessage(), "Unknown function: P");
  // Only declarations: an empty body.
  EXPECT_EQ(in.PrepareText("PROCEDURE P(); X := 1"), "");
}

TEST(Procedures, UsesAndIncludeReadFilesInsideTheBaseFolder) {
  test::TempDir dir;
  dir.Write("lib/Common.txt", "function twice(a); result := a * 2;\nshared := 1;");
  dir.Write("main.txt", "uses 'LIB\\COMMON.TXT'; x := 2");
  dir.Write("loop.txt", "include 'loop.txt'");
  // Each level includes the next ten times: without a bound on what one
  // preparation pulls in, six levels make a million reads.
  for (int level = 0; level < 6; ++level) {
    std::string text;
    for (int k = 0; k < 10; ++k) text += "include 'wide" + std::to_string(level + 1) + ".txt';";
    dir.Write("wide" + std::to_string(level) + ".txt", text);
  }
  dir.Write("wide6.txt", "x := 1");
  test::TempDir elsewhere;
  const auto outside = elsewhere.Write("lib.txt", "x := 1");
  std::filesystem::create_symlink(outside, dir.path() / "linked.txt");
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.txt");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.txt").c_str(), 0600), 0);
  dir.Write("huge.txt", std::string((16 << 20) + 1, ' '));
  struct Case {
    const char* source;
    const char* var;
    const char* expected;
  } cases[] = {
      {"USES 'lib\\common.txt'; Y := TWICE(4)", "Y", "Integer:8"},
      {"USES 'lib\\common.txt'; Y := 1", "SHARED", "absent"},  // USES keeps declarations only
      {"INCLUDE 'lib/common.txt'; Y := TWICE(SHARED)", "Y", "Integer:2"},
      {"INCLUDE 'main.txt'; Y := TWICE(X)", "Y", "Integer:4"},
  };
  for (const auto& c : cases) {
    TQSInterpreter in;
    in.Context().baseFolder = dir.path();
    auto r = Execute(in, c.source);
    EXPECT_TRUE(r.ok) << c.source << ": " << r.message;
    EXPECT_EQ(Describe(in, c.var), c.expected) << c.source;
  }
  struct Failure {
    const char* source;
    int code;
    const char* message;
  } failures[] = {
      {"USES 'nothing.txt'", 25, "Can't open file \"'nothing.txt'\", error code 2"},
      {"USES '..\\outside.txt'", 25, "Can't open file \"'..\\outside.txt'\", error code 2"},
      {"USES '/etc/passwd'", 25, "Can't open file \"'/etc/passwd'\", error code 2"},
      {"INCLUDE 'loop.txt'", 25, "Can't open file \"'loop.txt'\", error code 40"},
      {"INCLUDE 'wide0.txt'", 25, "Can't open file \"'wide6.txt'\", error code 27"},
      {"USES 'linked.txt'", 25, "Can't open file \"'linked.txt'\", error code 2"},
      {"INCLUDE 'zero.txt'", 25, "Can't open file \"'zero.txt'\", error code 2"},
      {"INCLUDE 'pipe.txt'", 25, "Can't open file \"'pipe.txt'\", error code 2"},
      {"INCLUDE 'huge.txt'", 25, "Can't open file \"'huge.txt'\", error code 27"},
      {"USES NOPE + 1", 3, "Variable not found: NOPE"},
      {"USES 1 +", 1, "Unknown or invalid operator in expression: "},
  };
  for (const auto& c : failures) {
    TQSInterpreter in;
    in.Context().baseFolder = dir.path();
    auto r = Execute(in, c.source);
    EXPECT_EQ(r.code, c.code) << c.source;
    EXPECT_EQ(r.message, c.message) << c.source;
  }
}

}  // namespace
}  // namespace qs
