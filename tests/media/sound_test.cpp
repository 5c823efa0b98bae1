// Sound through OpenAL's loopback device: what the mix really contains.
#include "media/sound.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "media/sound_table.h"
#include "media/store_writer.h"
#include "platform/ini_file.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// Frames per second of the loopback device. Render and Tick measure durations in these frames.
constexpr int kRate = TSoundDevice::kRate;

using test::Ogg;
using test::SoundBytes;
using test::Wav;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // When no loopback device opens, GTEST_SKIP in SetUp skips the test body.
    if (!sound_.Device().OpenLoopback()) GTEST_SKIP() << "no OpenAL loopback device";
  }
  void Loose(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }
  void Pack(const std::vector<TStoreItem>& items) {
    ASSERT_TRUE(store_.OpenStore(dir_.Write("game.qst", BuildStore(items))));
  }
  // Renders frames and gives the mean absolute level of the left channel
  // over the last quarter of them.
  double Render(int frames) {
    // The output is interleaved stereo, so there are two samples per frame and the left channel
    // sits at even indices.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    sound_.Device().Render(out.data(), frames);
    double sum = 0;
    // Only the last quarter is averaged. For 1024 frames, from = 768, so 256 left samples are
    // averaged.
    const int from = frames - frames / 4;
    for (int i = from; i < frames; ++i) sum += std::abs(out[static_cast<size_t>(i) * 2]);
    return sum / (frames - from);
  }
  // One process tick: fades, then a tick's worth of sound.
  double Tick() {
    sound_.UpdateMusicFades();
    // kRate / 30 frames is one tick at 30 ticks per second.
    return Render(kRate / 30);
  }

  test::TempDir dir_;
  TQSStore store_;
  TResources res_{dir_.path(), &store_};
  // sound_ is declared after res_ because it is built from it.
  TQSSound sound_{res_};
};

TEST_F(SoundTest, SampleVolumeIsGlobalVolumeTimesPercent) {
  Loose("sounds/beep.wav", Wav(kRate, 10000));
  struct Case { int global, percent; double level; };
  // The expected level is 10000 × global / 100 × percent / 100, so 50 and 50 give 2500. A percent
  // above 100 gives no more than full level (250 still gives 10000).
  const Case cases[] = {{100, 100, 10000}, {100, 50, 5000}, {50, 50, 2500}, {0, 100, 0}, {100, 250, 10000}};
  for (const Case& c : cases) {
    // Stopping between cases keeps earlier voices out of the mix.
    sound_.Stop();
    sound_.SetSoundVolume(c.global);
    sound_.PlaySound("Beep.WAV", c.percent);
    EXPECT_NEAR(Render(1024), c.level, 30) << c.global << " x " << c.percent;
  }
}

TEST_F(SoundTest, FourthPlaybackReplacesTheFurthestPlayed) {
  constexpr int kLength = 4000;
  Loose("sounds/tick.wav", Wav(kLength, 1000));
  int resets = 0;
  // The counter shows the sample is loaded once and then reused by later plays.
  sound_.onSampleLoaded = [&] { ++resets; };
  for (int i = 0; i < 3; ++i) {
    sound_.PlaySound("tick.wav", 100);
    Render(500);
  }
  EXPECT_EQ(resets, 1) << "loaded once";
  EXPECT_EQ(sound_.ActiveVoices("tick.wav"), 3);
  sound_.PlaySound("tick.wav", 100);  // replaces the first (started 1500 frames ago)
  // The fourth play replaces a voice, so three voices at 1000 each still sum to 3000.
  EXPECT_NEAR(Render(100), 3000, 10);
  // Voices started at 500, 1000 and 1500 now run to 4500, 5000 and 5500:
  // at 4600 three still play. Had the newest been replaced, one would have ended.
  Render(kLength - 1000 - 100 - 100);
  EXPECT_NEAR(Render(100), 3000, 10);
  // Time is now 4500 frames. After 900 more, only the voice started at 1500 (ending at 5500)
  // remains, giving 1000.
  Render(900);
  EXPECT_NEAR(Render(100), 1000, 10);
  Render(1000);
  EXPECT_EQ(sound_.ActiveVoices("tick.wav"), 0);
}

TEST_F(SoundTest, WavFallsBackToOggLooseOrPacked) {
  Loose("sounds/loose.ogg", Ogg(kRate / 2, 12000));
  // PACKED.OGG and BOTH.WAV exist only in the store, loose.ogg and both.ogg only as loose files.
  Pack({{"SOUNDS\\PACKED.OGG", Ogg(kRate / 2, 12000)}, {"SOUNDS\\BOTH.WAV", Wav(kRate, 3000)}});
  Loose("sounds/both.ogg", Ogg(kRate, 12000));
  struct Case { const char* name; double low, high; };
  // The OGG ranges are wide because the encoding is lossy. A request with no WAV and no OGG gives
  // silence.
  const Case cases[] = {
      {"loose.wav", 2000, 12000}, {"packed.wav", 2000, 12000},
      {"both.wav", 2990, 3010},  // the WAV exists in the store: no fallback
      {"none.wav", 0, 0},
  };
  for (const Case& c : cases) {
    sound_.Stop();
    sound_.PlaySound(c.name, 100);
    const double level = Render(2048);
    EXPECT_GE(level, c.low) << c.name;
    EXPECT_LE(level, c.high) << c.name;
  }
}

TEST_F(SoundTest, MissingSoundIsLookedUpAgain) {
  sound_.PlaySound("late.wav", 100);
  // A failed lookup is not remembered, so the file written afterwards is found on the next play.
  EXPECT_EQ(Render(512), 0);
  Loose("sounds/late.wav", Wav(kRate, 2000));
  sound_.PlaySound("late.wav", 100);
  EXPECT_NEAR(Render(512), 2000, 10);
}

TEST_F(SoundTest, MusicFadesInOverSixtyTicksAndOutOverThirty) {
  Loose("sounds/theme.wav", Wav(kRate * 3, 10000));
  sound_.PlayMusic("theme.wav", 100, -1);
  const TQSSound::Music& m = sound_.MusicList().front();
  EXPECT_EQ(m.level, 0);
  EXPECT_EQ(Render(256), 0) << "starts at volume 0";
  for (int i = 0; i < 30; ++i) Tick();
  // The fade-in takes 60 ticks, so after 30 ticks the level is 0.5 and the mix averages about
  // 5000.
  EXPECT_NEAR(m.level, 0.5, 1e-9);
  EXPECT_NEAR(Render(256), 5000, 30);
  for (int i = 0; i < 30; ++i) Tick();
  EXPECT_DOUBLE_EQ(m.level, 1.0);
  EXPECT_EQ(m.step, 0);
  EXPECT_NEAR(Render(256), 10000, 30);

  // Playing it again while it plays only moves the target.
  sound_.PlayMusic("THEME.WAV", 40, -1);
  // A new target is reached over 60 ticks: (0.4 − 1.0) / 60 = −0.01 per tick. The level only moves
  // on UpdateMusicFades, so the next render is still at full level.
  EXPECT_NEAR(m.step, -0.01, 1e-12);
  EXPECT_TRUE(m.stream->IsActive());
  EXPECT_NEAR(Render(256), 10000, 30);

  sound_.StopMusic();
  EXPECT_NEAR(m.step, -1.0 / 30, 1e-12);
  for (int i = 0; i < 29; ++i) Tick();
  // After 29 ticks about 1/30 of the level is left, roughly 333, which is still above 100.
  EXPECT_GT(Render(256), 100);
  // Thirty steps of -1/30 leave a rounding residue above 0 (inaudible); the
  // stream stops on the step that brings the level to exactly 0.
  int ticks = 29;
  // The limit of 40 ticks keeps the loop finite if the stream never stops.
  while (m.stream->IsActive() && ticks < 40) {
    EXPECT_GT(m.level, 0);
    Tick();
    ++ticks;
  }
  EXPECT_GE(ticks, 30);
  EXPECT_LE(ticks, 31);
  EXPECT_EQ(m.level, 0);
  EXPECT_EQ(m.step, 0);
  EXPECT_EQ(Render(256), 0);

  // A stopped stream starts again from the beginning at volume 0.
  sound_.SetMusicVolume(50);
  sound_.PlayMusic("theme.wav", 100, -1);
  EXPECT_TRUE(m.stream->IsActive());
  for (int i = 0; i < 60; ++i) Tick();
  EXPECT_NEAR(Render(256), 5000, 30);
}

TEST_F(SoundTest, MusicLoopsAndReportsBytePositions) {
  constexpr int kFrames = 3000;  // shorter than one streaming buffer
  Pack({{"SOUNDS\\LOOP.WAV", Wav(kFrames, 4000)}});
  sound_.PlayMusic("loop.wav", 100, -1);
  for (int i = 0; i < 60; ++i) Tick();
  // Three seconds later it still plays, at full level, without gaps.
  for (int i = 0; i < 30; ++i) EXPECT_NEAR(Tick(), 4000, 10) << i;
  // Positions are in bytes of 16-bit stereo, 4 per frame, so a 3000-frame file gives positions
  // below 12000.
  const int pos = sound_.GetMusicPosition("LOOP.WAV");
  EXPECT_GE(pos, 0);
  EXPECT_LT(pos, kFrames * 4);
  EXPECT_EQ(pos % 4, 0) << "whole stereo 16-bit frames";

  // Starting at byte 8000 means frame 2000. After 500 rendered frames the position is 2500 × 4.
  sound_.PlayMusic("loop.wav", 100, 2000 * 4);
  EXPECT_EQ(sound_.GetMusicPosition("loop.wav"), 2000 * 4);
  Render(500);
  EXPECT_EQ(sound_.GetMusicPosition("loop.wav"), 2500 * 4);
  Render(600);
  sound_.UpdateMusicFades();
  // 2500 + 600 = 3100 frames wraps past 3000 to frame 100, which is 400 bytes.
  EXPECT_EQ(sound_.GetMusicPosition("loop.wav"), 100 * 4) << "wrapped to the start";
  // A name that is not playing reports 0.
  EXPECT_EQ(sound_.GetMusicPosition("other.wav"), 0);
}

TEST_F(SoundTest, PauseHoldsAndStartResumes) {
  Loose("sounds/long.wav", Wav(kRate, 6000));
  sound_.PlaySound("long.wav", 100);
  EXPECT_NEAR(Render(256), 6000, 10);
  sound_.Pause();
  // Two seconds of pause produce silence, and Start resumes from the same point.
  EXPECT_EQ(Render(kRate * 2), 0);
  sound_.Start();
  EXPECT_NEAR(Render(256), 6000, 10) << "continues where it was";
  sound_.Stop();
  EXPECT_EQ(Render(256), 0);
}

TEST(SoundLibrary, OffersPauseAndLoopback) { EXPECT_TRUE(TSoundDevice::LibraryUsable()); }

TEST(SoundWithoutDevice, EverythingIsSilent) {
  test::TempDir dir;
  dir.Write("sounds/a.wav", Wav(1000, 100));
  // No store is given, only the loose folder.
  TResources res(dir.path(), nullptr);
  // OpenLoopback is never called, so the calls below only check that nothing fails and no music
  // gets listed.
  TQSSound sound(res);
  sound.PlaySound("a.wav", 100);
  sound.PlayMusic("a.wav", 100, 10);
  sound.UpdateMusicFades();
  sound.StopMusic();
  sound.Pause();
  sound.Start();
  sound.Stop();
  EXPECT_EQ(sound.GetMusicPosition("a.wav"), 0);
  EXPECT_TRUE(sound.MusicList().empty());
}

TEST(SoundFiles, DamagedOrUnusableSoundsDoNotLoad) {
  const std::string wav = Wav(100, 1000);
  const std::string cases[] = {"", "RIFF", wav.substr(0, 20), "not a sound at all, just text",
                               SoundBytes(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 100, 5)};
  // Empty bytes, a bare header, a cut WAV, plain text and a valid file in a layout Open refuses
  // all return nullptr.
  for (const std::string& bytes : cases) EXPECT_EQ(TSoundFile::Open(bytes, "x.wav"), nullptr) << bytes.size();
  auto ok = TSoundFile::Open(wav, "x.wav");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Frames(), 100);
  EXPECT_EQ(ok->ReadAll().size(), 200u);
}

TEST(SoundTable, MapsNamesToFilesAndVolumes) {
  // Each value is a file with an optional "percent:" prefix, and a missing or non-numeric percent
  // gives 100. Lookups are "section.key", with spaces trimmed and case ignored; a bare key uses
  // [Default]. A malformed name gives percent 0, an unknown name 100, and a null table an empty
  // file.
  IniFile table("unused.ini",
                "[Default]\nclick=click.wav\nloud = 150:boom.wav\n"
                "[Lev18]\nOk=40:ok.wav\nodd=x:odd.wav\n[Spaces]\nkey=  7 :s.wav\n");
  struct Case { const char* name; const char* file; int percent; };
  const Case cases[] = {
      {"click", "click.wav", 100},  {"loud", "boom.wav", 150},   {"Lev18.Ok", "ok.wav", 40},
      {" lev18 . ok ", "ok.wav", 40}, {"Lev18.odd", "odd.wav", 100}, {"Spaces.key", "s.wav", 7},
      {"Lev18.Ok.more", "", 100},   {"missing", "", 100},
      {".Ok", "", 0},               {"Lev18.", "", 0},            {"", "", 0},
  };
  for (const Case& c : cases) {
    const TSoundRef r = MapSoundName(&table, c.name);
    EXPECT_EQ(r.file, c.file) << c.name;
    EXPECT_EQ(r.percent, c.percent) << c.name;
  }
  EXPECT_EQ(MapSoundName(nullptr, "click").file, "");
}

}  // namespace
}  // namespace qs
