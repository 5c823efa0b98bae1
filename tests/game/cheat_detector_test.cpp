#include "game/cheat_detector.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

// Types each character and collects every code that fired, with the index of
// the keystroke that fired it.
std::vector<std::pair<int, std::string>> TypeAll(std::string_view text, std::string_view cheats) {
  CheatDetector d;
  std::vector<std::pair<int, std::string>> out;
  for (std::size_t i = 0; i < text.size(); ++i)
    for (auto& code : d.Type(text[i], cheats)) out.emplace_back(static_cast<int>(i), code);
  return out;
}

TEST(CheatDetector, FiresOnTheKeystrokeThatCompletesACode) {
  using Fired = std::vector<std::pair<int, std::string>>;
  struct Case {
    const char* typed;
    const char* cheats;
    Fired expected;
  } cases[] = {
      {"qxyz", "abc;xyz", {{3, "xyz"}}},
      {"abcabc", "abc;xyz", {{2, "abc"}, {5, "abc"}}},
      {"abx", "abc;xyz", {}},
      // Nested codes fire together, longest first.
      {"abc", "bc;abc", {{2, "abc"}, {2, "bc"}}},
      // Only the last ten characters are kept, so a longer code never fires.
      {"abcdefghijk", "abcdefghijk", {}},
      {"zabcdefghij", "abcdefghij", {{10, "abcdefghij"}}},
      // An empty list holds no code, not even the empty one.
      {"a", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TypeAll(c.typed, c.cheats), c.expected);
  }
}

TEST(CheatDetector, KeepsTheLastTenCharacters) {
  CheatDetector d;
  for (char c : std::string("0123456789AB")) d.Type(c, "");
  EXPECT_EQ(d.typed(), "23456789AB");
}

}  // namespace
}  // namespace qs
