// Scripted input for headless runs: one event per line, "TICK VERB ARGS",
// applied just before that tick is processed. "#" starts a comment.
//   move X Y | down X Y [left|right] | up X Y | click X Y | key KEY [alt]
//   char CODE | text UTF8-TEXT | activate 0|1
// KEY is a virtual-key code (Enter 13, Escape 27) or a key name (Escape,
// Enter, Space, Left, F1, A ...).
#pragma once

#include <cstdint>
#include <optional>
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

// The virtual-key code of a key name (any letter case) or of a number 0..255.
std::optional<int> KeyCodeFromName(std::string_view name);

// Parses the whole script into events in tick order (stable). Every line
// that cannot be read adds "FILE:LINE: reason" to errors; the run should not
// start then, since the rest of the script would act on the wrong screens.
std::vector<InputEvent> ParseInputScript(std::string_view text, std::string_view fileName,
                                         std::vector<std::string>& errors);

}  // namespace qs::shell
