/*
 * Script natives that move animations, effects and image lists. Each one resolves its element
 * arguments from Reference handles through the interpreter's pool. Most also require the exact
 * class name, so an element of a derived class with another name does not qualify. ProcEf instead
 * accepts any TQSEffect through dynamic_cast. Every native returns true, so a failed argument
 * check reports no error to the script.
 */
#include "game/motion_natives.h"

#include <string_view>

#include "elements/anim.h"
#include "elements/effect.h"
#include "elements/image.h"
#include "elements/imlist.h"
#include "model/interpreter_pool.h"
#include "script/interpreter.h"

namespace qs {

namespace {

// The element argument i refers to; null when it is missing, not a
// Reference or names nothing.
TQSElement* ElementArg(TQSInterpreter& in, const TVarList& args, int i) {
  if (i >= args.Count()) return nullptr;
  const Variant& v = args.Item(i).Value;
  if (v.kind() != VKind::Reference) return nullptr;
  InterpreterPool* pool = InterpreterPool::Of(in);
  // The raw integer of the Reference is taken as the pool handle. Without a pool no element
  // resolves.
  return pool ? pool->Resolve(static_cast<uint32_t>(v.raw_int())) : nullptr;
}

// The element argument i when its class is exactly cls.
template <typename T>
T* Exactly(TQSInterpreter& in, const TVarList& args, int i, std::string_view cls) {
  TQSElement* e = ElementArg(in, args, i);
  // The match is by class name rather than by C++ type, and the static_cast relies on that name
  // corresponding to T.
  return e && e->Class().name == cls ? static_cast<T*>(e) : nullptr;
}

}  // namespace

namespace natives {

bool ListAdd(TQSInterpreter& in, TVarList& args, TVarItem&) {
  auto* list = Exactly<TQSImList>(in, args, 0, "TQSImList");
  auto* image = Exactly<TQSImage>(in, args, 1, "TQSImage");
  if (list && image) list->Add(*image);
  return true;
}

bool ListDel(TQSInterpreter& in, TVarList& args, TVarItem&) {
  auto* list = Exactly<TQSImList>(in, args, 0, "TQSImList");
  if (!list || args.Count() < 2) return true;
  const Variant& second = args.Item(1).Value;
  // A text second argument removes the entry by Id; any other second argument must be an exact
  // TQSImage.
  if (second.IsString()) {
    list->RemoveById(second.raw_string());
  } else if (auto* image = Exactly<TQSImage>(in, args, 1, "TQSImage")) {
    list->Remove(*image);
  }
  return true;
}

bool AnimStart(TQSInterpreter& in, TVarList& args, TVarItem&) {
  // TQSAnim is tried first, then TQSEffect. Stop and Break below apply only to effects, and Play
  // only to animations.
  if (auto* anim = Exactly<TQSAnim>(in, args, 0, "TQSAnim"))
    anim->Start();
  else if (auto* effect = Exactly<TQSEffect>(in, args, 0, "TQSEffect"))
    effect->Start();
  return true;
}

bool AnimStop(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (auto* effect = Exactly<TQSEffect>(in, args, 0, "TQSEffect")) effect->Stop();
  return true;
}

bool AnimBreak(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (auto* effect = Exactly<TQSEffect>(in, args, 0, "TQSEffect")) effect->Break();
  return true;
}

bool AnimPlay(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (auto* anim = Exactly<TQSAnim>(in, args, 0, "TQSAnim")) anim->Play();
  return true;
}

bool ProcEf(TQSInterpreter& in, TVarList& args, TVarItem& result) {
  // Anything other than exactly two arguments with a leading Reference returns without touching
  // the result.
  if (args.Count() != 2 || args.Item(0).Value.kind() != VKind::Reference) return true;
  auto* effect = dynamic_cast<TQSEffect*>(ElementArg(in, args, 0));
  if (effect) effect->Step(args.Item(1).Value.ToDouble());
  // The result becomes Byte 0 once the argument checks pass, even when the element turned out not
  // to be an effect.
  result.Value = Variant::Byte(0);
  return true;
}

}  // namespace natives

}  // namespace qs
