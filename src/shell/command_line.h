// The player's command line: qsplay [OPTIONS] [GAME].
#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "shell/input_script.h"

namespace qs::shell {

inline constexpr const char* kPlayerVersion = "0.1.0";

// "TICK:FILE" of --screenshot and --dump.
struct TickFile {
  int64_t tick = 0;
  std::string file;
};

struct PlayerOptions {
  std::string game;  // folder or description; empty: the current folder
  bool windowed = false;    // --windowed, or "/TESTMODE" as the first argument
  bool fullscreen = false;
  bool headless = false;
  bool skip_intro = false;
  std::optional<int64_t> ticks;
  std::string input;                     // file name; "-" is standard input
  std::vector<InputEvent> input_events;  // its events, read while parsing
  std::vector<TickFile> screenshots;
  std::vector<TickFile> dumps;
  std::optional<uint32_t> seed;
  std::string data_dir;
  log::Level log_level = log::Level::Warn;
};

enum class ParseResult { Run, Done, BadArguments };

// Parses and checks args (without the program name). Help and version are
// written to out (Done); a bad argument writes its reason and a usage line to
// err (BadArguments, exit status 2). Everything that can be checked before a
// run is: the input file is read (from in for "-") and parsed, and screenshot
// and dump ticks must lie within --ticks.
ParseResult ParsePlayerCommandLine(std::vector<std::string> args, PlayerOptions& options, std::ostream& out,
                                   std::ostream& err, std::istream& in = std::cin);

}  // namespace qs::shell
