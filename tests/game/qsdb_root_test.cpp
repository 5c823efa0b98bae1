// The root's setters, names, keyboard handling and language lookup, with
// scripts running through the interpreter pool.
#include <cstdlib>
#include <gtest/gtest.h>

#include "game/game_loader.h"
#include "support/script_game.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

using test::Game;
using test::Rec;
namespace stdfs = std::filesystem;

// A DisplayControl that records each call as a word, so tests can check which display changes the
// root asked for and in what order.
class RecordingDisplay : public DisplayControl {
 public:
  void ApplyDisplayMode(bool fullScreen) override { calls.push_back(fullScreen ? "full" : "window"); }
  void ShowSystemCursor(bool on) override { calls.push_back(on ? "arrow" : "nocursor"); }
  std::vector<std::string> calls;
};

// A game folder and an application-data folder of its own for every test.
struct Root : ::testing::Test {
  // XDG_DATA_HOME points at a temporary folder for the test's lifetime, so the per-user data
  // folder is created there, and the destructor puts the old value back.
  Root() {
    const char* old = std::getenv("XDG_DATA_HOME");
    if (old) oldXdg = old;
    setenv("XDG_DATA_HOME", appData.path().c_str(), 1);
  }
  ~Root() override {
    if (oldXdg.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  }
  // Members are built before the constructor body runs, so appData's path exists when the variable
  // is set.
  test::TempDir game;
  test::TempDir appData;
  std::string oldXdg;
};

TEST_F(Root, LanguageFileFallsBackAndLangNamesTheFileInUse) {
  struct Case {
    std::vector<const char*> files;
    const char* lang;
    const char* inUse;
    const char* title;
  } cases[] = {
      {{"fra.lng", "eng.lng"}, "fra.lng", "fra.lng", "fra.lng"},
      {{"eng.lng", "rus.lng"}, "fra.lng", "eng.lng", "eng.lng"},
      {{"rus.lng", "deu.lng"}, "fra.lng", "rus.lng", "rus.lng"},
      {{"deu.lng"}, "fra.lng", "deu.lng", "deu.lng"},
      {{}, "fra.lng", "fra.lng", ""},
      {{"eng.lng"}, "../eng.lng", "eng.lng", "eng.lng"},  // outside the game folder: refused
  };
  // The asked fra.lng is used when present. Otherwise eng.lng, rus.lng and deu.lng are tried in
  // that order, and with none of them Lang keeps the asked name and texts are empty. A name
  // leading out of the game folder is refused and falls back in the same way.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang + std::string(" ") + std::to_string(c.files.size()));
    test::TempDir folder;
    // Each file's Title is its own name, so the title shows which file was read.
    for (const char* f : c.files) folder.Write(f, std::string("[Default]\nTitle=") + f + "\n");
    Game g(Rec("TQSDB").Set("Id", "GAME").Set("Lang", c.lang), folder.path());
    Variant lang;
    g.root->GetProperty("Lang", lang);
    // Lang reads back as the file in use, not the name that was set.
    EXPECT_EQ(lang.ToString(), c.inUse);
    EXPECT_EQ(g.root->Translate("Title"), c.title);
  }
}

TEST_F(Root, QuotedTextKeysInScriptsAreLookedUp) {
  game.Write("eng.lng", "[Default]\nTitle=Castle\n[Menu]\nStart=Play\n");
  Game g(Rec("TQSDB").Set("Id", "GAME").Set("Lang", "eng.lng"), game.path());
  TVarList out;
  // A text in double quotes keeps its quotes: operators and attribute
  // writes look it up as a language key.
  g.Run(*g.root, "A := \"Menu.Start\" + '!'; B := \"Title\" + ''; C := \"Menu.None\" + ''; TAG := \"Menu.Start\"",
        &out);
  ASSERT_NE(out.Find("A"), nullptr);
  // The quoted key is replaced by its text before + appends the '!'.
  EXPECT_EQ(out.Find("A")->ToString(), "Play!");
  EXPECT_EQ(out.Find("B")->ToString(), "Castle");
  // An unknown key is not replaced, so the text keeps its double quotes.
  EXPECT_EQ(out.Find("C")->ToString(), "\"Menu.None\"");
  // Assigning to TAG looked the key up too, so the root's Tag holds the translation.
  EXPECT_EQ(g.root->Tag(), "Play");
}

TEST_F(Root, UnicodeModeEncodesWideCharactersAsThreeBytes) {
  // "Привет" in UTF-16 with a byte-order mark.
  std::u16string text = u"\uFEFF[Default]\r\nHi=\u041F\u0440a\r\n";
  // The UTF-16 code units, BOM first, are written raw in the host's byte order.
  game.Write("eng.lng", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  Game g(Rec("TQSDB").Set("Id", "GAME").Set("Lang", "eng.lng"), game.path());
  g.state.script.unicodeMode = true;
  // With unicodeMode on, each Cyrillic letter becomes 0x01 followed by its two bytes, and the
  // ASCII a stays one byte, seven bytes in all.
  EXPECT_EQ(g.root->Translate("Hi"), std::string("\x01\x1F\x04\x01\x40\x04" "a", 7));
}

// A plain FileRS goes under the user data folder, in a subfolder named after the game's Id. A
// leading % puts it in the game folder instead, and backslashes become folder separators. A name
// that climbs out, or an empty one, gives no state file.
TEST_F(Root, StateFileGoesToTheUserDataFolderOrWithPercentToTheGameFolder) {
  struct Case {
    const char* fileRS;
    stdfs::path expected;  // relative to the application-data folder or game folder
    bool inGame;
  } cases[] = {
      {"save.dat", "Larkspire/CASTLE/save.dat", false},
      {"%save.dat", "save.dat", true},
      {"saves\\slot.dat", "Larkspire/CASTLE/saves/slot.dat", false},
      {"..\\..\\evil.dat", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileRS);
    Game g(Rec("TQSDB").Set("Id", "CASTLE").Set("FileRS", c.fileRS), game.path());
    if (c.expected.empty()) {
      EXPECT_FALSE(g.root->HasStateFile());
      continue;
    }
    stdfs::path want = (c.inGame ? game.path() : appData.path()) / c.expected;
    EXPECT_TRUE(g.root->HasStateFile());
    EXPECT_EQ(g.root->StateFilePath(), want);
    // The file is created, not just named.
    EXPECT_TRUE(stdfs::exists(want));
    // UserFolder is the folder holding the file, or for saves\slot.dat the one above saves.
    EXPECT_EQ(g.root->UserFolder(), want.parent_path().filename() == "saves" ? want.parent_path().parent_path()
                                                                              : want.parent_path());
  }
}

// With the override set before the description loads, the save file goes straight into the
// override folder, without the per-game subfolder.
TEST_F(Root, ADataDirOverrideReplacesThePerGameFolder) {
  test::TempDir data;
  auto root = std::make_unique<TQSDB>(StandardClasses(), game.path());
  root->SetDataDirOverride(data.path());
  LoadDescription(*root, Rec("TQSDB").Set("Id", "CASTLE").Set("FileRS", "save.dat").Bytes());
  EXPECT_EQ(root->StateFilePath(), data.path() / "save.dat");
}

TEST_F(Root, SettingsAreReadWithDefaultsAndApplyTheDisplayMode) {
  // Without a settings file Snd is 100, Muz 50, the game runs full screen and the system cursor is
  // off.
  struct Case {
    const char* ini;  // null: no settings file
    bool smallDesktop, testMode;
    int snd, muz;
    bool fullScreen, cursor;
    std::vector<std::string> calls;
  } cases[] = {
      {nullptr, false, false, 100, 50, true, false, {"nocursor", "full"}},
      {"[Def]\nSnd=30\nMuz=70\nFS=0\nSysCursor=1\n", false, false, 30, 70, false, true, {"arrow", "window"}},
      // A value that is no number stops the reading there.
      {"[Def]\nSnd=30\nMuz=loud\nFS=0\n", false, false, 30, 50, true, false, {"nocursor", "full"}},
      {"[Def]\nFS=0\n", true, false, 100, 50, true, false, {"nocursor", "full"}},
      {"[Def]\nFS=1\n", false, true, 100, 50, false, false, {"nocursor", "window"}},
  };
  // A small desktop forces full screen whatever FS says, and test mode forces a window. In every
  // case the cursor call comes before the display mode call. In the third case FS=0 follows the
  // unreadable Muz, so it is never read and full screen stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "(none)");
    test::TempDir folder;
    if (c.ini) folder.Write("settings.ini", c.ini);
    RecordingDisplay display;
    Game g(Rec("TQSDB").Set("Id", "G"), folder.path());
    g.state.display = &display;
    g.state.smallDesktop = c.smallDesktop;
    g.state.testMode = c.testMode;
    // Loading this description with IniFile set is what reads the settings and applies the display
    // mode.
    LoadDescription(*g.root, Rec("TQSDB").Set("Id", "G").Set("FileRS", "%save.dat").Set("IniFile", "settings.ini").Bytes());
    EXPECT_EQ(g.state.soundVolume, c.snd);
    EXPECT_EQ(g.state.musicVolume, c.muz);
    EXPECT_EQ(g.state.fullScreen, c.fullScreen);
    EXPECT_EQ(g.state.systemCursor, c.cursor);
    EXPECT_EQ(display.calls, c.calls);
  }
}

TEST_F(Root, RootNamesReadAndWriteTheSettings) {
  Game g(Rec("TQSDB").Set("Id", "G").Set("FileRS", "%save.dat").Set("IniFile", "settings.ini"), game.path());
  RecordingDisplay display;
  g.state.display = &display;
  g.state.desktopWidth = 1920;
  TVarList out;
  // Volumes read as Integers, FULLSCREEN, WINMODEENABLE and SYSCURSOR as Bytes, and UNICODE as a
  // Boolean. CHEAT reads as a String that is empty before any code is typed.
  g.Run(*g.root, "A := VOLSND; B := VOLMUZ; C := FULLSCREEN; D := WINMODEENABLE; E := DESKTOPWIDTH; "
                 "F := SYSCURSOR; G := UNICODE; H := CHEAT", &out);
  struct Case {
    const char* name;
    Variant value;
  } reads[] = {{"A", Variant::Integer(100)}, {"B", Variant::Integer(50)}, {"C", Variant::Byte(1)},
               {"D", Variant::Byte(1)},      {"E", Variant::Integer(1920)}, {"F", Variant::Byte(0)},
               {"G", Variant::Boolean(false)}, {"H", Variant::String("")}};
  for (const Case& c : reads) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(out.Find(c.name), nullptr);
    EXPECT_TRUE(out.Find(c.name)->SameAs(c.value)) << out.Find(c.name)->ToString();
  }

  // Each handled write returns true.
  EXPECT_TRUE(g.root->SetAttr("VOLSND", Variant::Integer(20)));
  EXPECT_TRUE(g.root->SetAttr("FULLSCREEN", Variant::Integer(0)));
  EXPECT_TRUE(g.root->SetAttr("SYSCURSOR", Variant::Boolean(true)));
  // Without a playing music stream the music volume is set but the name
  // counts as not handled.
  EXPECT_FALSE(g.root->SetAttr("VOLMUZ", Variant::Integer(10)));
  // CHEAT cannot be written.
  EXPECT_FALSE(g.root->SetAttr("CHEAT", Variant::String("x")));
  EXPECT_EQ(g.state.musicVolume, 10);
  EXPECT_FALSE(g.state.fullScreen);
  // Only the SYSCURSOR write reached the display; the FULLSCREEN write changed the state without a
  // display mode call.
  EXPECT_EQ(display.calls, std::vector<std::string>{"arrow"});
  // Once a callback reports the music change as applied, a VOLMUZ write returns true.
  g.state.musicVolumeChanged = [](int32_t) { return true; };
  EXPECT_TRUE(g.root->SetAttr("VOLMUZ", Variant::Integer(40)));

  // Every write was saved to the Def section of the settings file, where Muz holds the last value,
  // 40.
  IniFile written(game.path() / "settings.ini");
  EXPECT_EQ(written.ReadString("Def", "Snd"), "20");
  EXPECT_EQ(written.ReadString("Def", "Muz"), "40");
  EXPECT_EQ(written.ReadString("Def", "FS"), "0");
  EXPECT_EQ(written.ReadString("Def", "SysCursor"), "1");
}

// Cheats lists codes separated by semicolons. exCheat runs once for each code that the typed
// characters complete, with CHEAT holding that code. Earlier characters do not block a match, and
// a code typed twice fires twice.
TEST_F(Root, CheatCodesFireOncePerCompletedCode) {
  struct Case {
    const char* typed;
    std::vector<std::string> fired;
  } cases[] = {
      {"qxyz", {"xyz"}},
      {"abcabc", {"abc", "abc"}},
      {"xy", {}},
      {"zabc", {"zabc", "abc"}},  // both codes end here: the longer first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Game g(Rec("TQSDB").Set("Id", "G").Set("Cheats", "abc;xyz;zabc").Set("exCheat", "TRACE(CHEAT)"));
    for (const char* p = c.typed; *p; ++p) g.root->TypeCheatCharacter(*p);
    EXPECT_EQ(g.trace, c.fired);
  }
}

// Each event runs its script with SELF as the root and leaves procedureName set to the event's
// name, except the two cases marked below.
TEST_F(Root, GameEventsRunUnderTheirProcedureNames) {
  struct Case {
    const char* property;
    void (*fire)(TQSDB&);
    const char* procedure;  // the name in use afterwards
  } cases[] = {
      {"exSetScreen", [](TQSDB& r) { r.RunSetScreen(); }, "SetScreen"},
      {"exLoadImProcess", [](TQSDB& r) { r.RunLoadImProcess(); }, "LIProcess"},
      {"exChangeRes", [](TQSDB& r) { r.RunChangeRes(); }, "ms_ChRes"},
      {"exExit", [](TQSDB& r) { r.RunExit(); }, "Exit"},
      {"exKeyDown", [](TQSDB& r) { r.KeyDown(13); }, "key_Down"},
      {"exCheat", [](TQSDB& r) { r.TypeCheatCharacter('!'); }, "Cheat"},
      {"exMouseDown", [](TQSDB& r) { r.MouseDown(); }, "ms_Down"},
      {"exMouseUp", [](TQSDB& r) { r.MouseUp(); }, "ms_Up"},
      {"exMouseMove", [](TQSDB& r) { r.MouseMove(); }, "ms_Move"},
      {"exProcess", [](TQSDB& r) { r.Process(); }, "Process"},
      // These two keep the name of the run before them.
      {"exKeyChar", [](TQSDB& r) { r.RunKeyChar(); }, "Before"},
      {"exProgStart", [](TQSDB& r) { r.SetHasVariables(true); r.Init(); }, "Before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    // Cheats is set to ! so that typing ! completes a code and fires exCheat.
    Game g(Rec("TQSDB").Set("Id", "G").Set("Cheats", "!").Set(c.property, "V := 1; TRACE(SELF.ID)"));
    // A known name is set first, so the cases that keep the previous name can be told apart.
    g.state.script.procedureName = "Before";
    c.fire(*g.root);
    EXPECT_EQ(g.trace, std::vector<std::string>{"G"});
    EXPECT_EQ(g.state.script.procedureName, c.procedure);
    // Only exSetScreen hands its variables to the root.
    EXPECT_EQ(g.root->Vars().Find("V") != nullptr, std::string(c.property) == "exSetScreen");
  }
}

TEST_F(Root, KeyDownSetsTheLastKeyForExKeyDown) {
  Game g(Rec("TQSDB").Set("Id", "G").Set("exKeyDown", "TRACE(KEYDOWNED)"));
  // KEYDOWNED reads the key code passed to KeyDown, and the state keeps it as lastKey.
  g.root->KeyDown(37);
  EXPECT_EQ(g.trace, std::vector<std::string>{"37"});
  EXPECT_EQ(g.state.lastKey, 37);
}

TEST_F(Root, SoundTableIsReadFromTheGameFolderWhenItExists) {
  game.Write("sounds.ini", "[Snd]\nDoor=door.wav\n");
  // SoundFile in upper case still finds the lower-case sounds.ini, and section and key lookups
  // ignore case too.
  Game g(Rec("TQSDB").Set("Id", "G").Set("SoundFile", "SOUNDS.INI"), game.path());
  ASSERT_NE(g.root->SoundTable(), nullptr);
  EXPECT_EQ(g.root->SoundTable()->ReadString("snd", "door"), "door.wav");
  // Pointing SoundFile at a file that does not exist drops the table.
  g.root->SetProperty("SoundFile", Variant::String("missing.ini"));
  EXPECT_EQ(g.root->SoundTable(), nullptr);
}

TEST_F(Root, ErrorLogGoesToTheGameFolderElseTheUserDataFolder) {
  // With SaveErr set, a script error is written to an error log; exInit reads the undefined Q to
  // cause one.
  Rec description = Rec("TQSDB").Set("Id", "G").Set("FileRS", "save.dat").Set("SaveErr", 1).Set("exInit", "R := Q");
  {
    Game g(description, game.path());
    g.root->Init();
    // The log line ends in CR LF.
    EXPECT_EQ(test::ReadFile(game.path() / "larkspire.err"), "Not var Q (in G <TQSDB> Init\r\n");
  }
  // A game folder that cannot be written (here: one that is gone).
  {
    Game g(description, game.path() / "gone");
    g.root->Init();
    // The log then goes to the game's subfolder under the user data folder.
    EXPECT_EQ(test::ReadFile(appData.path() / "Larkspire/G/larkspire.err"), "Not var Q (in G <TQSDB> Init\r\n");
  }
}

TEST_F(Root, WithoutSaveErrNothingIsLogged) {
  Game g(Rec("TQSDB").Set("Id", "G").Set("exInit", "R := Q"), game.path());
  g.root->Init();
  // Without SaveErr the same error writes no log file.
  EXPECT_FALSE(stdfs::exists(game.path() / "larkspire.err"));
}

TEST_F(Root, LoadingWithAPoolPreparesScriptsInTheGameFolder) {
  game.Write("castle.qsf", Rec("TQSDB").Set("Id", "CASTLE").Set("FileRS", "%save.dat").Set("exInit", "N := 1").Bytes());
  game.Write("website.url", "http://castle\r\n");
  EngineState state;
  InterpreterPool pool(state);
  // LoadGame with a pool reads the description and prepares the scripts so that Init can run them.
  // It also takes website.url's line, without its line ending, as vendorUrl1.
  LoadedGame g = LoadGame({game.path(), "castle.qsf"}, &pool);
  EXPECT_EQ(g.root->StateFilePath(), game.path() / "save.dat");
  EXPECT_EQ(state.vendorUrl1, "http://castle");
  g.root->Init();
  EXPECT_NE(g.root->Vars().Find("N"), nullptr);
  // The pool is detached while the loaded root still exists.
  pool.Attach(nullptr);
}

}  // namespace
}  // namespace qs
