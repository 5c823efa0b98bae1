/*
 * Splits resource names at the last `\` or `/` into folder and file name, and gives the extension
 * upper-cased through Cp1251UpperText.
 */
#include "media/resource_names.h"

#include "platform/text.h"

namespace qs::media {
namespace {

size_t LastSeparator(std::string_view name) { return name.find_last_of("\\/"); }

}  // namespace

std::string UpperExtension(std::string_view name) {
  const std::string_view file = FileNameOf(name);
  const size_t dot = file.rfind('.');
  // "a\b.c\FILE" has no extension: only the file name after the last separator is searched.
  return dot == std::string_view::npos ? std::string() : Cp1251UpperText(file.substr(dot));
}

std::string_view FolderOf(std::string_view name) {
  const size_t sep = LastSeparator(name);
  return sep == std::string_view::npos ? std::string_view() : name.substr(0, sep + 1);
}

std::string_view FileNameOf(std::string_view name) {
  const size_t sep = LastSeparator(name);
  return sep == std::string_view::npos ? name : name.substr(sep + 1);
}

}  // namespace qs::media
