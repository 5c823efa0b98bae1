#include "shell/input_script.h"

#include <gtest/gtest.h>

namespace qs::shell {
namespace {

TEST(InputScript, ReadsEveryVerbAndKeepsTickOrder) {
  auto events = ParseInputScript(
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
  EXPECT_EQ(events[6].text, "Привет #1");
  EXPECT_EQ(events[7].verb, InputVerb::Activate);
  EXPECT_EQ(events[7].code, 0);
}

TEST(InputScript, UnreadableLinesAreSkipped) {
  const char* bad[] = {
      "x move 1 2", "-1 move 1 2", "4 move 1",       "4 move 1 2 3", "4 down 1 2 middle",
      "4 key",      "4 key 13 ctrl", "4 key 300",    "4 char 70000", "4 activate 2",
      "4 fly 1 2",  "4 text",        "4 click a b",
  };
  for (const char* line : bad) EXPECT_TRUE(ParseInputScript(line).empty()) << line;
  EXPECT_EQ(ParseInputScript("4 fly\n5 move 1 1\n").size(), 1u);
}

}  // namespace
}  // namespace qs::shell
