// The sound natives: argument rules, and names mapped through the root's
// sound table before they reach the sound.
#include "game/engine_natives.h"
#include "game/sound_natives.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/element_classes.h"
#include "game/load_description.h"
#include "game/qsdb.h"
#include "media/sound.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "script/interpreter.h"
#include "script/natives.h"
#include "support/description_writer.h"
#include "support/sound_fixtures.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// Call looks PLAYSND, PLAYMUZ and STOPMUZ up among the natives these two registrars give the
// pool's interpreters, and fails the test when one is not found.
constexpr NativeRegistrar kNatives[] = {RegisterGeneralNatives, RegisterEngineNatives};

class SoundNatives : public ::testing::Test {
 protected:
  void SetUp() override {
    // Click plays at 50 percent and Theme at 80; Quiet names the same file with no percent, which
    // the test later reads as 100.
    dir_.Write("snd.ini", "[Default]\nClick = 50:click.wav\n[Music]\nTheme = 80:theme.wav\nQuiet=theme.wav\n");
    dir_.Write("sounds/click.wav", test::Wav(TSoundDevice::kRate, 8000));
    dir_.Write("sounds/theme.wav", test::Wav(TSoundDevice::kRate, 8000));
    // Skipping here leaves root_ empty; TearDown still runs, attaching null and resetting an empty
    // pointer.
    if (!sound_.Device().OpenLoopback()) GTEST_SKIP() << "no OpenAL loopback device";
    root_ = std::make_unique<TQSDB>(StandardClasses(), dir_.path());
    pool_.Attach(root_.get());
    // The root reads the sound table from snd.ini in the game folder; the assertion stops every
    // test before it relies on a table that did not load.
    LoadDescription(*root_, test::Rec("TQSDB").Set("Key", 1).Set("SoundFile", "snd.ini").Bytes());
    ASSERT_NE(root_->SoundTable(), nullptr);
  }
  void TearDown() override {
    // The pool lets go of the root before the root is destroyed.
    pool_.Attach(nullptr);
    root_.reset();
  }

  // Calls the native with the values; its success flag.
  bool Call(const std::string& name, const std::vector<Variant>& values) {
    // Each value becomes an item named VALUE, in order, so the native reads them as positional
    // arguments.
    TVarList args;
    for (const Variant& v : values) {
      TVarItem item;
      item.Name = "VALUE";
      item.Value = v;
      args.Append(item);
    }
    TVarItem result;
    NativeFn fn = pool_.At(0).FindFunction(name);
    EXPECT_NE(fn, nullptr) << name;
    // A native that throws counts as a failed call, so a refused argument gives false whether it
    // is reported by the return value or by an exception.
    try {
      return fn && fn(pool_.At(0), args, result);
    } catch (const std::exception&) {
      return false;
    }
  }
  // Music entries carry the upper-cased file name; null until the theme has been started.
  const TQSSound::Music* Theme() const {
    for (const auto& m : sound_.MusicList())
      if (m.name == "THEME.WAV") return &m;
    return nullptr;
  }

  // Members are built in this order: res_ takes dir_'s path, sound_ takes res_, and pool_ takes
  // state_.
  test::TempDir dir_;
  TResources res_{dir_.path(), nullptr};
  TQSSound sound_{res_};
  EngineState state_;
  InterpreterPool pool_{state_, kNatives};
  std::unique_ptr<TQSDB> root_;
};

TEST_F(SoundNatives, WrongArgumentCountsFailTheCall) {
  state_.sound = &sound_;
  struct Case {
    const char* name;
    std::vector<Variant> args;
    bool ok;
  };
  // PLAYSND takes exactly one argument and STOPMUZ exactly one. PLAYMUZ takes two or three; with
  // two the second must be a number, with three the second is not read as one. An unknown sound
  // name still succeeds.
  const Case cases[] = {
      {"PLAYSND", {}, false},
      {"PLAYSND", {Variant::String("A"), Variant::String("B")}, false},
      {"PLAYSND", {Variant::String("nothing.such")}, true},
      {"PLAYMUZ", {}, false},
      {"PLAYMUZ", {Variant::String("Music.Theme"), Variant::String("not a number")}, false},
      {"PLAYMUZ", {Variant::String("Music.Theme"), Variant::String("x"), Variant::Integer(1)}, true},
      {"STOPMUZ", {}, false},
      {"STOPMUZ", {Variant::Integer(0), Variant::Integer(0)}, false},
      {"STOPMUZ", {Variant::String("anything")}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args), c.ok) << c.name << " with " << c.args.size();
}

TEST_F(SoundNatives, NamesGoThroughTheSoundTable) {
  // Without a sound nothing happens, and the call still succeeds.
  EXPECT_TRUE(Call("PLAYSND", {Variant::String("Click")}));
  state_.sound = &sound_;
  state_.soundVolume = 80;

  EXPECT_TRUE(Call("PLAYSND", {Variant::String("Click")}));
  // The name Click reached the sound as click.wav through the Default section.
  EXPECT_EQ(sound_.ActiveVoices("click.wav"), 1);
  std::vector<int16_t> mix(512);
  sound_.Device().Render(mix.data(), 256);
  // 8000 at 80 percent volume is 6400, and at the table's 50 percent it is 3200, within 30.
  EXPECT_NEAR(mix[500], 8000 * 80 / 100 * 50 / 100, 30) << "volume x table percent";

  // Two arguments: a start position; three: none.
  EXPECT_TRUE(Call("PLAYMUZ", {Variant::String(" Music . Theme "), Variant::Integer(500)}));
  // Spaces around the section and the name are ignored: Theme gives theme.wav at 80 percent, so
  // the target is 0.8 and playing starts at 500.
  const TQSSound::Music* m = Theme();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->stream->IsActive());
  EXPECT_DOUBLE_EQ(m->target, 0.8);
  EXPECT_EQ(sound_.GetMusicPosition("theme.wav"), 500);
  // Quiet restarts the same file; with three arguments no start position is taken, so the position
  // stays 500.
  EXPECT_TRUE(Call("PLAYMUZ", {Variant::String("Music.Quiet"), Variant::Integer(1000), Variant::Integer(1)}));
  EXPECT_DOUBLE_EQ(m->target, 1.0) << "no percent in the table: 100";
  EXPECT_EQ(sound_.GetMusicPosition("theme.wav"), 500);

  // Sixty fade updates come before the stop; STOPMUZ then sets the target to silence with a step
  // of -1/30.
  for (int i = 0; i < 60; ++i) sound_.UpdateMusicFades();
  EXPECT_TRUE(Call("STOPMUZ", {Variant::Integer(0)}));
  EXPECT_DOUBLE_EQ(m->target, 0);
  EXPECT_NEAR(m->step, -1.0 / 30, 1e-12);
}

}  // namespace
}  // namespace qs
