// Any bytes as a game's language file (code page or UTF-16 text): opening
// and looking keys up in both modes never crashes or hangs.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/language.h"
#include "platform/log.h"
#include "scratch.h"

namespace {
std::filesystem::path g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::log::SetLevel(qs::log::Level::Error);
  g_dir = FuzzScratchFolder("language_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = g_dir / "eng.lng";
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  qs::LanguageTables t(g_dir);
  t.OpenLanguage("eng.lng");
  // Keys taken from the file itself, so that lookups find something.
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& key : {std::string("Title"), std::string("Menu.Start"), text.substr(0, 24),
                                 text.substr(text.size() / 2, 16)}) {
    (void)t.Translate(key, false);
    (void)t.Translate(key, true);
  }
  return 0;
}
