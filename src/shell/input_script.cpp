/*
 * Turns an input script into InputEvents sorted by tick. ParseInputScript reads line by line,
 * strips a trailing CR and any comment, and skips blank lines. It hands each remaining line to
 * ParseLine, which fills the event from the tick, the verb and its arguments, or returns the
 * reason it cannot. Lines that fail become "FILE:LINE: reason" errors and are left out.
 * KeyCodeFromName serves the key verb.
 */
#include "shell/input_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <utility>

namespace qs::shell {
namespace {

// Succeeds only when the whole string is one number: "12x" and an empty string both fail.
bool ToInt(const std::string& s, int64_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ToInt(const std::string& s, int& out) {
  int64_t v = 0;
  if (!ToInt(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Lowers ASCII letters only; other bytes, such as those of UTF-8, pass unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return out;
}

// Names of the keys games test for; letters, digits and F-keys are ranges.
constexpr std::pair<const char*, int> kKeyNames[] = {
    {"backspace", 8}, {"tab", 9},        {"enter", 13},   {"return", 13}, {"shift", 16},
    {"ctrl", 17},     {"control", 17},   {"alt", 18},     {"pause", 19},  {"capslock", 20},
    {"escape", 27},   {"esc", 27},       {"space", 32},   {"pageup", 33}, {"pagedown", 34},
    {"end", 35},      {"home", 36},      {"left", 37},    {"up", 38},     {"right", 39},
    {"down", 40},     {"insert", 45},    {"delete", 46},
};

// The reason a line (comment removed, not blank) cannot be read, or empty.
std::string ParseLine(const std::string& line, InputEvent& ev) {
  std::istringstream in(line);
  std::string tick, verb;
  in >> tick >> verb;
  // The tick must be a number of 0 or more, so "-1" and "x" are both rejected.
  if (!ToInt(tick, ev.tick) || ev.tick < 0) return "\"" + tick + "\" is not a tick number (0 or more)";
  if (verb.empty()) return "a verb is missing after the tick";
  std::vector<std::string> args;
  if (verb == "text") {
    // The rest of the line after one blank, kept as typed.
    std::string rest;
    std::getline(in, rest);
    ev.verb = InputVerb::Text;
    ev.text = rest.empty() ? rest : rest.substr(1);
    return ev.text.empty() ? "text needs the text to type" : "";
  }
  for (std::string a; in >> a;) args.push_back(a);
  // Checks the argument count before reading args[0] and args[1]; every caller passes a min of 2,
  // so both exist.
  auto xy = [&](size_t min, size_t max) -> std::string {
    if (args.size() < min || args.size() > max || !ToInt(args[0], ev.x) || !ToInt(args[1], ev.y))
      return verb + " needs X Y" + (max > 2 ? " [left|right]" : "");
    return "";
  };
  if (verb == "move" || verb == "up" || verb == "click") {
    ev.verb = verb == "move" ? InputVerb::Move : verb == "up" ? InputVerb::Up : InputVerb::Click;
    return xy(2, 2);
  }
  if (verb == "down") {
    ev.verb = InputVerb::Down;
    std::string e = xy(2, 3);
    if (!e.empty()) return e;
    if (args.size() == 3) {
      if (args[2] != "left" && args[2] != "right") return "the button is left or right, not \"" + args[2] + "\"";
      ev.right = args[2] == "right";
    }
    return "";
  }
  if (verb == "key") {
    ev.verb = InputVerb::Key;
    if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "alt")) return "key needs KEY [alt]";
    auto code = KeyCodeFromName(args[0]);
    if (!code) return "\"" + args[0] + "\" is neither a key code 0-255 nor a key name";
    ev.code = *code;
    ev.alt = args.size() == 2;
    return "";
  }
  if (verb == "char") {
    ev.verb = InputVerb::Char;
    if (args.size() != 1 || !ToInt(args[0], ev.code) || ev.code < 0 || ev.code > 0xFFFF)
      return "char needs a character code 0-65535";
    return "";
  }
  if (verb == "activate") {
    ev.verb = InputVerb::Activate;
    if (args.size() != 1 || (args[0] != "0" && args[0] != "1")) return "activate needs 0 or 1";
    ev.code = args[0] == "1";
    return "";
  }
  return "unknown verb \"" + verb + "\" (move, down, up, click, key, char, text, activate)";
}

}  // namespace

// Numbers are tried first, so "1" is code 1, not a name. Then a single letter gives its capital's
// code ("a" is 65), F1 to F24 give 112 to 135, and the name table comes last. "f" alone is a
// letter (70), while "f0" and "f25" match nothing.
std::optional<int> KeyCodeFromName(std::string_view name) {
  int64_t n = 0;
  if (ToInt(std::string(name), n)) {
    if (n < 0 || n > 255) return std::nullopt;
    return static_cast<int>(n);
  }
  const std::string lower = Lower(name);
  if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') return lower[0] - 'a' + 'A';
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    int f = 0;
    if (ToInt(lower.substr(1), f) && f >= 1 && f <= 24) return 111 + f;
  }
  for (const auto& [key, code] : kKeyNames)
    if (lower == key) return code;
  return std::nullopt;
}

std::vector<InputEvent> ParseInputScript(std::string_view text, std::string_view fileName,
                                         std::vector<std::string>& errors) {
  std::vector<InputEvent> events;
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "#" starts a comment, except inside typed text after the verb.
    size_t hash = line.find('#');
    std::istringstream probe(line);
    std::string t, v;
    probe >> t >> v;
    if (v != "text" && hash != std::string::npos) line.erase(hash);
    // Blank lines are skipped but still counted, so error line numbers match the file.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    InputEvent ev;
    ev.line = number;
    std::string reason = ParseLine(line, ev);
    if (!reason.empty()) {
      errors.push_back(std::string(fileName) + ":" + std::to_string(number) + ": " + reason);
      continue;
    }
    events.push_back(std::move(ev));
  }
  // The sort is stable, so events of one tick keep their order from the file.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.tick < b.tick; });
  return events;
}

}  // namespace qs::shell
