/*
 * Wraps an SDL OpenGL context bound to one window. Create makes the context, and MakeCurrent must
 * succeed before GL calls are made; SetVSync calls it itself.
 */
#include "platform/gl_context.h"

#include <SDL2/SDL.h>

#include "platform/log.h"
#include "platform/window.h"

namespace qs::platform {

std::unique_ptr<GlContext> GlContext::Create(Window& window, std::string* error) {
  SDL_GLContext ctx = SDL_GL_CreateContext(window.Handle());
  if (!ctx) {
    // The error text is read before logging and stored for the caller.
    if (error) *error = SDL_GetError();
    log::Error("Cannot create an OpenGL 3.3 core context: ", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<GlContext>(new GlContext(window, ctx));
}

GlContext::~GlContext() {
  // Unbinds the context first when it is current, so that no current context is left pointing at a
  // deleted one.
  if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_.Handle(), nullptr);
  SDL_GL_DeleteContext(context_);
}

bool GlContext::MakeCurrent() {
  // Skips the SDL call when this context is already current on this window.
  if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_.Handle())
    return true;
  if (SDL_GL_MakeCurrent(window_.Handle(), context_) != 0) {
    log::Error("Cannot make the OpenGL context current: ", SDL_GetError());
    return false;
  }
  return true;
}

void GlContext::SwapBuffers() { SDL_GL_SwapWindow(window_.Handle()); }

bool GlContext::SetVSync(bool on) {
  // The swap interval applies to the current context, so this one is made current first.
  if (!MakeCurrent()) return false;
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
    log::Debug("Swap interval not accepted: ", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace qs::platform
