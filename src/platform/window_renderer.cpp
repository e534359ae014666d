// A window's renderer: a real GPU's, or ours in software presenting the changed regions once a frame.
#include "platform/window_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/blend.h"
#include "platform/sdl_renderer.h"
#include "platform/soft_renderer.h"

namespace platform {

namespace {

// What the OpenGL driver behind an SDL renderer calls itself; empty for other drivers.
std::string GlRendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  // The test is for a prefix, so both "opengl" and "opengles2" pass. A failed query gives the same
  // empty result as a driver of another kind.
  if (SDL_GetRendererInfo(r, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  // The string comes from the current GL context, so this has to run while the context of `r` is
  // current, as it is right after the renderer's creation.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Mesa's CPU drivers and SwiftShader: OpenGL drawn by the processor, slower than our own.
bool IsSoftwareGl(const std::string& gl) {
  // The names are searched for anywhere in the string because drivers add details around them. An
  // empty string matches none, so a driver that is not OpenGL counts as hardware.
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
    if (gl.find(soft) != std::string::npos) return true;
  return false;
}

std::string DriverNames() {
  std::string names;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0) names += std::string(names.empty() ? "" : ", ") + info.name;
  }
  return names;
}

WindowRenderer Software(SDL_Window* window, std::string why) {
  // The window's own framebuffer, not one SDL would draw through OpenGL again: one present a frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  auto present = [window](SDL_Surface* drawn, std::span<const PixelRect> regions) {
    // SDL replaces the window's surface when the window changes size, so it is fetched for each
    // present and not kept. The lambda holds the bare window pointer, so the window must outlive
    // the renderer.
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) return;
    // Just after a resize the two surfaces can differ, and copying must stay inside both: 540x960
    // drawn onto a 500x1000 screen copies 500x960.
    const SDL_Rect all{0, 0, std::min(drawn->w, screen->w), std::min(drawn->h, screen->h)};
    std::vector<SDL_Rect> rects;
    // No regions means the whole picture, not that nothing changed.
    if (regions.empty()) rects.push_back(all);
    for (const PixelRect& r : regions) {
      SDL_Rect rect{r.x, r.y, r.w, r.h};
      if (SDL_IntersectRect(&rect, &all, &rect)) rects.push_back(rect);
    }
    // X11's usual 32-bit order only swaps red and blue; anything else goes through SDL.
    const Uint32 format = screen->format->format;
    const bool swap = format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
    // With blending on, SDL's blit would mix the picture with what the window showed before.
    SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
    for (SDL_Rect rect : rects) {
      if (!swap) {
        // The blit writes the clipped area back into its destination rectangle, so that one is a
        // copy.
        SDL_Rect at = rect;
        SDL_BlitSurface(drawn, &rect, screen, &at);
        continue;
      }
      for (int y = rect.y; y < rect.y + rect.h; ++y) {
        // The pitch counts bytes, so the row is found on a byte pointer before the cast; `rect.x`
        // then counts whole pixels.
        const auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(drawn->pixels) + y * drawn->pitch);
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
        CopySwappingRedBlue(from + rect.x, to + rect.x, rect.w);
      }
    }
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
  };
  WindowRenderer out;
  auto soft = std::make_unique<SoftRenderer>(w, h, present);
  // The plain pointer is taken before the move empties `soft`, and is valid as long as
  // `out.renderer` owns the object.
  out.soft = soft.get();
  out.renderer = std::move(soft);
  out.name = "software" + (why.empty() ? "" : " (" + why + ")");
  return out;
}

WindowRenderer Sdl(SDL_Renderer* r, const std::string& gl) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  WindowRenderer out;
  out.renderer = std::make_unique<SdlRenderer>(r);
  out.name = std::string(info.name) + (gl.empty() ? "" : " (" + gl + ")");
  return out;
}

}  // namespace

WindowRenderer MakeWindowRenderer(SDL_Window* window, const std::string& request) {
  if (request == "software") return Software(window, "asked for");
  // An index of -1 leaves the choice to SDL, which takes the first driver that supports the flags
  // below.
  int index = -1;
  if (request != "auto" && request != "accelerated") {
    for (int i = 0; i < SDL_GetNumRenderDrivers() && index < 0; ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && request == info.name) index = i;
    }
    if (index < 0)
      throw std::runtime_error("no renderer \"" + request + "\": use auto, software, accelerated or one of " + DriverNames());
  }
  SDL_Renderer* r = SDL_CreateRenderer(window, index, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) {
    // Only "auto" may fall back to software; a renderer asked for by name fails loudly instead of
    // being swapped for another.
    if (request != "auto") throw std::runtime_error("cannot create the " + request + " renderer: " + SDL_GetError());
    return Software(window, "no accelerated renderer");
  }
  const std::string gl = GlRendererName(r);
  if (request == "auto" && IsSoftwareGl(gl)) {
    // SDL does not allow a window's surface to be used beside a renderer on the same window, so
    // this one goes first. `gl` is a copy and outlives it.
    SDL_DestroyRenderer(r);
    return Software(window, "OpenGL here is " + gl + ", a software rasteriser");
  }
  return Sdl(r, gl);
}

}  // namespace platform
