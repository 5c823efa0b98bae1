// The file and settings natives: settings through the settings file, files
// confined to their folders, and only web and mail addresses opened.
#include "game/file_natives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/native_call.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

namespace stdfs = std::filesystem;
using test::CallNative;
using test::Game;
using test::Rec;

Variant S(std::string v) { return Variant::String(std::move(v)); }

// The game folder holds the game; its user data goes to data/ (the
// player's --data-dir), the desktop is home/Desktop.
struct FileNatives : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<Game> g;
  std::string savedHome, savedConfig;
  bool hadHome = false, hadConfig = false;

  void SetUp() override {
    if (const char* h = std::getenv("HOME")) hadHome = true, savedHome = h;
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, savedConfig = c;
    setenv("HOME", (dir.path() / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    stdfs::create_directories(dir.path() / "home" / "Desktop");
    stdfs::create_directories(dir.path() / "game");
    Start();
  }
  void TearDown() override {
    g.reset();
    if (hadHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
    if (hadConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  }
  void Start() {
    g.reset();
    g = std::make_unique<Game>(Rec("TQSDB"), dir.path() / "game", test::kAllNatives);
    g->root->SetDataDirOverride(dir.path() / "data");
    g->root->SetProperty("Id", S("G"));
    g->root->SetProperty("FileRS", S("save.dat"));
    g->root->SetProperty("IniFile", S("game.ini"));
  }
  test::CallResult Call(const char* name, std::vector<Variant> args) { return CallNative(g->pool, name, args); }
  stdfs::path Data() const { return dir.path() / "data"; }
};

TEST_F(FileNatives, SettingsGoThroughTheSettingsFileAtOnce) {
  EXPECT_EQ(Call("GetIni", {S("Game"), S("Lang"), S("eng")}).value.ToString(), "eng");
  ASSERT_TRUE(Call("SetIni", {S("Game"), S("Lang"), S("deu")}).ok);
  EXPECT_EQ(Call("GetIni", {S("game"), S("LANG"), S("eng")}).value.ToString(), "deu");
  // On disk at once, replaced whole, nothing left beside it.
  Start();
  EXPECT_EQ(Call("GetIni", {S("Game"), S("Lang"), S("eng")}).value.ToString(), "deu");
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(Data())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"game.ini", "save.dat"}));
}

TEST_F(FileNatives, UnicodeSettingsAreStoredAsHexadecimalUtf8) {
  // A wide escape for U+0416 and plain ASCII.
  const std::string text = std::string("A\x01\x16\x04", 4) + "b";
  EXPECT_EQ(EncodeUnicodeSetting(text), "#$#$41D096" "62");
  EXPECT_EQ(DecodeUnicodeSetting("#$#$41D09662"), text);
  // Decoding stops at the first pair that is not hexadecimal.
  EXPECT_EQ(DecodeUnicodeSetting("#$#$4142zz43"), "AB");
  EXPECT_EQ(DecodeUnicodeSetting("plain"), "plain");
  // A character beyond 16 bits comes back as a surrogate pair of escapes.
  EXPECT_EQ(DecodeUnicodeSetting("#$#$F09F9880"), std::string("\x01\x3D\xD8\x01\x00\xDE", 6));

  g->state.script.unicodeMode = true;
  ASSERT_TRUE(Call("SetIni", {S("Def"), S("Name"), S(text)}).ok);
  EXPECT_EQ(Call("GetIni", {S("Def"), S("Name"), S("x")}).value.ToString(), text);
  // A missing key reads as empty: the default is not used in this mode.
  EXPECT_EQ(Call("GetIni", {S("Def"), S("None"), S("x")}).value.ToString(), "");
  // Kept in the game folder under the settings file's name.
  EXPECT_NE(test::ReadFile(dir.path() / "game" / "game.ini").find("#$#$41D09662"), std::string::npos);
}

TEST_F(FileNatives, FilesOutsideTheUserDataFolderAreNeverTouched) {
  dir.Write("data/note.txt", "n");
  dir.Write("data/sub/deep.txt", "d");
  dir.Write("game/only_in_game.txt", "g");
  dir.Write("outside.txt", "o");
  stdfs::create_symlink(dir.path() / "outside.txt", Data() / "link.txt");
  struct Case {
    std::string name;
    int exists;
    bool deleted;  // after DelFile, the file is gone
    stdfs::path file;
  } cases[] = {
      {"note.txt", 1, true, Data() / "note.txt"},
      {"SUB\\Deep.TXT", 1, true, Data() / "sub" / "deep.txt"},
      {"only_in_game.txt", 0, false, dir.path() / "game" / "only_in_game.txt"},
      {"..\\outside.txt", 0, false, dir.path() / "outside.txt"},
      {"sub\\..\\..\\outside.txt", 0, false, dir.path() / "outside.txt"},
      {(dir.path() / "outside.txt").string(), 0, false, dir.path() / "outside.txt"},
      {"link.txt", 0, false, dir.path() / "outside.txt"},
      {"missing.txt", 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::CallResult e = Call("FileExists", {S(c.name)});
    ASSERT_TRUE(e.ok);
    EXPECT_TRUE(e.value.SameAs(Variant::Byte(static_cast<uint8_t>(c.exists))));
    test::CallResult d = Call("DelFile", {S(c.name)});
    EXPECT_TRUE(d.ok);
    EXPECT_TRUE(d.value.SameAs(Variant::Byte(0)));
    if (!c.file.empty()) {
      EXPECT_EQ(stdfs::exists(c.file), !c.deleted);
    }
  }
  EXPECT_TRUE(stdfs::is_symlink(Data() / "link.txt"));
}

TEST_F(FileNatives, ExtractFileCopiesAGameFileToTheDesktopOnly) {
  dir.Write("game/docs/manual.txt", "read me");
  ASSERT_TRUE(Call("ExtractFile", {S("DOCS\\manual.txt"), S("Manual.txt")}).ok);
  EXPECT_EQ(test::ReadFile(dir.path() / "home" / "Desktop" / "Manual.txt"), "read me");
  // Neither side may leave its folder; a failed copy is no failure.
  EXPECT_TRUE(Call("ExtractFile", {S("docs\\manual.txt"), S("..\\escaped.txt")}).ok);
  EXPECT_FALSE(stdfs::exists(dir.path() / "home" / "escaped.txt"));
  dir.Write("secret.txt", "s");
  EXPECT_TRUE(Call("ExtractFile", {S("..\\secret.txt"), S("copy.txt")}).ok);
  EXPECT_FALSE(stdfs::exists(dir.path() / "home" / "Desktop" / "copy.txt"));
}

TEST_F(FileNatives, OnlyWebAndMailAddressesAreOpened) {
  std::vector<std::string> opened;
  g->state.openUrl = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  for (const char* url : {"http://example.org/", "HTTPS://example.org/a?b", "mailto:someone@example.org",
                          "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "http:", "ftp://x"}) {
    test::CallResult r = Call("GoToURL", {S(url)});
    EXPECT_TRUE(r.ok) << url;
    EXPECT_TRUE(r.value.SameAs(Variant::Byte(0))) << url;
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/", "HTTPS://example.org/a?b",
                                              "mailto:someone@example.org"}));
  // Without a desktop (headless) the address is logged and skipped.
  g->state.openUrl = nullptr;
  EXPECT_TRUE(Call("GoToURL", {S("http://example.org/")}).ok);
}

}  // namespace
}  // namespace qs
