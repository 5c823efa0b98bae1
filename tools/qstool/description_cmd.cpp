// qstool dump / build: a game description as YAML or JSON and back. A dump
// is checked to rebuild the file byte for byte before it is written.
#include <bit>
#include <cstdio>
#include <iostream>

#include "model/description_codec.h"
#include "platform/game_fs.h"
#include "qstool/commands.h"
#include "qstool/description_form.h"

namespace qs::tool {
namespace {

struct DumpOptions {
  std::string input;
  std::string format;
  std::string output;
  bool minimal = false;
};

bool IsDefault(const PropDef& p, const codec::Value& v) {
  switch (p.kind) {
    case PropKind::Real: return std::bit_cast<uint64_t>(v.r) == std::bit_cast<uint64_t>(p.def.r);
    case PropKind::Text: return v.s == p.def.s;
    default: return static_cast<uint32_t>(v.i) == static_cast<uint32_t>(p.def.i);
  }
}

bool IsColour(PropId id) {
  return id == PropId::hxColor || id == PropId::hxColor1 || id == PropId::hxColor2 || id == PropId::hxShadColor;
}

// The form an author writes: values equal to the class defaults left out,
// colours in hexadecimal. The last value stays, since the build counts the
// values up to the last one given; records that carry an explicit count
// (damaged or unusual files) keep all of theirs.
void MakeMinimal(nlohmann::ordered_json& j, const codec::Record& r) {
  if (r.schema && j.contains("properties") && !j.contains("count")) {
    auto& props = j["properties"];
    for (size_t k = 0; k < r.values.size(); ++k) {
      const PropDef& p = r.schema->props[k];
      const std::string name(p.name);
      if (k + 1 < r.values.size() && IsDefault(p, r.values[k])) {
        props.erase(name);
      } else if (IsColour(p.id)) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%06X", static_cast<uint32_t>(r.values[k].i));
        props[name] = hex;
      }
    }
  }
  // The build takes the marker from the variables when it is not given.
  if (j.contains("marker") && j["marker"].is_boolean() && j["marker"].get<bool>() == j.contains("variables"))
    j.erase("marker");
  if (j.contains("children"))
    for (size_t c = 0; c < r.children.size() && c < j["children"].size(); ++c) MakeMinimal(j["children"][c], r.children[c]);
}

struct BuildOptions {
  std::string input;
  std::string output;
};

// Writes to the file, or to stdout when none is given.
bool Emit(const std::string& output, const std::string& text) {
  if (output.empty() || output == "-") {
    std::cout << text;
    return static_cast<bool>(std::cout.flush());
  }
  return fs::WriteFileAtomic(output, text);
}

int RunDump(const DumpOptions& o) {
  auto bytes = fs::ReadWholeFile(o.input);
  if (!bytes) {
    std::cerr << "qstool dump: cannot read " << o.input << "\n";
    return 1;
  }
  codec::Record record = codec::Read(*bytes);
  nlohmann::ordered_json tree = RecordToJson(record);
  if (o.minimal) MakeMinimal(tree, record);
  std::string format = o.format;
  if (format.empty()) format = o.output.ends_with(".json") ? "json" : "yaml";
  std::string text = format == "json" ? tree.dump(2) + "\n" : ToYaml(tree);
  try {
    if (codec::Write(RecordFromYaml(YAML::Load(text))) != *bytes) throw FormError("rebuilt bytes differ");
  } catch (const std::exception& e) {
    std::cerr << "qstool dump: the dump of " << o.input << " would not rebuild it exactly (" << e.what() << ")\n";
    return 1;
  }
  if (!Emit(o.output, text)) {
    std::cerr << "qstool dump: cannot write " << o.output << "\n";
    return 1;
  }
  return 0;
}

int RunBuild(const BuildOptions& o) {
  std::string bytes;
  try {
    bytes = codec::Write(RecordFromYaml(YAML::LoadFile(o.input)));
  } catch (const YAML::Exception& e) {
    std::cerr << "qstool build: " << o.input << ": " << e.what() << "\n";
    return 1;
  } catch (const FormError& e) {
    std::cerr << "qstool build: " << o.input << ": " << e.what() << "\n";
    return 1;
  }
  if (!fs::WriteFileAtomic(o.output, bytes)) {
    std::cerr << "qstool build: cannot write " << o.output << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

void AddDescriptionCommands(CLI::App& app, int& status) {
  auto dump = std::make_shared<DumpOptions>();
  CLI::App* d = app.add_subcommand("dump", "Write a game description as YAML or JSON");
  d->add_option("GAME", dump->input, "game description (.qsf)")->required()->check(CLI::ExistingFile);
  d->add_option("--format", dump->format, "yaml (default) or json; -o FILE.json implies json")
      ->check(CLI::IsMember({"yaml", "json"}));
  d->add_option("-o,--output", dump->output, "output file (default: standard output)");
  d->add_flag("--minimal", dump->minimal, "leave out values equal to the class defaults; colours in hexadecimal");
  d->callback([dump, &status] { status = RunDump(*dump); });

  auto build = std::make_shared<BuildOptions>();
  CLI::App* b = app.add_subcommand("build", "Build a game description from its YAML (or JSON) form");
  b->add_option("PROJECT", build->input, "readable description (.yaml or .json)")->required()->check(CLI::ExistingFile);
  b->add_option("-o,--output", build->output, "game description to write (.qsf)")->required();
  b->callback([build, &status] { status = RunBuild(*build); });
}

}  // namespace qs::tool
