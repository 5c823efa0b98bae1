/*
 * Wraps one SDL window whose client area starts at the canvas size, and maps between window
 * coordinates and canvas pixels through window_geometry. On X11 builds, sizes come from the X
 * server; otherwise they come from SDL. The canvas mappings combine the client size, the drawable
 * size and the letterbox rectangle. SetFullscreen polls the client size to see whether the window
 * system carried out the request.
 */
#include "platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/log.h"

#ifdef QS_HAVE_X11
#include <SDL2/SDL_syswm.h>  // brings Xlib; kept last, its macros are wide
#endif

namespace qs::platform {

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  // The GL context (gl_context.h) wants these before the window exists:
  // 3.3 core, double-buffered, 8 bits per colour, no depth or stencil
  // buffer.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  // ALLOW_HIGHDPI lets the drawable exceed the client size on high-density displays, which
  // DrawableSize and the canvas mappings account for.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The window is created at exactly the canvas size, so in windowed mode the letterbox rectangle
  // fills the whole drawable.
  SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, kCanvasWidth, kCanvasHeight, flags);
  if (!w) {
    if (error) *error = SDL_GetError();
    log::Error("Cannot create the window: ", SDL_GetError());
    return nullptr;
  }
  // Typed characters arrive as text input (events.h).
  SDL_StartTextInput();
  // The constructor is private, so Create is the only way to get a Window; it owns w from here on
  // and destroys it in its destructor.
  return std::unique_ptr<Window>(new Window(w));
}

Window::~Window() { SDL_DestroyWindow(window_); }

void Window::SetTitle(std::string_view utf8) {
  SDL_SetWindowTitle(window_, std::string(utf8).c_str());
}

bool Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warn("Cannot switch the window to ", fullscreen ? "full screen" : "windowed", " mode: ",
              SDL_GetError());
    return false;
  }
  // Leaving full screen sets the client area back to the canvas size and reports success without
  // checking.
  if (!fullscreen) {
    SDL_SetWindowSize(window_, kCanvasWidth, kCanvasHeight);
    return true;
  }
  SDL_DisplayMode desk;
  // Without the desktop mode there is nothing to compare against, so the request counts as carried
  // out. A negative display index falls back to the first display.
  if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &desk) != 0) return true;
  Size now = ClientSize();
  // Polls every 10 ms, up to 100 times, until ClientSize matches the desktop.
  for (int waited = 0; waited < 1000 && (now.width != desk.w || now.height != desk.h); waited += 10) {
    SDL_Delay(10);
    SDL_PumpEvents();  // moves the server's answers in; the events stay queued
    now = ClientSize();
  }
  if (now.width == desk.w && now.height == desk.h) return true;
  log::Warn("Full screen did not take effect: the window stayed ", now.width, " x ", now.height, " on a ", desk.w,
            " x ", desk.h, " desktop (is there no window manager?); playing in a window");
  // Undoes the request, so Fullscreen() reads false again and the client area is the canvas size.
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowSize(window_, kCanvasWidth, kCanvasHeight);
  return false;
}

bool Window::Fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetBordered(bool bordered) {
  SDL_SetWindowBordered(window_, bordered ? SDL_TRUE : SDL_FALSE);
}

void Window::SetPosition(int x, int y) { SDL_SetWindowPosition(window_, x, y); }

Point Window::Position() const {
  Point p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  return p;
}

void Window::SetClientSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

#ifdef QS_HAVE_X11
namespace {

// The X server's size of the window; false when it is no X11 window.
bool X11Size(SDL_Window* window, Size& out) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes a;
  // XGetWindowAttributes returns zero when the server cannot describe the window.
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
  out = {a.width, a.height};
  return true;
}

}  // namespace
#endif

Size Window::ClientSize() const {
  Size s;
#ifdef QS_HAVE_X11
  // Falls back to SDL's figures whenever X11Size fails.
  if (X11Size(window_, s)) return s;
#endif
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

Size Window::DrawableSize() const {
  Size s;
#ifdef QS_HAVE_X11
  // X11 has no scaled drawables: what GL draws into is the window itself.
  if (X11Size(window_, s)) return s;
#endif
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

Rect Window::CanvasRect() const {
  const Size d = DrawableSize();
  // For example, a 1920 x 1080 drawable gives a canvas box of 1440 x 1080 at x 240.
  return LetterboxRect(kCanvasWidth, kCanvasHeight, d.width, d.height);
}

void Window::Show() { SDL_ShowWindow(window_); }
void Window::Hide() { SDL_HideWindow(window_); }
void Window::Raise() { SDL_RaiseWindow(window_); }

bool Window::Minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

Point Window::WindowToCanvasPoint(int x, int y) const {
  // Mouse positions are in window units while the letterbox rectangle is in drawable pixels, so
  // both sizes are needed.
  const Size c = ClientSize();
  const Size d = DrawableSize();
  return WindowToCanvas(x, y, kCanvasWidth, kCanvasHeight, c.width, c.height, d.width, d.height);
}

void Window::WarpMouseToCanvas(int x, int y) {
  const Size c = ClientSize();
  const Size d = DrawableSize();
  const Point p =
      CanvasToWindow(x, y, kCanvasWidth, kCanvasHeight, c.width, c.height, d.width, d.height);
  // SDL places the cursor in window coordinates, so the canvas point goes back through the same
  // letterbox.
  SDL_WarpMouseInWindow(window_, p.x, p.y);
}

unsigned Window::Id() const { return SDL_GetWindowID(window_); }

void WarpMouseGlobal(int x, int y) {
  // A failed warp is only logged at debug level and otherwise ignored.
  if (SDL_WarpMouseGlobal(x, y) != 0) log::Debug("Cannot move the mouse cursor: ", SDL_GetError());
}

void SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace qs::platform
