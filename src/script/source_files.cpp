#include "script/source_files.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace qs {

namespace fs = std::filesystem;

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The entry of the folder named like the component: exact first, else the
// first that matches ignoring letter case.
bool FindEntry(const fs::path& folder, const std::string& component, fs::path& out) {
  std::error_code ec;
  if (fs::exists(folder / component, ec)) {
    out = folder / component;
    return true;
  }
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameNoCase(it->path().filename().string(), component)) {
      out = it->path();
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadScriptFile(const fs::path& base, std::string_view name, std::string& text, int& error) {
  error = ENOENT;
  bool absolute = !name.empty() && (name.front() == '\\' || name.front() == '/');
  if (name.size() >= 2 && name[1] == ':') absolute = true;
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      if (part == "..") {
        if (parts.empty()) absolute = true;  // climbs out of the base folder
        else parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += name[i];
    }
  }
  if (absolute || parts.empty()) {
    log::Warn("script file name refused: ", name);
    return false;
  }
  fs::path path = base;
  for (const std::string& p : parts)
    if (!FindEntry(path, p, path)) return false;
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  if (!in || fs::is_directory(path, ec)) {
    error = fs::is_directory(path, ec) ? EISDIR : (errno ? errno : ENOENT);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace qs
