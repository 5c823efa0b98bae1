#include "shell/input_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/log.h"

namespace qs::shell {
namespace {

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

// The event of one line (comment removed, not blank); false when unreadable.
bool ParseLine(const std::string& line, InputEvent& ev) {
  std::istringstream in(line);
  std::string tick, verb;
  if (!(in >> tick >> verb) || !ToInt(tick, ev.tick) || ev.tick < 0) return false;
  std::vector<std::string> args;
  if (verb == "text") {
    // The rest of the line after one blank, kept as typed.
    std::string rest;
    std::getline(in, rest);
    ev.verb = InputVerb::Text;
    ev.text = rest.empty() ? rest : rest.substr(1);
    return !ev.text.empty();
  }
  for (std::string a; in >> a;) args.push_back(a);
  auto xy = [&](size_t min, size_t max) {
    return args.size() >= min && args.size() <= max && ToInt(args[0], ev.x) && ToInt(args[1], ev.y);
  };
  if (verb == "move" || verb == "up" || verb == "click") {
    ev.verb = verb == "move" ? InputVerb::Move : verb == "up" ? InputVerb::Up : InputVerb::Click;
    return xy(2, 2);
  }
  if (verb == "down") {
    ev.verb = InputVerb::Down;
    if (!xy(2, 3)) return false;
    if (args.size() == 3) {
      if (args[2] != "left" && args[2] != "right") return false;
      ev.right = args[2] == "right";
    }
    return true;
  }
  if (verb == "key") {
    ev.verb = InputVerb::Key;
    if (args.empty() || args.size() > 2 || !ToInt(args[0], ev.code)) return false;
    if (args.size() == 2 && args[1] != "alt") return false;
    ev.alt = args.size() == 2;
    return ev.code >= 0 && ev.code <= 255;
  }
  if (verb == "char") {
    ev.verb = InputVerb::Char;
    return args.size() == 1 && ToInt(args[0], ev.code) && ev.code >= 0 && ev.code <= 0xFFFF;
  }
  if (verb == "activate") {
    ev.verb = InputVerb::Activate;
    return args.size() == 1 && (args[0] == "0" || args[0] == "1") && ToInt(args[0], ev.code);
  }
  return false;
}

}  // namespace

std::vector<InputEvent> ParseInputScript(std::string_view text) {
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
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    InputEvent ev;
    ev.line = number;
    if (!ParseLine(line, ev)) {
      log::Warn("input line ", number, " is not \"TICK VERB ARGS\": ", line);
      continue;
    }
    events.push_back(std::move(ev));
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.tick < b.tick; });
  return events;
}

}  // namespace qs::shell
