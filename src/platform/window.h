// The game's window (or an offscreen surface when headless) with its renderer and events.
#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/bitmap.h"
#include "platform/renderer.h"

namespace platform {

// Where a window sits and how large it is, in screen points.
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

struct WindowOptions {
  std::string title = "Zorvane";
  // The desktop's name for the program (its .desktop entry without the extension), so that the
  // session shows the entry's icon and name for the window.
  std::string appId;
  bool headless = false;    // offscreen rendering, no window
  bool fullscreen = false;
  int width = 540, height = 960;  // window size in screen points (headless: pixels)
  // A remembered position; kept only when the window lands on a display, else centred.
  std::optional<int> x, y;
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

  virtual bool Fullscreen() const = 0;
  // Full screen at the desktop's resolution, or back to the window as it was.
  virtual void SetFullscreen(bool on) = 0;
  // The place and size the window has when neither full screen nor maximised (its last such
  // ones while it is): what a next start should restore.
  virtual WindowGeometry WindowedGeometry() = 0;
  virtual void SetIcon(const Bitmap& picture) = 0;
  // Which renderer draws, and why that one ("software (OpenGL here is llvmpipe ...)").
  virtual const std::string& RendererName() const = 0;
};

// Initialises SDL video (offscreen driver when headless) and opens the window.
std::unique_ptr<Window> OpenWindow(const WindowOptions& options);

}  // namespace platform
