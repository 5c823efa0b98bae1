/*
 * Keeps one process-wide level and writes each message that passes it to stderr as a single line,
 * prefixed with the level's name. A level passes when its number is at most the set level's: with
 * Warn, errors and warnings pass.
 */
#include "platform/log.h"

#include <cstdio>
#include <string>

namespace qs::log {

namespace {
Level g_level = Level::Warn;  // process-wide switch set once from the command line
const char* const kNames[] = {"error", "warn", "info", "debug"};
}  // namespace

void SetLevel(Level level) { g_level = level; }
Level GetLevel() { return g_level; }
bool Enabled(Level level) { return static_cast<int>(level) <= static_cast<int>(g_level); }

bool ParseLevel(std::string_view text, Level& out) {
  for (int i = 0; i < 4; ++i)
    if (text == kNames[i]) {
      // kNames follows the enum's numbering, so the index found is the level.
      out = static_cast<Level>(i);
      return true;
    }
  return false;
}

void Write(Level level, std::string_view message) {
  std::string line;
  line.reserve(message.size() + 10);
  line += kNames[static_cast<int>(level)];
  line += ": ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace qs::log
