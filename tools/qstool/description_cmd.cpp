// qstool dump / build: a game description as YAML or JSON and back. A dump
// is checked to rebuild the file byte for byte before it is written.
#include <iostream>

#include "model/description_codec.h"
#include "platform/game_fs.h"
#include "qstool/commands.h"
#include "qstool/description_form.h"
#include "qstool/yaml_writer.h"

namespace qs::tool {
namespace {

struct DumpOptions {
  std::string input;
  std::string format;
  std::string output;
};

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
  d->callback([dump, &status] { status = RunDump(*dump); });

  auto build = std::make_shared<BuildOptions>();
  CLI::App* b = app.add_subcommand("build", "Build a game description from its YAML (or JSON) form");
  b->add_option("PROJECT", build->input, "readable description (.yaml or .json)")->required()->check(CLI::ExistingFile);
  b->add_option("-o,--output", build->output, "game description to write (.qsf)")->required();
  b->callback([build, &status] { status = RunBuild(*build); });
}

}  // namespace qs::tool
