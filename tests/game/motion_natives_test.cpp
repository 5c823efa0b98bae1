// The motion natives' argument rules: unsuitable elements succeed without
// effect, ProcEf counts its arguments, and the rows sit in table order.
#include "game/motion_natives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "elements/anim.h"
#include "elements/effect.h"
#include "elements/imlist.h"
#include "game/element_classes.h"
#include "game/engine_natives.h"
#include "game/qsdb.h"
#include "media/resources.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "script/interpreter.h"
#include "script/natives.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

// The pool gets only these two registrars; every motion native the tests call is found through
// them.
constexpr NativeRegistrar kNatives[] = {RegisterGeneralNatives, RegisterEngineNatives};

// The fixture builds a root with an anim directly under it and a screen holding an effect, an
// image list and an image with Id GEM. The pool is attached to that root.
class MotionNatives : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<TQSDB>(StandardClasses(), dir_.path());
    pool_.Attach(root_.get());
    // The particle manager gets the fixture's resources, so an effect's file is read from dir_.
    state_.particles = EngineState::ParticleManager{nullptr, &resources_};
    screen_ = StandardClasses().CreateChild(*root_, "TQSScreen");
    // The static_casts rely on CreateChild making the class named.
    anim_ = static_cast<TQSAnim*>(StandardClasses().CreateChild(*root_, "TQSAnim"));
    effect_ = static_cast<TQSEffect*>(StandardClasses().CreateChild(*screen_, "TQSEffect"));
    list_ = static_cast<TQSImList*>(StandardClasses().CreateChild(*screen_, "TQSImList"));
    image_ = StandardClasses().CreateChild(*screen_, "TQSImage");
    image_->SetId("GEM");
  }
  void TearDown() override {
    // The pool is detached before the root is destroyed, so it keeps no pointer into a freed tree.
    pool_.Attach(nullptr);
    root_.reset();
  }

  // The native's success flag and its result.
  bool Call(const std::string& name, const std::vector<Variant>& values, Variant* out = nullptr) {
    // Every argument goes in under the name VALUE, as a script call passes them.
    TVarList args;
    for (const Variant& v : values) {
      TVarItem item;
      item.Name = "VALUE";
      item.Value = v;
      args.Append(item);
    }
    TVarItem result;
    std::string upper(name);
    // Functions are looked up by their upper-case name, so the given name is upper-cased first.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    NativeFn fn = pool_.At(0).FindFunction(upper);
    EXPECT_NE(fn, nullptr) << name;
    bool ok = false;
    try {
      // A missing function counts as a failed call, and so does an exception the native throws.
      ok = fn && fn(pool_.At(0), args, result);
    } catch (const std::exception&) {
      ok = false;
    }
    // out receives the result even when the call failed.
    if (out) *out = result.Value;
    return ok;
  }
  static Variant Ref(const TQSElement* e) { return Variant::Reference(e->Handle()); }

  // Members are built in declaration order, so dir_ exists before resources_ takes its path, and
  // state_ before pool_ refers to it.
  test::TempDir dir_;
  EngineState state_;
  InterpreterPool pool_{state_, kNatives};
  TResources resources_{dir_.path(), nullptr};
  std::unique_ptr<TQSDB> root_;
  TQSElement* screen_ = nullptr;
  TQSAnim* anim_ = nullptr;
  TQSEffect* effect_ = nullptr;
  TQSImList* list_ = nullptr;
  TQSElement* image_ = nullptr;
};

// Each case passes the wrong kind of element, a missing argument, the null reference or names in
// place of references. Every call must still succeed, and none may change anything.
TEST_F(MotionNatives, UnsuitableElementsSucceedWithoutEffect) {
  const struct {
    const char* native;
    std::vector<Variant> args;
  } cases[] = {
      {"AnimStart", {}},
      {"AnimStart", {Variant::Integer(3)}},
      {"AnimStart", {Variant::Reference(0)}},
      {"AnimPlay", {Ref(screen_)}},
      {"AnimStop", {Ref(anim_)}},
      {"AnimBreak", {Ref(list_)}},
      {"ListAdd", {Ref(list_)}},
      {"ListAdd", {Ref(screen_), Ref(image_)}},
      {"ListAdd", {Ref(list_), Ref(screen_)}},
      {"ListDel", {Ref(list_), Variant::Integer(4)}},
      {"ListDel", {Variant::String("LIST"), Variant::String("GEM")}},
  };
  for (const auto& c : cases) EXPECT_TRUE(Call(c.native, c.args)) << c.native;
  // Afterwards the anim is still inactive and the list still empty.
  EXPECT_FALSE(anim_->Active());
  EXPECT_TRUE(list_->Entries().empty());
}

TEST_F(MotionNatives, ListAddThenDelByIdOrReference) {
  // A third argument is accepted, and the same image can be added twice, giving two entries.
  ASSERT_TRUE(Call("ListAdd", {Ref(list_), Ref(image_), Variant::Integer(9)}));
  ASSERT_TRUE(Call("ListAdd", {Ref(list_), Ref(image_)}));
  EXPECT_EQ(list_->Entries().size(), 2u);
  // One ListDel by Id and one by reference each remove a single entry.
  ASSERT_TRUE(Call("ListDel", {Ref(list_), Variant::String("GEM")}));
  ASSERT_TRUE(Call("ListDel", {Ref(list_), Ref(image_)}));
  EXPECT_TRUE(list_->Entries().empty());
}

TEST_F(MotionNatives, ProcEfNeedsExactlyTwoArgumentsAndANumber) {
  // The effect file is written before EffectFN is set, and setting it must give the effect a
  // system.
  dir_.Write("dust.eff", std::string(136, '\0'));
  effect_->SetProperty("EffectFN", Variant::String("dust.eff"));
  ASSERT_NE(effect_->System(), nullptr);
  Variant out;
  // With the effect and a number, ProcEf returns a Byte.
  EXPECT_TRUE(Call("ProcEf", {Ref(effect_), Variant::Integer(1)}, &out));
  EXPECT_EQ(out.kind(), VKind::Byte);
  // One argument, three arguments, or a first argument that is no reference all succeed but return
  // nothing.
  for (const auto& args : {std::vector<Variant>{Ref(effect_)}, {Ref(effect_), Variant::Integer(1), Variant::Integer(2)},
                           {Variant::Integer(1), Variant::Integer(1)}}) {
    Variant none;
    EXPECT_TRUE(Call("ProcEf", args, &none));
    EXPECT_EQ(none.kind(), VKind::Empty);
  }
  // A string where the number belongs is the case that fails the call.
  EXPECT_FALSE(Call("ProcEf", {Ref(effect_), Variant::String("soon")}));
}

// This effect has no EffectFN and so no system, yet AnimStart still marks it active and AnimBreak
// clears the mark.
TEST_F(MotionNatives, AnimStartOnAnEffectWithoutSystemOnlySetsActive) {
  ASSERT_TRUE(Call("AnimStart", {Ref(effect_)}));
  EXPECT_TRUE(effect_->Active());
  ASSERT_TRUE(Call("AnimBreak", {Ref(effect_)}));
  EXPECT_FALSE(effect_->Active());
}

TEST(MotionNativesOrder, RowsStandInTheEngineTableOrder) {
  EngineState state;
  InterpreterPool pool(state, kNatives);
  TQSInterpreter& in = pool.At(0);
  // Finds a name's index in the function table, ignoring case; an unregistered name fails the test
  // and gives -1.
  auto at = [&](std::string_view name) {
    const auto& fns = in.Functions();
    for (size_t i = 0; i < fns.size(); ++i)
      if (fns[i].first.size() == name.size() &&
          std::equal(name.begin(), name.end(), fns[i].first.begin(),
                     [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b)); }))
        return static_cast<int>(i);
    ADD_FAILURE() << name << " not registered";
    return -1;
  };
  const char* order[] = {"ListAdd", "ListDel", "AnimStart", "AnimStop", "AnimBreak", "AnimPlay", "SetScreen"};
  // Each name must come after the one before it in the table.
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
  // ProcEf must sit between Random and LoadIm.
  EXPECT_LT(at("Random"), at("ProcEf"));
  EXPECT_LT(at("ProcEf"), at("LoadIm"));
}

}  // namespace
}  // namespace qs
