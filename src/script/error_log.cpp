/*
 * Appends diagnostic lines with CRLF endings to the error log file and builds the fixed texts of
 * the script diagnostic lines.
 */
#include "script/error_log.h"

#include <cstring>

#include "platform/game_fs.h"
#include "platform/log.h"

namespace qs {

void ErrorLog::Append(std::string_view line) const {
  // Enabled also needs a file, so with an empty path nothing is written.
  if (!Enabled()) return;
  // A link or FIFO planted under the log's name is refused, never followed
  // or waited on.
  int error = 0;
  // error receives the errno value that strerror turns into the warning text.
  if (!fs::AppendToFile(file_, std::string(line) + "\r\n", error))
    log::Warn("error log ", file_.string(), " cannot be written: ", std::strerror(error));
}

std::string ErrorLine(std::string_view message, std::string_view statement, std::string_view context,
                      std::string_view proc) {
  // Message "X", statement "Y", context "C" and proc "P" give "X (Y in C) P".
  std::string s(message);
  s += " (";
  s += statement;
  s += " in ";
  s += context;
  s += ") ";
  s += proc;
  return s;
}

namespace {
// Head "Add var ", name N, context C and proc P give "Add var N (in C P".
std::string NameLine(std::string_view head, std::string_view name, std::string_view context,
                     std::string_view proc) {
  std::string s(head);
  s += name;
  s += " (in ";
  s += context;
  s += " ";
  s += proc;
  return s;
}
}  // namespace

std::string AddVarLine(std::string_view name, std::string_view context, std::string_view proc) {
  return NameLine("Add var ", name, context, proc);
}
std::string NotVarLine(std::string_view name, std::string_view context, std::string_view proc) {
  return NameLine("Not var ", name, context, proc);
}
std::string NotVarNilLine(std::string_view name, std::string_view context, std::string_view proc) {
  return NameLine("Not var NIL ", name, context, proc);
}

}  // namespace qs
