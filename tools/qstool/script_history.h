// The history of the `qstool script` prompt, kept between runs in
// "$XDG_STATE_HOME/Larkspire/script_history" (~/.local/state when the
// variable is unset): the folder and file private to the user, the file
// holding the last kMaxLines lines.
#pragma once

#include <filesystem>
#include <string>

namespace qs::tool {

// Empty when neither an absolute XDG_STATE_HOME nor HOME is known.
std::filesystem::path ScriptHistoryFile();

class ScriptHistory {
 public:
  static constexpr int kMaxLines = 1000;

  // Loads the earlier runs' lines into the line editor. Without a usable
  // place the prompt keeps its history for this run only (said once).
  ScriptHistory();
  // Adds a line and saves the history at once, so a killed prompt loses
  // nothing.
  void Add(const std::string& line);

 private:
  bool PrepareFile();

  std::filesystem::path file_;
};

}  // namespace qs::tool
