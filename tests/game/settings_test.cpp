/*
 * Tests reading player settings from an ini file. An empty file gives defaults, section and key
 * names match ignoring case, and reading stops at a non-numeric value. Setting full screen writes
 * the file so a new reader sees it.
 */
#include "game/settings.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qs {
namespace {

TEST(Settings, DefaultsValuesAndABadNumber) {
  struct Case {
    const char* file;
    PlayerSettings expected;
  } cases[] = {
      {"", {100, 50, true, false}},
      {"[def]\nsnd=20\nMUZ=0\nFS=0\nSysCursor=1\n", {20, 0, false, true}},
      // Reading stops at the first value that is not a number.
      {"[Def]\nSnd=30\nMuz=loud\nFS=0\n", {30, 50, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempDir dir;
    IniFile ini(dir.Write("game.ini", c.file));
    PlayerSettings s = ReadPlayerSettings(ini);
    EXPECT_EQ(s.soundVolume, c.expected.soundVolume);
    EXPECT_EQ(s.musicVolume, c.expected.musicVolume);
    EXPECT_EQ(s.fullScreen, c.expected.fullScreen);
    EXPECT_EQ(s.systemCursor, c.expected.systemCursor);
  }
}

TEST(Settings, FullScreenIsWrittenAtOnce) {
  test::TempDir dir;
  {
    IniFile ini(dir.path() / "game.ini");
    ASSERT_TRUE(WriteFullScreen(ini, false));
  }
  IniFile again(dir.path() / "game.ini");
  EXPECT_FALSE(ReadPlayerSettings(again).fullScreen);
  EXPECT_EQ(again.ReadString("Def", "FS"), "0");
}

}  // namespace
}  // namespace qs
