// A program run as a child process under resource limits and a deadline:
// its standard output and error go to one file, and a child that overruns
// the deadline is killed (by its own process id) and reported as such.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qs::test {

struct ChildLimits {
  double seconds = 30;
  uint64_t addressSpace = 0;  // RLIMIT_AS in bytes; 0 leaves it
  uint64_t data = 0;          // RLIMIT_DATA in bytes; 0 leaves it
};

struct ChildOutcome {
  bool exited = false;  // ended by itself with a status
  int status = -1;      // its exit status
  int signal = 0;       // the signal that ended it
  bool timedOut = false;
  double seconds = 0;
  std::string output;   // standard output and error, interleaved
};

class ChildProcess {
 public:
  // Starts argv[0] (a path) with the arguments in folder cwd, with extra
  // environment entries ("NAME=value").
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
               const std::filesystem::path& outputFile, const ChildLimits& limits,
               const std::vector<std::string>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // What it wrote so far.
  std::string Output() const;
  // Waits until it ends or the deadline passes (then kills it).
  ChildOutcome Wait();

 private:
  pid_t pid_ = -1;
  std::filesystem::path outputFile_;
  double seconds_;
  double started_;
  bool waited_ = false;
};

// True in builds with AddressSanitizer, which reserves terabytes of address
// space up front: an address-space limit cannot apply there.
bool UnderAddressSanitizer();

}  // namespace qs::test
