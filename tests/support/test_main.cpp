// The entry point of every test program. Tests find the tools, the source
// tree and their data through the environment, so a run can point them
// elsewhere; the build's own paths are the defaults.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QS_SOURCE_DIR", QS_SOURCE_DIR_DEFAULT, 0);
  setenv("QS_TEST_DATA", QS_TEST_DATA_DEFAULT, 0);
  setenv("QSTOOL", QSTOOL_DEFAULT, 0);
  setenv("QSPLAY", QSPLAY_DEFAULT, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
