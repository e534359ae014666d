// The game's window (or an offscreen surface when headless) with its renderer and events.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/renderer.h"

namespace platform {

struct WindowOptions {
  std::string title = "Zorvane";
  bool headless = false;    // offscreen rendering, no window
  bool fullscreen = false;
  int width = 540, height = 960;  // window size in screen points (headless: pixels)
  std::string renderer = "auto";  // see MakeWindowRenderer: auto, software, accelerated or a driver
};

// Raised when no window can be made (no display); the message says what to do instead.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual Renderer& GetRenderer() = 0;
  // Pixels per screen point (2 on a high-DPI display); changes when moved between screens.
  virtual float PixelDensity() const = 0;
  // The drawable size changed since the last call (resize, DPI change): re-rasterise.
  virtual bool TakeResized() = 0;
  // Converts a mouse position in screen points to drawable pixels.
  virtual void PointsToPixels(float* x, float* y) const = 0;
  // Which renderer draws, and why that one ("software (OpenGL here is llvmpipe ...)").
  virtual const std::string& RendererName() const = 0;
};

// Initialises SDL video (offscreen driver when headless) and opens the window.
std::unique_ptr<Window> OpenWindow(const WindowOptions& options);

}  // namespace platform
