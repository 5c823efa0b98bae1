// The resource store (.qst): zlib-compressed entries anywhere in the file
// and a directory located by the file's last four bytes. Only the
// directory is read at open; each entry is inflated on demand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qs {

struct TQSStoreEntry {
  std::string name;  // as stored: upper case, `\` between folders
  int32_t offset = 0;
  int32_t size = 0;  // compressed bytes
};

class TQSStore {
 public:
  // Frees a previous file and reads the directory of this one. A file that
  // cannot be opened leaves the store empty (every name missing); a damaged
  // directory keeps the entries read before the damage. False in both cases.
  bool OpenStore(const std::filesystem::path& file);
  void Close();
  bool IsOpen() const { return file_.is_open(); }
  const std::filesystem::path& FileName() const { return fileName_; }
  const std::vector<TQSStoreEntry>& Entries() const { return entries_; }

  // Index of the first entry whose name equals the upper-cased name, or -1.
  int FindEntry(std::string_view name) const;
  // The inflated content. False when the name is missing or the entry is
  // damaged (logged): a damaged entry is a missing resource.
  bool ReadEntry(std::string_view name, std::string& out) const;
  bool ReadEntryAt(int index, std::string& out) const;
  // ReadEntry, then the whole content to the stream; true if all was written.
  bool ExtractEntry(std::string_view name, std::ostream& out) const;

 private:
  bool ReadDirectory();

  std::filesystem::path fileName_;
  mutable std::ifstream file_;
  uint64_t fileSize_ = 0;
  int32_t directoryOffset_ = 0;
  std::vector<TQSStoreEntry> entries_;
  std::unordered_map<std::string, int> firstByName_;
};

// Inflates one zlib stream. The output buffer starts at the compressed size
// rounded up to a multiple of 256 and grows by that amount. False for a
// damaged or truncated stream.
bool InflateZlib(std::string_view compressed, std::string& out);

// One zlib stream of the data, as store entries hold it.
std::string DeflateZlib(std::string_view data);

}  // namespace qs
