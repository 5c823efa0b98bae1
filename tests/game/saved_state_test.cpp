// Saving and loading a game's progress: what is written, what comes back,
// and what a bad state file leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/script_game.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

namespace stdfs = std::filesystem;
using test::Game;
using test::Rec;

// A small game: the root keeps one variable of every kind (created by
// exInit, so a loaded game has them too); an image, a shape and a text on a
// screen; an element that is not saved with a child that is; an animation
// key that is never saved.
Rec Description(int version = 3, int lastVersion = -1) {
  // FileRS "%save.dat" is the state file that Played::File finds as save.dat in the temp
  // directory. Version and LastRSVersion are what the bad-file test varies. The exInit creates
  // every root variable the first test writes, so a freshly started game already holds them as 0.
  return Rec("TQSDB")
      .Set("Id", "G")
      .Set("FileRS", "%save.dat")
      .Set("Version", version)
      .Set("LastRSVersion", lastVersion)
      .Set("exInit", "I := 0; BY := 0; SH := 0; W := 0; R := 0; L := 0; F := 0; D := 0; S := 0; E := 0; BO := 0;")
      .Child(Rec("TQSScreen")
                 .Set("Id", "S")
                 .Set("Key", 2)
                 .Child(Rec("TQSImage").Set("Id", "IMG").Set("Key", 3).Set("rX", 10.0).Set("rY", 20.0))
                 .Child(Rec("TQSShape").Set("Id", "SHP").Set("Key", 4).Set("X", 30).Set("Y", 40).Set("rX", 5.0))
                 .Child(Rec("TQSText").Set("Id", "TXT").Set("Key", 5).Set("X", 1))
                 .Child(Rec("TQSImage")
                            .Set("Id", "KEPT")
                            .Set("Key", 6)
                            .Set("NotSave", 1)
                            .Set("exInit", "V := 0;")
                            .Child(Rec("TQSImage").Set("Id", "INNER").Set("Key", 7).Set("exInit", "V := 0;"))))
      .Child(Rec("TQSAnim").Set("Id", "AN").Set("Key", 8).Child(Rec("TQSAnKey").Set("Id", "K").Set("Key", 9)));
}

// Owns a temporary directory and one game on it. Start replaces the game but keeps the directory,
// so a second Start is a fresh run of the game over whatever state file the first left behind.
struct Played {
  test::TempDir dir;
  std::unique_ptr<Game> game;
  explicit Played(const Rec& d = Description()) { Start(d); }
  void Start(const Rec& d) {
    // The old game is destroyed before the new one is built over the same directory.
    game.reset();
    game = std::make_unique<Game>(d, dir.path());
    // Init runs the exInit scripts, so every scripted variable exists as 0 before any LoadState.
    game->root->Init();
  }
  TQSElement& E(std::string_view id) { return *game->Find(id); }
  stdfs::path File() const { return dir.path() / "save.dat"; }
};

TEST(SavedState, EveryValueKindComesBackAfterALoad) {
  Played p;
  TQSDB& root = *p.game->root;
  TVarList& v = root.Vars();
  v.Put({"I", Variant::Integer(-7)});
  v.Put({"BY", Variant::Byte(200)});
  v.Put({"SH", Variant::ShortInt(-3)});
  v.Put({"W", Variant::Word(65000)});
  // The expected reference in the table below is taken after the restart. The loaded value must
  // therefore refer to the SHP of the new game.
  v.Put({"R", Variant::Reference(p.E("SHP").Handle())});
  v.Put({"L", Variant::Int64(123456)});
  v.Put({"F", Variant::Float(2.5e-7)});
  v.Put({"D", Variant::Date(45000.25)});
  v.Put({"S", Variant::String("\"quoted\" text")});
  v.Put({"E", Variant::String("")});
  v.Put({"BO", Variant::Boolean(true)});
  // Attribute changes on elements are saved alongside the variables.
  p.E("IMG").SetAttr("RX", Variant::Float(100.5));
  p.E("SHP").SetAttr("X", Variant::Integer(300));
  p.E("TXT").SetAttr("TEXT", Variant::String("hello"));
  root.SaveState();

  p.Start(Description());
  p.game->root->LoadState();
  const TVarList& got = p.game->root->Vars();
  struct Want {
    const char* name;
    Variant value;
  } want[] = {
      {"I", Variant::Integer(-7)},       {"BY", Variant::Integer(200)},
      {"SH", Variant::Integer(-3)},      {"W", Variant::Word(65000)},
      {"R", Variant::Reference(p.E("SHP").Handle())},
      {"L", Variant::Integer(123456)},   {"F", Variant::Float(2.5e-7)},
      {"D", Variant::Float(45000.25)},   {"S", Variant::String("\"quoted\" text")},
      {"E", Variant::String("")},        {"BO", Variant::Integer(1)},
  };
  for (const Want& w : want) {
    SCOPED_TRACE(w.name);
    ASSERT_NE(got.Find(w.name), nullptr);
    EXPECT_TRUE(got.Find(w.name)->SameAs(w.value)) << got.Find(w.name)->ToString();
  }
  // The RX of 100.5 written before the save reads back as PosX.
  EXPECT_EQ(p.E("IMG").PosX(), 100.5);
  // A shape moved by a script comes back where it was, its box offset kept.
  EXPECT_EQ(p.E("SHP").X(), 300);
  Variant rx;
  ASSERT_TRUE(p.E("SHP").GetAttr("RX", rx));
  // Moving X to 300 left the shape's RX at its described 5.0.
  EXPECT_EQ(rx.ToDouble(), 5.0);
  Variant text;
  ASSERT_TRUE(p.E("TXT").GetAttr("TEXT", text));
  EXPECT_EQ(text.ToString(), "hello");
}

TEST(SavedState, OnlyChangesAreWrittenAndNotSaveAndAnimationKeysAreLeftOut) {
  Played p;
  TQSDB& root = *p.game->root;
  root.SaveState();
  // Nothing changed since the game start: the header alone.
  EXPECT_EQ(stdfs::file_size(p.File()), 12u);

  // KEPT is NotSave, so its V and RX are dropped. Its child INNER is still saved, and K (an
  // animation key) never is.
  p.E("KEPT").Vars().Put({"V", Variant::Integer(1)});
  p.E("KEPT").SetAttr("RX", Variant::Float(9));
  p.E("INNER").Vars().Put({"V", Variant::Integer(2)});
  p.E("K").SetTag("changed");
  p.E("IMG").SetAttr("X", Variant::Integer(77));  // moves rX: rX is written, not X
  root.SaveState();
  const std::string bytes = test::ReadFile(p.File());
  // The tag text is absent from the file, so the animation key's record was never written.
  EXPECT_EQ(bytes.find("changed"), std::string::npos);
  EXPECT_NE(bytes.find("RX"), std::string::npos);

  p.Start(Description());
  p.game->root->LoadState();
  // KEPT falls back to exInit's 0 and an unmoved PosX of 0, while INNER gets its saved 2.
  EXPECT_EQ(test::Game::Var(p.E("KEPT"), "V").ToInt32(), 0);
  EXPECT_EQ(p.E("KEPT").PosX(), 0);
  EXPECT_EQ(test::Game::Var(p.E("INNER"), "V").ToInt32(), 2);
  EXPECT_EQ(p.E("IMG").X(), 77);
}

// Each case saves I=42 under savedVersion, damages the bytes, then restarts with lastVersion set
// and loads. Saved version 3 against lastVersion 4 is rejected, while 4 against 4 is accepted. The
// damage cases flip a payload bit, break the signature, or cut the file inside the 12-byte header
// or inside a record.
TEST(SavedState, ABadFileIsKeptAsBadAndEmptiedAndTheGameRunsOnUnchanged) {
  struct Case {
    const char* what;
    int savedVersion;
    int lastVersion;
    void (*damage)(std::string&);
    bool applied;
  } cases[] = {
      {"good", 3, -1, [](std::string&) {}, true},
      {"accepted version", 4, 4, [](std::string&) {}, true},
      {"older version", 3, 4, [](std::string&) {}, false},
      {"payload flipped", 3, -1, [](std::string& b) { b.back() ^= 0x40; }, false},
      {"signature", 3, -1, [](std::string& b) { b[1] = 'x'; }, false},
      {"cut in the header", 3, -1, [](std::string& b) { b.resize(6); }, false},
      {"cut in a record", 3, -1, [](std::string& b) { b.resize(b.size() - 2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Played p(Description(c.savedVersion));
    p.game->root->Vars().Put({"I", Variant::Integer(42)});
    p.game->root->SaveState();
    std::string bytes = test::ReadFile(p.File());
    c.damage(bytes);
    p.dir.Write("save.dat", bytes);
    stdfs::remove(p.dir.path() / "save.dat.bad");

    p.Start(Description(c.savedVersion, c.lastVersion));
    p.game->root->LoadState();
    EXPECT_EQ(test::Game::Var(*p.game->root, "I").ToInt32(), c.applied ? 42 : 0);
    if (c.applied) {
      EXPECT_FALSE(stdfs::exists(p.dir.path() / "save.dat.bad"));
      // An accepted file is left on disk byte for byte.
      EXPECT_EQ(test::ReadFile(p.File()), bytes);
    } else {
      // The rejected bytes are kept verbatim as save.dat.bad, and save.dat itself is left empty.
      EXPECT_EQ(test::ReadFile(p.dir.path() / "save.dat.bad"), bytes);
      EXPECT_EQ(stdfs::file_size(p.File()), 0u);
    }
  }
}

TEST(SavedState, RecordsOfUnknownElementsAndAttributesAreSkippedOneByOne) {
  Played p;
  p.game->root->Vars().Put({"I", Variant::Integer(5)});
  p.E("INNER").Vars().Put({"V", Variant::Integer(6)});
  p.E("IMG").SetAttr("RX", Variant::Float(1));
  // The save holds records for the root's I, INNER's V and IMG's RX.
  p.game->root->SaveState();
  // A later game version without the image, and without the root's I: the
  // records of both are passed over, the rest applies.
  Rec later = Rec("TQSDB")
                  .Set("Id", "G")
                  .Set("FileRS", "%save.dat")
                  .Set("exInit", "BY := 0;")
                  .Child(Rec("TQSScreen").Set("Id", "S2").Set("Key", 20).Child(
                      Rec("TQSImage").Set("Id", "INNER").Set("Key", 7).Set("exInit", "V := 0;")));
  // The later description has no IMG and its exInit does not create I. INNER keeps its id and key
  // under a renamed screen.
  p.Start(later);
  p.game->root->LoadState();
  // Loading does not create a variable that the running game lacks.
  EXPECT_EQ(p.game->root->Vars().Find("I"), nullptr);
  EXPECT_EQ(test::Game::Var(p.E("INNER"), "V").ToInt32(), 6);
}

// A leftover temporary from an interrupted save must be gone after Start. Three saves in a row
// must leave only the state file.
TEST(SavedState, NoLeftoversBesideTheStateFileAndAStaleTemporaryIsCleared) {
  Played p;
  p.dir.Write("save.dat.tmp-AbC123", "half a state");
  p.Start(Description());  // opening the state file clears what a killed save left
  for (int i = 0; i < 3; ++i) {
    p.game->root->Vars().Put({"I", Variant::Integer(i)});
    p.game->root->SaveState();
  }
  std::vector<std::string> names;
  // Every entry in the directory is listed, so any stray temporary or backup would make the
  // comparison fail.
  for (const auto& e : stdfs::directory_iterator(p.dir.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"save.dat"});
}

}  // namespace
}  // namespace qs
