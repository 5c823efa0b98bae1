/*
 * Tests ParsePlayerCommandLine, which fills a PlayerOptions from the argument list and reports
 * Run, BadArguments or Done. Accepted arguments are checked field by field. Refused ones are
 * checked by their result and a usage line on the error stream, and help and version by Done and
 * the program name on the output stream.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_dir.h"

namespace qs::shell {
namespace {

// Gives the parser fresh streams on each call; the error text is copied out only when err_text is
// set, so most tests can ignore it.
ParseResult Parse(std::vector<std::string> args, PlayerOptions& o, std::string* err_text = nullptr) {
  std::ostringstream out, err;
  ParseResult r = ParsePlayerCommandLine(std::move(args), o, out, err);
  if (err_text) *err_text = err.str();
  return r;
}

TEST(PlayerCommandLine, AcceptsTheDocumentedOptions) {
  test::TempDir dir;
  std::string input = dir.Write("input.txt", "5 click 10 10\n").string();
  PlayerOptions o;
  ASSERT_EQ(Parse({"--headless", "--ticks", "300", "--skip-intro", "--input", input, "--screenshot", "10:a.png",
                   "--screenshot", "20:b.PNG", "--dump", "30:t.json", "--dump", "40:t.yaml", "--seed", "7",
                   "--data-dir", "/tmp/x", "--log-level", "debug", "games/demo"},
                  o),
            ParseResult::Run);
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.skip_intro);
  EXPECT_EQ(o.ticks, 300);
  EXPECT_EQ(o.input, input);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].tick, 20);
  EXPECT_EQ(o.screenshots[1].file, "b.PNG");
  ASSERT_EQ(o.dumps.size(), 2u);
  EXPECT_EQ(o.dumps[0].file, "t.json");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.data_dir, "/tmp/x");
  EXPECT_EQ(o.log_level, log::Level::Debug);
  EXPECT_EQ(o.game, "games/demo");

  // A slash-style switch is accepted next to the dashed options and sets windowed; the lone
  // positional argument still names the game.
  PlayerOptions legacy;
  ASSERT_EQ(Parse({"/testmode", "game.qsf"}, legacy), ParseResult::Run);
  EXPECT_TRUE(legacy.windowed);
  EXPECT_EQ(legacy.game, "game.qsf");

  // No arguments is still a run: no game, no tick limit, and Warn as the default log level.
  PlayerOptions none;
  ASSERT_EQ(Parse({}, none), ParseResult::Run);
  EXPECT_EQ(none.game, "");
  EXPECT_FALSE(none.ticks);
  EXPECT_EQ(none.log_level, log::Level::Warn);
}

TEST(PlayerCommandLine, BadArgumentsAreRefusedWithAUsageLine) {
  // Each list breaks one rule. Among them are a screenshot that is not PNG or has a bad tick, a
  // .txt or nameless dump, a missing input file, a screenshot at tick 6 past --ticks 5, two window
  // modes at once, and two game paths.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--ticks", "-1"},
      {"--ticks", "many"},
      {"--screenshot", "10:a.jpg"},
      {"--screenshot", "x:a.png"},
      {"--screenshot", "-3:a.png"},
      {"--screenshot", "a.png"},
      {"--dump", "5:tree.txt"},
      {"--dump", "5:"},
      {"--input", "/no/such/file"},
      {"--log-level", "loud"},
      {"--seed", "abc"},
      {"--ticks", "5", "--screenshot", "6:a.png"},
      {"--windowed", "--fullscreen"},
      {"/TESTMODE", "--fullscreen"},
      {"a", "b"},
  };
  for (const auto& args : cases) {
    PlayerOptions o;
    std::string err;
    EXPECT_EQ(Parse(args, o, &err), ParseResult::BadArguments) << args[0];
    EXPECT_NE(err.find("usage: qsplay"), std::string::npos) << args[0];
  }
}

TEST(PlayerCommandLine, HelpAndVersionEndTheRun) {
  // Both flags return Done instead of Run, so the caller ends without starting a game.
  for (const char* flag : {"--help", "--version"}) {
    PlayerOptions o;
    std::ostringstream out, err;
    EXPECT_EQ(ParsePlayerCommandLine({flag}, o, out, err), ParseResult::Done) << flag;
    EXPECT_NE(out.str().find("qsplay"), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace qs::shell
