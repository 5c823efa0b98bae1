/*
 * Keeps the interpreter's native-function table, records the first error of a run, enforces the
 * statement and time budgets, and resolves variable positions for tokens. Natives live in an
 * ordered vector with a name-to-position map beside it. Each change to the native or procedure
 * table takes a fresh number from a counter shared by all interpreters, so any token cache stamped
 * with an older number is looked up again. Step only calls CheckBudget once the step count reaches
 * nextBudgetCheck_, which StartBudget sets at the start of an outermost run.
 */
#include "script/interpreter.h"

#include "platform/cp1251.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/text.h"
#include "script/lexer.h"

namespace qs {

namespace {

// Upper-cases ASCII a–z only; all other bytes, including CP1251 letters, are kept as they are.
std::string TrimUpper(std::string_view s) {
  std::string out(Trim(s));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// Shared by every interpreter, so a generation stamped on a token by one interpreter never equals
// another interpreter's current one.
uint64_t g_functionGenerations = 0;

}  // namespace

// ownContext_ is declared before context_, so it already exists when context_ takes its pointer.
// The two generations start out different from each other.
TQSInterpreter::TQSInterpreter(ScriptContext* context)
    : ownContext_(context ? nullptr : std::make_unique<ScriptContext>()),
      context_(context ? context : ownContext_.get()),
      functionGeneration_(++g_functionGenerations),
      procGeneration_(++g_functionGenerations) {}

void TQSInterpreter::ProceduresChanged() { procGeneration_ = ++g_functionGenerations; }

TQSInterpreter::~TQSInterpreter() = default;

bool TQSInterpreter::SetFunction(std::string_view name, NativeFn fn) {
  std::string key = TrimUpper(name);
  functionGeneration_ = ++g_functionGenerations;
  auto it = functionIndex_.find(key);
  if (it != functionIndex_.end()) {
    if (fn) {
      functions_[it->second].second = fn;
      return true;
    }
    // Erasing shifts every later entry down by one, so the whole index is rebuilt. Removing
    // position 1 of three entries moves the entry at 2 to 1.
    functions_.erase(functions_.begin() + static_cast<std::ptrdiff_t>(it->second));
    functionIndex_.clear();
    for (size_t i = 0; i < functions_.size(); ++i) functionIndex_.emplace(functions_[i].first, i);
    return true;
  }
  // Removing an unknown name, or adding an invalid one, returns false, but the generation was
  // still bumped above.
  if (!fn || !IsValidVarName(key)) return false;
  functionIndex_.emplace(key, functions_.size());
  functions_.emplace_back(std::move(key), fn);
  return true;
}

NativeFn TQSInterpreter::FindFunction(std::string_view name) const {
  auto it = functionIndex_.find(name);
  return it == functionIndex_.end() ? nullptr : functions_[it->second].second;
}

void TQSInterpreter::ClearError() {
  errorCode_ = 0;
  errorMessage_.clear();
  errorStatement_.clear();
  blockDepth_ = -1;
  signal_ = Tok::End;
}

void TQSInterpreter::SetError(std::string_view message, std::string_view statement, int code) {
  if (errorCode_ != 0) return;
  errorCode_ = code;
  errorMessage_ = message;
  // The trailing space is stripped again below before logging.
  errorStatement_ = DecodeCompiled(statement, true) + ' ';
  if (context_->host) {
    // Every error of a game's script is an author's mistake worth seeing.
    std::string statement = errorStatement_;
    while (!statement.empty() && statement.back() == ' ') statement.pop_back();
    std::string path = context_->host->ElementPath();
    log::Warn(path.empty() ? std::string("(no element)") : path, " ", context_->procedureName, ": ",
              Cp1251ToUtf8(errorMessage_), " (", Cp1251ToUtf8(statement), ")");
  } else {
    log::Debug("script error ", code, ": ", errorMessage_, " in ", errorStatement_);
  }
  if (context_->errorLog.Enabled()) {
    std::string element = context_->host ? context_->host->ElementContext() : std::string();
    context_->errorLog.Append(ErrorLine(errorMessage_, errorStatement_, element, context_->procedureName));
  }
}

void TQSInterpreter::Error(std::string_view message, const Program& p, int first, int last, int code) {
  if (errorCode_ != 0) return;
  SetError(message, p.CompiledRange(first, last), code);
}

namespace {
// Short runs never read the clock: the time counts from the first check.
constexpr uint64_t kClockInterval = 1 << 16;
}  // namespace

void TQSInterpreter::StartBudget() {
  steps_ = 0;
  runClockStart_ = 0;
  // With a budget of 1000, the first check comes at step 1001, which is already over. With no step
  // budget, the check comes every 65536 steps.
  nextBudgetCheck_ = budget_ != 0 && budget_ < kClockInterval ? budget_ + 1 : kClockInterval;
}

bool TQSInterpreter::CheckBudget(const Program& p, int first, int last) {
  bool over = budget_ != 0 && steps_ > budget_;
  if (!over && timeBudgetMs_ != 0) {
    const uint64_t now = platform::MonotonicMs();
    // The time budget counts from the first check, not from the start of the run.
    if (runClockStart_ == 0) runClockStart_ = now;
    over = now - runClockStart_ >= timeBudgetMs_;
  }
  if (!over) {
    nextBudgetCheck_ = steps_ + kClockInterval;
    // Capped so the check that follows falls right on the first step past the budget.
    if (budget_ != 0 && nextBudgetCheck_ > budget_ + 1) nextBudgetCheck_ = budget_ + 1;
    return true;
  }
  // Logged only for the first error; Error below also ignores a second one.
  if (errorCode_ == 0) {
    std::string element = context_->host ? context_->host->ElementContext() : std::string();
    log::Warn("Script took too long: ", element.empty() ? std::string("no element") : element, ", event ",
              context_->procedureName.empty() ? std::string("none") : context_->procedureName, ", statement ",
              DecodeCompiled(p.CompiledRange(first, last), true));
  }
  Error("Script took too long", p, first, last, 1);
  return false;
}

bool TQSInterpreter::Evaluate(std::string_view expression, TVarItem& result) {
  result.Value.Clear();
  // Only an outermost entry resets the budget; nested entries keep counting.
  if (runs_ == 0) StartBudget();
  std::shared_ptr<const Program> p = ProgramFor(expression);
  return EvalRange(*p, 0, p->Size(), result.Value);
}

bool TQSInterpreter::GetVar(std::string_view name, TVarItem& out) {
  std::string key = TrimUpper(name);
  Variant v;
  if (!GetVarRec(key, v)) return false;
  out.Name = key;
  out.Value = std::move(v);
  return true;
}

bool TQSInterpreter::SetExisting(std::string_view name, const Variant& value) {
  return vars_.SetExisting(TrimUpper(name), value);
}


// The layout, shrink count and list size are stamped so SlotAt can reuse the slot. A slot of -1 is
// trusted only while the list size is unchanged.
int TQSInterpreter::FindSlot(const Token& t, std::string_view name) {
  // A cached position is still right when it holds the name.
  if (t.slot < 0 || t.slot >= vars_.Count() || !SameName(vars_.NameAt(t.slot), name))
    t.slot = vars_.IndexOf(name, t.hash);
  t.slotLayout = vars_.Layout();
  t.slotShrinks = vars_.Shrinks();
  t.slotCount = vars_.Count();
  return t.slot;
}



// Linear search with exact, case-sensitive comparison; the first match wins.
int TQSInterpreter::FindProc(std::string_view name) const {
  for (size_t i = 0; i < procs_.size(); ++i)
    if (procs_[i]->Name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace qs
