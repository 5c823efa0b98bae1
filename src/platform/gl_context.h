// An OpenGL 3.3 core context on the main window. GL functions are resolved
// by libepoxy, so the render layer calls them directly once a context is
// current.
#pragma once

#include <memory>
#include <string>

namespace qs::platform {

class Window;

class GlContext {
 public:
  static std::unique_ptr<GlContext> Create(Window& window, std::string* error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Cheap when this context is already current.
  bool MakeCurrent();
  void SwapBuffers();
  // Presents once per vertical retrace when on; false if the driver refuses.
  bool SetVSync(bool on);

 private:
  GlContext(Window& window, void* context) : window_(window), context_(context) {}
  Window& window_;
  void* context_;
};

}  // namespace qs::platform
