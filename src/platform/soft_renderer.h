// The software renderer: SDL's software drawing, to the bit, on a surface of its own (platform-internal).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/renderer.h"

namespace platform {

// A picture as the software renderer holds it: its pixels, and an SDL texture made from them
// only when triangles need one.
class SoftTexture : public Texture {
 public:
  // `bytes`: rows of w pixels, bytes R, G, B, A (a bitmap's own storage, taken over).
  SoftTexture(std::vector<std::uint8_t> bytes, int w, int h, bool opaque, PixelRect opaqueArea)
      : bytes_(std::move(bytes)), w_(w), h_(h), opaque_(opaque), opaqueArea_(opaqueArea) {}
  ~SoftTexture() override;
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  bool Opaque() const override { return opaque_; }
  PixelRect OpaqueArea() const override { return opaqueArea_; }
  const std::uint32_t* Pixels() const { return reinterpret_cast<const std::uint32_t*>(bytes_.data()); }
  // For triangles: the texture of the SDL renderer that `owner` stands for while it lives.
  mutable SDL_Texture* sdl = nullptr;
  mutable std::weak_ptr<int> owner;

 private:
  std::vector<std::uint8_t> bytes_;
  int w_, h_;
  bool opaque_;
  PixelRect opaqueArea_;
};

// Draws pictures and rectangles itself, with SDL's software arithmetic to the bit and a few pixels
// at a time, and triangles through SDL's software renderer on the same surface. Stretched and
// turned pictures are made once, as SDL makes them, into pixels of their own that are then copied,
// and kept while they are drawn (a stretched copy is also the one thing SDL would draw differently
// when clipped): a region gives the very pixels of a whole frame. Frames keep their pixels.
class SoftRenderer : public Renderer {
 public:
  // Shows the regions just drawn (all of the surface when none is given); unset: nothing to show.
  using Present = std::function<void(SDL_Surface* surface, std::span<const PixelRect> regions)>;

  SoftRenderer(int width, int height, Present present = {});
  ~SoftRenderer() override;
  // A new surface of this size, cleared: the next frame must be drawn whole.
  void Resize(int width, int height);

  std::unique_ptr<Texture> CreateTexture(const Bitmap& bitmap) override;
  std::unique_ptr<Texture> AdoptTexture(Bitmap&& bitmap) override;
  int PixelWidth() const override { return target_->w; }
  int PixelHeight() const override { return target_->h; }
  bool KeepsPixels() const override { return true; }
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
    bool swapped = false;     // SDL would hold it with red and blue the other way round
    std::uint64_t identity = 0;  // never reused by other pixels (0: none): a baked copy may be kept
  };
  // A stretched or turned picture; x, y from the rectangle it stands for.
  struct Derived {
    std::vector<std::uint32_t> pixels;
    int x = 0, y = 0, width = 0, height = 0;
    bool opaque = false, swapped = false;
    std::uint64_t lastUsed = 0;
    int frames = 0;  // how many frames drew it
    std::uint64_t id = 0;
    Source AsSource() const { return {pixels.data(), width * 4, width, height, opaque, swapped, kDerivedIdentity | id}; }
  };
  static constexpr std::uint64_t kDerivedIdentity = 1ull << 63;
  // Kind, source serial and rectangle, size; for a turn also the angle, the real size and the flips.
  using DerivedKey =
      std::tuple<int, std::uint64_t, int, int, int, int, int, int, std::uint32_t, std::uint32_t, std::uint32_t, int>;

  void MakeTarget(int width, int height);
  SDL_Texture* ForSdl(const SoftTexture& texture);
  void ApplyClip();
  // Where a draw may write: the clip within the region within the target.
  SDL_Rect Writable() const;
  // Before SDL draws, and before this renderer writes pixels itself: whatever the other queued
  // is done first, and a pending clear is done unless `cover` will hide it whole.
  void BeforeSdl();
  void BeforeOwn(const SDL_Rect* cover = nullptr);
  void Copy(const Source& from, const SDL_Rect& src, int dx, int dy, Rgba c);
  void DrawStretched(const SoftTexture& texture, const SDL_Rect& src, const SDL_Rect& dst, Rgba c);
  void DrawTurned(const SoftTexture& texture, const SDL_Rect& src, const SDL_FRect& dst, double angle, bool flipX,
                  bool flipY, Rgba c);
  // A picture with its modulation baked in, once it is drawn that way in a second frame.
  const Derived* Baked(const Source& from, std::uint32_t modulation);
  Derived* Remembered(const DerivedKey& key);
  Derived& Remember(const DerivedKey& key, Derived derived);
  void Forget();

  Present present_;
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;     // SDL's software renderer on the target, for triangles
  std::shared_ptr<int> sdlLife_;    // gone with that renderer, and with it every texture made for it
  std::optional<PixelRect> clip_, region_;
  bool clippedAway_ = false;        // the clip and the region do not meet: nothing is drawn
  bool sdlQueued_ = false;          // SDL holds draws it has not done yet
  std::optional<std::uint32_t> pendingClear_;
  std::vector<SDL_Vertex> sdlVertices_;
  std::vector<int> sdlIndices_;
  // Stretched and turned pictures. One drawn in a single frame (a step of an animation) goes when a
  // frame passes without it; one drawn again stays until unused a while, or until they hold too much.
  std::map<DerivedKey, Derived> derived_;
  std::map<DerivedKey, std::uint64_t> bakeable_;  // modulated pictures by the frame last drawn
  size_t derivedBytes_ = 0;
  std::uint64_t lastId_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace platform
