#include <iostream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/player.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only: the GL driver keeps small allocations for the life
// of the process and is unloaded when video stops, after which the leak
// checker cannot name them. Keeping libraries loaded lets it; the driver's
// own leaks are suppressed, ours still count.
extern "C" {
int dlclose(void*) { return 0; }
const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n";
}
}  // extern "C"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qs::shell::PlayerOptions options;
  switch (qs::shell::ParsePlayerCommandLine(args, options, std::cout, std::cerr)) {
    case qs::shell::ParseResult::Done: return 0;
    case qs::shell::ParseResult::BadArguments: return 2;
    case qs::shell::ParseResult::Run: break;
  }
  return qs::shell::RunPlayer(options, argc > 0 ? argv[0] : "qsplay", std::cout, std::cerr);
}
