// SDL's renderer behind the Renderer interface (platform-internal: includes SDL).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/renderer.h"

namespace platform {

class SdlTexture : public Texture {
 public:
  SdlTexture(SDL_Texture* t, int w, int h, bool opaque) : texture_(t), w_(w), h_(h), opaque_(opaque) {}
  ~SdlTexture() override { SDL_DestroyTexture(texture_); }
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  bool Opaque() const override { return opaque_; }
  SDL_Texture* Get() const { return texture_; }

 private:
  SDL_Texture* texture_;
  int w_, h_;
  bool opaque_;
};

// On a target that keeps its pixels (SDL's software renderer on a surface) a frame may redraw
// regions only. A stretched copy is the one thing SDL draws differently when clipped, so there
// every stretched sprite is stretched once, as SDL would stretch it whole, into a texture of its
// own that is then copied pixel for pixel: a region gives the very pixels of a whole frame.
class SdlRenderer : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, bool keepsPixels) : renderer_(renderer), keepsPixels_(keepsPixels) {}
  ~SdlRenderer() override;

  std::unique_ptr<Texture> CreateTexture(const Bitmap& bitmap) override;
  int PixelWidth() const override;
  int PixelHeight() const override;
  bool KeepsPixels() const override { return keepsPixels_; }
  void BeginFrame() override;
  void SetRegion(std::optional<PixelRect> region) override;
  void Clear(Rgba colour) override;
  void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
  void DrawSprite(const Texture* texture, float cx, float cy, float w, float h, float angle, float u0, float v0,
                  float u1, float v1, Rgba c, bool flipX, bool flipY) override;
  void SetClip(std::optional<PixelRect> clip) override;
  void EndFrame(std::span<const PixelRect> regions) override;
  Bitmap ReadPixels() override;

 private:
  std::unique_ptr<SdlTexture> MakeTexture(const void* pixels, int width, int height, int pitch, bool opaque);
  void ApplyClip();
  void DrawStretched(const SdlTexture* texture, const SDL_Rect& src, const SDL_Rect& dst, Rgba c);
  const SdlTexture* Stretched(const SdlTexture* texture, const SDL_Rect& src, int w, int h);

  SDL_Renderer* renderer_;
  bool keepsPixels_;
  std::optional<PixelRect> clip_, region_;
  bool clippedAway_ = false;  // the clip and the region do not meet: nothing is drawn
  std::vector<SDL_Vertex> sdlVertices_;
  std::vector<int> sdlIndices_;
  // Stretched copies by source serial, source rectangle and size; dropped when unused a while.
  using StretchKey = std::tuple<std::uint64_t, int, int, int, int, int, int>;
  struct StretchEntry {
    std::unique_ptr<SdlTexture> texture;
    std::uint64_t lastUsed = 0;
  };
  std::map<StretchKey, StretchEntry> stretched_;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
