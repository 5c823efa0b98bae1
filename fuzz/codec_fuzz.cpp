// The description codec keeps every input byte for byte: write(read(x)) == x
// for any bytes at all, and reading never crashes or hangs.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/description_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qs::codec::Record record = qs::codec::Read(bytes);
  if (qs::codec::Write(record) != bytes) std::abort();
  return 0;
}
