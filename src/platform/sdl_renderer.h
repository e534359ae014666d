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
  // The pixels, where the software renderer lets them be read (nullptr elsewhere).
  const std::uint32_t* pixels = nullptr;
  int pitch = 0;

 private:
  SDL_Texture* texture_;
  int w_, h_;
  bool opaque_;
};

// On a surface of its own (`target`, the software renderer's) a frame may redraw regions only.
// There the renderer draws pictures and rectangles itself, with SDL's arithmetic to the bit and a
// few pixels at a time, and leaves triangles to SDL. Stretched and turned pictures are made once,
// as SDL makes them, into pixels of their own that are then copied, and kept while they are drawn
// (a stretched copy is also the one thing SDL would draw differently when clipped): a region gives
// the very pixels of a whole frame.
class SdlRenderer : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target) : renderer_(renderer), target_(target) {}
  ~SdlRenderer() override;

  std::unique_ptr<Texture> CreateTexture(const Bitmap& bitmap) override;
  int PixelWidth() const override;
  int PixelHeight() const override;
  bool KeepsPixels() const override { return target_ != nullptr; }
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
  // Pixels a copy reads: a texture's, or a stretched or turned picture's.
  struct Source {
    const std::uint32_t* pixels;
    int pitch, width, height;
    bool opaque;
    bool swapped = false;  // SDL would hold it with red and blue the other way round
  };
  // A stretched or turned picture; x, y from the rectangle it stands for.
  struct Derived {
    std::vector<std::uint32_t> pixels;
    int x = 0, y = 0, width = 0, height = 0;
    bool opaque = false, swapped = false;
    std::uint64_t lastUsed = 0;
    int frames = 0;  // how many frames drew it
    Source AsSource() const { return {pixels.data(), width * 4, width, height, opaque, swapped}; }
  };
  // Kind, source serial and rectangle, size; for a turn also the angle, the real size and the flips.
  using DerivedKey =
      std::tuple<int, std::uint64_t, int, int, int, int, int, int, std::uint32_t, std::uint32_t, std::uint32_t, int>;

  std::unique_ptr<SdlTexture> MakeTexture(const Bitmap& bitmap);
  void ApplyClip();
  // Where a draw of its own may write: the clip within the region within the target.
  SDL_Rect Writable() const;
  // Before SDL draws, and before this renderer writes pixels itself: whatever the other queued
  // is done first, and a pending clear is done unless `cover` will hide it whole.
  void BeforeSdl();
  void BeforeOwn(const SDL_Rect* cover = nullptr);
  void Copy(const Source& from, const SDL_Rect& src, int dx, int dy, Rgba c);
  void DrawStretched(const SdlTexture& texture, const SDL_Rect& src, const SDL_Rect& dst, Rgba c);
  void DrawTurned(const SdlTexture& texture, const SDL_Rect& src, const SDL_FRect& dst, double angle, bool flipX,
                  bool flipY, Rgba c);
  Derived* Remembered(const DerivedKey& key);
  Derived& Remember(const DerivedKey& key, Derived derived);
  void Forget();

  SDL_Renderer* renderer_;
  SDL_Surface* target_;  // the software renderer's surface; null for a window's renderer
  std::optional<PixelRect> clip_, region_;
  bool clippedAway_ = false;  // the clip and the region do not meet: nothing is drawn
  bool sdlQueued_ = false;    // SDL holds draws it has not done yet
  std::optional<std::uint32_t> pendingClear_;
  std::vector<SDL_Vertex> sdlVertices_;
  std::vector<int> sdlIndices_;
  // Stretched and turned pictures. One drawn in a single frame (a step of an animation) goes when a
  // frame passes without it; one drawn again stays until unused a while, or until they hold too much.
  std::map<DerivedKey, Derived> derived_;
  size_t derivedBytes_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
