/*
 * Tests "qstool script" in process through RunCommand: scripts given with -e, script files, and
 * the interactive prompt fed from a string. They check the JSON report (ok, error, vars), the
 * plain "NAME = value (Kind)" lines and the exit statuses 0, 1 and 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "qstool/commands.h"
#include "run_command.h"
#include "support/temp_dir.h"

namespace qs::tool {
namespace {


// Runs "qstool script ARGS..." in process, feeding input to the prompt.
Outcome RunScript(std::vector<std::string> args, const std::string& input = "") {
  return RunCommand(AddScriptCommand, "script", std::move(args), input);
}

TEST(ScriptCommand, JsonReportsKindsAndValues) {
  // ^ binds tighter than *, and * tighter than +: 3 ^ 2 = 9, then 2 * 9 = 18, then 1 + 18 = 19,
  // which is reported as Float. NOT TRUE is reported as Byte 0. Variables come back in the order
  // they were assigned.
  Outcome r = RunScript({"--json", "-e", "X := 1 + 2 * 3 ^ 2; N := NOT TRUE; S := 'дом' + ''; B := 1 < 2; E := Trim('')"});
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_TRUE(j["ok"].get<bool>());
  EXPECT_TRUE(j["error"].is_null());
  struct Var {
    const char* name;
    const char* kind;
    nlohmann::json value;
  } expected[] = {
      {"X", "Float", 19.0}, {"N", "Byte", 0}, {"S", "String", "дом"}, {"B", "Boolean", true}, {"E", "String", ""},
  };
  ASSERT_EQ(j["vars"].size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(j["vars"][i]["name"], expected[i].name);
    EXPECT_EQ(j["vars"][i]["kind"], expected[i].kind);
    EXPECT_EQ(j["vars"][i]["value"], expected[i].value) << expected[i].name;
  }
}

TEST(ScriptCommand, ScriptErrorsAreReportedWithStatusOne) {
  // The second statement fails with code 5, and "statement" holds the failing expression with its
  // two trailing spaces. Only A reaches vars, since B is never assigned.
  Outcome r = RunScript({"--json", "-e", "A := 1; B := 'x' + 1"});
  EXPECT_EQ(r.status, 1);
  auto j = nlohmann::json::parse(r.out);
  EXPECT_FALSE(j["ok"].get<bool>());
  EXPECT_EQ(j["error"]["code"], 5);
  EXPECT_EQ(j["error"]["message"], "Invalid operand types for \"+\"");
  EXPECT_EQ(j["error"]["statement"], "'x' + 1  ");
  EXPECT_EQ(j["vars"].size(), 1u);
}

TEST(ScriptCommand, RunsFilesWithIncludesBesideThem) {
  test::TempDir dir;
  dir.Write("lib.txt", "function sq(a); result := a * a;");
  // The include is named LIB.TXT while the file on disk is lib.txt, and it is still found beside
  // main.txt. sq(7) = 7 * 7 = 49.
  auto file = dir.Write("main.txt", "uses 'LIB.TXT'; y := sq(7)");
  Outcome r = RunScript({file.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Y = 49 (Integer)\n");
  // A missing script file is a failure of the job (1), not a refused command line (2).
  EXPECT_EQ(RunScript({(dir.path() / "none.txt").string()}).status, 1);
}

TEST(ScriptCommand, BadArguments) {
  test::TempDir dir;
  auto file = dir.Write("a.txt", "x := 1");
  // -e together with a file, or an unknown option, is refused by the parser with status 2.
  EXPECT_EQ(RunScript({"-e", "x := 1", file.string()}).status, 2);
  EXPECT_EQ(RunScript({"--bogus"}).status, 2);
}

TEST(ScriptCommand, PromptKeepsVariablesBetweenLines) {
  // Each line is its own script, but x stays set, so y = 2 * 21 = 42. The unknown NOPE prints
  // error 3 and the prompt goes on, so the status is still 0. End of input leaves after a last ">
  // " and a newline.
  Outcome r = RunScript({}, "x := 2\ny := x * 21\nz := nope\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "qstool script: each line runs as a script; its variables stay for the next lines.\n"
            "Type :help for help, :quit (or end of input) to leave.\n"
            "> X = 2 (Integer)\n"
            "> Y = 42 (Integer)\n"
            "> error 3: Variable not found: NOPE (in NOPE  )\n"
            "> \n");
}

TEST(ScriptCommand, PromptCommands) {
  // " :bogus " with its spaces is still recognised as the command :bogus. The line after :quit
  // must not run.
  Outcome r = RunScript({}, ":help\n :bogus \nx := 1\n:quit\nx := 2\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("> Type statements"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> unknown command :bogus (:help lists them)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> X = 1 (Integer)\n> "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("X = 2"), std::string::npos) << "nothing runs after :quit\n" << r.out;
}

}  // namespace
}  // namespace qs::tool
