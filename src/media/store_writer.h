// Writes a resource store: each entry deflated in the given order, then
// the directory, then its offset. Names are stored as given.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qs {

struct TStoreItem {
  std::string name;
  std::string data;  // uncompressed
};

std::string BuildStore(const std::vector<TStoreItem>& items);

}  // namespace qs
