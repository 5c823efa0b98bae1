// Scripted input for headless runs: one event per line, "TICK VERB ARGS",
// applied just before that tick is processed. "#" starts a comment.
//   move X Y | down X Y [left|right] | up X Y | click X Y | key CODE [alt]
//   char CODE | text UTF8-TEXT | activate 0|1
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qs::shell {

enum class InputVerb { Move, Down, Up, Click, Key, Char, Text, Activate };

struct InputEvent {
  int64_t tick = 0;
  InputVerb verb = InputVerb::Move;
  int x = 0;
  int y = 0;
  bool right = false;  // down: the right button
  int code = 0;        // key code, character code, activate flag
  bool alt = false;
  std::string text;    // UTF-8
  int line = 0;
};

// Parses the whole script. Lines that cannot be read are skipped with a
// warning naming the line; the rest are kept in tick order (stable).
std::vector<InputEvent> ParseInputScript(std::string_view text);

}  // namespace qs::shell
