// The GL driver of the offscreen windows keeps small
// allocations for the life of the process and is unloaded when video stops;
// the leak checker then cannot say where they came from. Keeping loaded
// libraries in memory lets it name them, and the driver's own leaks are
// suppressed; ours still count.
#include <dlfcn.h>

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
