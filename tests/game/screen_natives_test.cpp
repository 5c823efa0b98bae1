// The switch natives hand their element arguments to the screen control.
#include "game/engine_natives.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "game/element_classes.h"
#include "game/qsdb.h"
#include "model/class_registry.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "script/interpreter.h"
#include "script/natives.h"

namespace qs {
namespace {

// Logs each ScreenControl call as text with the keys of its element arguments, writing "none" for
// a null screen. Every switch it receives reports success.
struct Recorder final : ScreenControl {
  std::vector<std::string> calls;
  // Builds the argument part of a log line. For example, screen key 2 with further [1] gives
  // "2,1".
  std::string Names(TQSElement* screen, std::span<TQSElement* const> further) {
    std::string s = screen ? std::to_string(screen->Key()) : "none";
    for (TQSElement* e : further) s += "," + std::to_string(e->Key());
    return s;
  }
  bool BeginScreenSwitch(TQSElement* screen, std::span<TQSElement* const> further) override {
    calls.push_back("begin " + Names(screen, further));
    return true;
  }
  void FinishScreenSwitch() override { calls.push_back("finish"); }
  void EndLoading() override { calls.push_back("end"); }
  bool FastSwitchScreen(TQSElement* screen, std::span<TQSElement* const> further) override {
    calls.push_back("fast " + Names(screen, further));
    return true;
  }
  bool QuietSwitchScreen(TQSElement* screen, std::span<TQSElement* const> further) override {
    calls.push_back("quiet " + Names(screen, further));
    return true;
  }
};

// The natives available to the pool's interpreters: the general set plus the engine set that holds
// the switch functions.
constexpr NativeRegistrar kNatives[] = {RegisterGeneralNatives, RegisterEngineNatives};

// Two screens with keys 1 and 2 are attached under a root, so each logged key tells which element
// reached the control.
TEST(ScreenNatives, PassElementArgumentsToTheScreenControl) {
  EngineState state;
  InterpreterPool pool(state, kNatives);
  auto root = std::make_unique<TQSDB>(StandardClasses());
  pool.Attach(root.get());
  TQSElement* a = StandardClasses().CreateChild(*root, "TQSScreen");
  a->SetKey(1);
  TQSElement* b = StandardClasses().CreateChild(*root, "TQSScreen");
  b->SetKey(2);

  // Wraps each value as an item named VALUE, looks the native up under its upper-cased name, and
  // requires that it exists and returns true.
  auto call = [&](const char* name, std::vector<Variant> values) {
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
    NativeFn fn = pool.At(0).FindFunction(key);
    ASSERT_NE(fn, nullptr) << name;
    EXPECT_TRUE(fn(pool.At(0), args, result)) << name;
  };

  // Without a control nothing happens.
  call("LoadIm", {});

  Recorder rec;
  // From here on the natives reach rec through the engine state.
  state.screens = &rec;
  call("SetScreen", {Variant::Reference(a->Handle())});
  call("LoadIm", {});
  call("EndLoadIm", {});
  call("FastSetScreen", {Variant::Reference(b->Handle())});
  // Further arguments that are no elements are left out; a first argument
  // that is none reaches the control as none (it then does nothing).
  call("SetScreen", {Variant::Reference(b->Handle()), Variant::Integer(7), Variant::Reference(a->Handle())});
  call("SetScreen", {Variant::Integer(3)});
  call("FastSetScreenNS", {Variant::Reference(a->Handle()), Variant::Reference(b->Handle())});
  // SetScreen maps to begin, LoadIm to finish, EndLoadIm to end, FastSetScreen to fast, and
  // FastSetScreenNS to quiet. The Integer 7 is dropped, giving "2,1", and a first argument of
  // Integer 3 gives "none".
  const std::vector<std::string> want{"begin 1",    "finish",     "end",         "fast 2",
                                      "begin 2,1", "begin none", "quiet 1,2"};
  EXPECT_EQ(rec.calls, want);
  // The root is destroyed before the pool, since it is declared later. Detaching first means the
  // pool no longer refers to it at that point.
  pool.Attach(nullptr);
}

}  // namespace
}  // namespace qs
