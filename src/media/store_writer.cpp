/*
 * Builds a resource store in one string: each item's data, passed through DeflateZlib, is appended
 * in order, then a directory follows, then the directory's offset. The directory holds the item
 * count, then for each item its name length, name, offset and packed size, with every number
 * written as four little-endian bytes.
 */
#include "media/store_writer.h"

#include <cstdint>

#include "media/store.h"

namespace qs {
namespace {

void PutInt32(std::string& out, uint64_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string BuildStore(const std::vector<TStoreItem>& items) {
  std::string out;
  std::vector<std::pair<uint64_t, uint64_t>> places;
  for (const TStoreItem& item : items) {
    const std::string packed = DeflateZlib(item.data);
    // Offsets count from the start of the output; with packed sizes 10 and 20 the places are
    // (0,10) and (10,20), and the directory starts at 30.
    places.emplace_back(out.size(), packed.size());
    out += packed;
  }
  const uint64_t directory = out.size();
  PutInt32(out, items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    PutInt32(out, items[i].name.size());
    out += items[i].name;
    PutInt32(out, places[i].first);
    PutInt32(out, places[i].second);
  }
  // This closing value is the last four bytes of the store, so a reader can locate the directory
  // from the end.
  PutInt32(out, directory);
  return out;
}

}  // namespace qs
