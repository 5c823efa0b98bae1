/*
 * Exercises TQSInterpreter's native-function interface, its compile cache, direct variable access
 * and error state. Natives registered through WithNatives receive their arguments as named items.
 * A changed argument is copied back only when it was a plain variable. A native's false return or
 * thrown NativeFailure becomes error code 7. Other cases run text through Execute or ExecuteText
 * and read results back with Describe or the interpreter's accessors.
 */
#include "script/interpreter.h"

#include <gtest/gtest.h>

#include "script/lexer.h"
#include "script/operators.h"
#include "script_run.h"

namespace qs {
namespace {

using test::Describe;
using test::Execute;

// Natives for the tests: doubles its argument in place, fails, throws, or
// runs text on the calling interpreter.
bool Twice(TQSInterpreter&, TVarList& args, TVarItem& result) {
  // Any other argument count returns false, which the interpreter reports as code 7, "Invalid
  // parameters, function TWICE".
  if (args.Count() != 1) return false;
  // The argument item's Name. The cases show "VAR" for a bare variable or array element and
  // "VALUE" for any other expression.
  result.Value = Variant::String(args.Item(0).Name);
  // Doubles the argument in place; only a "VAR" argument carries the new value back to the
  // caller's variable. Example: in TWICE(TWICE(A)) with A = 1, the inner call sets A to 2 and
  // returns "VAR", which the outer call then receives as a "VALUE".
  args.Item(0).Value = OpAdd(args.Item(0).Value, args.Item(0).Value);
  return true;
}
bool Refuse(TQSInterpreter&, TVarList&, TVarItem&) { return false; }
// The thrown text is appended after " : " to the code 7 message.
bool Throw(TQSInterpreter&, TVarList&, TVarItem&) { throw NativeFailure("Division by zero"); }
bool Run(TQSInterpreter& in, TVarList& args, TVarItem& result) {
  // Runs on the same interpreter, so the text reads and changes the caller's variables, and an
  // error it records stops the caller.
  in.ExecuteText(args.Item(0).Value.ToString());
  result.Value = Variant::Byte(0);
  return true;
}

TQSInterpreter& WithNatives(TQSInterpreter& in) {
  // Names are given in mixed case and with spaces. The table stores them trimmed and upper-case,
  // in registration order.
  in.SetFunction("twice", Twice);
  in.SetFunction(" Refuse ", Refuse);
  in.SetFunction("THROW", Throw);
  in.SetFunction("Run", Run);
  return in;
}

TEST(Natives, ArgumentsAndCopyBack) {
  struct Case {
    const char* source;
    const char* var;
    const char* expected;
  } cases[] = {
      {"A := 4; K := TWICE(A)", "A", "Integer:8"},
      {"A := 4; K := TWICE(A)", "K", "String:VAR"},
      {"A := 4; K := TWICE(A + 0)", "A", "Integer:4"},
      {"A := 4; K := TWICE(A + 0)", "K", "String:VALUE"},
      {"A := 4; K := TWICE( A )", "A", "Integer:8"},
      {"B[1] := 2; K := TWICE(B[1])", "B[1]", "Integer:4"},  // an array element is a variable too
      {"A := 'x'; TWICE(A)", "A", "String:xx"},               // a call as a statement
      {"A := 1; K := TWICE(TWICE(A))", "K", "String:VALUE"},  // nested calls keep their own arguments
      {"A := 1; K := TWICE(TWICE(A))", "A", "Integer:2"},
  };
  for (const auto& c : cases) {
    TQSInterpreter in;
    auto r = Execute(WithNatives(in), c.source);
    EXPECT_TRUE(r.ok) << c.source << ": " << r.message;
    EXPECT_EQ(Describe(in, c.var), c.expected) << c.source;
  }
}

TEST(Natives, Failures) {
  // A false return and a throw both map to code 7. An argument that fails to evaluate keeps its
  // own error code, here 5.
  struct Case {
    const char* source;
    int code;
    const char* message;
  } cases[] = {
      {"K := REFUSE(1)", 7, "Invalid parameters, function REFUSE"},
      {"K := THROW()", 7, "Invalid parameters, function THROW : Division by zero"},
      {"K := TWICE('a' + 1)", 5, "Invalid operand types for \"+\""},
      {"K := TWICE()", 7, "Invalid parameters, function TWICE"},
      {"K := TWICE(1, 2)", 7, "Invalid parameters, function TWICE"},
      {"A[1,2] := 1; K := TWICE(A[1,2])", 21, "] expected"},  // brackets do not protect the comma
      {"K := TWICE(1", 1, "Invalid function params: 1 "},
  };
  for (const auto& c : cases) {
    TQSInterpreter in;
    auto r = Execute(WithNatives(in), c.source);
    EXPECT_EQ(r.code, c.code) << c.source;
    EXPECT_EQ(r.message, c.message) << c.source;
  }
}

TEST(Natives, RegistrationTable) {
  TQSInterpreter in;
  WithNatives(in);
  ASSERT_EQ(in.Functions().size(), 4u);
  EXPECT_EQ(in.Functions()[0].first, "TWICE");
  EXPECT_EQ(in.Functions()[1].first, "REFUSE");
  // A name starting with a digit is refused.
  EXPECT_FALSE(in.SetFunction("1BAD", Twice));
  // Passing nullptr for a name that is not registered returns false and adds nothing.
  EXPECT_FALSE(in.SetFunction("NEW", nullptr));
  EXPECT_TRUE(in.SetFunction("refuse", Twice));  // replaces in place
  EXPECT_EQ(in.FindFunction("REFUSE"), &Twice);
  // Removal shifts later entries forward, so REFUSE moves to index 0 and calling TWICE now gives
  // code 8.
  EXPECT_TRUE(in.SetFunction("twice", nullptr));  // removes
  EXPECT_EQ(in.Functions().size(), 3u);
  EXPECT_EQ(in.Functions()[0].first, "REFUSE");
  auto r = Execute(in, "K := TWICE(1)");
  EXPECT_EQ(r.code, 8);
  EXPECT_EQ(r.message, "Unknown function: TWICE");
}

TEST(Natives, TextRunByANativeSharesTheVariables) {
  TQSInterpreter in;
  WithNatives(in);
  // Trace: I = 1 adds 1 to N, and I = 2 adds 2 before BREAK ends the loop, so N is 3.
  auto r = Execute(in, "I := 0; N := 0; FOR I := 1 TO 3 DO BEGIN RUN('N := N + I'); IF I = 2 THEN BREAK END");
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Describe(in, "N"), "Integer:3");
  // An error inside the text stays recorded and stops the caller.
  r = Execute(in, "T := 'Q := 1 + '; RUN(T + 'NOPE'); Z := 1");
  // The text run is "Q := 1 + NOPE", so the inner code 3 becomes the caller's result and Z := 1
  // never runs.
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.message, "Variable not found: NOPE");
  EXPECT_EQ(Describe(in, "Z"), "absent");
}

TEST(Interpreter, CompileCacheHoldsTheLastSource) {
  TQSInterpreter in;
  // The cache keeps only the last source. Repeating "X := 1" compiles once; after "X := 2"
  // replaces it, "X := 1" is compiled again, for a count of 3.
  in.ExecuteText("X := 1");
  in.ExecuteText("X := 1");
  EXPECT_EQ(in.CompileCount(), 1);
  in.ExecuteText("X := 2");
  in.ExecuteText("X := 1");
  EXPECT_EQ(in.CompileCount(), 3);
  // Compiled text is taken as it is.
  in.ExecuteText(CompileSource("Y := 5"));
  EXPECT_EQ(in.CompileCount(), 3);
  EXPECT_EQ(Describe(in, "Y"), "Integer:5");
}

TEST(Interpreter, VariableAccess) {
  TQSInterpreter in;
  // SetVar returns false when it adds a new variable and true when it overwrites an existing one.
  EXPECT_TRUE(in.SetVar(TVarItem{"A", Variant::Integer(1)}) == false);  // added, not overwritten
  EXPECT_TRUE(in.SetVar(TVarItem{"A", Variant::Integer(2)}));
  // SetExisting matches names after trimming them and ignoring case. It returns false rather than
  // creating B.
  EXPECT_TRUE(in.SetExisting(" a ", Variant::Integer(3)));
  EXPECT_FALSE(in.SetExisting("B", Variant::Integer(3)));
  TVarItem item;
  ASSERT_TRUE(in.GetVar("a", item));
  // The stored name is the upper-case form.
  EXPECT_EQ(item.Name, "A");
  EXPECT_EQ(item.Value.ToInt32(), 3);
  EXPECT_FALSE(in.GetVar("B", item));
  // The first variable added has index 0.
  EXPECT_EQ(in.VarIndex("A"), 0);
}

TEST(Interpreter, ClearErrorResetsTheRunState) {
  TQSInterpreter in;
  // ErrorStatement gives back the compiled statement decoded into spaced source text.
  in.SetError("First", CompileSource("X := 1"), 4);
  EXPECT_EQ(in.ErrorStatement(), "X := 1  ");
  // ClearError zeroes the code and empties the message. A later SetError with an empty statement
  // still records its message.
  in.ClearError();
  EXPECT_EQ(in.ErrorCode(), 0);
  EXPECT_EQ(in.ErrorMessage(), "");
  in.SetError("Second", "", 2);
  EXPECT_EQ(in.ErrorMessage(), "Second");
}

}  // namespace
}  // namespace qs
