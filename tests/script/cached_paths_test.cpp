// Runs with caching on and off must be indistinguishable: the same
// variables (names, order, kinds, values), error codes, messages and
// statements. The corpus is every script text quoted in the script tests
// plus generated programs that mix every statement form with errors in
// reached and unreached branches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fake_host.h"
#include "platform/log.h"
#include "script/interpreter.h"
#include "script/natives.h"

namespace qs {
namespace {

struct Outcome {
  std::string vars;
  int code = 0;
  std::string message;
  std::string statement;
};

Outcome Run(std::string_view source, bool caching) {
  TQSInterpreter in;
  RegisterGeneralNatives(in);
  in.Context().baseFolder = "/nonexistent-cached-paths-folder";
  in.SetCaching(caching);
  in.SetStatementBudget(20000);
  in.ExecuteText(source);
  Outcome o;
  o.code = in.ErrorCode();
  o.message = in.ErrorMessage();
  // Where the native stack runs out depends on frame sizes, which differ
  // between the two ways (as between builds): only that error is compared.
  if (o.message != "Stack overflow") o.statement = in.ErrorStatement();
  // The body once more without its procedures, over the variables left.
  std::string body = in.PrepareText(source);
  in.RunPrepared(body);
  for (const TVarItem& it : in.Vars()) {
    o.vars += it.Name + "=" + KindName(it.Value.kind()) + ":" + it.Value.ToString();
    if (it.Value.kind() == VKind::Float || it.Value.kind() == VKind::Date) {
      // Exact bits, not the printed digits.
      double d = it.Value.raw_float();
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      o.vars += "#" + std::to_string(bits);
    }
    o.vars += "\n";
  }
  o.vars += "second run: " + std::to_string(in.ErrorCode()) + " " + in.ErrorMessage() + " | " + in.ErrorStatement();
  return o;
}

void ExpectSamePaths(const std::string& source) {
  Outcome cached = Run(source, true);
  Outcome walked = Run(source, false);
  EXPECT_EQ(cached.code, walked.code) << source;
  EXPECT_EQ(cached.message, walked.message) << source;
  EXPECT_EQ(cached.statement, walked.statement) << source;
  EXPECT_EQ(cached.vars, walked.vars) << source;
}

// The double-quoted literals of a C++ source, adjacent ones joined.
std::vector<std::string> QuotedTexts(const std::string& code) {
  std::vector<std::string> out;
  std::string current;
  bool joined = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
      while (i < code.size() && code[i] != '\n') ++i;
      continue;
    }
    if (c == '\'') {  // a character literal, '"' included
      i += code[i + 1] == '\\' ? 3 : 2;
      continue;
    }
    if (c == '"') {
      if (!joined) current.clear();
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] != '\\') {
          current += code[i];
          continue;
        }
        char e = code[++i];
        current += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      joined = true;
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') continue;
    if (joined) out.push_back(current);
    joined = false;
  }
  return out;
}

TEST(CachedPaths, ScriptsOfTheTestsRunAlikeBothWays) {
  qs::log::SetLevel(qs::log::Level::Error);
  const std::filesystem::path dir = std::filesystem::path(std::getenv("QS_SOURCE_DIR")) / "tests" / "script";
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream file(entry.path());
    std::stringstream code;
    code << file.rdbuf();
    for (const std::string& text : QuotedTexts(code.str())) {
      // Scripts only, and none whose outcome depends on the clock.
      if (text.find(":=") == std::string::npos && text.find("(") == std::string::npos) continue;
      std::string upper = text;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper.find("NOW") != std::string::npos || upper.find("TIME") != std::string::npos ||
          upper.find("DATE") != std::string::npos)
        continue;
      SCOPED_TRACE(entry.path().filename().string());
      ExpectSamePaths(text);
      ++scripts;
    }
  }
  EXPECT_GT(scripts, 0) << "no scripts found under " << dir;
}

// The same expressions and statements run again after the variable list
// changed under them: names appended or removed, procedure frames left,
// an array of a variable's name appearing, a number turning into a text,
// array elements created and read by index.
TEST(CachedPaths, RepeatedStatementsSeeTheListChange) {
  qs::log::SetLevel(qs::log::Level::Error);
  const char* const scripts[] = {
      "PROCEDURE P(A); Y := A + 1; I := 0; WHILE I < 3 DO BEGIN P(I * 2); IF I = 1 THEN A[1] := 1; I := I + 1 END",
      "PROCEDURE P(N); BEGIN T := N + 1; U := T * N - 1 END; I := 0; WHILE I < 4 DO BEGIN P(I); I := I + 1; "
      "V := I + 1 END",
      "FUNCTION F(N); RESULT := N * 2; RESULT := 1; I := 0; WHILE I < 3 DO BEGIN X := RESULT + F(I) - I; "
      "I := I + 1 END",
      "I := 0; X := 1; WHILE I < 3 DO BEGIN Y := X + 1; X := 'a'; I := I + 1 END",
      "I := 0; S := 0; FOR I := 1 TO 6 DO BEGIN A[I] := I * 2; IF I > 2 THEN S := S + A[I - 1] END; "
      "Z := A[3] + A[6]",
      "I := 0; N := 0; FOR I := 1 TO 4 DO BEGIN CASE MOD(I, 3) OF 0: K := 1; 1 .. 2: K := I; END; "
      "N := N + K END",
      "I := 0; X := 2.5; FOR I := 1 TO 3 DO X := X * I - SQRT(I) / 2",
      "A[1] := 1; I := 0; FOR I := 1 TO 3 DO B := A[1] + I; A := 5",
      "I := 0; FOR I := 1 TO 3 DO BEGIN X := -I + 2147483647 * I; Y := X > 1000000000 END",
      // Elements by one-token index: negative, text values, a Float or
      // text index, an index that is an array name, a text picked by
      // character, an element never written.
      "I := -2; A[I] := 7; A[-1] := 'x'; J := 1.5; K := '2'; A[1] := 1; A[2] := 2; "
      "X := A[I] + A[J] + A[K] + A[1]; Y := A[-1] + A[1]",
      "S := 'abc'; I := 2; C := S[I] + S[3]; A[1] := 4; A[2] := 1; X := A[A]",
      "I := 0; FOR I := 1 TO 3 DO BEGIN B[I] := I; X := B[I] + B[4] END",
      // Calls between the plain steps of one expression.
      "I := 0; X := 0.5; FOR I := 1 TO 3 DO X := X + SQRT(I) * 0.5 / 3.0 - MAX(I, 2)",
      "FUNCTION SUM(N); BEGIN IF N < 1 THEN RESULT := 0 ELSE RESULT := N * 3 + SUM(N - 1) - 1 END; "
      "X := SUM(4) + 1",
      "I := 0; FOR I := 1 TO 3 DO S := I + LENGTH(INTTOSTR(I) + 'ab') * 2",
      "X := 1; I := 0; FOR I := 1 TO 2 DO Y := X + EXEC('X := X + 5; Z := 1') + X * I",
      "PROCEDURE P(N); Q := N; Q := 1; I := 0; FOR I := 1 TO 3 DO X := Q + P(I) + Q",
      // A jump inside a list run again and again.
      "I := 0; K := 0; WHILE I < 3 DO BEGIN I := I + 1; IF I = 2 THEN GOTO L1; K := K + 1; L1: K := K + 10 END",
  };
  for (const char* script : scripts) ExpectSamePaths(script);
}

// Element attributes read among numbers and variables, written back, and
// read again from another element: the same values, errors and attributes
// both ways.
TEST(CachedPaths, ElementAttributesRunAlikeBothWays) {
  qs::log::SetLevel(qs::log::Level::Error);
  auto run = [](const char* source, bool caching) {
    test::FakeHost host;
    host.Attr(3, "TAG") = Variant::String("7");
    host.Attr(2, "TAG") = Variant::Integer(4);
    TQSInterpreter in;
    RegisterGeneralNatives(in);
    in.Context().host = &host;
    in.SetCaching(caching);
    std::string out;
    for (uint32_t element : {3u, 2u, 3u}) {
      host.current = element;
      in.Vars().Clear();
      in.ExecuteText(source);
      out += std::to_string(in.ErrorCode()) + " " + in.ErrorMessage() + " | " + in.ErrorStatement() + "\n";
      for (const TVarItem& it : in.Vars())
        out += it.Name + "=" + KindName(it.Value.kind()) + ":" + it.Value.ToString() + "\n";
      for (uint32_t e : {2u, 3u})
        out += host.Attr(e, "X").ToString() + " " + host.Attr(e, "TAG").ToString() + "\n";
    }
    return out;
  };
  const char* const scripts[] = {
      "I := 0; FOR I := 1 TO 3 DO BEGIN X := X + I * 2; N := .X - X + I END",
      "I := 0; FOR I := 1 TO 3 DO BEGIN T := TAG + I; X := TAG * 2 - I END",
      "N := 1; I := 0; WHILE I < 3 DO BEGIN N := N + VIS + SELF * 0 - .X; I := I + 1 END",
      "PROCEDURE P(X); Y := X + 1 + TAG; I := 0; FOR I := 1 TO 2 DO BEGIN P(I); Z := X + I END",
      "I := 0; FOR I := 1 TO 2 DO BEGIN M := NOSUCH + I; X := -X + 1 END",
      "I := 0; FOR I := 1 TO 2 DO BEGIN TAG := I * 3; K := TAG + X + ..X END",
  };
  for (const char* script : scripts) EXPECT_EQ(run(script, true), run(script, false)) << script;
}

// Programs from a seeded generator: declarations, every statement form,
// arrays and string indexes, calls with names as arguments, EXEC, GOTO,
// and faults both where they run and where they never do.
class ProgramGenerator {
 public:
  explicit ProgramGenerator(uint32_t seed) : rng_(seed) {}

  std::string Program() {
    std::string out;
    if (Chance(2))
      out += "PROCEDURE BUMP(P, Q); BEGIN P := P + 1; Q := Q + P; Z := P END; ";
    if (Chance(2))
      out += "FUNCTION SUM(N); BEGIN IF N < 1 THEN RESULT := 0 ELSE RESULT := N + SUM(N - 1) END; ";
    if (Chance(3)) out += "FUNCTION NORESULT(N); N := N * 2; ";
    // Calls that leave different names behind in their frame from one call
    // to the next, so positions and absences cached inside come and go.
    if (Chance(2)) out += "PROCEDURE MAKE(N); BEGIN IF N > 1 THEN W := N ELSE V := N; U := W + N END; ";
    out += "I := 1; J := 2; S := 'abc'; A[1] := 10; A[2] := 'x'; ";
    int n = 3 + Pick(6);
    for (int k = 0; k < n; ++k) out += Statement(2) + "; ";
    return out;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int n) { return Pick(n) == 0; }
  template <size_t N>
  const char* One(const char* const (&options)[N]) {
    return options[Pick(static_cast<int>(N))];
  }

  std::string Name() {
    static const char* const names[] = {"I", "J", "K", "S", "X", "Z", "RESULT", "A[1]", "A[J]", "A[I,J]", "B[2]",
                                        "S[1]", "S[J]", "UNSET", "A", "W"};
    return One(names);
  }

  std::string Operand(int depth) {
    switch (Pick(depth > 0 ? 9 : 5)) {
      case 0: return std::to_string(Pick(7) - 2);
      case 1: {
        static const char* const literals[] = {"2.5", "'ab'", "'2'", "TRUE", "FALSE", "''", "1E3", "'\"KEY\"'",
                                               "0.1", "12x", "'open"};
        return One(literals);
      }
      case 2:
      case 3:
      case 4: return Name();
      case 5: return "(" + Expression(depth - 1) + ")";
      case 6: {
        static const char* const natives[] = {"MOD", "MAX", "MIN", "COPY", "LENGTH", "INTTOSTR", "ABS", "DECODE",
                                              "SQRT", "NOPE"};
        std::string call = std::string(One(natives)) + "(" + Expression(depth - 1);
        for (int k = Pick(3); k > 0; --k) call += ", " + Expression(depth - 1);
        return call + ")";
      }
      case 7: return Chance(2) ? "SUM(" + Expression(depth - 1) + ")" : "NORESULT(" + Name() + ")";
      default: return std::string(Chance(2) ? "-" : "NOT ") + Operand(depth - 1);
    }
  }

  std::string Expression(int depth) {
    static const char* const ops[] = {"+", "-", "*", "/", "^", "SHL", "SHR", "AND", "OR", "XOR",
                                      "=", "<>", "<", ">", "<=", ">="};
    std::string e = Operand(depth);
    for (int k = Pick(3); k > 0; --k) e += std::string(" ") + One(ops) + " " + Operand(depth);
    return e;
  }

  std::string Block(int depth) {
    std::string out = "BEGIN ";
    for (int k = Pick(3) + 1; k > 0; --k) out += Statement(depth - 1) + "; ";
    return out + "END";
  }

  std::string Body(int depth) { return Chance(2) ? Block(depth) : Statement(depth - 1); }

  std::string CaseLabel() {
    static const char* const labels[] = {"0", "1", "2 .. 3", "-1", "'abc'", "'a' .. 'c'", "J", "I + 1",
                                         "3 .. 1", "'a' .. 2", "1, 2", "2.5"};
    return One(labels);
  }

  std::string Statement(int depth) {
    if (depth <= 0) return Name() + " := " + Expression(1);
    switch (Pick(16)) {
      case 0:
      case 1:
      case 2: return Name() + " := " + Expression(2);
      case 3: return "IF " + Expression(1) + " THEN " + Body(depth) + (Chance(2) ? " ELSE " + Body(depth) : "");
      case 4: {
        std::string v = Chance(4) ? "A[1]" : "K";
        return "FOR " + v + " := " + Expression(1) + (Chance(3) ? " DOWNTO " : " TO ") + std::to_string(Pick(5)) +
               " DO " + Body(depth);
      }
      case 5: return "WHILE K < " + std::to_string(Pick(4)) + " DO BEGIN K := K + 1; " + Statement(depth - 1) + " END";
      case 6: return "REPEAT K := K + 1; " + Statement(depth - 1) + " UNTIL K > " + std::to_string(Pick(4));
      case 7: {
        std::string out = "CASE " + Expression(1) + " OF ";
        for (int k = Pick(3) + 1; k > 0; --k) out += CaseLabel() + ": " + Statement(depth - 1) + "; ";
        if (Chance(2)) out += "ELSE " + Statement(depth - 1) + "; ";
        return out + "END";
      }
      case 8: return Block(depth);
      case 9:
        switch (Pick(3)) {
          case 0: return "BUMP(I, J)";
          case 1: return "BUMP(A[1], " + Expression(1) + ")";
          default: return "MAKE(" + Expression(1) + ")";
        }
      case 10: {
        static const char* const calls[] = {"INC(I)", "DEC(J, 2)", "INC(A[1])", "INC(S)", "SETVAR('I', 5)",
                                            "X := GETVAR('J')", "X := GETVAR('UNSET')"};
        return One(calls);
      }
      case 11: return Chance(2) ? "EXEC('Q := I + 1')" : "EXEC('Q := ')";
      case 12: {
        static const char* const jumps[] = {"GOTO L1", "GOTO NOWHERE", "L1: I := I + 1", "BREAK", "CONTINUE",
                                            "EXIT"};
        return One(jumps);
      }
      case 13: {
        // A fault that only matters if the branch runs.
        static const char* const faults[] = {"X := ", "X := (1", "THEN", "END", "UNTIL", "ELSE", "X := 1 2",
                                             "X := 'a' - 1", "X := 1 / 0", "X := UNKNOWNFN(1)", "FOR := 1 TO 2 DO",
                                             "CASE 1 OF END", "CASE 1 OF 1 END", "S[9] := 'a'", "S[1] := 'ab'",
                                             "A[1][1] := 1", "X := S[0]", "WHILE 1 DO", "BEGIN X := 1"};
        return "IF " + Expression(1) + " THEN " + One(faults);
      }
      case 14: return "IF 1 = 2 THEN BEGIN " + Statement(depth - 1) + "; X := ) END";
      default: return Name() + " := " + Name();
    }
  }

  std::mt19937 rng_;
};

TEST(CachedPaths, GeneratedProgramsRunAlikeBothWays) {
  qs::log::SetLevel(qs::log::Level::Error);
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    std::string program = ProgramGenerator(seed).Program();
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectSamePaths(program);
  }
}

}  // namespace
}  // namespace qs
