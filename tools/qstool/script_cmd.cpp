// qstool script: runs script text in a fresh interpreter that has every
// general native, and prints the outcome (as text or one JSON object). With
// no script it reads statements line by line; variables persist between lines.
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/cp1251.h"
#include "platform/game_fs.h"
#include "qstool/commands.h"
#include "script/interpreter.h"
#include "script/natives.h"

namespace qs::tool {
namespace {

struct ScriptOptions {
  std::string text;
  std::string file;
  bool json = false;
};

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

std::string ValueText(const Variant& v) {
  return v.IsString() ? "'" + Cp1251ToUtf8(v.raw_string()) + "'" : v.ToString();
}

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

void Setup(TQSInterpreter& in, const std::filesystem::path& base) {
  RegisterGeneralNatives(in);
  RegisterRandomNative(in);
  in.Context().baseFolder = base;
}

// Each line runs on its own; the variables it added or changed are shown.
int Interactive(TQSInterpreter& in) {
  std::string line;
  while (std::cout << "> " << std::flush, std::getline(std::cin, line)) {
    std::string source;
    Utf8ToCp1251(line, source);
    TVarList before = in.Vars();
    bool ok = in.ExecuteText(source);
    for (const TVarItem& item : in.Vars()) {
      const Variant* old = before.Find(item.Name);
      if (!old || !old->SameAs(item.Value)) PrintVar(item);
    }
    if (!ok) PrintError(in);
  }
  std::cout << "\n";
  return 0;
}

int RunScript(const ScriptOptions& o) {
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
    source = std::move(*bytes);  // script files are code page 1251 already
    base = std::filesystem::absolute(o.file).parent_path();
  } else if (!o.text.empty()) {
    Utf8ToCp1251(o.text, source);
  } else {
    Setup(in, base);
    return Interactive(in);
  }
  Setup(in, base);
  bool ok = in.ExecuteText(source);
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
