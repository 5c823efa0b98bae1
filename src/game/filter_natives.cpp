#include "game/filter_natives.h"

#include "elements/shape_eff.h"
#include "model/interpreter_pool.h"
#include "script/interpreter.h"
#include "script/natives_support.h"

namespace qs {

namespace {

TQSShapeEff* EffectArg(TQSInterpreter& in, const TVarList& args) {
  InterpreterPool* pool = InterpreterPool::Of(in);
  if (!pool || args.Count() < 1) return nullptr;
  const Variant& v = natives::Arg(args, 0);
  if (v.kind() != VKind::Reference) return nullptr;
  return dynamic_cast<TQSShapeEff*>(pool->Resolve(static_cast<uint32_t>(v.raw_int())));
}

}  // namespace

namespace natives {

// AddFilter(E, filter type [, p1 [, p2 [, p3]]]): absent parameters are 0.
bool AddFilter(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (args.Count() < 2) return true;
  TQSShapeEff* eff = EffectArg(in, args);
  if (!eff) return true;
  const int filter = IntArg(args, 1);
  double p[3] = {0, 0, 0};
  for (int i = 0; i < 3 && i + 2 < args.Count(); ++i) p[i] = FloatArg(args, i + 2);
  eff->ApplyFilter(filter, p[0], p[1], p[2]);
  return true;
}

// SetDXY(E, x1, y1, x2, y2, x3, y3, x4, y4): corner i gets arguments 2i - 1
// and 2i.
bool SetDXY(TQSInterpreter& in, TVarList& args, TVarItem&) {
  if (args.Count() < 9) return true;
  TQSShapeEff* eff = EffectArg(in, args);
  if (!eff) return true;
  TQSShapeEff::CornerOffsets c{};
  for (int i = 0; i < 8; ++i) c[static_cast<size_t>(i)] = FloatArg(args, i + 1);
  eff->SetCorners(c);
  return true;
}

}  // namespace natives

}  // namespace qs
