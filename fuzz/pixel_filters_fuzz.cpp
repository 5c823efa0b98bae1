// Any filter number, size, parameters (not-a-number, infinite, huge) and
// pixel count over one shared work area: nothing reads or writes outside,
// and every pixel keeps its alpha.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "elements/pixel_filters.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  template <class T>
  T Take() {
    T v{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qs::FilterWork work;  // shared between runs, as between effects
  Reader in{data, size};
  const int filter = static_cast<int8_t>(in.Take<uint8_t>());
  const int w = in.Take<uint8_t>() % 48;
  const int h = in.Take<uint8_t>() % 48;
  const size_t count = in.Take<uint16_t>() % (static_cast<size_t>(w) * h + 2);
  qs::FilterParams params{in.Take<double>(), in.Take<double>(), in.Take<double>()};
  std::vector<uint32_t> pixels(count);
  for (uint32_t& p : pixels) p = in.Take<uint32_t>();
  const std::vector<uint32_t> before = pixels;
  qs::RunFilter(filter, pixels, w, h, params, work, in.Take<uint64_t>());
  for (size_t i = 0; i < count; ++i)
    if ((pixels[i] ^ before[i]) & 0xFF000000u) std::abort();
  return 0;
}
