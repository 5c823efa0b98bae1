// The two sides of the drawing benchmarks: the engine's canvas and SDL's own
// 2D renderer (OpenGL back end), each in a hidden window on the same
// offscreen driver, and a fair way of timing one against the other.
#pragma once

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl_video.h"
#include "platform/window.h"
#include "render/canvas.h"
#include "render/device.h"
#include "render/image_textures.h"

namespace bench {

// The engine's side, without vsync. A scene sets device->onRender.
struct EngineGl {
  qs::platform::VideoSystem video;
  std::unique_ptr<qs::platform::Window> window;
  std::unique_ptr<qs::TGfxDevice> device;
  std::unique_ptr<qs::TGfxCanvas> canvas;
  std::unique_ptr<qs::TGfxImages> images;

  bool Start() {
    std::string error;
    if (!video.Start(true, &error)) return false;
    window = qs::platform::Window::Create({.title = "bench", .fullscreen = false, .visible = false}, &error);
    if (!window) return false;
    device = std::make_unique<qs::TGfxDevice>(*window);
    canvas = std::make_unique<qs::TGfxCanvas>(*device);
    images = std::make_unique<qs::TGfxImages>(*device);
    device->SetVSync(false);
    return device->Initialize();
  }

  // Frame time includes presenting and waiting for the rasteriser.
  void Frame() {
    device->Render(0xFF000000, true);
    device->Flip();
    glFinish();
  }
};

// SDL's side, batching on, vsync off.
struct SdlRenderer {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;

  SdlRenderer() = default;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;
  ~SdlRenderer() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }

  bool Start(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // SDL's GL renderer wants its own kind of context, not our core one.
    SDL_GL_ResetAttributes();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    window = SDL_CreateWindow("sdl", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    return renderer != nullptr;
  }

  // Pixels in the engine's byte order (R, G, B, A).
  SDL_Texture* Upload(const std::vector<uint32_t>& px, int w, int h, SDL_BlendMode mode) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, mode);
    return t;
  }

  void Clear() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }

  void Present() {
    SDL_RenderPresent(renderer);
    glFinish();
  }
};

template <typename F>
double Millis(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Frames of the two taken turn about, so that load from other processes
// falls on both alike; the medians in milliseconds.
template <typename A, typename B>
std::pair<double, double> InterleavedMedians(int pairs, A&& ours, B&& sdl) {
  std::vector<double> a, b;
  for (int i = 0; i < pairs; ++i) {
    a.push_back(Millis(ours));
    b.push_back(Millis(sdl));
  }
  return {Median(a), Median(b)};
}

}  // namespace bench
