// Calls from expressions: native functions with VAR/VALUE arguments and
// copy-back, and script procedures and functions, which run in the caller's
// variable list and undo every variable change when they return.
#include <exception>
#include <new>
#include <string>

#include "script/interpreter.h"

namespace qs {

int TQSInterpreter::ArgSlot(const Program& p, const ArgList& args, size_t i) {
  if (!args.isName[i]) return -1;
  auto [first, last] = args.ranges[i];
  if (last - first == 1) return SlotAt(p, first);
  return vars_.IndexOf(args.joined[i]);
}

bool TQSInterpreter::CallNative(std::string_view name, NativeFn fn, const Program& p, const ArgList& args,
                                Variant& out) {
  // Argument lists are reused by call depth (natives can run scripts that
  // call natives), so a call allocates nothing once the lists have grown.
  auto depth = static_cast<size_t>(nativeDepth_);
  if (nativeFrames_.size() <= depth) nativeFrames_.push_back(std::make_unique<NativeFrame>());
  NativeFrame& frame = *nativeFrames_[depth];
  TVarList& list = frame.args;
  std::vector<int>& sources = frame.sources;
  // The last list of this depth is overwritten in place when it has as
  // many entries as this call has arguments (a call in a loop always has);
  // short lists only, as they have no name index to keep in step.
  const bool reuse = args.ranges.size() <= 8 && static_cast<size_t>(list.Count()) == args.ranges.size();
  if (!reuse) list.Clear();
  sources.clear();
  struct Level {
    int& depth;
    explicit Level(int& d) : depth(d) { ++depth; }
    ~Level() { --depth; }
  } level(nativeDepth_);  // arguments may call natives themselves
  for (size_t i = 0; i < args.ranges.size(); ++i) {
    auto [first, last] = args.ranges[i];
    Variant v;
    if (!EvalRange(p, first, last, v)) {
      ExprError("Invalid expression in function params: " + p.Readable(first, last), 7);
      return false;
    }
    int index = ArgSlot(p, args, i);
    sources.push_back(index);
    static const std::string kVar = "VAR", kValue = "VALUE";
    const std::string& kind = index >= 0 ? kVar : kValue;
    if (reuse) {
      list.SetName(static_cast<int>(i), kind);
      list.Item(static_cast<int>(i)).Value = std::move(v);
    } else {
      list.Append(TVarItem{kind, std::move(v)});
    }
  }
  TVarItem& result = frame.result;  // as new: no name, no value
  result.Name.clear();
  result.Value.Clear();
  bool ok = false;
  std::string failure;
  try {
    ok = fn(*this, list, result);
    if (ok && result.Value.IsString() && result.Value.raw_string().size() > kMaxStringBytes) throw StringTooLong();
  } catch (const StringTooLong& e) {
    ExprError(e.what(), 5);
    return false;
  } catch (const std::bad_alloc&) {
    ExprError(kOutOfMemory, 1);
    return false;
  } catch (const std::exception& e) {
    failure = e.what();
    if (failure.empty()) failure = " ";
  } catch (...) {
  }
  if (!ok) {
    std::string message = "Invalid parameters, function " + std::string(name);
    if (!failure.empty()) message += " : " + failure;
    ExprError(message, 7);
    return false;
  }
  for (size_t i = 0; i < sources.size() && static_cast<int>(i) < list.Count(); ++i) {
    int index = sources[i];
    if (index >= 0 && index < vars_.Count()) vars_.Item(index).Value = list.Item(static_cast<int>(i)).Value;
  }
  out = std::move(result.Value);
  return true;
}

bool TQSInterpreter::CallProcedure(const TProcItem& proc, const Program& p, const ArgList& argList, Variant& out) {
  const auto& args = argList.ranges;
  if (args.size() != proc.Params.size()) {
    ExprError("Wrong parameters amount, procedure " + proc.Name, 7);
    return false;
  }
  // The body runs in the caller's list inside a frame: leaving the frame
  // undoes every change the call made, on every way out, at a cost of the
  // variables it touched.
  struct Frame {
    TVarList& list;
    TVarList::FrameMark mark;
    bool open = true;
    explicit Frame(TVarList& l) : list(l), mark(l.BeginFrame()) {}
    void End() {
      if (open) list.EndFrame(mark);
      open = false;
    }
    ~Frame() { End(); }
  } frame(vars_);
  bool ok = true;
  for (size_t i = 0; i < args.size() && ok; ++i) {
    Variant v;
    if (!EvalRange(p, args[i].first, args[i].second, v)) {
      ExprError("Invalid expression in function params: " + p.Readable(args[i].first, args[i].second), 7);
      ok = false;
    } else if (int slot = vars_.IndexOf(proc.Params[i], proc.ParamHashes[i]); slot >= 0) {
      vars_.Item(slot).Value = std::move(v);
    } else if (StoreOutside(proc.Params[i], v) == StoreResult::Attribute) {
      ExprError("Duplicate variable name: " + proc.Params[i], 24);
      ok = false;
    }
  }
  static const uint32_t kResultHash = NameIndex::Hash("RESULT");
  if (ok && proc.IsFunction && vars_.MayHave(kResultHash)) vars_.Remove("RESULT");
  if (ok) {
    RunList(*proc.Body, 0, proc.Body->Size());
    Tok signal = signal_;
    if (signal == Tok::Break || signal == Tok::Continue) {
      ExprError(std::string(TokenText(signal)) + " outside loop", 15);
    } else if (signal == Tok::Goto) {
      ExprError("Label " + gotoLabel_ + " not exist or unreacheble", 18);
    }
    if (signal != Tok::End) signal_ = Tok::End;
    ok = errorCode_ == 0;
  }
  if (!ok) return false;
  // What the body left behind, taken before the frame is undone: the
  // result, and the values of parameters passed by name.
  bool hasResult = false;
  if (proc.IsFunction) {
    int slot = vars_.IndexOf("RESULT", kResultHash);
    if (slot >= 0) {
      out = vars_.ValueAt(slot);
      hasResult = true;
    } else {
      hasResult = GetOutside(vars_, "RESULT", out);
    }
  }
  varArgs_.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    if (!argList.isName[i]) continue;
    int slot = vars_.IndexOf(proc.Params[i], proc.ParamHashes[i]);
    if (slot >= 0) varArgs_.emplace_back(i, vars_.ValueAt(slot));
  }
  frame.End();
  for (auto& [i, value] : varArgs_) {
    int index = ArgSlot(p, argList, i);
    if (index >= 0) vars_.Item(index).Value = std::move(value);
  }
  if (proc.IsFunction && !hasResult) {
    ExprError("Function must return result : " + proc.Name, 26);
    return false;
  }
  return true;
}

}  // namespace qs
