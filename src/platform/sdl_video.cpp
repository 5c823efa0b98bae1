/*
 * Starts and stops SDL's video and event subsystems for one engine, choosing the offscreen driver
 * for headless runs, and reports on the running driver and the desktop. Until Start has succeeded,
 * ShowsNothing gives false and DesktopSize gives 0 x 0.
 */
#include "platform/sdl_video.h"

#include <SDL2/SDL.h>

#include <string_view>

#include "platform/log.h"

namespace qs::platform {

VideoSystem::~VideoSystem() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool VideoSystem::Start(bool headless, std::string* error) {
  // A second Start changes nothing, so the first call's driver choice stays even when headless
  // differs.
  if (started_) return true;
  // The driver hint is read when video starts; an explicit environment
  // choice stays in force for windowed runs.
  if (headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    log::Error("Cannot start video: ", SDL_GetError());
    return false;
  }
  started_ = true;
  headless_ = headless;
  log::Debug("Video driver: ", SDL_GetCurrentVideoDriver());
  return true;
}

bool VideoSystem::ShowsNothing() const {
  const char* driver = started_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

Size VideoSystem::DesktopSize() const {
  SDL_DisplayMode mode;
  if (!started_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  return {mode.w, mode.h};
}

}  // namespace qs::platform
