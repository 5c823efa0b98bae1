// Sanitizer builds only: the GL driver (and, on X11, the desktop bus
// library) behind windows keeps small
// allocations for the life of the process and is unloaded when video stops,
// after which the leak checker cannot name them. Keeping libraries loaded
// lets it; the driver's own leaks are suppressed, ours still count. Linked
// into the player and every test program.
#if defined(__SANITIZE_ADDRESS__)
extern "C" {

int dlclose(void*) { return 0; }

const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         // The X11 video driver's session bus connection.
         "leak:libdbus-1.so\n";
}

}  // extern "C"
#endif
