// The bundled example game, played headless as a player would: its pictures
// come from the resource store the build packed, a click goes through the
// loading screen to the play screen, the coin's frame grid turns, and Escape
// or the back button returns to the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "media/sound.h"
#include "shell/game_session.h"
#include "shell/headless_fixture.h"

namespace qs::shell {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const TBitmap& shot, int x, int y) {
  const uint32_t p = shot.pixels[static_cast<size_t>(y) * shot.width + x];
  return {Red(p), Green(p), Blue(p)};
}

// What a probed pixel should look like; the pictures are drawn in code, so
// broad colour families are checked rather than exact values.
using Looks = std::function<bool(Rgb)>;
const Looks kGreen = [](Rgb c) { return c.g > c.r + 60 && c.g > c.b + 40; };
const Looks kGold = [](Rgb c) { return c.r > 200 && c.g > 120 && c.b < 130; };
const Looks kRed = [](Rgb c) { return c.r > c.g + 60 && c.r > c.b + 40; };
const Looks kSky = [](Rgb c) { return c.b > c.r + 40 && c.b > 120; };
const Looks kCream = [](Rgb c) { return c.r > 170 && c.g > 160 && c.b > 110; };
const Looks kWarm = [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 190; };
const Looks kNight = [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 120 && c.b >= c.g; };

struct Probe {
  const char* what;
  int x, y;
  const Looks& looks;
};

void ExpectProbes(const TBitmap& shot, std::initializer_list<Probe> probes, const std::string& where) {
  ASSERT_EQ(shot.width, 1024) << where;
  ASSERT_EQ(shot.height, 768) << where;
  for (const Probe& p : probes) {
    const Rgb c = At(shot, p.x, p.y);
    EXPECT_TRUE(p.looks(c)) << where << ": " << p.what << " at " << p.x << "," << p.y << " is " << c.r << ","
                            << c.g << "," << c.b;
  }
}

// The built example game's folder; empty when it is not built.
std::filesystem::path DemoFolder() {
  const char* dir = std::getenv("QS_DEMO_DIR");
#ifdef QS_DEMO_DIR_DEFAULT
  if (!dir) dir = QS_DEMO_DIR_DEFAULT;
#endif
  if (!dir || !std::filesystem::exists(std::filesystem::path(dir) / "demo.qsf")) return {};
  return dir;
}

class DemoGame : public HeadlessRun {
 protected:
  void SetUp() override {
    HeadlessRun::SetUp();
    if (IsSkipped()) return;
    demo_ = DemoFolder();
    if (demo_.empty()) GTEST_SKIP() << "the example game is not built";
  }

  // Plays the built game with this input; screenshots and dumps named
  // without a folder go to the test's folder.
  int PlayDemo(const std::string& input, const std::string& args) {
    dir_.Write("in.txt", input);
    std::string absolute = std::regex_replace(args, std::regex(R"((\d+):([\w.]+)(\s|$))"),
                                              "$1:" + dir_.path().string() + "/$2$3");
    return Run("'" + qsplay_ + "' --headless --log-level error --data-dir '" + Path("data") + "' --input '" +
               Path("in.txt") + "' " + absolute + " '" + demo_.string() + "'");
  }

  std::filesystem::path demo_;
};

constexpr int kRoot = 1;
constexpr int kCoin = 21;

TEST_F(DemoGame, PicturesComeFromTheStoreAlone) {
  // Nothing but the description, the store, the sound table, the language
  // tables and the font archive lies beside the game, so every picture on
  // screen was read from the store.
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(demo_)) files.insert(e.path().filename().string());
  EXPECT_EQ(files,
            (std::set<std::string>{"demo.qsf", "demo.qst", "sounds.ini", "eng.lng", "rus.lng", "demo.fnt"}));
}

TEST_F(DemoGame, TheMenuShowsItsPictures) {
  ASSERT_EQ(PlayDemo("", "--skip-intro --ticks 5 --screenshot 5:menu.png"), 0);
  ExpectProbes(Screenshot("menu.png"),
               {
                   {"the play button", 630, 440, kGreen},
                   {"the top bar's gold edge", 600, 53, kGold},
                   {"the moon", 880, 115, kCream},
                   // Inside the moon's picture but outside its halo: the
                   // mask makes the JPEG's light corner transparent.
                   {"the sky through the moon's masked corner", 818, 60, kNight},
                   {"the night sky", 300, 330, kNight},
               },
               "menu");
}

TEST_F(DemoGame, TheIntroShowsTheSplashAndTheLogoAndTheMenuFollows) {
  ASSERT_EQ(PlayDemo("", "--ticks 300 --screenshot 50:splash.png --screenshot 150:logo.png --screenshot 300:menu.png"),
            0);
  ExpectProbes(Screenshot("splash.png"), {{"the splash's title", 148, 307, kWarm}}, "splash");
  ExpectProbes(Screenshot("logo.png"),
               {{"the logo's title", 304, 438, kWarm}, {"the logo's own corner colour around it", 50, 50, kNight}},
               "logo");
  ExpectProbes(Screenshot("menu.png"), {{"the play button", 630, 440, kGreen}}, "menu at tick 300");
}

TEST_F(DemoGame, PlayGoesThroughTheLoadingScreenAndBack) {
  struct Case {
    const char* how;
    const char* input;
  } const cases[] = {
      {"Escape", "45 key 27\n"},
      {"the back button", "45 click 990 27\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(PlayDemo(std::string("5 click 512 440\n") + c.input,
                       "--skip-intro --ticks 90 --screenshot 9:loading.png --screenshot 40:game.png "
                       "--screenshot 90:menu.png --dump 40:game.json --dump 90:menu.json"),
              0)
        << c.how;
    ExpectProbes(Screenshot("loading.png"),
                 {
                     {"the progress bar's filled part", 330, 580, kGold},
                     {"the bar's end, not yet filled", 705, 580, kNight},
                     {"the loading picture", 100, 100, kNight},
                 },
                 "loading");
    ExpectProbes(Screenshot("game.png"),
                 {
                     {"the sky", 100, 300, kSky},
                     {"the back button", 990, 43, kRed},
                     {"the top bar's gold edge", 600, 53, kGold},
                 },
                 "game");
    ExpectProbes(Screenshot("menu.png"), {{"the play button", 630, 440, kGreen}}, std::string("menu after ") + c.how);

    // The loading screen saw the deferred images counted and loaded.
    const json game = Dump("game.json");
    EXPECT_GE(Var(game, kRoot, "LOADCOUNT"), 2) << c.how;
    EXPECT_GE(Var(game, kRoot, "LOADPOS"), 1) << c.how;
    EXPECT_GE(Var(game, kRoot, "LOADSTEPS"), 1) << c.how;
    EXPECT_EQ(Var(Dump("menu.json"), kRoot, "SCORE"), 0) << c.how;
  }
}

TEST_F(DemoGame, TheBestRoundIsKeptForTheNextStart) {
  // Play, catch the coin once, and let the run end.
  ASSERT_EQ(PlayDemo("5 click 512 440\n40 click 512 420\n", "--skip-intro --ticks 60 --dump 60:played.json"), 0);
  ASSERT_EQ(Var(Dump("played.json"), kRoot, "BEST"), 1);
  // The next start shows the menu with that best round.
  ASSERT_EQ(PlayDemo("", "--skip-intro --ticks 10 --dump 10:next.json"), 0);
  EXPECT_EQ(Var(Dump("next.json"), kRoot, "BEST"), 1);
}

// The coin shows one frame of its 4 x 2 grid at a time: face-on frames
// cover a point left of its centre, edge-on frames (2 and 6) do not.
TEST_F(DemoGame, TheCoinTurnsFrameByFrame) {
  std::string args = "--skip-intro --ticks 60";
  for (int t = 50; t <= 60; ++t) {
    args += " --screenshot " + std::to_string(t) + ":c" + std::to_string(t) + ".png";
    args += " --dump " + std::to_string(t) + ":c" + std::to_string(t) + ".json";
  }
  ASSERT_EQ(PlayDemo("5 click 512 440\n", args), 0);
  std::set<int64_t> frames;
  for (int t = 50; t <= 60; ++t) {
    const std::string name = "c" + std::to_string(t);
    const json tree = Dump(name + ".json");
    int64_t anim = -1;
    std::function<void(const json&)> find = [&](const json& e) {
      if (e["properties"]["Key"] == kCoin) anim = e["properties"]["Anim"].get<int64_t>();
      for (const auto& child : e["children"]) find(child);
    };
    find(tree);
    ASSERT_GE(anim, 0) << name;
    frames.insert(anim);
    const bool faceOn = anim % 4 != 2;
    EXPECT_EQ(kGold(At(Screenshot(name + ".png"), 487, 420)), faceOn) << "tick " << t << ", frame " << anim;
  }
  EXPECT_GE(frames.size(), 3u);
}

// Music and effects, heard through the loopback device a headless
// session mixes into.
TEST(DemoSound, MusicPlaysOnBothScreensAndClicksSound) {
  const std::filesystem::path demo = DemoFolder();
  if (demo.empty()) GTEST_SKIP() << "the example game is not built";
  test::TempDir data;
  GameLocation where;
  std::string error;
  ASSERT_TRUE(LocateGame(demo.string(), "qsplay", where, error)) << error;
  SessionOptions o;
  o.headless = true;
  o.skipIntro = true;
  o.dataDir = data.path();
  GameSession session;
  if (!session.Start(where, o, error)) GTEST_SKIP() << error;
  TQSSound* sound = session.Sound();
  ASSERT_NE(sound, nullptr);
  if (!sound->Device().IsLoopback()) GTEST_SKIP() << "no OpenAL loopback device";
  auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) session.Tick();
  };
  auto click = [&](int x, int y) {
    for (auto kind : {platform::EventKind::MouseDown, platform::EventKind::MouseUp}) {
      platform::Event e;
      e.kind = kind;
      e.x = x;
      e.y = y;
      e.button = platform::MouseButton::Left;
      session.Handle(e);
    }
  };
  auto musicPlaying = [&] {
    for (const auto& m : sound->MusicList())
      if (m.name == "MUSIC.OGG") return m.stream && m.stream->IsActive() && m.level > 0;
    return false;
  };

  ticks(10);
  EXPECT_TRUE(musicPlaying()) << "menu";
  click(512, 440);  // PLAY
  EXPECT_EQ(sound->ActiveVoices("click.wav"), 1);
  ticks(40);  // through the loading screen
  EXPECT_TRUE(musicPlaying()) << "play screen";
  click(512, 420);  // the coin
  EXPECT_EQ(sound->ActiveVoices("coin.wav"), 1);
}

}  // namespace
}  // namespace qs::shell

namespace qs::shell {
namespace {

// The text of the element with that key in a live dump; empty when absent.
std::string TextOfKey(const nlohmann::json& e, int key) {
  if (e["properties"]["Key"] == key) return e["properties"]["Text"].get<std::string>();
  for (const auto& c : e["children"])
    if (std::string t = TextOfKey(c, key); !t.empty()) return t;
  return {};
}

TEST_F(DemoGame, TheMenuTakesANameAndSpeaksTwoLanguages) {
  constexpr int kName = 63, kLanguage = 65, kCaption = 61;
  ASSERT_EQ(PlayDemo("2 text Ann\n3 key 8\n4 text a \xD0\x9B\n6 click 900 725\n",
                     "--skip-intro --ticks 10 --dump 1:before.json --dump 9:after.json --screenshot 9:menu.png"),
            0);
  EXPECT_EQ(TextOfKey(Dump("before.json"), kCaption), "Play");
  const auto after = Dump("after.json");
  EXPECT_EQ(TextOfKey(after, kName), "Ana \xD0\x9B");
  EXPECT_EQ(TextOfKey(after, kLanguage), "English");
  EXPECT_EQ(TextOfKey(after, kCaption), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C");  // "Играть"
  // The typed name is drawn in the field.
  const TBitmap shot = Screenshot("menu.png");
  int bright = 0;
  for (int y = 560; y < 600; ++y)
    for (int x = 508; x < 700; ++x) bright += At(shot, x, y).r > 0xC0 && At(shot, x, y).g > 0xC0;
  EXPECT_GT(bright, 100);

  // The next start remembers both.
  ASSERT_EQ(PlayDemo("", "--skip-intro --ticks 3 --dump 2:again.json"), 0);
  const auto again = Dump("again.json");
  EXPECT_EQ(TextOfKey(again, kName), "Ana \xD0\x9B");
  EXPECT_EQ(TextOfKey(again, kLanguage), "English");
}

TEST_F(DemoGame, AYamlDumpOfTheRunningGameBuildsIntoAGameThatPlays) {
  // Mid-game, with the play screen up and the scripts' variables set.
  ASSERT_EQ(PlayDemo("5 click 512 440\n", "--skip-intro --ticks 40 --dump 40:live.yaml --dump 40:live.json"), 0);
  const std::filesystem::path copy = dir_.path() / "copy";
  std::filesystem::create_directories(copy);
  for (const auto& e : std::filesystem::directory_iterator(demo_))
    if (e.path().filename() != "demo.qsf") std::filesystem::copy(e.path(), copy / e.path().filename());
  ASSERT_EQ(Run("'" + qstool_ + "' build '" + Path("live.yaml") + "' -o '" + (copy / "demo.qsf").string() + "'"), 0);
  // The built description holds exactly what was dumped.
  ASSERT_EQ(Run("'" + qstool_ + "' dump '" + (copy / "demo.qsf").string() + "' -o '" + Path("again.yaml") + "'"), 0);
  EXPECT_EQ(test::ReadFile(Path("again.yaml")), test::ReadFile(Path("live.yaml")));
  // Every variable is there with the value it had.
  const json live = Dump("live.json");
  EXPECT_GE(Var(live, kRoot, "LOADCOUNT"), 2);
  ASSERT_EQ(Run("ASAN_OPTIONS=detect_leaks=0 '" + qsplay_ + "' --headless --log-level error --data-dir '" +
                Path("data2") + "' --skip-intro --ticks 3 --screenshot 3:'" + Path("rebuilt.png") + "' --dump 1:'" +
                Path("rebuilt.json") + "' '" + copy.string() + "'"),
            0);
  EXPECT_EQ(Var(Dump("rebuilt.json"), kRoot, "LOADCOUNT"), Var(live, kRoot, "LOADCOUNT"));
  ExpectProbes(Screenshot("rebuilt.png"), {{"the play button", 630, 440, kGreen}}, "the rebuilt game's menu");
}

}  // namespace
}  // namespace qs::shell
