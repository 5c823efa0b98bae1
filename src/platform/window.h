// The one main window: a client area of the canvas size, windowed or on
// the whole desktop with the canvas letterboxed. Mouse positions reported
// by events (events.h) are already canvas pixels.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/sdl_video.h"
#include "platform/window_geometry.h"

struct SDL_Window;

namespace qs::platform {

inline constexpr int kCanvasWidth = 1024;
inline constexpr int kCanvasHeight = 768;

struct WindowOptions {
  std::string title;
  bool fullscreen = false;
  // Hidden windows are for headless runs and tests; show it later with Show.
  bool visible = true;
};

class Window {
 public:
  // Needs a started VideoSystem. Nothing (and the reason in error) when the
  // window cannot be created.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetTitle(std::string_view utf8);
  // Desktop full screen (no mode change) or a window of the canvas size.
  // Full screen is checked after it is asked for: when the window system
  // does not give the window the desktop's size within a second (an X
  // server without a window manager never does), the window goes back to
  // the canvas size with a log line and false is returned.
  bool SetFullscreen(bool fullscreen);
  bool Fullscreen() const;
  void SetBordered(bool bordered);
  // Top-left corner of the window on the desktop.
  void SetPosition(int x, int y);
  Point Position() const;
  void SetClientSize(int width, int height);
  // As the window system has it. SDL's own figures follow a full-screen
  // request at once, whether or not it was carried out, so on X11 the
  // server is asked.
  Size ClientSize() const;
  // Size in pixels of what GL draws into (larger than the client size on
  // high-density displays).
  Size DrawableSize() const;
  // Canvas area inside the drawable.
  Rect CanvasRect() const;
  void Show();
  void Hide();
  // Brings the window to the front and gives it the keyboard focus.
  void Raise();
  bool Minimised() const;

  Point WindowToCanvasPoint(int x, int y) const;
  void WarpMouseToCanvas(int x, int y);

  SDL_Window* Handle() const { return window_; }
  unsigned Id() const;

 private:
  explicit Window(SDL_Window* window) : window_(window) {}
  SDL_Window* window_;
};

// Moves the mouse cursor in desktop coordinates.
void WarpMouseGlobal(int x, int y);
// The system cursor over our window; games usually draw their own.
void SetCursorVisible(bool visible);

}  // namespace qs::platform
