/*
 * Binds each engine native to the name scripts call it by, from a fixed table of name and function
 * pairs. The functions themselves live in the per-kind native files included above. Registration
 * walks the table from the first row to the last and hands each pair to the interpreter's
 * SetFunction, so the table's order is the order in which the interpreter receives them.
 */
#include "game/engine_natives.h"

#include "game/element_natives.h"
#include "game/file_natives.h"
#include "game/filter_natives.h"
#include "game/screen_natives.h"
#include "game/sound_natives.h"
#include "game/sprite_natives.h"
#include "game/state_natives.h"
#include "game/text_natives.h"
#include "script/interpreter.h"
#include "script/natives_support.h"

namespace qs {

namespace {

// One table row: the name scripts call and the native it runs. The name is a string literal, so
// the whole table can be constexpr.
struct EngineNative {
  const char* name;
  NativeFn fn;
};

// One row per native in table order; each kind of native keeps its
// functions beside the operations they forward to.
constexpr EngineNative kEngine[] = {
    {"Update", natives::Update},
    {"Process", natives::Process},
    {"Render", natives::Render},
    {"AddFilter", natives::AddFilter},
    {"MsDown", natives::MsDown},
    {"MsUp", natives::MsUp},
    {"MsMove", natives::MsMove},
    {"SetDXY", natives::SetDXY},
    {"Init", natives::Init},
    {"InitValues", natives::InitValues},
    {"Show", natives::Show},
    {"SetFocus", natives::SetFocus},
    {"SetScreen", natives::SetScreen},
    {"FastSetScreen", natives::FastSetScreen},
    {"FastSetScreenNS", natives::FastSetScreenNS},
    {"Random", natives::Random},
    {"GetAlpha", natives::GetAlpha},
    {"GetPixel", natives::GetPixel},
    {"MoveTo", natives::MoveTo},
    {"GetText", natives::GetText},
    {"GoToURL", natives::GoToURL},
    {"LoadIm", natives::LoadIm},
    {"Print", natives::Print},
    {"EndLoadIm", natives::EndLoadIm},
    {"SaveState", natives::SaveState},
    {"LoadState", natives::LoadState},
    {"TimerReset", natives::TimerReset},
    {"GetIni", natives::GetIni},
    {"SetIni", natives::SetIni},
    {"DelFile", natives::DelFile},
    {"ExtractFile", natives::ExtractFile},
    {"FileExists", natives::FileExists},
    {"ToFront", natives::ToFront},
    {"PlaySnd", natives::PlaySnd},
    {"PlayMuz", natives::PlayMuz},
    {"GetMuzPos", natives::GetMuzPos},
    {"StopMuz", natives::StopMuz},
    {"ExitGame", natives::ExitGame},
    {"AddStar", natives::AddStar},
    {"ImStarsR", natives::ImStarsR},
};

}  // namespace

void RegisterEngineNatives(TQSInterpreter& in) {
  // Every row is registered, one SetFunction call each, in table order.
  for (const EngineNative& e : kEngine) in.SetFunction(e.name, e.fn);
}

}  // namespace qs
