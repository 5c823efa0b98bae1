// The entry point of every test program. Tests find the tools, the source
// tree and their data through the environment, so a run can point them
// elsewhere; the build's own paths are the defaults.
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" {

// The GL driver behind offscreen windows keeps small allocations for the
// life of the process and is unloaded when video stops, after which the leak
// checker cannot name them. Keeping libraries loaded lets it; the driver's
// own leaks are suppressed, ours still count.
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

int main(int argc, char** argv) {
  setenv("QS_SOURCE_DIR", QS_SOURCE_DIR_DEFAULT, 0);
  setenv("QS_TEST_DATA", QS_TEST_DATA_DEFAULT, 0);
  setenv("QSTOOL", QSTOOL_DEFAULT, 0);
  setenv("QSPLAY", QSPLAY_DEFAULT, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
