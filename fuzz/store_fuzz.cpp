// Any bytes as a resource store: opening reads a bounded directory, and
// every entry either inflates or is reported missing; nothing crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/text.h"
#include "media/store.h"
#include "platform/log.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzScratchFolder("store_fuzz") + "/game.qst";
  qs::log::SetLevel(qs::log::Level::Error);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qs::TQSStore store;
  store.OpenStore(path);
  std::string block;
  for (size_t i = 0; i < store.Entries().size() && i < 64; ++i) {
    const bool ok = store.ReadEntryAt(static_cast<int>(i), block);
    if (!ok && !block.empty()) std::abort();
    // Lookups upper-case the name, so only an upper-case stored name is
    // sure to be found at or before its own place.
    const std::string& name = store.Entries()[i].name;
    if (name == qs::Cp1251UpperText(name) && store.FindEntry(name) > static_cast<int>(i)) std::abort();
  }
  // The inflater alone, over the raw bytes.
  qs::InflateZlib(std::string_view(reinterpret_cast<const char*>(data), size), block);
  return 0;
}
