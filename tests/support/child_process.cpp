/*
 * Runs a test program as a forked child, sends its output to a file, can apply memory limits, and
 * waits for it against a deadline. The constructor forks: the parent only records the pid, while
 * the child redirects its standard streams, changes directory, adds environment entries, applies
 * limits and execs. Wait polls until the child ends or the deadline, counted from construction,
 * passes, and then fills a ChildOutcome. The destructor kills and reaps any child that Wait did
 * not collect.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "support/temp_dir.h"

namespace qs::test {
namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Uses the monotonic clock, so changes to the wall clock do not move deadlines.
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void Limit(int resource, uint64_t bytes) {
  if (bytes == 0) return;
  // Soft and hard limits are set to the same value, so the child cannot raise the limit again.
  rlimit r{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(resource, &r);
}

}  // namespace

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                           const std::filesystem::path& outputFile, const ChildLimits& limits,
                           const std::vector<std::string>& environment)
    : outputFile_(outputFile), seconds_(limits.seconds), started_(Now()) {
  // Everything the child needs is prepared before the fork.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string dir = cwd.string(), out = outputFile.string();
  pid_ = fork();
  // The parent returns here with the child pid, or with a negative pid when fork failed, which
  // Wait and the destructor then ignore.
  if (pid_ != 0) return;
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Exit code 126 marks a failed redirect or chdir, which keeps it apart from 127 for a failed
  // exec.
  if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0 || chdir(dir.c_str()) != 0) _exit(126);
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, 0);
  // putenv keeps the pointer instead of copying the string; the strings stay alive until execv
  // replaces the process.
  for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
  Limit(RLIMIT_AS, limits.addressSpace);
  Limit(RLIMIT_DATA, limits.data);
  // The test's own signal dispositions are not the child's business.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  // execv does not search PATH, so argv[0] must be a path that can be run.
  execv(args[0], args.data());
  _exit(127);
}

ChildProcess::~ChildProcess() {
  if (!waited_ && pid_ > 0) {
    // Reaps the child after killing it, so no zombie is left behind.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string ChildProcess::Output() const { return ReadFile(outputFile_); }

ChildOutcome ChildProcess::Wait() {
  ChildOutcome o;
  if (pid_ <= 0) return o;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (r < 0) return o;
    // The deadline runs from construction, so time spent before Wait counts against it.
    if (Now() - started_ > seconds_) {
      o.timedOut = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    // Checks again every 20 ms.
    usleep(20000);
  }
  waited_ = true;
  o.seconds = Now() - started_;
  if (WIFEXITED(status)) {
    // Even if the child exits by itself at the deadline, exited stays false when timedOut is set.
    o.exited = !o.timedOut;
    o.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    o.signal = WTERMSIG(status);
  }
  o.output = Output();
  return o;
}

}  // namespace qs::test
