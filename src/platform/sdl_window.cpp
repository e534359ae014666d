// SDL2 window and renderer: a real window, or a software renderer on a surface when headless.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl_renderer.h"
#include "platform/soft_renderer.h"
#include "platform/window_renderer.h"
#include "platform/window.h"

namespace platform {

namespace {

class HeadlessWindow : public Window {
 public:
  explicit HeadlessWindow(const WindowOptions& o) {
    try {
      renderer_ = std::make_unique<SoftRenderer>(o.width, o.height);
    } catch (const std::runtime_error& e) {
      throw WindowError(e.what());
    }
  }
  Renderer& GetRenderer() override { return *renderer_; }
  float PixelDensity() const override { return 1; }
  bool TakeResized() override { return false; }
  void PointsToPixels(float*, float*) const override {}
  const std::string& RendererName() const override { return name_; }

 private:
  std::unique_ptr<SoftRenderer> renderer_;
  std::string name_ = "software (offscreen)";
};

class SdlWindow : public Window {
 public:
  explicit SdlWindow(const WindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw WindowError(std::string("no display can be opened (") + SDL_GetError() +
                        "); run with --headless for automation, or start it in a desktop session");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") || !std::strcmp(driver, "evdev")))
      throw WindowError(std::string("no display: SDL chose the invisible \"") + driver +
                        "\" video driver; set DISPLAY or WAYLAND_DISPLAY, or run with --headless");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) throw WindowError(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 180, 320);
    try {
      chosen_ = MakeWindowRenderer(window_, o.renderer);
    } catch (const std::runtime_error& e) {
      throw WindowError(e.what());
    }
    SDL_GetWindowSizeInPixels(window_, &lastW_, &lastH_);
  }
  ~SdlWindow() override {
    chosen_.renderer.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Renderer& GetRenderer() override { return *chosen_.renderer; }
  float PixelDensity() const override {
    int pw = 0, ww = 0, h = 0;
    SDL_GetWindowSize(window_, &ww, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &h);
    return ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
  }
  bool TakeResized() override {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w == lastW_ && h == lastH_) return false;
    lastW_ = w;
    lastH_ = h;
    if (chosen_.soft) chosen_.soft->Resize(w, h);
    return true;
  }
  const std::string& RendererName() const override { return chosen_.name; }
  void PointsToPixels(float* x, float* y) const override {
    const float d = PixelDensity();
    *x *= d;
    *y *= d;
  }

 private:
  SDL_Window* window_ = nullptr;
  WindowRenderer chosen_;
  int lastW_ = 0, lastH_ = 0;
};

}  // namespace

std::unique_ptr<Window> OpenWindow(const WindowOptions& options) {
  if (options.headless) return std::make_unique<HeadlessWindow>(options);
  return std::make_unique<SdlWindow>(options);
}

}  // namespace platform
