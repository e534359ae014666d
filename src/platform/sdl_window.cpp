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

// Supplies the window behind OpenWindow in two forms: an offscreen one that owns a software
// renderer of fixed size, and a real SDL window. The real one starts the video subsystem, settles
// a place on a display, creates the window and then the renderer on it; its destructor undoes this
// in reverse. Geometry is kept in window points while drawing and resize checks use pixels, with
// PixelDensity as the ratio between them. Renderer failures in either form reach the caller as
// WindowError.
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
  bool Fullscreen() const override { return false; }
  void SetFullscreen(bool) override {}
  WindowGeometry WindowedGeometry() override { return {0, 0, renderer_->PixelWidth(), renderer_->PixelHeight()}; }
  void SetIcon(const Bitmap&) override {}
  const std::string& RendererName() const override { return name_; }

 private:
  std::unique_ptr<SoftRenderer> renderer_;
  std::string name_ = "software (offscreen)";
};

class SdlWindow : public Window {
 public:
  explicit SdlWindow(const WindowOptions& o) {
    // The session matches the window to its menu entry by this name (a player's own setting wins).
    if (!o.appId.empty()) {
      // The final 0 keeps a variable that is already set. Both go in before SDL_InitSubSystem
      // because the video driver reads them as it starts.
      SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.appId.c_str(), 0);
      SDL_setenv("SDL_VIDEO_X11_WMCLASS", o.appId.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw WindowError(std::string("no display can be opened (") + SDL_GetError() +
                        "); run with --headless for automation, or start it in a desktop session");
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can start successfully on a driver that shows nothing, so a successful init alone does
    // not prove that there is a display.
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") || !std::strcmp(driver, "evdev")))
      throw WindowError(std::string("no display: SDL chose the invisible \"") + driver +
                        "\" video driver; set DISPLAY or WAYLAND_DISPLAY, or run with --headless");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowed_ = PlaceOnDisplay(o);
    window_ = SDL_CreateWindow(o.title.c_str(), windowed_.x, windowed_.y, windowed_.width, windowed_.height, flags);
    if (!window_) throw WindowError(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    try {
      chosen_ = MakeWindowRenderer(window_, o.renderer);
    } catch (const std::runtime_error& e) {
      throw WindowError(e.what());
    }
    // The baseline for TakeResized, so that the size the window opens with does not count as a
    // resize.
    SDL_GetWindowSizeInPixels(window_, &lastW_, &lastH_);
  }
  ~SdlWindow() override {
    // The renderer draws on the window, so it goes first, and the window goes before the video
    // subsystem.
    chosen_.renderer.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Renderer& GetRenderer() override { return *chosen_.renderer; }
  float PixelDensity() const override {
    int pw = 0, ww = 0, h = 0;
    SDL_GetWindowSize(window_, &ww, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &h);
    // 1600 pixels across 800 points give 2. A width of zero gives 1 instead of a division by zero.
    return ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
  }
  // Reports a change of pixel size once: the new size becomes the baseline, so the next call
  // returns false. A software renderer gets its new target here, so call this before drawing the
  // frame.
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

  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test covers
  // both modes.
  bool Fullscreen() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
  void SetFullscreen(bool on) override {
    if (on == Fullscreen()) return;
    // Called for its side effect, and before the switch: once the full-screen flag is set it no
    // longer reads the window.
    if (on) WindowedGeometry();  // the size to come back to
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  WindowGeometry WindowedGeometry() override {
    // In these states the current size is not the one to restore, so the last plain geometry is
    // returned.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return windowed_;
    WindowGeometry g;
    SDL_GetWindowPosition(window_, &g.x, &g.y);
    SDL_GetWindowSize(window_, &g.width, &g.height);
    if (g.width > 0 && g.height > 0) windowed_ = g;
    return windowed_;
  }
  void SetIcon(const Bitmap& b) override {
    if (b.Empty()) return;
    // The surface views the bitmap's pixels without copying them. SDL_SetWindowIcon makes its own
    // copy, so the surface can be freed straight after.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(b.pixels.data()), b.width, b.height, 32,
                                                           b.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

 private:
  static constexpr int kMinWidth = 180, kMinHeight = 320;

  // The remembered place when at least half a title bar's height and 64 points of its width lie
  // on a display, else centred on the first one; a size larger than the display's usable area
  // shrinks to it. Real coordinates, so that a window started in full screen has a place to keep.
  static WindowGeometry PlaceOnDisplay(const WindowOptions& o) {
    WindowGeometry g{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), o.width, o.height};
    int display = 0;
    bool placed = false;
    if (o.x && o.y) {
      const SDL_Rect title{*o.x, *o.y, std::max(o.width, 1), 32};
      for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, overlap;
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0 || !SDL_IntersectRect(&title, &bounds, &overlap)) continue;
        // An 800-wide window at x = -750 leaves 50 points on a display starting at 0, fewer than
        // 64, so that display is passed over. A title narrower than 64 must fit whole.
        if (overlap.w < std::min(64, title.w) || overlap.h < 16) continue;
        display = i;
        placed = true;
        break;
      }
    }
    if (SDL_Rect usable; SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // The upper bound is raised to the minimum because std::clamp needs ordered bounds. On a
      // usable width of 1366, 2000 becomes 1366 and 100 becomes 180.
      g.width = std::clamp(g.width, kMinWidth, std::max(kMinWidth, usable.w));
      g.height = std::clamp(g.height, kMinHeight, std::max(kMinHeight, usable.h));
    }
    if (placed) {
      g.x = *o.x;
      g.y = *o.y;
    } else if (SDL_Rect usable; SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // 800 points on a usable width of 1920 start 560 in from usable.x. If the bounds cannot be
      // read, SDL_WINDOWPOS_CENTERED stays and SDL does the centring.
      g.x = usable.x + (usable.w - g.width) / 2;
      g.y = usable.y + (usable.h - g.height) / 2;
    }
    return g;
  }

  SDL_Window* window_ = nullptr;
  WindowGeometry windowed_;
  WindowRenderer chosen_;
  int lastW_ = 0, lastH_ = 0;
};

}  // namespace

std::unique_ptr<Window> OpenWindow(const WindowOptions& options) {
  if (options.headless) return std::make_unique<HeadlessWindow>(options);
  return std::make_unique<SdlWindow>(options);
}

}  // namespace platform
