// Calls from expressions: native functions with VAR/VALUE arguments and
// copy-back, and script procedures and functions, which run in the caller's
// variable list and undo every variable change when they return.
#include <deque>
#include <exception>
#include <new>
#include <string>

#include "script/interpreter.h"

namespace qs {

namespace {
constexpr size_t kKeptSavedLists = 16;
}  // namespace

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
  if (argLists_.size() <= depth) {
    argLists_.emplace_back();
    argSources_.emplace_back();
  }
  TVarList& list = argLists_[depth];
  std::vector<int>& sources = argSources_[depth];
  list.Clear();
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
    list.Append(TVarItem{index >= 0 ? kVar : kValue, std::move(v)});
  }
  TVarItem result;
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
  // The body runs on a copy while the caller's list (with its index) waits
  // in a list kept per call depth; swapping back restores it exactly, on
  // every way out, and leaves the body's final list for the copy-back.
  auto depth = static_cast<size_t>(procDepth_);
  if (savedLists_.size() <= depth) savedLists_.emplace_back();
  TVarList& saved = savedLists_[depth];
  saved = vars_;
  vars_.Swap(saved);
  // Swapped back on every way out, a failure thrown from inside included.
  struct SwapBack {
    TVarList& a;
    TVarList& b;
    bool done = false;
    ~SwapBack() {
      if (!done) a.Swap(b);
    }
  } back{vars_, saved};
  // Lists kept for deep recursion are let go when the outermost call ends.
  struct Level {
    int& depth;
    std::deque<TVarList>& lists;
    Level(int& d, std::deque<TVarList>& l) : depth(d), lists(l) { ++depth; }
    ~Level() {
      if (--depth == 0 && lists.size() > kKeptSavedLists) lists.resize(kKeptSavedLists);
    }
  } level(procDepth_, savedLists_);
  bool ok = true;
  for (size_t i = 0; i < args.size() && ok; ++i) {
    Variant v;
    if (!EvalRange(p, args[i].first, args[i].second, v)) {
      ExprError("Invalid expression in function params: " + p.Readable(args[i].first, args[i].second), 7);
      ok = false;
    } else if (Store(proc.Params[i], v) == StoreResult::Attribute) {
      ExprError("Duplicate variable name: " + proc.Params[i], 24);
      ok = false;
    }
  }
  if (ok && proc.IsFunction) vars_.Remove("RESULT");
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
  vars_.Swap(saved);
  back.done = true;
  const TVarList& final = saved;
  if (!ok) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!argList.isName[i]) continue;
    int index = ArgSlot(p, argList, i);
    const Variant* value = final.Find(proc.Params[i]);
    if (index >= 0 && value) vars_.Item(index).Value = *value;
  }
  if (proc.IsFunction && !GetVarRecIn(saved, "RESULT", out)) {
    ExprError("Function must return result : " + proc.Name, 26);
    return false;
  }
  return true;
}

}  // namespace qs
