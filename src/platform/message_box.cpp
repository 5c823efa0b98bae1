#include "platform/message_box.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/log.h"
#include "platform/window.h"

namespace qs::platform {

bool ShowErrorBox(std::string_view caption, std::string_view text, Window* parent) {
  const std::string c(caption), t(text);
  // The offscreen driver has no way to show anything; asking it would only
  // fail after a delay on some systems.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool canShow = !(driver && std::string_view(driver) == "offscreen");
  if (canShow && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(),
                                          parent ? parent->Handle() : nullptr) == 0) {
    log::Info(c, ": ", t);
    return true;
  }
  log::Error(c, ": ", t);
  return false;
}

}  // namespace qs::platform
