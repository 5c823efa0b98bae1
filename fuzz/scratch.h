// A private scratch folder for targets whose readers take a path: in memory
// (/dev/shm) where there is one, since a disk write per input would cost
// more than the reading under test.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string FuzzScratchFolder(const std::string& name) {
  const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string dir = base + "/" + name + ".XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return dir;
}
