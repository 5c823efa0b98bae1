/*
 * Drives StartupStages through its splash, logo and game-start steps with hooks that only write to
 * a log, then checks the order of those calls, the tick at which each one happens, the opacity
 * curve, and what Click and Skip do. Recorder hands out hooks that append to one shared log and
 * answer image loads from its present set, so each test ticks and then asserts on that log. TickOf
 * counts ticks from 1 until a given entry is the newest one, and returns -1 once the limit passes.
 */
#include "shell/startup_stages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qs::shell {
namespace {

// Records what the stages ask for; images in `present` load.
struct Recorder {
  // Only names in this set load; every other loadImage call reports failure.
  std::set<std::string> present;
  std::vector<std::string> log;
  bool storedVariables = false;

  StageHooks Hooks() {
    StageHooks h;
    h.loadImage = [this](const std::string& n) {
      log.push_back("image " + n);
      return present.count(n) > 0;
    };
    h.playSound = [this](const std::string& n) { log.push_back("sound " + n); };
    h.gameStart = [this] { log.push_back("start"); };
    h.show = [this](bool withLoad) { log.push_back(withLoad ? "load+show" : "show"); };
    // The game is started at the end only when no variables are stored, so with storedVariables
    // set, Skip logs no start.
    h.startAtEnd = [this] { return !storedVariables; };
    h.endLogoSounds = [this] { log.push_back("end sounds"); };
    return h;
  }
  int TickOf(const std::string& what, StartupStages& s, int limit = 2000) {
    for (int t = 1; t <= limit; ++t) {
      s.Tick();
      // Only the newest entry is compared, so an entry that is followed by others within the same
      // tick is not found.
      if (!log.empty() && log.back() == what) return t;
    }
    return -1;
  }
};

TEST(StartupStages, WithoutImagesTheFirstScreenComesAfterAHundredBlankTicks) {
  Recorder r;
  StartupStages s(r.Hooks());
  s.Tick();
  EXPECT_FALSE(s.HasImage());
  // The first Tick tries the three splash names and then the first logo before anything else is
  // logged.
  std::vector<std::string> tried(r.log.begin(), r.log.begin() + 4);
  EXPECT_EQ(tried, (std::vector<std::string>{"image fsdata\\splash2.jpg", "image fsdata\\splash1.jpg",
                                             "image fsdata\\splash0.jpg", "image logos\\logo1.jpg"}));
  EXPECT_EQ(r.log[4], "sound logo1.mp3");
  EXPECT_EQ(r.log.back(), "sound logo10.mp3");
  r.log.clear();
  // The blank logo stage still starts the game at its 18th tick.
  for (int t = 0; t < 100; ++t) s.Tick();
  EXPECT_EQ(r.log, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(s.Running());
  s.Tick();
  // Logo sounds end before the first Show, so what it plays is kept.
  EXPECT_EQ(r.log, (std::vector<std::string>{"start", "end sounds", "load+show"}));
  EXPECT_FALSE(s.Running());
}

TEST(StartupStages, LogosStartTheGameBehindThemAndShowIt) {
  Recorder r;
  r.present = {"fsdata\\splash1.jpg", "logos\\logo2.jpg", "logos\\logo4.jpg"};
  StartupStages s(r.Hooks());
  s.Tick();
  EXPECT_TRUE(s.HasImage());
  EXPECT_TRUE(s.Stretch());
  // Splash: 100 ticks; then logo 2 whose 18th tick starts the game.
  EXPECT_EQ(r.TickOf("start", s), 100 + 1 + 18);
  EXPECT_FALSE(s.Stretch());
  // TickOf counts again from 1, so this is 101 ticks after the start entry.
  EXPECT_EQ(r.TickOf("show", s), 100 - 18 + 1 + 18);
  s.Tick();
  EXPECT_TRUE(s.Running());
  while (s.Running()) s.Tick();
  // Because the game already started behind the logos, start is logged once and the final show
  // does not load.
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "start"), 1);
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "load+show"), 0);
}

TEST(StartupStages, StoredVariablesSkipTheGameStartAtTheEnd) {
  Recorder r;
  r.storedVariables = true;
  StartupStages s(r.Hooks());
  s.Skip();
  EXPECT_EQ(r.log, (std::vector<std::string>{"end sounds", "load+show"}));
}

TEST(StartupStages, OpacityFadesAndAClickStartsTheFadeOut) {
  Recorder r;
  r.present = {"fsdata\\splash2.jpg"};
  StartupStages s(r.Hooks());
  s.Tick();
  struct Case {
    int ticks, opacity;
  } const cases[] = {{0, 0}, {1, 15}, {17, 255}, {18, 255}, {82, 255}, {83, 255}, {84, 240}, {100, 0}};
  for (const auto& c : cases) {
    while (s.Ticks() < c.ticks) s.Tick();
    EXPECT_EQ(s.Opacity(), c.opacity) << c.ticks;
  }
  StartupStages clicked(r.Hooks());
  clicked.Tick();
  for (int i = 0; i < 10; ++i) clicked.Tick();
  clicked.Click();  // still fading in: no effect
  EXPECT_EQ(clicked.Ticks(), 10);
  for (int i = 0; i < 20; ++i) clicked.Tick();
  clicked.Click();
  // A click after the fade-in jumps straight to tick 83, the last tick before opacity starts to
  // fall.
  EXPECT_EQ(clicked.Ticks(), 83);
}

}  // namespace
}  // namespace qs::shell
