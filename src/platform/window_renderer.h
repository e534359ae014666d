// Choosing a window's renderer: a GPU's, or the software renderer where OpenGL is itself software (platform-internal).
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/renderer.h"

namespace platform {

class SoftRenderer;

struct WindowRenderer {
  std::unique_ptr<Renderer> renderer;
  SoftRenderer* soft = nullptr;  // the same renderer when it is the software one
  std::string name;              // what was chosen and why, for the log and the statistics
};

// `request`: "auto" (a GPU's renderer, or the software one when the only OpenGL is a software
// rasteriser), "software", "accelerated" (SDL's first accelerated renderer, whatever draws it),
// or the name of one of SDL's render drivers ("opengl", "opengles2", ...). Throws
// std::runtime_error naming the drivers there are when the request cannot be met.
WindowRenderer MakeWindowRenderer(SDL_Window* window, const std::string& request);

}  // namespace platform
