#include "game/engine_natives.h"

#include "game/motion_natives.h"
#include "game/screen_natives.h"
#include "game/sound_natives.h"
#include "script/interpreter.h"
#include "script/natives_support.h"

namespace qs {

namespace {

struct EngineNative {
  const char* name;
  NativeFn fn;
};

// One row per native in table order; each kind of native keeps its
// functions beside the operations they forward to.
constexpr EngineNative kEngine[] = {
    {"ListAdd", natives::ListAdd},
    {"ListDel", natives::ListDel},
    {"AnimStart", natives::AnimStart},
    {"AnimStop", natives::AnimStop},
    {"AnimBreak", natives::AnimBreak},
    {"AnimPlay", natives::AnimPlay},
    {"SetScreen", natives::SetScreen},
    {"FastSetScreen", natives::FastSetScreen},
    {"Random", natives::Random},
    {"ProcEf", natives::ProcEf},
    {"LoadIm", natives::LoadIm},
    {"EndLoadIm", natives::EndLoadIm},
    {"PlaySnd", natives::PlaySnd},
    {"PlayMuz", natives::PlayMuz},
    {"StopMuz", natives::StopMuz},
};

}  // namespace

void RegisterEngineNatives(TQSInterpreter& in) {
  for (const EngineNative& e : kEngine) in.SetFunction(e.name, e.fn);
}

}  // namespace qs
