// TQSInterpreter: runs scripts of the Pascal-like script language. Sources
// are normalised and tokenised once into compiled text; runs walk the tokens
// of that text. One interpreter holds one run's variables, its native
// function table and procedure table, and the error state of the run (the
// first error of a run wins).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/native.h"
#include "script/program.h"
#include "script/script_host.h"
#include "script/tokens.h"
#include "script/varlist.h"

namespace qs {

// Lets maps keyed by std::string be searched with a string_view.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The error of a run in which memory ran out.
inline constexpr const char* kOutOfMemory = "Out of memory";

// A script procedure or function declared by the source being run.
struct TProcItem {
  std::string Name;
  std::shared_ptr<const Program> Body;  // the one statement after the header
  std::vector<std::string> Params;
  std::vector<uint32_t> ParamHashes;  // NameIndex::Hash of each
  bool IsFunction = false;
};

class TQSInterpreter {
 public:
  // Interpreters of one engine share a context (strict lookup, host, log);
  // without one the interpreter keeps its own.
  explicit TQSInterpreter(ScriptContext* context = nullptr);
  ~TQSInterpreter();
  TQSInterpreter(const TQSInterpreter&) = delete;
  TQSInterpreter& operator=(const TQSInterpreter&) = delete;

  // --- native functions
  // Name trimmed and upper-cased. A registered name is replaced by a
  // non-null entry and removed by null; a new name must be a valid variable
  // name. Registration order is kept.
  bool SetFunction(std::string_view name, NativeFn fn);
  // Exact (upper-case) name; null when not registered.
  NativeFn FindFunction(std::string_view name) const;
  const std::vector<std::pair<std::string, NativeFn>>& Functions() const { return functions_; }

  // --- error state
  void ClearError();
  // Records the first error of a run (later ones are ignored) and writes it
  // to the error log. statement is compiled text; it is kept readable.
  void SetError(std::string_view message, std::string_view statement, int code);
  int ErrorCode() const { return errorCode_; }
  const std::string& ErrorMessage() const { return errorMessage_; }
  const std::string& ErrorStatement() const { return errorStatement_; }

  // --- entry operations
  // Evaluates compiled expression text; false when an error was recorded or
  // tokens follow the expression (the latter records nothing).
  bool Evaluate(std::string_view expression, TVarItem& result);
  // Compiles (unless the text is compiled already) and collects declarations;
  // returns the compiled body.
  std::string PrepareText(std::string_view source);
  // Runs a compiled body as the outermost statement list of a run.
  bool RunPrepared(std::string_view compiled);
  // PrepareText, then runs the body with the declared procedures.
  bool ExecuteText(std::string_view source);

  // --- variables
  TVarList& Vars() { return vars_; }
  const TVarList& Vars() const { return vars_; }
  int VarIndex(std::string_view name) const { return vars_.IndexOf(name); }
  // Name trimmed and upper-cased, then resolved like a script name.
  bool GetVar(std::string_view name, TVarItem& out);
  bool SetVar(const TVarItem& item) { return SetVarRec(item); }
  // Name trimmed and upper-cased; replaces the value of an existing variable.
  bool SetExisting(std::string_view name, const Variant& value);
  // A variable of the own list, else an element path from the current
  // element, else (unless lookup is strict) NIL with a log line.
  bool GetVarRec(std::string_view name, Variant& out) { return GetVarRecIn(vars_, name, out); }
  // Overwrites an existing variable (true), else stores through an element
  // path (false), else adds a variable (false).
  bool SetVarRec(const TVarItem& item) { return Store(item.Name, item.Value) == StoreResult::Overwritten; }

  // --- engine-wide switches
  ScriptContext& Context() { return *context_; }
  bool StrictLookup() const { return context_->strictLookup; }
  void SetStrictLookup(bool on) { context_->strictLookup = on; }
  bool UnicodeMode() const { return context_->unicodeMode; }

  // --- introspection for tools and tests
  // How many sources were compiled (the one-entry compile cache skips
  // repeated ones).
  int CompileCount() const { return compileCount_; }
  const std::vector<std::shared_ptr<const TProcItem>>& Procedures() const { return procs_; }
  // A run that goes on past this many statements and loop rounds, or this
  // much wall time, ends with "Script took too long" (an endless loop would
  // otherwise hang the game for good); 0 lifts a limit. The defaults are far
  // beyond what any game's event needs.
  static constexpr uint64_t kDefaultStatementBudget = 200'000'000;
  static constexpr uint64_t kDefaultTimeBudgetMs = 10'000;
  void SetStatementBudget(uint64_t steps) { budget_ = steps; }
  // Statements and loop rounds of the current or the last outermost run.
  uint64_t Steps() const { return steps_; }
  // With caching off, runs read everything from the tokens each time: no
  // compiled steps or statement forms, no remembered names, positions or
  // statement ends. Both ways give the same results, errors and messages;
  // the switch exists to compare them.
  void SetCaching(bool on) { caching_ = on; }
  bool Caching() const { return caching_; }
  void SetTimeBudget(uint64_t ms) { timeBudgetMs_ = ms; }

 private:
  class Evaluator;
  friend class Evaluator;
  enum class StoreResult { Overwritten, Attribute, Added, Refused };

  // Compiling and preparing (prepare.cpp)
  std::shared_ptr<const Program> CompileCached(std::string_view source);
  std::shared_ptr<const Program> ProgramFor(std::string_view compiled);
  std::string Prepare(const Program& source, int depth);
  void PrepareHeader(const Program& p, int first, int last, const Program* body, int bodyFirst, int bodyLast);
  void PrepareFile(const Program& p, int first, int last, bool include, std::string& body, int depth);
  bool RunBody(const std::shared_ptr<const Program>& body);

  // Statements (statements.cpp)
  void RunList(const Program& p, int first, int last);
  bool FindStatement(const Program& p, int first, int last, int& end);
  bool FindLabel(const Program& p, int first, int last, int& at);
  void RunGuarded(const Program& p, int first, int last, bool plainAssign);
  void RunStatement(const Program& p, int first, int last);
  void RunAssignment(const Program& p, int first, int last);
  // "name := expression" (what RunAssignment does for that form).
  void RunPlainAssignment(const Program& p, int first, int last);
  void RunIf(const Program& p, int first, int last);
  void RunFor(const Program& p, int first, int last);
  void RunWhile(const Program& p, int first, int last);
  void RunRepeat(const Program& p, int first, int last);
  void RunCase(const Program& p, int first, int last);
  bool ScanCaseBranch(const Program& p, int first, int last, int pos, bool hadElse, CaseBranch& out);
  bool RunCaseBranch(const Program& p, const CaseBranch& b, const Variant& selector,
                     int& elseFirst, int& elseLast, int& pos);
  void RunGoto(const Program& p, int first, int last);
  bool AfterIteration();
  bool EvalCondition(const Program& p, int first, int last, bool& value);
  const Variant* CaseBound(const Program& p, int first, int last, Variant& scratch);
  bool CaseLabelMatches(const Program& p, int first, int last, const Variant& selector, bool& matched);
  void StoreCharAt(const Program& p, int first, int last, const std::string& name, const std::string& index,
                   const Variant& value);

  // Expressions and calls (evaluator.cpp, calls.cpp)
  bool EvalRange(const Program& p, int first, int last, Variant& out);
  // Whether an identifier of the range names a procedure or native.
  bool HasCall(const Program& p, int first, int last);
  // !HasCall for the range of a compiled expression, remembered per table
  // generation.
  bool CallFree(CompiledExpr& e, const Program& p, int first, int last);
  bool ReadIndexList(const Program& p, int& pos, int last, int errFirst, int errLast, std::string& out);
  // An index token that reads as an Integer without evaluating: an integer
  // literal, or an own Integer variable that is no call and no array name.
  bool PlainIndex(const Program& p, int token, int32_t& n);
  bool CheckStringIndex(const Program& p, int errFirst, int errLast, const std::string& index,
                        size_t length, size_t& at);
  bool CallNative(std::string_view name, NativeFn fn, const Program& p, const ArgList& args, Variant& out);
  // The own variable an argument names (-1: none, or not a name).
  int ArgSlot(const Program& p, const ArgList& args, size_t i);
  bool CallProcedure(const TProcItem& proc, const Program& p, const ArgList& args, Variant& out);
  // FindFunction, FindProc and the own variable of an identifier token,
  // through the token's caches.
  NativeFn FunctionAt(const Program& p, int token) const {
    if (!caching_) return FindFunction(p.Text(token));
    const Token& t = p.At(token);
    if (t.nativeGeneration != functionGeneration_) {
      t.native = FindFunction(p.Text(token));
      t.nativeGeneration = functionGeneration_;
    }
    return t.native;
  }
  int ProcAt(const Program& p, int token) const {
    if (procs_.empty()) return -1;
    if (!caching_) return FindProc(p.Text(token));
    const Token& t = p.At(token);
    if (t.procGeneration != procGeneration_) {
      t.proc = FindProc(p.Text(token));
      t.procGeneration = procGeneration_;
    }
    return t.proc;
  }
  Variant* VarAt(const Program& p, int token) {
    int slot = SlotAt(p, token);
    return slot >= 0 ? &vars_.Item(slot).Value : nullptr;
  }
  // The same for reading only (writes inside a procedure are journaled).
  const Variant* ReadVarAt(const Program& p, int token) {
    int slot = SlotAt(p, token);
    return slot >= 0 ? &vars_.ValueAt(slot) : nullptr;
  }
  // The position of that variable in the own list; -1 when absent.
  int SlotAt(const Program& p, int token) {
    if (!caching_) return vars_.IndexOf(p.Text(token));
    const Token& t = p.At(token);
    if (t.slotLayout == vars_.Layout() && t.slotShrinks == vars_.Shrinks() &&
        (t.slot >= 0 || t.slotCount == vars_.Count()))
      return t.slot;
    return FindSlot(t, p.Text(token));
  }
  int FindSlot(const Token& t, std::string_view name);
  void ProceduresChanged();
  std::string Translated(const Variant& v) const;

  // Names (name_resolution.cpp)
  bool GetVarRecIn(TVarList& list, std::string_view name, Variant& out);
  StoreResult Store(std::string_view name, const Variant& value);
  // The same for a name known to be absent from the list (own list for
  // StoreOutside).
  bool GetOutside(TVarList& list, std::string_view name, Variant& out);
  StoreResult StoreOutside(std::string_view name, const Variant& value, bool validName = false);
  // The element whose attribute a name of only leading dots and one last
  // part stands for, with name cut to that part; 0 when the name needs the
  // full walk of WalkPath (or names no element).
  uint32_t AttrOwner(std::string_view& name);
  // An attribute read through the host with the token's hint: true when the
  // host had it; otherwise the full lookup follows.
  bool ReadAttrHinted(const Token& t, std::string_view name, Variant& out);
  // StoreOutside for a valid name token.
  StoreResult StoreHinted(const Token& t, std::string_view name, const Variant& value);
  // The end of StoreOutside: a new variable of the own list.
  StoreResult AddOwn(std::string_view name, const Variant& value, bool validName);
  bool WalkPath(TVarList& list, std::string_view name, uint32_t& element, std::string_view& last, bool& found,
                Variant& out);
  void LogName(std::string (*format)(std::string_view, std::string_view, std::string_view), std::string_view name);

  void Error(std::string_view message, const Program& p, int first, int last, int code);
  // An error in the expression being evaluated.
  void ExprError(std::string_view message, int code);
  // Guards C++ recursion (lists, parentheses, calls): past a stack budget
  // the run ends with an error instead of exhausting the stack.
  bool Enter(const Program& p, int first, int last);
  void Leave() { --context_->nesting; }
  // Counts a statement; the budgets are looked at (and the clock read) only
  // every so many statements.
  bool Step(const Program& p, int first, int last) {
    return ++steps_ < nextBudgetCheck_ || CheckBudget(p, first, last);
  }
  bool CheckBudget(const Program& p, int first, int last);
  void StartBudget();
  int FindProc(std::string_view name) const;

  std::unique_ptr<ScriptContext> ownContext_;
  ScriptContext* context_;
  TVarList vars_;
  int blockDepth_ = -1;
  Tok signal_ = Tok::End;
  std::string gotoLabel_;
  std::vector<std::pair<std::string, NativeFn>> functions_;
  std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> functionIndex_;
  uint64_t functionGeneration_;  // unique per interpreter and table change
  uint64_t procGeneration_;
  std::vector<std::shared_ptr<const TProcItem>> procs_;
  std::string lastSource_;
  std::shared_ptr<const Program> lastCompiled_;
  std::unordered_map<std::string, std::shared_ptr<const Program>, TextHash, std::equal_to<>> programs_;
  std::shared_ptr<const Program> lastProgram_;  // the last one ProgramFor returned
  int compileCount_ = 0;
  int includedFiles_ = 0;     // USES/INCLUDE reads of the current preparation
  size_t includedBytes_ = 0;
  int errorCode_ = 0;
  std::string errorMessage_;
  std::string errorStatement_;
  bool caching_ = true;
  uint64_t budget_ = kDefaultStatementBudget;
  uint64_t timeBudgetMs_ = kDefaultTimeBudgetMs;
  uint64_t steps_ = 0;             // of the current outermost run
  uint64_t nextBudgetCheck_ = 0;
  uint64_t runClockStart_ = 0;     // taken at the first check of a run; 0 before
  const Program* exprProg_ = nullptr;  // the expression being evaluated
  int exprFirst_ = 0;
  int exprLast_ = 0;
  int runs_ = 0;     // entry operations in progress (Exec nests them)
  int nativeDepth_ = 0;
  // What a native call at one depth reuses call after call: the argument
  // list, the own variable each argument names (-1: none), the result.
  struct NativeFrame {
    TVarList args;
    std::vector<int> sources;
    TVarItem result;
  };
  std::vector<std::unique_ptr<NativeFrame>> nativeFrames_;
  // Values of parameters passed by name, by argument position, carried
  // out of the frame of the procedure call returning.
  std::vector<std::pair<size_t, Variant>> varArgs_;
};

}  // namespace qs
