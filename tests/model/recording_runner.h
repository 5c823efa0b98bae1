// An event runner for tests: prepares by tagging the text and records every
// run as "procedure:Id:prepared-text"; a run may leave a variable behind.
#pragma once

#include <string>
#include <vector>

#include "model/element.h"
#include "model/event_runner.h"
#include "model/element_tree.h"

namespace qs::test {

class RecordingRunner : public EventRunner {
 public:
  std::string Prepare(std::string_view raw) override { return "<" + std::string(raw) + ">"; }
  void Run(TQSElement& e, std::string_view prepared, std::string_view procedure, TVarList* target) override {
    if (prepared.empty()) return;
    runs.push_back(std::string(procedure) + ":" + e.Id() + ":" + std::string(prepared));
    if (target) target->AddIfAbsent({"RAN", Variant::Integer(1)});
  }
  std::vector<std::string> runs;
};

inline void Attach(TQSElement& root, EventRunner& runner) { root.Tree()->events = &runner; }

}  // namespace qs::test
