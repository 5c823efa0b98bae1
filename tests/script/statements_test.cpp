/*
 * Drives statement parsing and execution through TQSInterpreter. Table-driven cases run source
 * text in a fresh interpreter and read back either one variable or the error code and message,
 * using the script_run helpers. Further tests show that the first error of a run sticks, that
 * statement and time budgets end endless loops, and that a string doubled without end stops at a
 * cap. They also show that deep nesting or unbounded recursion fails as a script error. The budget
 * test sets both budgets before Execute and keeps them across the runs it makes on that
 * interpreter.
 */
#include <gtest/gtest.h>

#include "script/interpreter.h"
#include "script_run.h"

namespace qs {
namespace {

using test::Describe;
using test::Execute;

// Each case runs a source and checks one variable afterwards.
TEST(Statements, Outcomes) {
  // The ELSE cases trace as follows. With A FALSE, ELSE pairs with the outer IF and X becomes 2.
  // With A TRUE and B FALSE nothing runs and X stays 0, unless BEGIN ... END closes the inner IF
  // so ELSE pairs with it.
  struct Case {
    const char* source;
    // The variable may be an array element such as A[1,2], looked up by its full name.
    const char* var;
    // The expected text is Describe's "Kind:text" or "absent". For example, FOR I := 2.5 TO 3.5
    // runs 3 times because the bounds round half to even, to 2 and 4. The FOR up to 2147483647
    // ends after 2 passes instead of wrapping past the Int32 top.
    const char* expected;
  } cases[] = {
      // ELSE binds to the outermost open IF of the statement.
      {"A := FALSE; B := TRUE; X := 0; IF A THEN IF B THEN X := 1 ELSE X := 2", "X", "Integer:2"},
      {"A := TRUE; B := FALSE; X := 0; IF A THEN IF B THEN X := 1 ELSE X := 2", "X", "Integer:0"},
      {"A := TRUE; B := FALSE; X := 0; IF A THEN BEGIN IF B THEN X := 1 ELSE X := 2 END", "X", "Integer:2"},
      {"X := 0; IF 5 THEN X := 1", "X", "Integer:1"},
      {"X := 0; IF '0' THEN X := 1", "X", "Integer:0"},
      // FOR needs an existing variable and keeps the last counter.
      {"I := 0; S := 0; FOR I := 1 TO 3 DO S := S + I", "I", "Integer:3"},
      {"I := 0; S := 0; FOR I := 1 TO 3 DO S := S + I", "S", "Integer:6"},
      {"I := 7; FOR I := 5 TO 1 DO I := 0", "I", "Integer:7"},
      {"I := 0; S := ''; FOR I := 3 DOWNTO 1 DO S := S + 'x'", "I", "Integer:1"},
      {"I := 0; N := 0; FOR I := 1 TO 3 DO BEGIN I := 10; N := N + 1 END", "N", "Integer:3"},
      {"I := 0; N := 0; FOR I := 2.5 TO 3.5 DO N := N + 1", "N", "Integer:3"},
      {"I := 0; N := 0; FOR I := 2147483646 TO 2147483647 DO N := N + 1", "N", "Integer:2"},
      // Loops and control signals.
      {"I := 0; WHILE I < 10 DO BEGIN I := I + 1; IF I = 4 THEN BREAK END", "I", "Integer:4"},
      {"I := 0; N := 0; WHILE I < 5 DO BEGIN I := I + 1; IF I < 3 THEN CONTINUE; N := N + 1 END", "N",
       "Integer:3"},
      {"I := 0; REPEAT I := I + 1 UNTIL I >= 3", "I", "Integer:3"},
      {"I := 0; REPEAT I := I + 1; IF I = 2 THEN BREAK UNTIL I > 5", "I", "Integer:2"},
      {"I := 0; REPEAT I := I + 1; BREAK UNTIL TRUE; Y := 1", "Y", "Integer:1"},
      {"X := 1; EXIT; X := 2", "X", "Integer:1"},
      {"I := 0; X := 0; FOR I := 1 TO 5 DO BEGIN X := I; IF I = 2 THEN EXIT END; X := 99", "X", "Integer:2"},
      // Empty statements end a block.
      {"BEGIN A := 1;; B := 2 END", "B", "absent"},
      {"BEGIN A := 1;; B := 2 END", "A", "Integer:1"},
      {"BEGIN END; X := 1", "X", "Integer:1"},
      // CASE with ranges, lists, strings and ELSE.
      {"N := 3; CASE N OF 1: A := 1; 2 .. 4: A := 2; ELSE A := 0; END", "A", "Integer:2"},
      {"N := 9; CASE N OF 1: A := 1; 2 .. 4: A := 2; ELSE A := 0; END", "A", "Integer:0"},
      {"N := 3; CASE N OF 5 .. 1: A := 1; END", "A", "Integer:1"},  // a reversed range is swapped
      {"N := 7; CASE N OF 1, 7, 9: A := 1; END", "A", "Integer:1"},
      {"N := 'b'; CASE N OF 1: A := 1; ELSE A := 2; END", "A", "Integer:2"},
      {"N := 'b'; CASE N OF 'a' .. 'c': A := 1; END", "A", "Integer:1"},
      {"N := 'go'; CASE N OF 'stop': A := 1; 'go': A := 2; END", "A", "Integer:2"},
      {"N := 1; CASE N OF 1: A := 1; 1: A := 2; END", "A", "Integer:1"},
      {"N := 1; CASE N OF 1: BEGIN A := 1; B := 2 END; END", "B", "Integer:2"},
      // Character assignment by string index.
      {"S := 'abc'; S[2] := 'X'", "S", "String:aXc"},
      {"S := 'abc'; S[1] := 65", "S", "String:Abc"},
      {"A[1,2] := 3", "A[1,2]", "Integer:3"},
      {"A[1,2] := 3; A[1,2] := A[1,2] + 1", "A[1,2]", "Integer:4"},
      // GOTO resumes at the label inside the same or an enclosing list.
      {"X := 0; GOTO L1; X := 1; L1: Y := 2", "X", "Integer:0"},
      {"X := 0; GOTO L1; X := 1; L1: Y := 2", "Y", "Integer:2"},
      {"X := 0; BEGIN X := 1; GOTO 10; X := 2 END; X := 3; 10: Z := X", "Z", "Integer:1"},
  };
  // The run's boolean result is not checked, since only the variable matters. ErrorMessage is
  // appended so that a failing case shows why the run stopped.
  for (const auto& c : cases) {
    // Because every case starts empty, "absent" means the source itself never created the
    // variable.
    TQSInterpreter in;
    in.ExecuteText(c.source);
    EXPECT_EQ(Describe(in, c.var), c.expected) << c.source << " -> " << in.ErrorMessage();
  }
}

// Each case must fail with an exact code and message. Messages are compared byte for byte, so any
// change to their wording breaks these cases.
TEST(Statements, Errors) {
  struct Case {
    const char* source;
    // Many messages share code 1, so the code alone would not tell the cases apart; both are
    // checked.
    int code;
    const char* message;
  } cases[] = {
      {"A := TRUE; IF A THEN X := 1; ELSE X := 2", 9, "ELSE without IF"},
      {"X = 5", 1, "Found =, expected :=, (, [ or ;"},
      {"5 := X", 9, "Invalid operator: 5"},
      {"UNTIL X", 9, "Invalid operator: UNTIL"},
      {"BEGIN X := 1", 10, "END expected"},
      {"X := 1 END", 11, "Too many END"},
      {"REPEAT X := 1", 16, "UNTIL expected"},
      {"X := 1 UNTIL", 17, "Too many UNTIL"},
      {"FOR I := 1 TO 3 DO X := 1", 1, "Invalid variable name: I"},
      {"I := 0; FOR I := 1 DO X := 1", 12, "TO or DOWNTO expected"},
      {"FOR 1 := 1 TO 3 DO X := 1", 13, "FOR control variable expected"},
      {"I := 0; FOR I = 1 TO 3 DO X := 1", 9, ":= expected"},
      {"I := 0; FOR I := 1 TO 3 X := 1", 14, "DO expected"},
      {"I := 0; FOR I := 'a' TO 3 DO X := 1", 5, "Invalid loop variable value "},
      {"WHILE TRUE X := 1", 14, "DO expected"},
      {"WHILE 'maybe' DO X := 1", 5, "Invalid condition type"},
      {"IF THEN X := 1", 1, "Empty string - not expression"},
      {"BEGIN BREAK END", 15, "BREAK outside loop"},
      {"CONTINUE", 15, "CONTINUE outside loop"},
      {"BREAK 1", 1, "Invalid BREAK operator"},
      {"EXIT X", 1, "Invalid EXIT operator"},
      {"REPEAT REPEAT X := 1 UNTIL TRUE UNTIL TRUE", 16, "UNTIL expected"},
      {"N := 1; CASE N OF 1..5: A := 1; END", 1, "Error in expression"},
      {"N := 1; CASE N OF 1: A := 1 END", 11, "Too many END"},
      {"N := 1; CASE N 1: A := 1; END", 14, "OF expected"},
      {"N := 1; CASE N OF 2 A := 1; END", 29, ": expected"},
      {"N := 1; CASE N OF : A := 1; END", 29, "Range defininition expected"},
      {"N := 1; CASE N OF 2: A := 1; ELSE A := 2; ELSE A := 3; END", 28, "Too many ELSEin CASE statement"},
      {"N := 1; CASE N OF 1 .. 'z': A := 1; END", 1, "Invalid typecast in CASE range"},
      {"GOTO", 1, "Invalid label in GOTO"},
      {"GOTO 'x'", 1, "Invalid label in GOTO"},
      {"GOTO A B", 1, "Error in GOTO statement"},
      {"GOTO NOWHERE", 18, "Label NOWHERE not exist or unreacheble"},
      {"S := 'abc'; S[2] := 'XY'", 20, "Character expected: 'XY'"},
      {"S := 'abc'; S[2] := 300", 20, "Character value out of range: 300"},
      {"S := 'abc'; S[4] := 'x'", 19, "String index out of range: 4"},
      {"S := 5; S[1] := 'x'", 5, "Invalid variable type: S"},
      {"A := 'xy'; A[1,2] := 3", 19, "Invalid string index"},
      {"A[1] := 1; A := 2", 24, "Array with same name exist : A"},
      {"S := 'a'; S[1][1] := 2", 24, "Variable with same name exist : S"},
  };
  for (const auto& c : cases) {
    TQSInterpreter in;
    auto r = test::Execute(in, c.source);
    EXPECT_FALSE(r.ok) << c.source;
    EXPECT_EQ(r.code, c.code) << c.source;
    EXPECT_EQ(r.message, c.message) << c.source;
  }
}

// Y := Q + 1 fails, so X keeps 1 and Z is never assigned, showing that the run stops at the
// failing statement.
TEST(Statements, FirstErrorOfARunWinsAndStopsIt) {
  TQSInterpreter in;
  auto r = Execute(in, "X := 1; Y := Q + 1; Z := 3");
  EXPECT_EQ(r.message, "Variable not found: Q");
  // The stored statement is the failing expression, compared including its two trailing spaces.
  EXPECT_EQ(r.statement, "Q + 1  ");
  EXPECT_EQ(Describe(in, "X"), "Integer:1");
  EXPECT_EQ(Describe(in, "Z"), "absent");
  // This later SetError with code 2 is dropped: the message and code 3 from the first failure stay
  // in place.
  in.SetError("Later", "", 2);
  EXPECT_EQ(in.ErrorMessage(), "Variable not found: Q");
  EXPECT_EQ(in.ErrorCode(), 3);
}

// Endless loops end with an error by whichever budget runs out first: the
// statements counted, or the wall time; the next run starts afresh.
TEST(Statements, BudgetsStopEndlessLoops) {
  // The five sources loop through different paths: a bare WHILE, an empty REPEAT, a GOTO to its
  // own label, an assignment loop, and a loop inside a called procedure. Each path must hit the
  // budget check.
  const char* const endless[] = {"WHILE TRUE DO ;", "REPEAT UNTIL FALSE", "L: GOTO L",
                                 "X := 0; WHILE TRUE DO X := X + 1", "PROCEDURE P(); WHILE 1 DO; P()"};
  // A zero in either field does not stop runs at once, since the 100-pass FOR below succeeds under
  // both pairs.
  struct Budget {
    uint64_t statements, ms;
  } const budgets[] = {{1000, 0}, {0, 50}};
  // One interpreter per budget pair runs all five endless sources and then the short loop. The
  // short loop passing shows that the count and clock are not used up by the earlier failed runs.
  for (const auto& b : budgets) {
    TQSInterpreter in;
    in.SetStatementBudget(b.statements);
    in.SetTimeBudget(b.ms);
    for (const char* source : endless) {
      auto r = Execute(in, source);
      EXPECT_FALSE(r.ok) << source;
      EXPECT_EQ(r.message, "Script took too long") << source;
      EXPECT_EQ(r.code, 1) << source;
    }
    auto r = Execute(in, "X := 0; I := 0; FOR I := 1 TO 100 DO X := X + I");
    EXPECT_TRUE(r.ok) << r.message;
  }
  // The defaults leave room for far more than any game's event does.
  TQSInterpreter in;
  // 300000 passes with no budget set must still succeed under the defaults.
  EXPECT_TRUE(Execute(in, "X := 0; I := 0; FOR I := 1 TO 300000 DO X := X + 1").ok);
}

// A text doubled without end stops at the cap with its own error, not an
// operand error and not the end of the process.
TEST(Statements, TextsStopGrowingAtTheCap) {
  // Each pass doubles S: 'x', 'xx', 'xxxx' and so on, until the length passes the cap. The run
  // must fail with code 5 and "String too long" rather than any other error.
  TQSInterpreter in;
  auto r = Execute(in, "PROCEDURE GROW(S); WHILE TRUE DO S := S + S; GROW('x')");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "String too long");
  EXPECT_EQ(r.code, 5);
}

TEST(Statements, DeepNestingEndsTheRunInsteadOfTheProcess) {
  TQSInterpreter in;
  // 20000 nested parentheses drive the expression parser 20000 levels deep. The run must end with
  // a "Stack overflow" error and leave the interpreter usable for the next run.
  std::string deep = "X := " + std::string(20000, '(') + "1" + std::string(20000, ')');
  auto r = Execute(in, deep);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Stack overflow");
  // P is declared and then calls itself with no way out, so call depth grows until the same error
  // stops it.
  r = Execute(in, "PROCEDURE P(); P(); P()");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Stack overflow");
}

}  // namespace
}  // namespace qs
