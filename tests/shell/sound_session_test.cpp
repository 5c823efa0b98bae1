// Sound in a running game: a headless session mixes into the loopback
// device tick by tick, so what the scripts, the screen switches and the
// start-up stages do to the sound shows in the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/qsdb.h"
#include "media/image_cache.h"
#include "media/sound.h"
#include "render/png_writer.h"
#include "render/render_targets.h"
#include "shell/game_session.h"
#include "support/description_writer.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"
#include "session_start.h"

namespace qs::shell {
namespace {

using platform::EventKind;
using test::Rec;

constexpr int kRate = TSoundDevice::kRate;
constexpr int kTickFrames = kRate / 30;
// Constant levels, easy to find in the mix.
constexpr int16_t kTheme = 8000;
constexpr int16_t kOther = 2000;
constexpr int16_t kClick = 8000;

class SoundSession : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("snd.ini", "[Default]\nClick=50:click.wav\n[Music]\nTheme=theme.wav\nOther=other.wav\n");
    Write("sounds/click.wav", test::Wav(kRate / 2, kClick));
    Write("sounds/theme.wav", test::Wav(kRate * 3, kTheme));
    Write("sounds/other.wav", test::Wav(kRate * 3, kOther));
  }
  void Write(const std::string& name, const std::string& bytes) { dir_.Write("g/" + name, bytes); }

  // A root with the sound table whose first screen is key 2.
  static Rec Root() { return Rec("TQSDB").Set("Key", 1).Set("InitScreen", 2).Set("SoundFile", "snd.ini"); }
  static Rec Screen(int key, const char* id) { return Rec("TQSScreen").Set("Key", key).Set("Id", id); }

  // A fresh headless session on the game; skips where no offscreen GL
  // context or no loopback device can be had.
  void Start(const Rec& root, bool skipIntro = true) {
    session_.reset();
    session_ = std::make_unique<GameSession>();
    std::string error;
    if (!StartHeadlessSession(*session_, dir_, root, skipIntro, error)) GTEST_SKIP() << error;
    sound_ = session_->Sound();
    ASSERT_NE(sound_, nullptr);
    if (!sound_->Device().IsLoopback()) GTEST_SKIP() << "no OpenAL loopback device";
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) session_->Tick();
  }
  void Send(EventKind kind, int key = 0) {
    platform::Event e;
    e.kind = kind;
    e.x = e.y = 700;
    e.button = platform::MouseButton::Left;
    e.key = key;
    session_->Handle(e);
  }
  // Runs the root's exMouseDown.
  void Click() {
    Send(EventKind::MouseDown);
    Send(EventKind::MouseUp);
  }
  // The level of the mix now (left channel, mean over a short stretch
  // after the mixer's gain ramp, which spans one render call). It plays the
  // sound on beyond game time by that much, which is harmless.
  double Level() {
    constexpr int kFrames = 256;
    std::vector<int16_t> out(kFrames * 2);
    sound_->Device().Render(out.data(), kFrames);
    sound_->Device().Render(out.data(), kFrames);
    double sum = 0;
    for (int i = 0; i < kFrames; ++i) sum += std::abs(out[static_cast<size_t>(i) * 2]);
    return sum / kFrames;
  }
  const TQSSound::Music* Music(const char* name) const {
    for (const auto& m : sound_->MusicList())
      if (m.name == name) return &m;
    return nullptr;
  }

  test::TempDir dir_;
  std::unique_ptr<GameSession> session_;
  TQSSound* sound_ = nullptr;
};

TEST_F(SoundSession, ScriptsPlayThroughTheSoundTableInGameTime) {
  Start(Root().Set("exInit", "PlaySnd('Click'); PlayMuz('Music.Theme');").Child(Screen(2, "MAIN")));
  const TQSSound::Music* theme = Music("THEME.WAV");
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->stream->IsActive());
  // Each tick mixes 1/30 s: the half-second click ends in tick 15, and the
  // music has moved on by exactly the ticks played.
  Ticks(14);
  EXPECT_EQ(sound_->ActiveVoices("click.wav"), 1);
  EXPECT_EQ(sound_->GetMusicPosition("theme.wav"), 14 * kTickFrames * 4);
  Ticks(2);
  EXPECT_EQ(sound_->ActiveVoices("click.wav"), 0);
  EXPECT_EQ(sound_->GetMusicPosition("theme.wav"), 16 * kTickFrames * 4);
  // The fade-in steps once per tick: 60 ticks (one more for rounding).
  Ticks(45);
  EXPECT_DOUBLE_EQ(theme->level, 1.0);
  EXPECT_NEAR(Level(), kTheme * session_->State().musicVolume / 100.0, 30);
}

TEST_F(SoundSession, ASwitchWithLoadingScreenFadesTheMusicOutAFastSwitchDoesNot) {
  struct Case {
    const char* name;
    const char* switchScript;
    const char* loadingScript;
    bool fades;
  };
  const Case cases[] = {
      {"loading screen", "SetScreen(QSDB.NEXT);", "LoadIm(); EndLoadIm();", true},
      // The loading screen never finishes: fades still step in loading mode.
      {"still loading", "StopMuz(0); SetScreen(QSDB.NEXT);", "", true},
      {"fast", "FastSetScreen(QSDB.NEXT);", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Root()
              .Set("LoadingScreen", 8)
              .Set("exInit", "PlayMuz('Music.Theme');")
              .Set("exMouseDown", c.switchScript)
              .Child(Screen(2, "MAIN"))
              .Child(Screen(3, "NEXT"))
              .Child(Screen(8, "LOAD").Set("exProcess", c.loadingScript)));
    if (HasFatalFailure() || IsSkipped()) return;
    const TQSSound::Music* theme = Music("THEME.WAV");
    ASSERT_NE(theme, nullptr);
    Ticks(61);
    ASSERT_DOUBLE_EQ(theme->level, 1.0);
    Click();
    if (!c.fades) {
      Ticks(40);
      EXPECT_DOUBLE_EQ(theme->level, 1.0);
      EXPECT_TRUE(theme->stream->IsActive());
      continue;
    }
    // Thirty steps of -1/30; the step that reaches exactly 0 stops the
    // stream (float residue may need one more).
    Ticks(29);
    EXPECT_GT(theme->level, 0);
    EXPECT_TRUE(theme->stream->IsActive());
    Ticks(2);
    EXPECT_EQ(theme->level, 0);
    EXPECT_FALSE(theme->stream->IsActive());
    EXPECT_EQ(Level(), 0);
  }
}

TEST_F(SoundSession, VolumeChangesReachTheMix) {
  Start(Root()
            .Set("exInit", "PlayMuz('Music.Theme'); PlayMuz('Music.Other');")
            .Set("exMouseDown", "QSDB.VOLMUZ := 20;")
            .Set("exKeyDown", "QSDB.VOLSND := 40; PlaySnd('Click');")
            .Child(Screen(2, "MAIN")));
  Ticks(61);
  ASSERT_EQ(session_->State().musicVolume, 50);
  EXPECT_NEAR(Level(), (kTheme + kOther) * 0.5, 30);
  // The first playing stream takes the new volume at once, the others at
  // the next fade step.
  Click();
  EXPECT_EQ(session_->State().musicVolume, 20);
  EXPECT_NEAR(Level(), kTheme * 0.2 + kOther * 0.5, 30);
  Ticks(1);
  EXPECT_NEAR(Level(), (kTheme + kOther) * 0.2, 30);
  // Effects: VOLSND times the table's 50 %.
  Send(EventKind::KeyDown, 32);
  EXPECT_NEAR(Level(), (kTheme + kOther) * 0.2 + kClick * 0.4 * 0.5, 30);
}

TEST_F(SoundSession, LoadingASampleCausesNoCatchUpTicks) {
  Start(Root().Set("exKeyDown", "PlaySnd('Click');").Child(Screen(2, "MAIN")));
  session_->AdvanceVirtualTime(2000);
  Send(EventKind::KeyDown, 32);
  EXPECT_EQ(sound_->ActiveVoices("click.wav"), 1);
  EXPECT_EQ(session_->Timer().FrameDone(session_->Now()), 0);
}

TEST_F(SoundSession, DeactivationPausesTheOutputAndActivationResumesIt) {
  Start(Root().Set("exInit", "PlayMuz('Music.Theme');").Child(Screen(2, "MAIN")));
  Ticks(61);
  Send(EventKind::Deactivate);
  EXPECT_TRUE(sound_->Device().Paused());
  EXPECT_EQ(Level(), 0);
  Send(EventKind::Activate);
  EXPECT_FALSE(sound_->Device().Paused());
  EXPECT_NEAR(Level(), kTheme * 0.5, 30);
}

TEST_F(SoundSession, LogoSoundsPlayInTheStagesAndEndWithThem) {
  // No logo images: every logo sound starts in the first tick. The decoder
  // goes by content, so a WAV serves under the logo's name.
  Write("sounds/logo1.mp3", test::Wav(kRate * 6, kClick));
  Write("sounds/logo2.mp3", test::Wav(kRate * 6, kClick));
  // The game start runs as the stages end.
  Start(Root().Set("exInit", "PlayMuz('Music.Theme');").Child(Screen(2, "MAIN")), false);
  Ticks(1);
  EXPECT_EQ(sound_->ActiveVoices("logo1.mp3"), 1);
  EXPECT_EQ(sound_->ActiveVoices("logo2.mp3"), 1);
  EXPECT_NEAR(Level(), 2 * kClick, 60) << "at 100 %";
  // 100 ticks of the (missing) logo, then the stages end.
  Ticks(100);
  EXPECT_EQ(sound_->ActiveVoices("logo1.mp3"), 1);
  Ticks(1);
  EXPECT_EQ(sound_->ActiveVoices("logo1.mp3"), 0);
  EXPECT_EQ(sound_->ActiveVoices("logo2.mp3"), 0);
  // Music the game start has just begun plays on.
  const TQSSound::Music* theme = Music("THEME.WAV");
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->stream->IsActive());
  Ticks(61);
  EXPECT_NEAR(Level(), kTheme * 0.5, 30);
}

// Masked shapes draw through render targets; a fast switch frees them all,
// and the shapes make new ones when next drawn.
TEST_F(SoundSession, AMaskedShapeStillDrawsAfterAFastSwitch) {
  auto shape = [](int key, int x, int y) {
    return Rec("TQSShape").Set("Key", key).Set("X", x).Set("Y", y).Set("SizeX", 64).Set("SizeY", 64);
  };
  Start(Root()
            .Set("exMouseDown", "FastSetScreen(QSDB.MAIN);")
            .Child(Screen(2, "MAIN")
                       // The mask: a white disc on transparent ground.
                       .Child(shape(10, 0, 0).Set("Masked", 1).Child(
                           shape(11, 0, 0).Set("ShapeType", 1).Set("Par3", 1.0)))
                       // The picture: a red box seen through the mask.
                       .Child(shape(12, 200, 100).Set("Masked", 1).Set("obMask", 10).Child(
                           shape(13, 0, 0).Set("hxColor", 0x0000FF)))));
  TGfxTextures* targets = session_->State().textures;
  auto frame = [&] {
    session_->RenderFrame();
    std::vector<uint32_t> px;
    EXPECT_TRUE(session_->ReadFrame(px));
    return px;
  };
  auto at = [](const std::vector<uint32_t>& px, int x, int y) { return px.at(static_cast<size_t>(y) * 1024 + x); };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<uint32_t> px = frame();
    EXPECT_EQ(targets->Count(), 2);
    EXPECT_EQ(at(px, 232, 132), 0xFF0000FFu) << "centre: red";
    EXPECT_EQ(at(px, 202, 102), 0xFF000000u) << "corner: outside the disc";
    Click();
    EXPECT_EQ(targets->Count(), 0);
  }
}

TEST_F(SoundSession, ASwitchRegistersTheUnicodeGlyphPageAgainWhenUnicodeIsOn) {
  const uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  std::filesystem::create_directories(dir_.path() / "g/unicode");
  ASSERT_TRUE(WritePng(dir_.path() / "g/unicode/unicode.png", white, 2, 2, nullptr));
  for (bool unicode : {true, false}) {
    SCOPED_TRACE(unicode);
    if (unicode)
      Write("unicode/unicode.fnt", "0\n");
    else
      std::filesystem::remove(dir_.path() / "g/unicode/unicode.fnt");
    Start(Root().Set("exMouseDown", "SetScreen(QSDB.NEXT);").Child(Screen(2, "MAIN")).Child(Screen(3, "NEXT")));
    if (HasFatalFailure() || IsSkipped()) return;
    Click();
    Ticks(1);  // no loading screen: the switch completes here
    const TQSIm* glyphs = session_->State().imageCache->Find("UNICODE\\UNICODE.PNG");
    if (!unicode) {
      EXPECT_EQ(glyphs, nullptr);
      continue;
    }
    ASSERT_NE(glyphs, nullptr);
    EXPECT_TRUE(glyphs->keep);
    EXPECT_NE(glyphs->texture, nullptr);
    EXPECT_EQ(glyphs->useCount, 1) << "registered again after the use counts were reset";
  }
}

}  // namespace
}  // namespace qs::shell
