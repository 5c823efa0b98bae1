/*
 * Turns the player's arguments into PlayerOptions in two passes. CLI11 first fills fields and raw
 * strings. The code then checks the text-valued options (tick count, seed, TICK:FILE pairs), plus
 * ticks against --ticks, and reads and parses the scripted input. The first problem found stops
 * further checks and is printed with the usage line. Help or version ends with Done, errors end
 * with BadArguments, and only a fully valid line sets the log level and returns Run.
 */
#include "shell/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>


namespace qs::shell {
namespace {

// Only the tested text is lowered, and only for A–Z, so suffixes must be given in lowercase:
// "SHOT.PNG" matches ".png".
bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char a = s[s.size() - suffix.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (a != suffix[i]) return false;
  }
  return true;
}

// "TICK:FILE" with TICK >= 0 and FILE ending in one of the extensions.
bool ParseTickFile(const std::string& text, std::initializer_list<std::string_view> extensions, TickFile& out,
                   std::string& error) {
  size_t colon = text.find(':');
  // Refuses a missing colon, an empty tick (":a.png") and an empty file ("5:"). Only the first
  // colon splits, so "5:C:\a.png" gives the file "C:\a.png".
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    error = "\"" + text + "\" is not TICK:FILE";
    return false;
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + colon, out.tick);
  // The whole tick part must be consumed, so "5x:a.png" fails, and "-1:a.png" fails the sign
  // check.
  if (ec != std::errc() || end != text.data() + colon || out.tick < 0) {
    error = "\"" + text.substr(0, colon) + "\" is not a tick number";
    return false;
  }
  out.file = text.substr(colon + 1);
  for (auto ext : extensions)
    if (EndsWithNoCase(out.file, ext)) return true;
  error = "\"" + out.file + "\" must end in";
  for (auto ext : extensions) error += " " + std::string(ext);
  return false;
}

// A whole number in int64 range, or a plain message naming the option.
bool ParseWhole(const std::string& option, const std::string& text, int64_t& out, std::string& error) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Partial parses ("12a"), values out of int64 range and empty text all fail with the same
  // message.
  if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return true;
  error = option + ": \"" + text + "\" is not a whole number";
  return false;
}

}  // namespace

ParseResult ParsePlayerCommandLine(std::vector<std::string> args, PlayerOptions& o, std::ostream& out,
                                   std::ostream& err, std::istream& in) {
  // The legacy first argument keeps the game windowed.
  if (!args.empty()) {
    std::string first = args[0];
    // The first argument is upper-cased in ASCII, so "/testmode" matches too. It is removed before
    // CLI11 sees the arguments.
    for (char& c : first) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (first == "/TESTMODE") {
      o.windowed = true;
      args.erase(args.begin());
    }
  }

  CLI::App app{"qsplay: plays a game (a game folder or its .qsf description)", "qsplay"};
  std::vector<std::string> screenshots, dumps;
  std::string level = "warn";
  std::string ticks, seed;
  app.add_option("GAME", o.game, "game folder or .qsf file (default: the current folder)");
  auto* windowed = app.add_flag("--windowed", o.windowed, "play in a window (\"/TESTMODE\" as first argument too)");
  app.add_flag("--fullscreen", o.fullscreen, "play full screen")->excludes(windowed);
  app.add_flag("--headless", o.headless, "no window and no sound device; virtual time, as fast as possible");
  // --ticks and --seed are taken as text so that range and sign can be checked here with custom
  // messages.
  app.add_option("--ticks", ticks, "stop after N process ticks")->type_name("N");
  app.add_flag("--skip-intro", o.skip_intro, "skip the splash and logo stages");
  app.add_option("--input", o.input, "scripted input, one \"TICK VERB ARGS\" event per line (- for standard input)")
      ->type_name("FILE");
  // Each occurrence takes exactly one value, so more screenshots need the option repeated.
  app.add_option("--screenshot", screenshots, "TICK:FILE.png, the frame after that tick (repeatable)")
      ->allow_extra_args(false);
  app.add_option("--dump", dumps, "TICK:FILE.json or .yaml, the element tree after that tick (repeatable)")
      ->allow_extra_args(false);
  app.add_option("--seed", seed, "seed of the random generator (any whole number)")->type_name("N");
  app.add_option("--data-dir", o.data_dir, "folder for saved state and settings");
  app.add_option("--log-level", level, "error, warn (default), info or debug")
      ->check(CLI::IsMember({"error", "warn", "info", "debug"}));
  app.set_version_flag("--version", std::string("qsplay ") + kPlayerVersion);

  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::Success& e) {  // --help, --version
    app.exit(e, out, err);
    return ParseResult::Done;
  } catch (const CLI::ParseError& e) {
    err << "qsplay: " << e.what() << "\nusage: qsplay [OPTIONS] [GAME]  (--help for the options)\n";
    return ParseResult::BadArguments;
  }

  std::string error;
  // /TESTMODE sets windowed before CLI11 runs, so excludes cannot catch it together with
  // --fullscreen.
  if (o.windowed && o.fullscreen) error = "--fullscreen contradicts /TESTMODE";
  if (error.empty() && !ticks.empty()) {
    int64_t n = 0;
    if (ParseWhole("--ticks", ticks, n, error)) {
      // ParseWhole accepts negative numbers, so the sign is checked here.
      if (n < 0) error = "--ticks: " + ticks + " is below 0";
      else o.ticks = n;
    }
  }
  if (error.empty() && !seed.empty()) {
    // A seed is 32 bits; negative numbers wrap, so -1 is a seed like any other.
    int64_t n = 0;
    // For example, -1 becomes 4294967295 and 4294967296 becomes 0.
    if (ParseWhole("--seed", seed, n, error)) o.seed = static_cast<uint32_t>(static_cast<uint64_t>(n));
  }
  // Each loop stops at its first bad entry, and earlier errors take precedence.
  for (const auto& s : screenshots) {
    if (!error.empty()) break;
    TickFile tf;
    if (!ParseTickFile(s, {".png"}, tf, error)) break;
    o.screenshots.push_back(tf);
  }
  for (const auto& d : dumps) {
    if (!error.empty()) break;
    TickFile tf;
    if (!ParseTickFile(d, {".json", ".yaml", ".yml"}, tf, error)) break;
    o.dumps.push_back(tf);
  }
  // Checked only when --ticks was given; a tick equal to it is allowed.
  for (const auto& tf : o.screenshots)
    if (error.empty() && o.ticks && tf.tick > *o.ticks)
      error = "screenshot at tick " + std::to_string(tf.tick) + " comes after --ticks " + std::to_string(*o.ticks);
  for (const auto& tf : o.dumps)
    if (error.empty() && o.ticks && tf.tick > *o.ticks)
      error = "dump at tick " + std::to_string(tf.tick) + " comes after --ticks " + std::to_string(*o.ticks);
  if (error.empty() && !o.input.empty()) {
    std::optional<std::string> text;
    // The player's own input may come from a pipe as well as from a file.
    std::ifstream file;
    if (o.input != "-") file.open(o.input, std::ios::binary);
    std::istream& source = o.input == "-" ? in : file;
    // A folder counts as unreadable even if the stream opened.
    if (o.input == "-" || (file.is_open() && !std::filesystem::is_directory(o.input)))
      text = std::string(std::istreambuf_iterator<char>(source), {});
    // A read failure during the copy drops the text, so it is reported as "cannot read".
    if (text && source.bad()) text.reset();
    if (!text) {
      error = "--input: cannot read " + o.input;
    } else {
      std::vector<std::string> problems;
      o.input_events = ParseInputScript(*text, o.input == "-" ? "<stdin>" : o.input, problems);
      if (!problems.empty()) {
        // Every problem but the last is printed here; the last becomes the error shown with the
        // usage line.
        for (size_t i = 0; i + 1 < problems.size(); ++i) err << "qsplay: " << problems[i] << "\n";
        error = problems.back();
      }
    }
  }
  if (!error.empty()) {
    err << "qsplay: " << error << "\nusage: qsplay [OPTIONS] [GAME]  (--help for the options)\n";
    return ParseResult::BadArguments;
  }
  // IsMember already restricted the level, so this only maps the text to a level.
  log::ParseLevel(level, o.log_level);
  return ParseResult::Run;
}

}  // namespace qs::shell
