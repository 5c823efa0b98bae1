// The video subsystem of the platform layer: one per engine, so several
// engines (tests) can live side by side; SDL counts the starts itself.
// Headless runs pick the offscreen driver, which gives a real GL context on
// the software rasteriser without any display.
#pragma once

#include <string>

namespace qs::platform {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Outlives every window made while it runs.
class VideoSystem {
 public:
  VideoSystem() = default;
  ~VideoSystem();
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;

  // Starts video and events. False (with the reason in error) when no video
  // driver can start, for example without a display and not headless.
  bool Start(bool headless, std::string* error);
  bool Started() const { return started_; }
  bool Headless() const { return headless_; }

  // True when the driver that started shows nothing (offscreen or dummy),
  // as SDL picks when no display is reachable.
  bool ShowsNothing() const;

  // Size of the desktop of the first display; 0 x 0 when it is unknown.
  Size DesktopSize() const;

 private:
  bool started_ = false;
  bool headless_ = false;
};

}  // namespace qs::platform
