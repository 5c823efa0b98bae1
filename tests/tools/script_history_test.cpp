// The `qstool script` prompt at a real terminal (a pseudo-terminal): lines
// typed in one run come back in the next through the line editor's history,
// from a private file in the user's state folder that holds the last lines
// only.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qstool/script_history.h"
#include "support/temp_dir.h"

namespace qs::tool {
namespace {

// One prompt run on a pseudo-terminal with HOME and XDG_STATE_HOME given.
class PromptRun {
 public:
  PromptRun(const std::filesystem::path& home, const std::string& stateHome) {
    pid_ = forkpty(&fd_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      setenv("HOME", home.c_str(), 1);
      if (stateHome.empty())
        unsetenv("XDG_STATE_HOME");
      else
        setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
      setenv("TERM", "xterm", 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const char* tool = std::getenv("QSTOOL");
      execl(tool, tool, "script", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PromptRun() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Started() const { return pid_ > 0; }

  // Reads until the output holds text (after what was already seen), for
  // at most 20 s.
  bool Expect(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out_.find(text, seen_) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[4096];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) return false;
      out_.append(buf, static_cast<size_t>(n));
    }
    seen_ = out_.find(text, seen_) + text.size();
    return true;
  }
  // Typed a moment after the prompt showed, once the line editor has the
  // terminal in its own mode (keys typed before that are cooked by the
  // terminal).
  void Type(const std::string& keys) {
    usleep(300000);
    ASSERT_EQ(write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // The exit status; a prompt still running after 20 s is killed (-1).
  int Status() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) {
      // Keep the terminal drained so the prompt never blocks on output.
      char buf[4096];
      pollfd p{fd_, POLLIN, 0};
      const ssize_t n = poll(&p, 1, 10) > 0 ? read(fd_, buf, sizeof buf) : 0;
      if (n > 0)
        out_.append(buf, static_cast<size_t>(n));
      else
        usleep(10000);
    }
    if (done == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return done == 0 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
  }
  const std::string& Output() const { return out_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string out_;
  size_t seen_ = 0;
};

TEST(ScriptPrompt, HistoryIsKeptBetweenRunsInAPrivateCappedFile) {
  if (!std::getenv("QSTOOL")) GTEST_SKIP() << "QSTOOL is not set";
  test::TempDir home;
  struct Case {
    const char* name;
    std::string stateHome;  // empty: the default under HOME
    std::filesystem::path file;
  } const cases[] = {
      {"XDG_STATE_HOME", (home.path() / "state").string(), home.path() / "state" / "Larkspire" / "script_history"},
      {"default under HOME", "", home.path() / ".local" / "state" / "Larkspire" / "script_history"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      PromptRun first(home.path(), c.stateHome);
      ASSERT_TRUE(first.Started());
      ASSERT_TRUE(first.Expect("> ")) << first.Output();
      first.Type("X := 6 * 7\r");
      ASSERT_TRUE(first.Expect("X = 42")) << first.Output();
      ASSERT_TRUE(first.Expect("> ")) << first.Output();
      first.Type(":quit\r");
      EXPECT_EQ(first.Status(), 0) << first.Output();
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(c.file));
    struct stat st {};
    ASSERT_EQ(stat(c.file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(c.file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    {
      // Two steps back (Ctrl-P, whatever the terminal's arrow keys send)
      // is the first run's statement.
      PromptRun second(home.path(), c.stateHome);
      ASSERT_TRUE(second.Expect("> ")) << second.Output();
      second.Type("\x10\x10\r");
      EXPECT_TRUE(second.Expect("X = 42")) << second.Output();
      ASSERT_TRUE(second.Expect("> ")) << second.Output();
      second.Type("\x04");
      EXPECT_EQ(second.Status(), 0) << second.Output();
    }
  }

  // A long history keeps its last lines only.
  const std::filesystem::path file = cases[0].file;
  {
    std::ofstream out(file, std::ios::trunc);
    out << "_HiStOrY_V2_\n";
    for (int i = 0; i < ScriptHistory::kMaxLines + 500; ++i) out << "Y\\040:=\\040" << i << "\n";
  }
  {
    PromptRun run(home.path(), cases[0].stateHome);
    ASSERT_TRUE(run.Expect("> ")) << run.Output();
    run.Type("Z := 1\r");
    ASSERT_TRUE(run.Expect("Z = 1")) << run.Output();
    ASSERT_TRUE(run.Expect("> ")) << run.Output();
    run.Type("\x04");
    EXPECT_EQ(run.Status(), 0) << run.Output();
  }
  std::ifstream in(file);
  std::string line, last;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    last = line;
  }
  EXPECT_EQ(lines, ScriptHistory::kMaxLines + 1);  // and the format's header line
  EXPECT_NE(last.find('Z'), std::string::npos) << last;
}

}  // namespace
}  // namespace qs::tool
