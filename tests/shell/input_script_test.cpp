/*
 * Checks the input-script reader. Each line gives a tick, a verb and its arguments, and the events
 * come back ordered by tick, with file order kept among equal ticks. Comment and blank lines give
 * no events. Key names map to codes. Every unreadable line yields one message that starts with the
 * file name and line number, while the readable lines around it still parse.
 */
#include "shell/input_script.h"

#include <gtest/gtest.h>

namespace qs::shell {
namespace {

// Without an error vector from the caller, messages go into a local one and are dropped; the name
// "in.txt" is the prefix every message carries.
std::vector<InputEvent> Parse(std::string_view text, std::vector<std::string>* errors = nullptr) {
  std::vector<std::string> mine;
  return ParseInputScript(text, "in.txt", errors ? *errors : mine);
}

TEST(InputScript, ReadsEveryVerbAndKeepsTickOrder) {
  auto events = Parse(
      "# a comment line\n"
      "5 click 10 20   # trailing comment\n"
      "3 down 1 2 right\n"
      "3 up 1 2\r\n"
      "7 key 13 alt\n"
      "8 char 1025\n"
      "9 text Привет #1\n"
      "10 activate 0\n"
      "\n"
      "1 move -4 6\n");
  // Ten lines give eight events: the comment and blank lines give none, and sorting by tick puts
  // the tick-1 move first.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0].verb, InputVerb::Move);
  EXPECT_EQ(events[0].x, -4);
  EXPECT_EQ(events[1].verb, InputVerb::Down);
  EXPECT_TRUE(events[1].right);
  EXPECT_EQ(events[2].verb, InputVerb::Up);  // same tick: file order kept
  EXPECT_EQ(events[3].verb, InputVerb::Click);
  EXPECT_EQ(events[3].y, 20);
  EXPECT_EQ(events[4].code, 13);
  EXPECT_TRUE(events[4].alt);
  EXPECT_EQ(events[5].code, 1025);
  // A '#' inside a text argument stays in the text, unlike the trailing comment after the click.
  EXPECT_EQ(events[6].text, "Привет #1");
  EXPECT_EQ(events[7].verb, InputVerb::Activate);
  EXPECT_EQ(events[7].code, 0);
}

TEST(InputScript, KeysByNameOrCode) {
  const std::pair<const char*, int> cases[] = {
      {"Escape", 27}, {"esc", 27}, {"ENTER", 13}, {"Return", 13}, {"Space", 32}, {"a", 65},   {"Z", 90},
      {"F1", 112},    {"f12", 123}, {"Left", 37}, {"Down", 40},   {"13", 13},    {"0", 0},    {"255", 255},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(KeyCodeFromName(name), code) << name;
  for (const char* bad : {"", "F0", "F25", "256", "-1", "Escapee", "AB"}) EXPECT_FALSE(KeyCodeFromName(bad)) << bad;
}

TEST(InputScript, UnreadableLinesAreReportedWithFileAndLine) {
  const char* bad[] = {
      "x move 1 2", "-1 move 1 2", "4 move 1",       "4 move 1 2 3", "4 down 1 2 middle",
      "4 key",      "4 key 13 ctrl", "4 key 300",    "4 char 70000", "4 activate 2",
      "4 fly 1 2",  "4 text",        "4 click a b",  "4 key Nothing", "4",
  };
  for (const char* line : bad) {
    std::vector<std::string> errors;
    EXPECT_TRUE(Parse(line, &errors).empty()) << line;
    ASSERT_EQ(errors.size(), 1u) << line;
    EXPECT_EQ(errors[0].rfind("in.txt:1: ", 0), 0u) << errors[0];
  }
  std::vector<std::string> errors;
  EXPECT_EQ(Parse("# first\n4 fly\n5 move 1 1\n6 key Home\n", &errors).size(), 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "in.txt:2: unknown verb \"fly\" (move, down, up, click, key, char, text, activate)");
}

}  // namespace
}  // namespace qs::shell
