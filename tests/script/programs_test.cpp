// Whole programs: several statement forms working together.
#include <gtest/gtest.h>

#include "script/interpreter.h"
#include "script_run.h"

namespace qs {
namespace {

// Each case runs a whole program in its own interpreter and checks one variable. The name field
// only labels failure output, and the outcome's statement field shows where a failed run stopped.
TEST(Programs, RunToTheirResults) {
  struct Case {
    const char* name;
    const char* source;
    const char* var;
    const char* expected;
  } cases[] = {
      {"bubble sort over array names", R"(
         N := 6; I := 0; J := 0; T := 0;
         A[1] := 5; A[2] := 3; A[3] := 9; A[4] := 1; A[5] := 7; A[6] := 2;
         FOR I := 1 TO N - 1 DO
           FOR J := 1 TO N - I DO
             IF A[J] > A[J + 1] THEN BEGIN T := A[J]; A[J] := A[J + 1]; A[J + 1] := T END;
         S := '';
         FOR I := 1 TO N DO S := S + Char(48 + A[I]))",
       "S", "String:123579"},
      {"primes by trial division", R"(
         C := 0; K := 2;
         WHILE K < 50 DO BEGIN
           D := 2; P := TRUE;
           WHILE D * D <= K DO BEGIN
             IF Mod(K, D) = 0 THEN BEGIN P := FALSE; BREAK END;
             D := D + 1
           END;
           IF P THEN C := C + 1;
           K := K + 1
         END)",
       "C", "Integer:15"},
      {"string reversal by index", R"(
         FUNCTION REV(S);
         BEGIN
           RESULT := ''; I := 0;
           FOR I := Length(S) DOWNTO 1 DO RESULT := RESULT + S[I]
         END;
         R := REV('stressed'))",
       "R", "String:desserts"},
      {"recursion with by-reference results", R"(
         PROCEDURE HANOI(N, MOVES);
           IF N > 0 THEN BEGIN
             HANOI(N - 1, MOVES);
             MOVES := MOVES + 1;
             HANOI(N - 1, MOVES)
           END;
         M := 0; HANOI(6, M))",
       "M", "Integer:63"},
      {"string selector dispatch", R"(
         W := 'pear'; R := 0;
         CASE W OF
           'apple': R := 1;
           'banana' .. 'cherry': R := 2;
           'pear', 'plum': R := 3;
           ELSE R := 9;
         END)",
       "R", "Integer:3"},
  };
  // A fresh interpreter per case keeps one program's variables out of the next. CHAR, MOD and
  // LENGTH are registered before each run because the programs call Char, Mod and Length by those
  // names.
  for (const auto& c : cases) {
    TQSInterpreter in;
    // CHAR turns a code into a one-character string. For example, 48 + 5 gives '5', which is how
    // the sorted digits become "123579". The callback writes its result first, then returns
    // whether exactly one argument came.
    in.SetFunction("CHAR", [](TQSInterpreter&, TVarList& a, TVarItem& r) {
      r.Value = Variant::String(std::string(1, static_cast<char>(a.Item(0).Value.ToInt32())));
      return a.Count() == 1;
    });
    // MOD uses C++ %, which truncates. The primes program only passes positive K and D, and a zero
    // result there marks a divisor, ending the inner loop with BREAK.
    in.SetFunction("MOD", [](TQSInterpreter&, TVarList& a, TVarItem& r) {
      r.Value = Variant::Integer(a.Item(0).Value.ToInt32() % a.Item(1).Value.ToInt32());
      return a.Count() == 2;
    });
    in.SetFunction("LENGTH", [](TQSInterpreter&, TVarList& a, TVarItem& r) {
      // LENGTH counts the bytes of the text form, so 'stressed' gives 8 and REV reads indexes 8
      // down to 1.
      r.Value = Variant::Integer(static_cast<int32_t>(a.Item(0).Value.ToString().size()));
      return a.Count() == 1;
    });
    auto r = test::Execute(in, c.source);
    EXPECT_TRUE(r.ok) << c.name << ": " << r.message << " in " << r.statement;
    EXPECT_EQ(test::Describe(in, c.var), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace qs
