// SDL's renderer in a window (a GPU's), behind the Renderer interface (platform-internal: includes SDL).
#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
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

// A window's renderer does not keep its pixels from one frame to the next: every frame that
// changed is drawn whole.
class SdlRenderer : public Renderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlRenderer() override { SDL_DestroyRenderer(renderer_); }

  std::unique_ptr<Texture> CreateTexture(const Bitmap& bitmap) override;
  int PixelWidth() const override;
  int PixelHeight() const override;
  bool KeepsPixels() const override { return false; }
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
  void ApplyClip();

  SDL_Renderer* renderer_;
  std::optional<PixelRect> clip_, region_;
  bool clippedAway_ = false;
  std::vector<SDL_Vertex> sdlVertices_;
  std::vector<int> sdlIndices_;
};

}  // namespace platform
