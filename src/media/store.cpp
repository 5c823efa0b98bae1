/*
 * Reads the resource store and packs or inflates zlib data. OpenStore measures the file and calls
 * ReadDirectory, which fills entries_ and the name index firstByName_ in file order. A lookup goes
 * through FindEntry; ReadEntryAt then reads the compressed bytes at the entry's offset and passes
 * them to InflateZlib. Every read shares the one mutable stream, so each read clears its error
 * state and seeks before reading.
 */
#include "media/store.h"

#include <zlib.h>

#include <algorithm>

#include "platform/text.h"
#include "platform/log.h"

namespace qs {
namespace {

// Little-endian order: the bytes 01 00 00 00 read as 1.
bool ReadInt32(std::istream& in, int32_t& v) {
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

}  // namespace

bool InflateZlib(std::string_view compressed, std::string& out) {
  // Example: 1000 compressed bytes give a step of 1024, and any input of 256 bytes or less gives
  // 256.
  const size_t step = std::max<size_t>(256, (compressed.size() + 255) / 256 * 256);
  out.assign(step, '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  size_t produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // Doubling keeps well-packed entries (masks, flat pictures) from being
    // copied over and over as they grow.
    if (produced == out.size()) out.resize(out.size() + std::max(step, out.size()));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(out.size() - produced);
    rc = inflate(&z, Z_NO_FLUSH);
    // avail_out is what is left of the whole buffer, so produced counts every byte written so far.
    produced = out.size() - z.avail_out;
    // Z_BUF_ERROR with output room left means the input ended early.
    if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_out == 0)) break;
  }
  inflateEnd(&z);
  out.resize(produced);
  // On failure out is cleared, so a caller never sees partial data.
  if (rc != Z_STREAM_END) {
    out.clear();
    return false;
  }
  return true;
}

std::string DeflateZlib(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  // compressBound gives the worst-case size; the string is then cut to the size compress2 reports.
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
            Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

void TQSStore::Close() {
  if (file_.is_open()) file_.close();
  // Resets the error flags left by a failed open or read so the stream can be opened again.
  file_.clear();
  entries_.clear();
  firstByName_.clear();
  fileSize_ = 0;
  directoryOffset_ = 0;
}

bool TQSStore::OpenStore(const std::filesystem::path& file) {
  Close();
  fileName_ = file;
  file_.open(file, std::ios::binary);
  if (!file_.is_open()) {
    log::Warn("Resource store \"", file.string(), "\" cannot be opened");
    file_.clear();
    return false;
  }
  file_.seekg(0, std::ios::end);
  fileSize_ = static_cast<uint64_t>(std::max<std::streamoff>(0, file_.tellg()));
  // A file shorter than 4 bytes has no directory and opens as an empty store.
  if (fileSize_ < 4) return true;  // no directory: nothing in it
  if (ReadDirectory()) return true;
  log::Warn("Resource store \"", file.string(), "\": damaged directory, ", entries_.size(),
            " entries usable");
  // The file stays open, so the entries read before the damage can still be read.
  file_.clear();
  return false;
}

bool TQSStore::ReadDirectory() {
  // The last four bytes hold the directory offset, which must lie before those bytes.
  file_.seekg(static_cast<std::streamoff>(fileSize_ - 4));
  int32_t count = 0;
  if (!ReadInt32(file_, directoryOffset_) || directoryOffset_ < 0 ||
      static_cast<uint64_t>(directoryOffset_) > fileSize_ - 4)
    return false;
  file_.seekg(directoryOffset_);
  if (!ReadInt32(file_, count) || count < 0) return false;
  // Each entry takes at least 12 bytes; a larger count is damage, not a
  // reason to reserve gigabytes.
  entries_.reserve(std::min<uint64_t>(static_cast<uint64_t>(count), fileSize_ / 12));
  // Each entry is a 32-bit name length, the name bytes, and then a 32-bit offset and a 32-bit
  // compressed size.
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    if (!ReadInt32(file_, length) || length < 0 || static_cast<uint64_t>(length) > fileSize_)
      return false;
    TQSStoreEntry e;
    e.name.resize(static_cast<size_t>(length));
    if (!file_.read(e.name.data(), length) || !ReadInt32(file_, e.offset) ||
        !ReadInt32(file_, e.size))
      return false;
    firstByName_.emplace(e.name, static_cast<int>(entries_.size()));  // keeps the first
    entries_.push_back(std::move(e));
  }
  return true;
}

int TQSStore::FindEntry(std::string_view name) const {
  if (!file_.is_open()) return -1;
  // Names are indexed as stored, in upper case, so the query is passed through Cp1251UpperText
  // first.
  const auto it = firstByName_.find(Cp1251UpperText(name));
  return it == firstByName_.end() ? -1 : it->second;
}

bool TQSStore::ReadEntry(std::string_view name, std::string& out) const {
  return ReadEntryAt(FindEntry(name), out);
}

bool TQSStore::ReadEntryAt(int index, std::string& out) const {
  out.clear();
  if (index < 0 || static_cast<size_t>(index) >= entries_.size() || !file_.is_open()) return false;
  const TQSStoreEntry& e = entries_[static_cast<size_t>(index)];
  // The sum is taken in 64 bits so a large offset plus size cannot overflow before the bound
  // check.
  if (e.offset < 0 || e.size < 0 || static_cast<uint64_t>(e.offset) + e.size > fileSize_) {
    log::Warn("Resource store \"", fileName_.string(), "\": entry \"", e.name,
              "\" lies outside the file");
    return false;
  }
  std::string packed(static_cast<size_t>(e.size), '\0');
  // An earlier read that hit the end leaves failbit set, and that would make this seek fail.
  file_.clear();
  file_.seekg(e.offset);
  if (!file_.read(packed.data(), e.size)) {
    file_.clear();
    log::Warn("Resource store \"", fileName_.string(), "\": entry \"", e.name, "\" cannot be read");
    return false;
  }
  if (!InflateZlib(packed, out)) {
    log::Warn("Resource store \"", fileName_.string(), "\": entry \"", e.name,
              "\" is damaged and cannot be decompressed");
    return false;
  }
  return true;
}

bool TQSStore::ExtractEntry(std::string_view name, std::ostream& out) const {
  std::string block;
  if (!ReadEntry(name, block)) return false;
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  return static_cast<bool>(out);
}

}  // namespace qs
