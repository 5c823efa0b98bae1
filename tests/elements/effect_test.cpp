// Particle effect elements: building from the effect file (folder or
// store), the natives, ending by themselves, and drawing with the shared
// particle image and the colour mask.
#include <gtest/gtest.h>

#include <cstring>

#include "elements/effect.h"
#include "media/store.h"
#include "media/store_writer.h"
#include "motion_fixture.h"
#include "script/random.h"

namespace qs {
namespace {

// A 24-bit BMP of one colour (bytes blue, green, red).
std::string Bmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const int row = (w * 3 + 3) & ~3;
  std::string s(54 + static_cast<size_t>(row) * h, '\0');
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  s[0] = 'B';
  s[1] = 'M';
  put(2, static_cast<uint32_t>(s.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(w), 4);
  put(22, static_cast<uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t at = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
      s[at] = static_cast<char>(b);
      s[at + 1] = static_cast<char>(g);
      s[at + 2] = static_cast<char>(r);
    }
  return s;
}

// Builds an effect file of kEffectFileSize zero bytes with little-endian fields: rate at offset
// 16, duration at 20, and life written to both 24 and 28. The words at 12, 76 to 84 and 128 get
// the same fixed values in every test. The colour goes to the three words at 108, 112 and 116.
std::string EffectBytes(int rate, float duration, float life, uint32_t colour = 0xFFFFFFFF) {
  std::string b(kEffectFileSize, '\0');
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The float's bits are copied with memcpy rather than through a cast, then written like any
  // other 32-bit word.
  auto putF = [&](size_t at, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    put(at, u);
  };
  put(12, 1284);
  put(16, static_cast<uint32_t>(rate));
  putF(20, duration);
  putF(24, life);
  putF(28, life);
  for (size_t at : {76u, 80u, 84u}) putF(at, 1);
  for (size_t at : {108u, 112u, 116u}) put(at, colour);
  putF(128, 0.5f);
  return b;
}

class EffectTest : public test::MotionTest {
 protected:
  // The random seed is fixed, so particle positions are the same on each run. The particle manager
  // is installed before any effect exists, because an effect made without one has no system until
  // LoadImages is called.
  void SetUp() override {
    MotionTest::SetUp();
    // A skipped base fixture has nothing to draw with, so no files or elements are prepared.
    if (IsSkipped()) return;
    SeedRandom(1);
    dir_.Write("particles.bmp", Bmp(8, 8, 255, 255, 255));
    dir_.Write("spark.eff", EffectBytes(300, 0.1f, 10));
    particles_ = cache_->LoadImage("particles.bmp", true);
    // spark.eff emits 300 a second for 0.1 s and its particles live 10 s, so none die during these
    // tests.
    state_.particles = EngineState::ParticleManager{particles_, resources_.get()};
    screen_ = Add(*root_, "TQSScreen");
  }

  // Every effect is named FX under the screen, which the scripts reach as QSDB.CHILD1.FX. DAnim
  // starts at 1, and the ProcEf test lowers it.
  TQSEffect* MakeEffect(const std::string& file, int x = 0, int y = 0) {
    auto* e = Add<TQSEffect>(*screen_, "TQSEffect", "FX");
    e->SetProperty("X", Variant::Integer(x));
    e->SetProperty("Y", Variant::Integer(y));
    e->SetProperty("DAnim", Variant::Float(1));
    e->SetProperty("EffectFN", Variant::String(file));
    return e;
  }

  TQSIm* particles_ = nullptr;
  TQSElement* screen_ = nullptr;
};

TEST_F(EffectTest, StartsRunsAndEndsByItself) {
  TQSEffect* fx = MakeEffect("spark.eff");
  ASSERT_NE(fx->System(), nullptr);
  fx->SetProperty("exStart", Variant::String("TRACE('start')"));
  Run(*root_, "AnimStart(QSDB.CHILD1.FX)");
  EXPECT_EQ(trace_, std::vector<std::string>{"start"});
  EXPECT_TRUE(fx->Active());
  // At DAnim 1 each emitting Process adds 10 particles, so two emitting ticks give the 20 checked
  // below.
  for (int tick = 0; tick < 3; ++tick) fx->Process();
  // 0.1 s at 300 a second; the third tick reaches the duration and
  // spawns nothing.
  EXPECT_EQ(fx->System()->Count(), 20);
  EXPECT_FALSE(fx->System()->Emitting());
  EXPECT_TRUE(fx->Active());  // particles still alive

  // Start again after the emitter finished: emission restarts.
  Run(*root_, "AnimStart(QSDB.CHILD1.FX)");
  // One more tick after the restart adds another 10, and with a 10 s life none have died: 20 + 10
  // = 30.
  fx->Process();
  EXPECT_EQ(fx->System()->Count(), 30);
  // Stop keeps the particles; break clears them.
  Run(*root_, "AnimStop(QSDB.CHILD1.FX)");
  EXPECT_FALSE(fx->Active());
  EXPECT_EQ(fx->System()->Count(), 30);
  // Starting and breaking in the same script leaves the effect inactive and empties the system.
  Run(*root_, "AnimStart(QSDB.CHILD1.FX); AnimBreak(QSDB.CHILD1.FX)");
  EXPECT_FALSE(fx->Active());
  EXPECT_EQ(fx->System()->Count(), 0);

  // An effect whose particles all died ends by itself, visible or not.
  dir_.Write("short.eff", EffectBytes(300, 0.1f, 0.2f));
  fx->SetProperty("EffectFN", Variant::String("short.eff"));
  // Hiding the element shows that ending does not depend on being drawn.
  fx->SetVis(false);
  Run(*root_, "AnimStart(QSDB.CHILD1.FX)");
  int ticks = 0;
  // The cap of 100 ticks keeps the loop finite if the effect never ends.
  while (fx->Active() && ticks < 100) {
    fx->Process();
    ++ticks;
  }
  EXPECT_FALSE(fx->Active());
  EXPECT_EQ(ticks, 8);  // 2 ticks of emission, then the last lives 0.2 s
}

TEST_F(EffectTest, ProcEfStepsByTicksAtTheTimeScale) {
  TQSEffect* fx = MakeEffect("spark.eff");
  fx->SetProperty("DAnim", Variant::Float(0.5));
  // Setting Active directly makes the effect run without AnimStart, so no exStart script is
  // involved.
  fx->SetProperty("Active", Variant::Boolean(true));
  Run(*root_, "ProcEf(QSDB.CHILD1.FX, 2)");
  EXPECT_EQ(fx->System()->Count(), 10);  // 2 ticks of 1/60 s at 300 a second
  // Neither the three-argument form nor a call on the plain number 7 steps the system, so the
  // count stays at 10.
  Run(*root_, "X := ProcEf(QSDB.CHILD1.FX, 1, 2); ProcEf(7, 1)");
  EXPECT_EQ(fx->System()->Count(), 10);
}

TEST_F(EffectTest, TheFileComesFromTheFolderThenTheStore) {
  TQSStore store;
  // Rate 600 is twice spark's 300, so the two emitting ticks below give 40 instead of 20.
  const std::string packed = BuildStore({{"PACKED.EFF", EffectBytes(600, 0.1f, 10)}});
  dir_.Write("game.qst", packed);
  ASSERT_TRUE(store.OpenStore(dir_.path() / "game.qst"));
  // The resources object is local to this test, so the manager is pointed back at resources_ at
  // the end, before withStore is destroyed.
  TResources withStore(dir_.path(), &store);
  state_.particles->resources = &withStore;
  // The store entry is PACKED.EFF and the request is packed.eff, so the lookup matches names
  // regardless of case.
  TQSEffect* fx = MakeEffect("packed.eff");
  fx->SetProperty("Active", Variant::Boolean(true));
  for (int tick = 0; tick < 3; ++tick) fx->Process();
  EXPECT_EQ(fx->System()->Count(), 40);

  // Missing or damaged files give a system that never emits.
  dir_.Write("bad.eff", "short");
  // bad.eff is five bytes, far shorter than kEffectFileSize. Both names still yield a system, but
  // it has no particles after a tick.
  for (const char* name : {"nowhere.eff", "bad.eff"}) {
    fx->SetProperty("EffectFN", Variant::String(name));
    ASSERT_NE(fx->System(), nullptr);
    fx->Process();
    EXPECT_EQ(fx->System()->Count(), 0) << name;
  }
  state_.particles->resources = resources_.get();
}

TEST_F(EffectTest, WithoutParticleManagerTheSystemWaitsForOne) {
  // With no particle manager the effect keeps its file name but builds no system.
  state_.particles.reset();
  TQSEffect* fx = MakeEffect("spark.eff", 40, 30);
  EXPECT_EQ(fx->System(), nullptr);
  EXPECT_EQ(fx->EffectFN(), "spark.eff");
  state_.particles = EngineState::ParticleManager{particles_, resources_.get()};
  // LoadImages builds the system once a manager is present, and places the emitter at the
  // element's X and Y.
  fx->LoadImages();
  ASSERT_NE(fx->System(), nullptr);
  EXPECT_EQ(fx->System()->EmitterX(), 40);
  EXPECT_EQ(fx->System()->EmitterY(), 30);
}

TEST_F(EffectTest, MovingTheElementMovesTheEmitterNotTheParticles) {
  TQSEffect* fx = MakeEffect("spark.eff", 10, 10);
  fx->SetProperty("Active", Variant::Boolean(true));
  fx->Process();
  // The first live particle's x is recorded so the test can show that moving the element leaves
  // existing particles where they were.
  const float before = fx->System()->Live()[0].x;
  fx->SetProperty("X", Variant::Integer(200));
  EXPECT_EQ(fx->System()->EmitterX(), 200);
  EXPECT_EQ(fx->System()->Live()[0].x, before);
  fx->SetPos(300, 20);  // restarts emission there
  EXPECT_EQ(fx->System()->EmitterX(), 300);
  EXPECT_EQ(fx->System()->EmitterY(), 20);
  EXPECT_TRUE(fx->System()->Emitting());
}

TEST_F(EffectTest, DrawsWithTheParticleImageThroughTheColourMask) {
  // A high rate with a 10 s life puts many particles around the emitter at 100, 100 after a single
  // tick.
  dir_.Write("still.eff", EffectBytes(3000, 0.1f, 10, 0xFFFFFFFF));
  TQSEffect* fx = MakeEffect("still.eff", 100, 100);
  fx->SetProperty("Active", Variant::Boolean(true));
  fx->Process();
  auto f = Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(At(f, 100, 100), 0xFFFFFFFF);
  // A point 20 pixels to the right is still black, so the particles stay close to the emitter.
  EXPECT_EQ(At(f, 120, 100), 0xFF000000);

  // Colours keep red in the low byte, so 0x0000FF masks the white particles down to 0xFF0000FF.
  fx->SetProperty("hxColor", Variant::Integer(0x0000FF));  // red only
  f = Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(At(f, 100, 100), 0xFF0000FF);
  // Only in its own layer, and never without a particle image.
  fx->SetProperty("Order", Variant::Integer(2));
  f = Frame([&] { screen_->Render(0, 0xFFFFFFFF, 0, 0); });
  EXPECT_EQ(At(f, 100, 100), 0xFF000000);
}

}  // namespace
}  // namespace qs
