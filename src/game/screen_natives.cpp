/*
 * Binds the screen-switch script natives to the engine's ScreenControl, which each native reaches
 * through the interpreter's pool. Each native turns its arguments into element pointers and passes
 * them to the control. Every native here returns true, even without a pool or control or when the
 * switch is refused, so a script never fails on these calls. TimerReset skips the control and
 * calls the state's frame-timer hook directly.
 */
#include "game/screen_natives.h"

#include <vector>

#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "script/interpreter.h"
#include "script/native.h"

namespace qs {

namespace {

// Null when the interpreter has no pool or the state has no screen control.
ScreenControl* ControlOf(TQSInterpreter& in) {
  InterpreterPool* pool = InterpreterPool::Of(in);
  return pool ? pool->State().screens : nullptr;
}

// The element arguments: the first (null unless it is a reference to an
// element) and the further ones that are references to elements.
struct ScreenArgs {
  TQSElement* first = nullptr;
  std::vector<TQSElement*> further;
};

// For arguments (5, ref A, 7, ref B), first is null because 5 is not a reference, and further is
// [A, B]; after the first argument, non-references and references that do not resolve are dropped.
ScreenArgs ElementArgs(TQSInterpreter& in, const TVarList& args) {
  ScreenArgs out;
  InterpreterPool* pool = InterpreterPool::Of(in);
  if (!pool) return out;
  for (int i = 0; i < args.Count(); ++i) {
    const Variant& v = args.Item(i).Value;
    TQSElement* e = v.kind() == VKind::Reference
                        ? pool->Resolve(static_cast<uint32_t>(v.raw_int()))
                        : nullptr;
    if (i == 0)
      out.first = e;
    else if (e)
      out.further.push_back(e);
  }
  return out;
}

}  // namespace

namespace natives {

// The result of BeginScreenSwitch is dropped, so the native succeeds even when the first argument
// is not a screen.
bool SetScreen(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (ScreenControl* c = ControlOf(in)) {
    ScreenArgs a = ElementArgs(in, args);
    c->BeginScreenSwitch(a.first, a.further);
  }
  return true;
}

bool LoadIm(TQSInterpreter& in, TVarList&, TVarItem&) {
  if (ScreenControl* c = ControlOf(in)) c->FinishScreenSwitch();
  return true;
}

bool EndLoadIm(TQSInterpreter& in, TVarList&, TVarItem&) {
  if (ScreenControl* c = ControlOf(in)) c->EndLoading();
  return true;
}

bool FastSetScreen(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (ScreenControl* c = ControlOf(in)) {
    ScreenArgs a = ElementArgs(in, args);
    c->FastSwitchScreen(a.first, a.further);
  }
  return true;
}

bool FastSetScreenNS(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (ScreenControl* c = ControlOf(in)) {
    ScreenArgs a = ElementArgs(in, args);
    c->QuietSwitchScreen(a.first, a.further);
  }
  return true;
}

bool TimerReset(TQSInterpreter& in, TVarList&, TVarItem&) {
  InterpreterPool* pool = InterpreterPool::Of(in);
  if (pool && pool->State().resetFrameTimer) pool->State().resetFrameTimer();
  return true;
}

}  // namespace natives

}  // namespace qs
