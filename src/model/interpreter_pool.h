// The interpreter pool: one interpreter per nesting level of event runs, so a
// script that fires events (which run scripts) never disturbs its own
// interpreter. It prepares event texts, runs them with SELF and the previous
// element set, and answers the interpreters' questions about the element
// tree.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "model/engine_state.h"
#include "model/event_runner.h"
#include "script/interpreter.h"
#include "script/script_host.h"

namespace qs {

// Gives one interpreter a group of natives; groups register in the order
// given, so later groups (engine, game) append after the general ones.
using NativeRegistrar = void (*)(TQSInterpreter&);

class InterpreterPool final : public EventRunner, public ScriptHost {
 public:
  static constexpr int kSize = 15;

  // Every interpreter gets the registrars in order; by default the general
  // natives only.
  explicit InterpreterPool(EngineState& state);
  InterpreterPool(EngineState& state, std::span<const NativeRegistrar> natives);
  ~InterpreterPool() override;
  InterpreterPool(const InterpreterPool&) = delete;
  InterpreterPool& operator=(const InterpreterPool&) = delete;

  // Makes root's tree prepare and run its scripts here and read the engine
  // state; null detaches (the pool then sees no elements). A root that dies
  // before the pool is detached first.
  void Attach(TQSElement* root);

  EngineState& State() { return state_; }
  // The pool an interpreter's natives run under; null for an interpreter
  // outside any pool (the script runner).
  static InterpreterPool* Of(TQSInterpreter& in);
  // Number of event runs in progress plus one.
  int Depth() const { return depth_; }
  TQSInterpreter& Current() { return *pool_[static_cast<size_t>(depth_ - 1)]; }
  TQSInterpreter& At(int index) { return *pool_[static_cast<size_t>(index)]; }

  // --- EventRunner
  std::string Prepare(std::string_view raw) override;
  void Run(TQSElement& e, std::string_view prepared, std::string_view procedure, TVarList* target) override;
  // Runs prepared text with SELF = e under the current procedure name; the
  // variables of the run are added to target when it lacks them. At nesting
  // level 15 nothing runs.
  void RunEvent(TQSElement& e, std::string_view prepared, TVarList* target);

  // --- ScriptHost
  uint32_t CurrentElement() override { return state_.self; }
  uint32_t Root() override;
  uint32_t Parent(uint32_t element) override;
  bool Exists(uint32_t element) override { return Resolve(element) != nullptr; }
  bool GetAttr(uint32_t element, std::string_view name, Variant& out) override;
  bool SetAttr(uint32_t element, std::string_view name, const Variant& value) override;
  bool GetAttrHinted(uint32_t element, std::string_view name, AttrHint& hint, Variant& out) override;
  bool SetAttrHinted(uint32_t element, std::string_view name, AttrHint& hint, const Variant& value) override;
  std::string Translate(std::string_view key) override;
  std::string ElementContext() override;
  std::string ElementPath() override;

  TQSElement* Resolve(uint32_t handle) const;

 private:
  EngineState& state_;
  std::array<std::unique_ptr<TQSInterpreter>, kSize> pool_;
  int depth_ = 1;
  uint64_t mostSteps_ = 0;
  TQSElement* root_ = nullptr;
};

}  // namespace qs
