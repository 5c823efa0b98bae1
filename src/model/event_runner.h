// How elements reach the script interpreter: event texts are prepared when
// they are set and run by the event passes. The engine that owns the
// interpreter pool implements this; without one, scripts are kept as raw
// text and never run.
#pragma once

#include <string>
#include <string_view>

namespace qs {

class TQSElement;
class TVarList;

class EventRunner {
 public:
  virtual ~EventRunner() = default;
  // The text the interpreter will execute for a raw script.
  virtual std::string Prepare(std::string_view raw) = 0;
  // Runs prepared text with SELF = e under the given procedure name (empty:
  // the previous name stays); when target is given it receives the script's
  // variables that it lacks.
  virtual void Run(TQSElement& e, std::string_view prepared, std::string_view procedure, TVarList* target) = 0;
};

}  // namespace qs
