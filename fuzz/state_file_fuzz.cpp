// Any bytes as a state file: reading never crashes or hangs, and a file
// that reads as whole keeps its version and gives records of the known
// tags only. The checksum would turn almost every input away, so
// half the inputs are given a correct one (the first byte chooses).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/saved_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int32_t version = static_cast<int32_t>(data[0] >> 1);
  if (data[0] & 1) {
    const std::string_view payload =
        bytes.size() > qs::kStateHeaderSize ? std::string_view(bytes).substr(qs::kStateHeaderSize) : "";
    bytes = qs::EncodeStateFile(version, payload);
  }
  const qs::ParsedState st = qs::ParseStateFile(bytes, data[0] & 2 ? 3 : -1);
  if (st.check != qs::StateCheck::Valid) {
    if (!st.records.empty()) std::abort();
    return 0;
  }
  if ((data[0] & 1) && st.version != version) std::abort();
  for (const qs::StateRecord& r : st.records)
    if (std::string_view("IEWOS").find(r.tag) == std::string_view::npos) std::abort();
  return 0;
}
