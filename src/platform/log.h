// Diagnostics on stderr, one line per event, filtered by level. The game's
// own error log is a different thing (a file in the game folder).
#pragma once

#include <sstream>
#include <string_view>

namespace qs::log {

enum class Level { Error = 0, Warn = 1, Info = 2, Debug = 3 };

void SetLevel(Level level);
Level GetLevel();
// Parses "error", "warn", "info", "debug"; false for anything else.
bool ParseLevel(std::string_view text, Level& out);
bool Enabled(Level level);
void Write(Level level, std::string_view message);

namespace detail {
template <typename... Args>
void Emit(Level level, const Args&... args) {
  if (!Enabled(level)) return;
  std::ostringstream s;
  (s << ... << args);
  Write(level, s.str());
}
}  // namespace detail

template <typename... Args>
void Error(const Args&... args) { detail::Emit(Level::Error, args...); }
template <typename... Args>
void Warn(const Args&... args) { detail::Emit(Level::Warn, args...); }
template <typename... Args>
void Info(const Args&... args) { detail::Emit(Level::Info, args...); }
template <typename... Args>
void Debug(const Args&... args) { detail::Emit(Level::Debug, args...); }

}  // namespace qs::log
