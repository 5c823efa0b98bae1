/*
 * Three script natives. SetFocus stores a handle in the engine state, but only when the handle
 * resolves to a text element. GetText returns the translation that the interpreter pool gives for
 * its one argument. Print writes its argument to the debug log and returns a byte 0.
 */
#include "game/text_natives.h"

#include "elements/text.h"
#include "model/engine_state.h"
#include "model/interpreter_pool.h"
#include "platform/cp1251.h"
#include "platform/log.h"
#include "script/interpreter.h"

namespace qs::natives {

bool SetFocus(TQSInterpreter& in, TVarList& args, TVarItem&) {
  InterpreterPool* pool = InterpreterPool::Of(in);
  // Without a pool or an argument the call is a no-op that still succeeds.
  if (!pool || args.Count() < 1) return true;
  const Variant& v = args.Item(0).Value;
  if (v.kind() != VKind::Reference) return true;
  // Other kinds of element leave the focus where it is.
  if (dynamic_cast<TQSText*>(pool->Resolve(v.handle()))) pool->State().textFocus = v.handle();
  return true;
}

bool GetText(TQSInterpreter& in, TVarList& args, TVarItem& result) {
  // Exactly one argument is needed; any other count makes the native return false.
  if (args.Count() != 1) return false;
  InterpreterPool* pool = InterpreterPool::Of(in);
  // Without an interpreter pool the result is an empty string.
  result.Value = Variant::String(pool ? pool->Translate(args.Item(0).Value.ToString()) : std::string());
  return true;
}

bool Print(TQSInterpreter&, TVarList& args, TVarItem& result) {
  if (args.Count() != 1) return false;
  // Script text is CP1251, so it is converted before it reaches the UTF-8 log.
  log::Debug("Print: ", Cp1251ToUtf8(args.Item(0).Value.ToString()));
  result.Value = Variant::Byte(0);
  return true;
}

}  // namespace qs::natives
