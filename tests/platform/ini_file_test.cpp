/*
 * Tests the INI reader and writer. Section and key names match without regard to case, and the
 * first of duplicate keys wins. Integers accept decimal, $ hex and 0x hex. Each write goes to disk
 * at once and keeps the file's other lines. A missing file reads as empty and is created on the
 * first write.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qs {
namespace {

TEST(IniFile, ReadsLikeTheProfileFunctions) {
  test::TempDir dir;
  auto p = dir.Write("game.ini",
                     "; comment\n"
                     "[Def]\n"
                     "Snd=80\n"
                     "snd=10\n"
                     "FS=1\n"
                     "Name=\"Quoted Name\"\n"
                     "Hex=$FF\n"
                     "Hex2=0x10\n"
                     "Neg=-5\n"
                     "Bad=12abc\n"
                     "Big=99999999999\n"
                     "[Main]\n"
                     "Path=C:\\Games\\x.qsf\n");
  IniFile ini(p);
  struct IntCase {
    const char* section;
    const char* key;
    int32_t expect;
  } const ints[] = {
      {"DEF", "SND", 80},  // case-insensitive; the first duplicate counts
      {"def", "fs", 1},    {"Def", "Hex", 255}, {"Def", "Hex2", 16}, {"Def", "Neg", -5},
      {"Def", "Bad", -1},  {"Def", "Big", -1},  {"Def", "Missing", -1}, {"Nope", "Snd", -1},
  };
  // Trailing junk such as "12abc" and a value too large for int32 both give the default instead of
  // a partial number.
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger(c.section, c.key, -1), c.expect) << c.key;
  EXPECT_EQ(ini.ReadString("Def", "Name"), "Quoted Name");
  // Backslashes are kept as written, with no escape processing, and the surrounding quotes of Name
  // are removed.
  EXPECT_EQ(ini.ReadString("main", "path"), "C:\\Games\\x.qsf");
  EXPECT_EQ(ini.ReadString("Def", "Missing", "dflt"), "dflt");
  EXPECT_TRUE(ini.ReadBool("Def", "FS", false));
  EXPECT_TRUE(ini.ReadBool("Def", "Missing", true));
}

TEST(IniFile, WritesGoToDiskAtOnceAndKeepOtherContent) {
  test::TempDir dir;
  auto p = dir.Write("s.ini", "[Def]\nSnd=80\n; keep me\nOther=x\n");
  {
    IniFile ini(p);
    ASSERT_TRUE(ini.WriteBool("def", "fs", true));
    ASSERT_TRUE(ini.WriteInteger("Def", "SND", 55));
    // A second IniFile opened on the same path sees the writes, so they were saved before the
    // first object went away.
    IniFile reread(p);
    EXPECT_TRUE(reread.ReadBool("Def", "FS", false));
    EXPECT_EQ(reread.ReadInteger("Def", "Snd", 0), 55);
    EXPECT_EQ(reread.ReadString("Def", "Other"), "x");
  }
  std::string text = test::ReadFile(p);
  EXPECT_NE(text.find("; keep me"), std::string::npos);
  // The SND key written in another case replaced the existing Snd line instead of adding a
  // duplicate under it.
  EXPECT_EQ(text.find("Snd=80"), std::string::npos);
}

TEST(IniFile, MissingFileIsEmptyAndCreatedOnWrite) {
  test::TempDir dir;
  auto p = dir.path() / "new.ini";
  IniFile ini(p);
  EXPECT_EQ(ini.ReadString("Def", "Snd", "none"), "none");
  ASSERT_TRUE(ini.WriteString("Def", "Snd", "70"));
  EXPECT_EQ(IniFile(p).ReadInteger("Def", "Snd", 0), 70);
  IniFile nowhere(dir.path() / "no-folder" / "x.ini");
  // The write fails because the folder is missing, but the value is still kept in memory and read
  // back by the same object.
  EXPECT_FALSE(nowhere.WriteString("Def", "Snd", "1"));
  EXPECT_EQ(nowhere.ReadString("Def", "Snd"), "1");
}

}  // namespace
}  // namespace qs
