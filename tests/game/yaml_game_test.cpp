// Games written as YAML, built by qstool and played through the interpreter
// pool: the example game's start, and the skip rules of the passes.
#include <cstdlib>
#include <gtest/gtest.h>

#include "game/game_loader.h"
#include "game/live_dump.h"
#include "model/interpreter_pool.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

namespace stdfs = std::filesystem;

// Builds the YAML into dir/game.qsf; false when qstool is not at hand.
bool Build(const stdfs::path& yaml, const stdfs::path& dir) {
  const char* tool = std::getenv("QSTOOL");
  if (!tool || !*tool) return false;
  std::string cmd = std::string("'") + tool + "' build '" + yaml.string() + "' -o '" + (dir / "game.qsf").string() + "'";
  return std::system(cmd.c_str()) == 0;
}

struct PlayedGame {
  EngineState state;
  InterpreterPool pool{state};
  LoadedGame game;
  explicit PlayedGame(const stdfs::path& dir) : game(LoadGame({dir, "game.qsf"}, &pool)) {}
  ~PlayedGame() { pool.Attach(nullptr); }
  TQSElement& At(std::string_view path) {
    Variant v;
    TQSElement* e = game.root.get();
    size_t start = 0;
    while (e && start <= path.size()) {
      size_t dot = path.find('.', start);
      std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
      e = e->GetAttr(part, v) && v.kind() == VKind::Reference ? e->Resolve(v.handle()) : nullptr;
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
    if (!e) throw std::runtime_error("no element " + std::string(path));
    return *e;
  }
};

TEST(YamlGame, TheExampleGameStarts) {
  test::TempDir dir;
  ASSERT_TRUE(Build(stdfs::path(std::getenv("QS_SOURCE_DIR")) / "examples/demo/demo.yaml", dir.path()));
  PlayedGame g(dir.path());
  g.game.root->Init();
  g.At("MENU").Show();
  g.At("MENU.TOPBAR");  // the shared bar, through its screen reference
  auto dump = LiveTreeToJson(*g.game.root);
  ASSERT_GE(dump["variables"].size(), 2u);
  EXPECT_EQ(dump["variables"][0]["name"], "SCORE");
  EXPECT_EQ(dump["variables"][0]["value"], 0);
  EXPECT_EQ(dump["variables"][1]["name"], "BEST");
}

constexpr const char* kPasses = R"(class: TQSDB
properties:
  Id: G
  exInit: |
    ORDER := '';
children:
  - class: TQSScreen
    properties:
      Key: 1
      Id: SHOWN
      exInit: QSDB.ORDER := QSDB.ORDER + 'S';
      exProcess: QSDB.ORDER := QSDB.ORDER + 's';
    children:
      - class: TQSImage
        properties:
          Key: 2
          Id: HIDDEN
          Vis: false
          exInit: QSDB.ORDER := QSDB.ORDER + 'H';
          exProcess: QSDB.ORDER := QSDB.ORDER + 'h';
        children:
          - class: TQSImage
            properties:
              Key: 3
              Id: INNER
              exInit: QSDB.ORDER := QSDB.ORDER + 'I';
              exProcess: QSDB.ORDER := QSDB.ORDER + 'i';
      - class: TQSImage
        properties:
          Key: 4
          Id: GHOST
          Vis: false
          MousedNotVis: true
          exInit: QSDB.ORDER := QSDB.ORDER + 'G';
          exProcess: QSDB.ORDER := QSDB.ORDER + 'g';
  - class: TQSScreen
    properties:
      Key: 5
      Id: LATER
      AutoInit: false
      exInit: QSDB.ORDER := QSDB.ORDER + 'L';
    children:
      - class: TQSImage
        properties:
          Key: 6
          Id: LATERCHILD
          exInit: QSDB.ORDER := QSDB.ORDER + 'C';
)";

TEST(YamlGame, PassesVisitTheTreeAndSkipWhatTheyMust) {
  test::TempDir dir;
  ASSERT_TRUE(Build(dir.Write("game.yaml", kPasses), dir.path()));
  PlayedGame g(dir.path());
  TQSDB& root = *g.game.root;
  auto order = [&] { return Variant(*root.Vars().Find("ORDER")).ToString(); };
  auto reset = [&] { root.Vars().Find("ORDER")->raw_string().clear(); };

  root.Init();  // the screen without AutoInit is skipped with its subtree
  EXPECT_EQ(order(), "SHIG");
  reset();
  g.At("SHOWN").Process();  // invisible HIDDEN hides INNER; GHOST runs anyway
  EXPECT_EQ(order(), "sg");
  reset();
  g.At("LATER").InitPr();  // the "Init" native's re-initialisation
  EXPECT_EQ(order(), "LC");
  reset();
  root.Init();  // everything is initialised already
  EXPECT_EQ(order(), "");
  root.InitPr();  // the root's re-initialisation starts the root's list afresh
  EXPECT_EQ(order(), "SHIGLC");
}

}  // namespace
}  // namespace qs
