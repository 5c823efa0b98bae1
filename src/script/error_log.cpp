#include "script/error_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace qs {

void ErrorLog::Append(std::string_view line) const {
  if (!Enabled()) return;
  std::FILE* f = std::fopen(file_.c_str(), "ab");
  if (!f) {
    log::Warn("error log ", file_.string(), " cannot be opened: ", std::strerror(errno));
    return;
  }
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputs("\r\n", f) >= 0;
  if (std::fclose(f) != 0) ok = false;
  if (!ok) log::Warn("error log ", file_.string(), " cannot be written");
}

std::string ErrorLine(std::string_view message, std::string_view statement, std::string_view context,
                      std::string_view proc) {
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
