// "AddFilter" and "SetDXY" forward to a shape effect and ignore anything
// else.
#include "game/filter_natives.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "elements/shape_eff.h"
#include "game/element_classes.h"
#include "game/engine_natives.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "render/render_fixture.h"
#include "script/interpreter.h"
#include "script/natives.h"

namespace qs {
namespace {

// The pool is built with only these two registrars; Call finds AddFilter and SetDXY through them
// by name.
constexpr NativeRegistrar kNatives[] = {RegisterGeneralNatives, RegisterEngineNatives};

// Builds on the render fixture: its device, canvas and textures are wired into the engine state. A
// pool and a root with one screen are then created. When rendering is unavailable, SetUp returns
// early after the base class marks the test skipped.
class FilterNatives : public test::RenderTest {
 protected:
  void SetUp() override {
    test::RenderTest::SetUp();
    if (IsSkipped()) return;
    state_.device = device_.get();
    state_.canvas = canvas_.get();
    state_.textures = textures_.get();
    pool_ = std::make_unique<InterpreterPool>(state_, kNatives);
    root_ = std::make_unique<TQSDB>(StandardClasses());
    pool_->Attach(root_.get());
    screen_ = StandardClasses().CreateChild(*root_, "TQSScreen");
  }
  // The root is released before the pool it is attached to, and both before the base render
  // fixture tears down.
  void TearDown() override {
    root_.reset();
    pool_.reset();
    test::RenderTest::TearDown();
  }

  // Adds a masked shape of class cls under the screen with the given Key and size. The static_cast
  // requires cls to be a shape class.
  TQSShape* Add(const char* cls, int key, int w, int h) {
    auto* s = static_cast<TQSShape*>(StandardClasses().CreateChild(*screen_, cls));
    s->SetKey(key);
    s->SetSizeX(w);
    s->SetSizeY(h);
    s->SetProperty("Masked", Variant::Integer(1));
    return s;
  }

  // Wraps each value as a VALUE item and uppercases the name, because the lookup is done with the
  // uppercased key. The native runs on the pool's first interpreter. Every call here must succeed
  // and leave its result Empty, including the calls that are expected to be ignored.
  void Call(const char* name, std::vector<Variant> values) {
    TVarList args;
    for (auto& v : values) {
      TVarItem item;
      item.Name = "VALUE";
      item.Value = v;
      args.Append(item);
    }
    TVarItem result;
    std::string key(name);
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    NativeFn fn = pool_->At(0).FindFunction(key);
    ASSERT_NE(fn, nullptr) << name;
    EXPECT_TRUE(fn(pool_->At(0), args, result)) << name;
    EXPECT_EQ(result.Value.kind(), VKind::Empty) << name;
  }

  EngineState state_;
  std::unique_ptr<InterpreterPool> pool_;
  std::unique_ptr<TQSDB> root_;
  TQSElement* screen_ = nullptr;
};

TEST_F(FilterNatives, SetDXYSetsTheEightCornerOffsets) {
  auto* eff = static_cast<TQSShapeEff*>(Add("TQSShapeEff", 1, 8, 8));
  Variant ref = Variant::Reference(eff->Handle());
  Call("SetDXY", {ref, Variant::Integer(1), Variant::Float(2.5), Variant::Integer(3), Variant::Integer(4),
                  Variant::Integer(5), Variant::Integer(6), Variant::Integer(7), Variant::Float(-8)});
  EXPECT_EQ(eff->Corners(), (TQSShapeEff::CornerOffsets{1, 2.5, 3, 4, 5, 6, 7, -8}));
  // Too few arguments, a plain shape or no reference: nothing changes.
  Call("SetDXY", {ref, Variant::Integer(0)});
  TQSShape* plain = Add("TQSShape", 2, 8, 8);
  std::vector<Variant> zeros(8, Variant::Integer(0));
  for (Variant first : {Variant::Reference(plain->Handle()), Variant::Integer(1)}) {
    std::vector<Variant> args{first};
    args.insert(args.end(), zeros.begin(), zeros.end());
    Call("SetDXY", args);
  }
  // The last corner still holding -8 shows that none of the three ignored calls reset the offsets.
  EXPECT_EQ(eff->Corners()[7], -8);
}

// Sets up a 4 by 1 mask with a white child and a 4 by 1 effect with a 1 by 1 red child at pixel 0.
// This gives a known starting result: one red pixel followed by three white ones.
TEST_F(FilterNatives, AddFilterRunsOnePassOnTheResult) {
  TQSShape* mask = Add("TQSShape", 1, 4, 1);
  auto* eff = static_cast<TQSShapeEff*>(Add("TQSShapeEff", 2, 4, 1));
  // obMask holds 1, which is the Key given to the mask shape.
  eff->SetProperty("obMask", Variant::Integer(1));
  // The mask is opaque; the effect's ground is transparent white, so its
  // pixels are white and opaque after masking.
  auto* white = static_cast<TQSShape*>(StandardClasses().CreateChild(*mask, "TQSShape"));
  white->SetSizeX(4);
  white->SetSizeY(1);
  auto* red = static_cast<TQSShape*>(StandardClasses().CreateChild(*eff, "TQSShape"));
  red->SetSizeX(1);
  red->SetSizeY(1);
  red->SetProperty("hxColor", Variant::Integer(0x0000FF));
  // The mask is rendered first, then the effect.
  mask->RenderTarget();
  eff->RenderTarget();
  auto pixels = [&] {
    std::vector<uint32_t> p;
    EXPECT_TRUE(eff->Result()->ReadPixels(p));
    return p;
  };
  ASSERT_NE(eff->Result(), nullptr);
  EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
  Variant ref = Variant::Reference(eff->Handle());
  // Parameters that are absent count as 0: a shift by 0 changes nothing.
  Call("AddFilter", {ref, Variant::Integer(flShift)});
  EXPECT_EQ(pixels()[0], 0xFF0000FFu);
  // A shift of -1 moves the red pixel from index 0 to index 1.
  Call("AddFilter", {ref, Variant::Integer(flShift), Variant::Float(-1)});
  EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
  // Each AddFilter runs one more pass over the current result, so this contrast pass works on the
  // shifted pixels rather than the original ones.
  Call("AddFilter", {ref, Variant::Integer(flContrast), Variant::Integer(0), Variant::Integer(-255),
                     Variant::Integer(-255)});
  EXPECT_EQ(pixels(), (std::vector<uint32_t>{0xFF0000FFu, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF0000FFu}));
  // Only the reference is needed to be an effect; anything else is ignored.
  Call("AddFilter", {ref});
  Call("AddFilter", {Variant::Reference(mask->Handle()), Variant::Integer(flGrayscale)});
  Call("AddFilter", {Variant::Integer(2), Variant::Integer(flGrayscale)});
  EXPECT_EQ(pixels()[0], 0xFF0000FFu);
}

}  // namespace
}  // namespace qs
