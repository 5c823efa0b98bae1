// Resource names as the game data spells them: code page 1251 bytes, any
// letter case, `\` between folders. Lookups compare upper-cased names.
#pragma once

#include <string>
#include <string_view>

namespace qs::media {

// The extension from the last "." of the last component, upper-cased and
// with its dot (".JPG"); empty when there is none.
std::string UpperExtension(std::string_view name);

// Everything up to and including the last `\` or `/`; empty without one.
std::string_view FolderOf(std::string_view name);
std::string_view FileNameOf(std::string_view name);

}  // namespace qs::media
