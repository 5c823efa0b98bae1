// qstool store list / extract / pack: the resource store of a game.
// Names in a store are code page 1251, upper case, `\` between folders;
// they are shown and given on the command line in UTF-8.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>

#include "media/store.h"
#include "media/store_writer.h"
#include "platform/cp1251.h"
#include "platform/text.h"
#include "platform/game_fs.h"
#include "qstool/commands.h"

namespace qs::tool {
namespace {

// One instance is shared by the list, extract and pack callbacks. Each subcommand fills and reads
// only its own fields.
struct StoreOptions {
  std::string store;
  std::string name;
  std::string folder;
  std::string output;
  bool all = false;
};

// Where an entry goes under DIR: its folders become folders. A name that is
// absolute or climbs out of DIR is refused, so a crafted store cannot write
// elsewhere.
std::optional<std::filesystem::path> EntryPath(const std::filesystem::path& dir, const std::string& utf8Name) {
  // For example, "SOUNDS\HIT.WAV" becomes DIR/SOUNDS/HIT.WAV. "..\X", "/X" and the empty name are
  // refused, and so is any name with a "." part.
  std::string relative = utf8Name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  std::filesystem::path p(relative);
  if (relative.empty() || p.is_absolute() || p.has_root_name()) return std::nullopt;
  for (const auto& part : p)
    if (part == ".." || part == ".") return std::nullopt;
  return dir / p;
}

int RunExtractAll(const TQSStore& store, const StoreOptions& o) {
  namespace sfs = std::filesystem;
  int status = 0;
  // Entries are read by index and the loop goes on past failures. Each skipped or unwritable entry
  // is reported, and status ends as 1 if any entry failed.
  for (size_t i = 0; i < store.Entries().size(); ++i) {
    const std::string shown = Cp1251ToUtf8(store.Entries()[i].name);
    auto target = EntryPath(o.output, shown);
    std::string data;
    std::error_code ec;
    if (!target) {
      std::cerr << "qstool store extract: entry " << shown << " names a place outside " << o.output << "; skipped\n";
      status = 1;
    } else if (!store.ReadEntryAt(static_cast<int>(i), data)) {
      std::cerr << "qstool store extract: entry " << shown << " cannot be read; skipped\n";
      status = 1;
    } else if (sfs::create_directories(target->parent_path(), ec), ec || !fs::WriteFileAtomic(*target, data)) {
      std::cerr << "qstool store extract: cannot write " << target->string() << "\n";
      status = 1;
    }
  }
  return status;
}

bool OpenOrComplain(TQSStore& store, const std::string& file, const char* verb) {
  if (store.OpenStore(file)) return true;
  std::cerr << "qstool store " << verb << ": cannot read the directory of " << file << "\n";
  return false;
}

int RunList(const StoreOptions& o) {
  TQSStore store;
  if (!OpenOrComplain(store, o.store, "list")) return 1;
  for (const TQSStoreEntry& e : store.Entries())
    std::cout << Cp1251ToUtf8(e.name) << "\t" << e.offset << "\t" << e.size << "\n";
  // A failed flush, such as a closed pipe, gives exit status 1.
  return std::cout.flush() ? 0 : 1;
}

int RunExtract(const StoreOptions& o) {
  // True both when NAME and --all are given together and when neither is given.
  if (o.all == !o.name.empty()) {
    std::cerr << "qstool store extract: give either NAME or --all\n";
    return 2;
  }
  if (o.all && o.output.empty()) {
    std::cerr << "qstool store extract: --all needs -o DIR\n";
    return 2;
  }
  TQSStore store;
  if (!OpenOrComplain(store, o.store, "extract")) return 1;
  if (o.all) return RunExtractAll(store, o);
  // Folders may be given with "/" as well as the store's own "\".
  std::string given = o.name;
  // The slash is swapped before encoding, so "sounds/hit.wav" looks up "sounds\hit.wav".
  std::replace(given.begin(), given.end(), '/', '\\');
  std::string name;
  if (!Utf8ToCp1251(given, name)) {
    std::cerr << "qstool store extract: " << o.name << " has characters a store name cannot hold\n";
    return 1;
  }
  std::string data;
  // One message covers both a name not in the store and an entry that cannot be read.
  if (!store.ReadEntry(name, data)) {
    std::cerr << "qstool store extract: no readable entry " << o.name << " in " << o.store << "\n";
    return 1;
  }
  // With no -o, or with -o -, the raw bytes go to standard output with no trailing newline.
  if (o.output.empty() || o.output == "-") {
    std::cout.write(data.data(), static_cast<std::streamsize>(data.size()));
    return std::cout.flush() ? 0 : 1;
  }
  if (!fs::WriteFileAtomic(o.output, data)) {
    std::cerr << "qstool store extract: cannot write " << o.output << "\n";
    return 1;
  }
  return 0;
}

int RunPack(const StoreOptions& o) {
  namespace sfs = std::filesystem;
  std::vector<TStoreItem> items;
  std::error_code ec;
  // The walk takes an error_code, so a folder that cannot be read stops the loop, and that error
  // is reported after it.
  for (auto it = sfs::recursive_directory_iterator(o.folder, ec);
       !ec && it != sfs::recursive_directory_iterator(); it.increment(ec)) {
    // is_regular_file follows symbolic links, so a link to a file is packed as that file, while
    // folders and other kinds are skipped.
    if (!it->is_regular_file()) continue;
    // The path relative to FOLDER with "/" separators. For example, FOLDER/sounds/hit.wav gives
    // "sounds/hit.wav", which becomes SOUNDS\HIT.WAV below.
    const std::string relative = it->path().lexically_relative(o.folder).generic_string();
    std::string name;
    if (!Utf8ToCp1251(relative, name)) {
      std::cerr << "qstool store pack: " << relative << " has characters a store name cannot hold\n";
      return 1;
    }
    std::replace(name.begin(), name.end(), '/', '\\');
    auto data = fs::ReadWholeFile(it->path());
    if (!data) {
      std::cerr << "qstool store pack: cannot read " << it->path().string() << "\n";
      return 1;
    }
    items.push_back({Cp1251UpperText(name), std::move(*data)});
  }
  if (ec) {
    std::cerr << "qstool store pack: cannot walk " << o.folder << ": " << ec.message() << "\n";
    return 1;
  }
  // A stable order, so packing the same folder gives the same bytes.
  std::sort(items.begin(), items.end(),
            [](const TStoreItem& a, const TStoreItem& b) { return a.name < b.name; });
  // After sorting, equal names sit next to each other, so one pass finds them. For example,
  // "Hit.wav" and "HIT.WAV" both become HIT.WAV and are refused.
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i].name == items[i - 1].name) {
      std::cerr << "qstool store pack: two files are both named " << Cp1251ToUtf8(items[i].name)
                << " once upper-cased\n";
      return 1;
    }
  }
  // The store is written only after every file has been read and the names checked. On any earlier
  // failure nothing is written.
  if (!fs::WriteFileAtomic(o.output, BuildStore(items))) {
    std::cerr << "qstool store pack: cannot write " << o.output << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

void AddStoreCommand(CLI::App& app, int& status) {
  CLI::App* s = app.add_subcommand("store", "List, extract or pack a resource store (.qst)");
  s->require_subcommand(1);
  // The shared_ptr keeps the options alive for the callbacks, which run during parsing after this
  // function has returned.
  auto o = std::make_shared<StoreOptions>();

  CLI::App* list = s->add_subcommand("list", "Print each entry: name, data offset, stored size");
  list->add_option("STORE", o->store, "resource store (.qst)")->required()->check(CLI::ExistingFile);
  list->callback([o, &status] { status = RunList(*o); });

  CLI::App* extract = s->add_subcommand("extract", "Write one entry, or all of them, decompressed");
  extract->add_option("STORE", o->store, "resource store (.qst)")->required()->check(CLI::ExistingFile);
  // NAME is optional here because --all can replace it; RunExtract demands exactly one of the two.
  extract->add_option("NAME", o->name, "entry name (any letter case; folders with \\ or /)");
  extract->add_flag("--all", o->all, "every entry, into the folder -o DIR, its folders made as needed");
  extract->add_option("-o,--output", o->output, "output file (default: standard output); with --all, the folder");
  extract->callback([o, &status] { status = RunExtract(*o); });

  CLI::App* pack = s->add_subcommand("pack", "Pack every file under a folder into a store");
  pack->add_option("FOLDER", o->folder, "folder whose files become entries")->required()->check(CLI::ExistingDirectory);
  pack->add_option("-o,--output", o->output, "resource store to write (.qst)")->required();
  pack->callback([o, &status] { status = RunPack(*o); });
}

}  // namespace qs::tool
