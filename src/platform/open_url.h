// Hands an address to the desktop's default handler (browser, mail
// program). No shell is involved.
#pragma once

#include <string>

namespace qs::platform {

// utf8: the address. False when the desktop could not take it.
bool OpenUrl(const std::string& utf8);

}  // namespace qs::platform
