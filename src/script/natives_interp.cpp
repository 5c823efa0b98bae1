// Natives that work on values by the operators of the language, and those
// that reach into the running interpreter ("Exec", "GetVar", "SetVar").
#include "script/natives_support.h"
#include "script/operators.h"

namespace qs::natives {

namespace {

// "Inc" and "Dec" write their first argument back only when it was written
// as a variable; otherwise the new value is simply dropped.
bool Step(TVarList& args, Variant (*op)(const Variant&, const Variant&)) {
  if (args.Count() != 1 && args.Count() != 2) return false;
  const Variant step = args.Count() == 2 ? Arg(args, 1) : Variant::Integer(1);
  args.Item(0).Value = op(Arg(args, 0), step);
  return true;
}

// All arguments must be of one kind; on ties the first one stays.
bool Extreme(TVarList& args, TVarItem& result, Tok better) {
  if (args.Count() < 1) return false;
  const Variant* best = &Arg(args, 0);
  for (int i = 1; i < args.Count(); ++i) {
    const Variant& v = Arg(args, i);
    if (v.kind() != best->kind()) return false;
    if (OpCompare(better, v, *best)) best = &v;
  }
  result.Value = *best;
  return true;
}

}  // namespace

QS_NATIVE(Inc) { return Step(args, OpAdd); }
QS_NATIVE(Dec) { return Step(args, OpSub); }
QS_NATIVE(Min) { return Extreme(args, result, Tok::Lt); }
QS_NATIVE(Max) { return Extreme(args, result, Tok::Gt); }

QS_NATIVE(Exec) {
  if (!HasCount(args, 1)) return false;
  const std::string source = TextArg(args, 0);
  // Strict lookup stays on after this call: later runs fail on unknown names.
  in.SetStrictLookup(true);
  // The run's own errors stay recorded in the interpreter; the call itself
  // succeeds, so the calling script stops at its next check.
  in.ExecuteText(source);
  result.Value = Variant::Byte(0);
  return true;
}

QS_NATIVE(GetVar) {
  // The switch goes on before the arguments are checked, so a wrong count
  // leaves lookup strict.
  in.SetStrictLookup(true);
  if (!HasCount(args, 1)) return false;
  TVarItem found;
  const bool ok = in.GetVar(TextArg(args, 0), found);
  in.SetStrictLookup(false);
  result.Value = ok ? found.Value : Variant::Reference(0);
  return true;
}

QS_NATIVE(SetVar) {
  if (!HasCount(args, 2)) return false;
  return in.SetExisting(TextArg(args, 0), Arg(args, 1));
}

QS_NATIVE(Decode) {
  const int n = args.Count();
  if (n < 3) return false;
  const Variant& selector = Arg(args, 0);
  for (int i = 1; i + 1 < n; i += 2) {
    if (OpEqual(selector, Arg(args, i))) {
      result.Value = Arg(args, i + 1);
      return true;
    }
  }
  if (n % 2 != 0) return false;  // no default
  result.Value = Arg(args, n - 1);
  return true;
}

}  // namespace qs::natives
