/*
 * Runs element event scripts with one interpreter per nesting level and answers the interpreters'
 * host questions by turning 32-bit handles into elements of the attached root's tree. The
 * constructor builds all kSize interpreters up front, gives each one its natives and registers the
 * pool as host of the script context they all share. Attach then points the root's tree at the
 * pool and the engine state. RunEvent takes the interpreter for the next depth and swaps SELF and
 * the previous element into the engine state for the length of the run. It puts them back even
 * when the script throws. Element queries go through Resolve, so a zero or stale handle, or a pool
 * with no root, gives 0, false or an empty string.
 */
#include "model/interpreter_pool.h"

#include <exception>

#include "model/element.h"
#include "model/element_tree.h"
#include "platform/log.h"
#include "script/natives.h"

namespace qs {
namespace {

constexpr NativeRegistrar kGeneralOnly[] = {RegisterGeneralNatives};

}  // namespace

InterpreterPool::InterpreterPool(EngineState& state) : InterpreterPool(state, kGeneralOnly) {}

InterpreterPool::InterpreterPool(EngineState& state, std::span<const NativeRegistrar> natives)
    : state_(state) {
  // Of finds the pool of any interpreter through this back pointer, and the destructor clears it.
  state_.script.host = this;
  for (auto& in : pool_) {
    in = std::make_unique<TQSInterpreter>(&state_.script);
    // Registrars run once per interpreter, in the order of the span.
    for (NativeRegistrar r : natives) r(*in);
  }
}

InterpreterPool* InterpreterPool::Of(TQSInterpreter& in) {
  // The cast gives null when the host is another kind of ScriptHost or is unset.
  return dynamic_cast<InterpreterPool*>(in.Context().host);
}

InterpreterPool::~InterpreterPool() {
  // The pointer is cleared only while it still names this pool, so a pool that took over the same
  // state keeps its registration.
  if (state_.script.host == this) state_.script.host = nullptr;
}

void InterpreterPool::Attach(TQSElement* root) {
  // The old tree is unhooked only in the fields that still point here, so a tree that another pool
  // has taken over is left alone.
  if (root_ && root_ != root) {
    ElementTree* t = root_->Tree();
    if (t->events == this) t->events = nullptr;
    if (t->engine == &state_) t->engine = nullptr;
  }
  root_ = root;
  if (root_) {
    root_->Tree()->events = this;
    root_->Tree()->engine = &state_;
  }
}

TQSElement* InterpreterPool::Resolve(uint32_t handle) const {
  // Handle 0 and a detached pool give null without asking the tree.
  return root_ && handle ? root_->Resolve(handle) : nullptr;
}

std::string InterpreterPool::Prepare(std::string_view raw) { return Current().PrepareText(raw); }

void InterpreterPool::Run(TQSElement& e, std::string_view prepared, std::string_view procedure,
                          TVarList* target) {
  // An empty name keeps the one already in the shared context, which also outlives this run.
  if (!procedure.empty()) state_.script.procedureName = procedure;
  RunEvent(e, prepared, target);
}

void InterpreterPool::RunEvent(TQSElement& e, std::string_view prepared, TVarList* target) {
  // depth_ starts at 1 and Current reads pool_[depth_ - 1]: Prepare uses pool_[0], a top-level run
  // raises depth_ to 2 and uses pool_[1], the fourteenth nested run uses pool_[14], and one more
  // finds depth_ at 15 and returns.
  if (depth_ >= kSize) return;  // the next level has no interpreter: skipped silently
  ++depth_;
  TQSInterpreter& in = Current();
  // Variables left by the previous run at this level are dropped first.
  in.Vars().Clear();
  if (!prepared.empty()) {
    const uint32_t handle = e.Handle();
    const uint32_t oldSelf = state_.self, oldPrevious = state_.previous;
    // The outer SELF becomes the previous element: if element 5 runs a script that fires an event
    // on element 9, the inner run sees SELF 9 and previous 5.
    state_.previous = oldSelf;
    state_.self = handle;
    try {
      in.RunPrepared(prepared);
    } catch (const std::exception& ex) {
      log::Debug("script run ended by ", ex.what());
    } catch (...) {
      log::Debug("script run ended by an unknown failure");
    }
    // The longest run so far, to show how far games stay from the budget.
    if (in.Steps() > mostSteps_) {
      mostSteps_ = in.Steps();
      log::Debug("most statements in one event run so far: ", mostSteps_, " (", ElementPath(), " ",
                 state_.script.procedureName, ")");
    }
    // Restored after failures too: the outer script must see its own SELF.
    state_.self = oldSelf;
    state_.previous = oldPrevious;
    // The run may have destroyed the element whose list receives the
    // variables; then there is nothing to export into.
    if (target && Resolve(handle) == &e)
      for (const TVarItem& v : in.Vars()) target->AddIfAbsent(v);
  }
  // Lowered on every path that raised it, including an empty text.
  --depth_;
}

uint32_t InterpreterPool::Root() { return root_ ? root_->Handle() : 0; }

uint32_t InterpreterPool::Parent(uint32_t element) {
  TQSElement* e = Resolve(element);
  // Gives 0 for the root, whose Parent is null, as well as for an unknown handle.
  return e && e->Parent() ? e->Parent()->Handle() : 0;
}

bool InterpreterPool::GetAttr(uint32_t element, std::string_view name, Variant& out) {
  TQSElement* e = Resolve(element);
  // False both for an unknown handle and for an attribute the element refuses, so callers cannot
  // tell the two apart.
  return e && e->GetAttr(name, out);
}

bool InterpreterPool::SetAttr(uint32_t element, std::string_view name, const Variant& value) {
  TQSElement* e = Resolve(element);
  return e && e->SetAttr(name, value);
}

bool InterpreterPool::GetAttrHinted(uint32_t element, std::string_view name, AttrHint& hint, Variant& out) {
  TQSElement* e = Resolve(element);
  return e && e->GetAttrHinted(name, hint, out);
}

bool InterpreterPool::SetAttrHinted(uint32_t element, std::string_view name, AttrHint& hint,
                                    const Variant& value) {
  TQSElement* e = Resolve(element);
  return e && e->SetAttrHinted(name, hint, value);
}

std::string InterpreterPool::Translate(std::string_view key) {
  // Empty when no tree is attached or the tree has no translate function.
  if (!root_ || !root_->Tree()->translate) return {};
  return root_->Tree()->translate(key);
}

std::string InterpreterPool::ElementContext() {
  TQSElement* e = Resolve(state_.self);
  if (!e) return {};
  return e->Id() + " <" + std::string(e->Class().name) + ">";
}

std::string InterpreterPool::ElementPath() {
  TQSElement* e = Resolve(state_.self);
  if (!e) return {};
  // The root is QSDB in every path; an element without an Id shows its key.
  std::string path;
  // Walks from SELF up to the root and prepends each part: a root, a child with Id Room and an
  // unnamed child with key 7 give QSDB.Room.#7 followed by the class name in angle brackets.
  for (const TQSElement* p = e; p; p = p->Parent()) {
    std::string part = !p->Parent() ? "QSDB" : !p->Id().empty() ? p->Id() : "#" + std::to_string(p->Key());
    path = path.empty() ? part : part + "." + path;
  }
  return path + " <" + std::string(e->Class().name) + ">";
}

}  // namespace qs
