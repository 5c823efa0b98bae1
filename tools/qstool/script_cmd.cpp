// qstool script: runs script text in a fresh interpreter that has every
// general native, and prints the outcome (as text or one JSON object). With
// no script it is a prompt: statements line by line, variables persisting
// between lines, with line editing and a history kept between runs at a
// terminal.
#include <editline/readline.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "qstool/commands.h"
#include "qstool/script_history.h"
#include "script/interpreter.h"
#include "script/natives.h"

namespace qs::tool {
namespace {

// -e text and a file are exclusive, which RunScript checks. With neither, the prompt runs.
struct ScriptOptions {
  std::string text;
  std::string file;
  bool json = false;
};

// Maps a Variant to a JSON value. Non-finite floats and dates (NaN, infinity) become null because
// JSON has no such numbers. A reference becomes its handle, and every kind not listed becomes its
// raw integer.
nlohmann::ordered_json ValueJson(const Variant& v) {
  switch (v.kind()) {
    case VKind::Empty: return nullptr;
    case VKind::Boolean: return v.ToBool();
    case VKind::String: return Cp1251ToUtf8(v.raw_string());
    case VKind::Float:
    case VKind::Date:
      if (!std::isfinite(v.raw_float())) return nullptr;
      return v.raw_float();
    case VKind::Reference: return v.handle();
    default: return v.raw_int();
  }
}

// Strings are quoted so that '42' cannot be mistaken for the number 42.
std::string ValueText(const Variant& v) {
  return v.IsString() ? "'" + Cp1251ToUtf8(v.raw_string()) + "'" : v.ToString();
}

// The object is {"ok", "error", "vars"} in that key order. error is null on success, otherwise
// {code, message, statement}. Each variable is {name, kind, value}, with text converted from code
// page 1251 to UTF-8.
nlohmann::ordered_json OutcomeJson(const TQSInterpreter& in, bool ok) {
  nlohmann::ordered_json out;
  out["ok"] = ok;
  if (ok) {
    out["error"] = nullptr;
  } else {
    out["error"] = {{"code", in.ErrorCode()},
                    {"message", Cp1251ToUtf8(in.ErrorMessage())},
                    {"statement", Cp1251ToUtf8(in.ErrorStatement())}};
  }
  nlohmann::ordered_json vars = nlohmann::ordered_json::array();
  for (const TVarItem& item : in.Vars())
    vars.push_back({{"name", Cp1251ToUtf8(item.Name)},
                    {"kind", KindName(item.Value.kind())},
                    {"value", ValueJson(item.Value)}});
  out["vars"] = vars;
  return out;
}

void PrintError(const TQSInterpreter& in) {
  std::cout << "error " << in.ErrorCode() << ": " << Cp1251ToUtf8(in.ErrorMessage()) << " (in "
            << Cp1251ToUtf8(in.ErrorStatement()) << ")\n";
}

void PrintVar(const TVarItem& item) {
  std::cout << Cp1251ToUtf8(item.Name) << " = " << ValueText(item.Value) << " (" << KindName(item.Value.kind())
            << ")\n";
}

// Every run gets the general natives and the random one. baseFolder is the script file's own
// folder for a file, and the current folder for -e text and the prompt.
void Setup(TQSInterpreter& in, const std::filesystem::path& base) {
  RegisterGeneralNatives(in);
  RegisterRandomNative(in);
  in.Context().baseFolder = base;
}

constexpr const char* kBanner =
    "qstool script: each line runs as a script; its variables stay for the next lines.\n"
    "Type :help for help, :quit (or end of input) to leave.\n";

constexpr const char* kHelp =
    "Type statements, e.g.  X := 6 * 7;  S := UpperCase('abc');  IF X > 40 THEN Y := 1;\n"
    "After each line the variables it created or changed are shown with their kinds,\n"
    "and the error of the line, if any. Every general native function is there.\n"
    "  :help   this text\n"
    "  :quit   leave (end of input does too)\n"
    "Arrow keys edit the line and walk the history when the input is a terminal;\n"
    "the history is kept between runs in $XDG_STATE_HOME/Larkspire/script_history.\n";

// One line of input: with line editing and history at a terminal, plainly
// from a pipe or file. False at the end of input.
bool ReadLine(ScriptHistory* history, std::string& line) {
  if (history) {
    // readline returns a malloc'd line, which is freed right after copying, or null at end of
    // input. Blank or all-space lines are not put in the history.
    char* got = readline("> ");
    if (!got) return false;
    line = got;
    std::free(got);
    if (line.find_first_not_of(" \t") != std::string::npos) history->Add(line);
    return true;
  }
  // The prompt is flushed so it appears before getline blocks.
  std::cout << "> " << std::flush;
  return static_cast<bool>(std::getline(std::cin, line));
}

// Each line runs on its own; the variables it added or changed are shown.
int Interactive(TQSInterpreter& in) {
  // History and line editing are used only when both input and output are terminals. Piped input
  // is read plainly, and the history file is not touched.
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  std::cout << kBanner;
  std::optional<ScriptHistory> history;
  if (terminal) history.emplace();
  std::string line;
  while (ReadLine(history ? &*history : nullptr, line)) {
    // Spaces and carriage returns are trimmed only to recognise the : commands. The script itself
    // runs the untrimmed line.
    std::string_view command = line;
    while (!command.empty() && (command.back() == ' ' || command.back() == '\r')) command.remove_suffix(1);
    while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
    if (command == ":quit" || command == ":q") return 0;
    if (command == ":help" || command == ":h") {
      std::cout << kHelp;
      continue;
    }
    if (command.starts_with(":")) {
      std::cout << "unknown command " << command << " (:help lists them)\n";
      continue;
    }
    std::string source;
    Utf8ToCp1251(line, source);
    // A snapshot is taken before the run. Afterwards, a variable is printed only if it is new or
    // its value is not SameAs the old one, so running "X := 42;" when X is already 42 prints
    // nothing.
    TVarList before = in.Vars();
    bool ok = in.ExecuteText(source);
    for (const TVarItem& item : in.Vars()) {
      const Variant* old = before.Find(item.Name);
      if (!old || !old->SameAs(item.Value)) PrintVar(item);
    }
    // The error comes after the variables the line did change.
    if (!ok) PrintError(in);
  }
  std::cout << "\n";
  return 0;
}

int RunScript(const ScriptOptions& o) {
  // Giving both is a usage error (2), not a run failure (1).
  if (!o.text.empty() && !o.file.empty()) {
    std::cerr << "qstool script: give either -e TEXT or FILE, not both\n";
    return 2;
  }
  TQSInterpreter in;
  std::string source;
  std::filesystem::path base = std::filesystem::current_path();
  if (!o.file.empty()) {
    std::optional<std::string> bytes = fs::ReadWholeFile(o.file);
    if (!bytes) {
      std::cerr << "qstool script: cannot read " << o.file << "\n";
      return 1;
    }
    // The script's own folder becomes the base, so the script runs relative to where it lies, not
    // where qstool was started.
    source = std::move(*bytes);  // script files are code page 1251 already
    base = std::filesystem::absolute(o.file).parent_path();
  } else if (!o.text.empty()) {
    Utf8ToCp1251(o.text, source);
  } else {
    Setup(in, base);
    // The prompt returns 0 even when lines failed; only a one-shot run reports failure.
    return Interactive(in);
  }
  Setup(in, base);
  bool ok = in.ExecuteText(source);
  // With --json, the variables and error go out as one object instead of lines. The exit code is
  // the same either way.
  if (o.json) {
    std::cout << OutcomeJson(in, ok).dump() << "\n";
  } else {
    for (const TVarItem& item : in.Vars()) PrintVar(item);
    if (!ok) PrintError(in);
  }
  return ok ? 0 : 1;
}

}  // namespace

void AddScriptCommand(CLI::App& app, int& status) {
  auto opts = std::make_shared<ScriptOptions>();
  CLI::App* cmd = app.add_subcommand("script", "Run a script and print its outcome (no script: interactive prompt)");
  cmd->add_option("-e", opts->text, "script text");
  cmd->add_option("file", opts->file, "script file (code page 1251)");
  cmd->add_flag("--json", opts->json, "print one JSON object");
  cmd->callback([opts, &status] { status = RunScript(*opts); });
}

}  // namespace qs::tool
