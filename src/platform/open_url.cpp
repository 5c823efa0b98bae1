/*
 * Hands the address to SDL's URL opener and logs SDL's reason as a warning when it refuses.
 */
#include "platform/open_url.h"

#include <SDL.h>

#include "platform/log.h"

namespace qs::platform {

bool OpenUrl(const std::string& utf8) {
  if (SDL_OpenURL(utf8.c_str()) == 0) return true;
  log::Warn("cannot open ", utf8, ": ", SDL_GetError());
  return false;
}

}  // namespace qs::platform
