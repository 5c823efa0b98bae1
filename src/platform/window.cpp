#include "platform/window.h"

#include <SDL2/SDL.h>

#include "platform/log.h"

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

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, kCanvasWidth, kCanvasHeight, flags);
  if (!w) {
    if (error) *error = SDL_GetError();
    log::Error("Cannot create the window: ", SDL_GetError());
    return nullptr;
  }
  // Typed characters arrive as text input (events.h).
  SDL_StartTextInput();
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
  if (!fullscreen) SDL_SetWindowSize(window_, kCanvasWidth, kCanvasHeight);
  return true;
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

Size Window::ClientSize() const {
  Size s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

Size Window::DrawableSize() const {
  Size s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

Rect Window::CanvasRect() const {
  const Size d = DrawableSize();
  return LetterboxRect(kCanvasWidth, kCanvasHeight, d.width, d.height);
}

void Window::Show() { SDL_ShowWindow(window_); }
void Window::Hide() { SDL_HideWindow(window_); }
void Window::Raise() { SDL_RaiseWindow(window_); }

bool Window::Minimised() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

Point Window::WindowToCanvasPoint(int x, int y) const {
  const Size c = ClientSize();
  const Size d = DrawableSize();
  return WindowToCanvas(x, y, kCanvasWidth, kCanvasHeight, c.width, c.height, d.width, d.height);
}

void Window::WarpMouseToCanvas(int x, int y) {
  const Size c = ClientSize();
  const Size d = DrawableSize();
  const Point p =
      CanvasToWindow(x, y, kCanvasWidth, kCanvasHeight, c.width, c.height, d.width, d.height);
  SDL_WarpMouseInWindow(window_, p.x, p.y);
}

unsigned Window::Id() const { return SDL_GetWindowID(window_); }

void WarpMouseGlobal(int x, int y) {
  if (SDL_WarpMouseGlobal(x, y) != 0) log::Debug("Cannot move the mouse cursor: ", SDL_GetError());
}

void SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace qs::platform
