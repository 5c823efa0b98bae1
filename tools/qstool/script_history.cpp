/*
 * Keeps the script prompt's history in a per-user file. ScriptHistoryFile picks the place. The
 * constructor sets up the editline history (at most kMaxLines lines), prepares the file and loads
 * it. Add appends a line and rewrites the whole file. Any failure clears file_, and from then on
 * the history lives in memory only.
 */
#include "qstool/script_history.h"

#include <editline/readline.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace qs::tool {

std::filesystem::path ScriptHistoryFile() {
  std::filesystem::path base;
  // Only absolute values count. A relative XDG_STATE_HOME is ignored and HOME is used instead.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home == '/')
    base = std::filesystem::path(home) / ".local" / "state";
  else
    return {};
  return base / "Larkspire" / "script_history";
}

ScriptHistory::ScriptHistory() : file_(ScriptHistoryFile()) {
  using_history();
  stifle_history(kMaxLines);
  if (file_.empty()) {
    std::cerr << "qstool script: no HOME or XDG_STATE_HOME; the history is not kept\n";
    return;
  }
  if (!PrepareFile()) {
    std::cerr << "qstool script: cannot keep the history in " << file_.string() << "\n";
    file_.clear();
    return;
  }
  read_history(file_.c_str());
}

// Folders made for the history are the user's alone (0700), and so is the
// file (0600), whatever the umask; a link or other non-file in its place is
// not written through.
bool ScriptHistory::PrepareFile() {
  std::filesystem::path folder;
  // Each folder from the root down is made with 0700. One that already exists (EEXIST) is left as
  // it is.
  for (const auto& part : file_.parent_path()) {
    folder /= part;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // O_NOFOLLOW refuses a symbolic link. O_NONBLOCK keeps a FIFO in its place from blocking the
  // open. The file is not truncated, so earlier lines survive for read_history.
  const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  struct stat st {};
  // fchmod also tightens a file that was already there with wider permissions. A directory or
  // device at that path fails S_ISREG.
  const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fchmod(fd, 0600) == 0;
  close(fd);
  return ok;
}

void ScriptHistory::Add(const std::string& line) {
  add_history(line.c_str());
  // write_history rewrites the whole file each time. After one failure file_ is cleared, so the
  // warning is printed only once.
  if (!file_.empty() && write_history(file_.c_str()) != 0) {
    std::cerr << "qstool script: cannot write the history to " << file_.string() << "\n";
    file_.clear();
  }
}

}  // namespace qs::tool
