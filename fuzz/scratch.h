// A private scratch folder for targets whose readers take a path: in memory
// (/dev/shm) where there is one, since a disk write per input would cost
// more than the reading under test. It goes when the run ends normally.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string FuzzScratchFolder(const std::string& name) {
  const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string dir = base + "/" + name + ".XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  static std::string last;
  last = dir;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(last, ignored);
  });
  return dir;
}

// For targets whose trees write side files and user data (the root's
// setters create folders and files): a scratch folder becomes the working
// folder, the home and the data folder, so fuzzing never writes into the
// real ones.
inline void EnterFuzzScratchHome(const std::string& name) {
  const std::string dir = FuzzScratchFolder(name);
  std::filesystem::create_directories(std::filesystem::path(dir) / "data");
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  setenv("HOME", dir.c_str(), 1);
  if (chdir(dir.c_str()) != 0) std::abort();
}
