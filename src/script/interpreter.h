// TQSInterpreter: runs scripts of the Pascal-like script language. Sources
// are normalised and tokenised once into compiled text; runs walk the tokens
// of that text. One interpreter holds one run's variables, its native
// function table and procedure table, and the error state of the run (the
// first error of a run wins).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/native.h"
#include "script/program.h"
#include "script/script_host.h"
#include "script/tokens.h"
#include "script/varlist.h"

namespace qs {

// A script procedure or function declared by the source being run.
struct TProcItem {
  std::string Name;
  std::shared_ptr<const Program> Body;  // the one statement after the header
  std::vector<std::string> Params;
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
  NativeFn FindFunction(std::string_view upperName) const;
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
  bool GetVarRec(std::string_view name, Variant& out);
  // Overwrites an existing variable (true), else stores through an element
  // path (false), else adds a variable (false).
  bool SetVarRec(const TVarItem& item);

  // --- engine-wide switches
  ScriptContext& Context() { return *context_; }
  bool StrictLookup() const { return context_->strictLookup; }
  void SetStrictLookup(bool on) { context_->strictLookup = on; }
  bool UnicodeMode() const { return context_->unicodeMode; }

  // --- introspection for tools and tests
  // How many sources were compiled (the one-entry compile cache skips
  // repeated ones).
  int CompileCount() const { return compileCount_; }
  const std::vector<TProcItem>& Procedures() const { return procs_; }
  // Stops runs after this many statements with an error (0, the default, is
  // no limit). Only harnesses that feed arbitrary text set it.
  void SetStatementBudget(uint64_t statements) { budget_ = statements; }

 private:
  struct Range {
    const Program* prog;
    int first;
    int last;  // one past the final token
  };
  struct Cursor;
  class Evaluator;
  friend class Evaluator;

  // Compiling and preparing
  std::shared_ptr<const Program> CompileCached(std::string_view source);
  std::shared_ptr<const Program> ProgramFor(std::string_view compiled);
  std::string Prepare(const Program& source, int depth);
  void PrepareInto(const Program& source, std::string& body, int depth);
  bool PrepareHeader(const Program& p, int first, int last, int bodyFirst, int bodyLast);
  void PrepareFile(const Program& p, int first, int last, bool include, std::string& body, int depth);
  bool RunBody(const std::shared_ptr<const Program>& body);

  // Statements
  void RunList(const Program& p, int first, int last);
  bool FindStatement(const Program& p, int first, int last, int& end);
  void RunStatement(const Program& p, int first, int last);
  void RunBlock(const Program& p, int first, int last);
  void RunAssignment(const Program& p, int first, int last);
  void RunIf(const Program& p, int first, int last);
  void RunFor(const Program& p, int first, int last);
  void RunWhile(const Program& p, int first, int last);
  void RunRepeat(const Program& p, int first, int last);
  void RunCase(const Program& p, int first, int last);
  void RunSignal(const Program& p, int first, int last);
  void RunGoto(const Program& p, int first, int last);
  // After a loop iteration: true when the loop goes on.
  bool LoopContinues();
  bool EvalCondition(const Program& p, int first, int last, bool& value);
  bool CaseLabelMatches(const Program& p, int first, int last, const Variant& selector, bool& matched);
  void StoreCharAt(const Program& p, int first, int last, const std::string& name,
                   const std::string& index, const Variant& value);

  // Expressions
  bool EvalRange(const Program& p, int first, int last, Variant& out);
  bool ReadIndexList(const Program& p, int& pos, int last, int errFirst, int errLast, std::string& out);
  bool CallFunction(const Program& p, int nameTok, int argsFirst, int argsLast, bool hasArgs,
                    Variant& out, int errFirst, int errLast);
  bool CallNative(const std::string& name, NativeFn fn, const Program& p,
                  const std::vector<std::pair<int, int>>& args, Variant& out, int errFirst, int errLast);
  bool CallProcedure(const TProcItem& proc, const Program& p,
                     const std::vector<std::pair<int, int>>& args, Variant& out, int errFirst, int errLast);
  bool ReadVariable(const std::string& name, Variant& out);
  void SplitArgs(const Program& p, int first, int last, std::vector<std::pair<int, int>>& args) const;
  std::string Translated(const Variant& v);

  void Error(std::string_view message, const Program& p, int first, int last, int code);
  void LogNameLine(std::string (*format)(std::string_view, std::string_view, std::string_view),
                   std::string_view name);
  bool OverBudget();
  int FindProc(std::string_view name) const;

  std::unique_ptr<ScriptContext> ownContext_;
  ScriptContext* context_;
  TVarList vars_;
  int blockDepth_ = -1;
  Tok signal_ = Tok::End;
  std::string gotoLabel_;
  std::vector<std::pair<std::string, NativeFn>> functions_;
  std::unordered_map<std::string, size_t> functionIndex_;
  std::vector<TProcItem> procs_;
  std::string lastSource_;
  std::shared_ptr<const Program> lastCompiled_;
  std::unordered_map<std::string, std::shared_ptr<const Program>> programs_;
  int compileCount_ = 0;
  int errorCode_ = 0;
  std::string errorMessage_;
  std::string errorStatement_;
  uint64_t budget_ = 0;
  uint64_t steps_ = 0;
  int runNesting_ = 0;
};

}  // namespace qs
