// Drawing: textures made from bitmaps and coloured, textured triangles in window pixels.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/bitmap.h"

namespace platform {

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Vertex {
  float x = 0, y = 0;  // window pixels, origin top-left, y down
  float u = 0, v = 0;  // texture coordinates 0..1
  Rgba color;          // multiplies the texture (tint and alpha)
};

// The byte a colour channel (or alpha) of 0..1 is drawn with, by every renderer.
inline std::uint8_t ColorByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Texture {
 public:
  Texture() : serial_(++lastSerial_) {}
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Every pixel fully opaque: drawn untinted it covers what lies beneath.
  virtual bool Opaque() const { return false; }
  // A rectangle of the texture's pixels that are all fully opaque (empty when none is known):
  // drawn upright at its own size with full alpha, it hides what lies under that part.
  virtual PixelRect OpaqueArea() const { return {}; }
  // Unique for the run, unlike an address: a texture's pixels never change, so two draws of the
  // same serial with the same placement give the same pixels.
  std::uint64_t Serial() const { return serial_; }

 private:
  std::uint64_t serial_;
  static inline std::uint64_t lastSerial_ = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual std::unique_ptr<Texture> CreateTexture(const Bitmap& bitmap) = 0;
  // The same, free to take the bitmap's pixels instead of copying them.
  virtual std::unique_ptr<Texture> AdoptTexture(Bitmap&& bitmap) { return CreateTexture(bitmap); }
  virtual int PixelWidth() const = 0;
  virtual int PixelHeight() const = 0;
  // Whether the target keeps its pixels from one frame to the next, so that a frame may redraw
  // only the regions that changed; otherwise every frame is drawn whole.
  virtual bool KeepsPixels() const = 0;
  // A frame: BeginFrame, then per region (or once for the whole target) SetRegion, Clear and the
  // draws, then EndFrame, which presents what was drawn.
  virtual void BeginFrame() = 0;
  // Clears and draws stay inside the region (nullopt: the whole target), within any clip.
  virtual void SetRegion(std::optional<PixelRect> region) = 0;
  virtual void Clear(Rgba colour) = 0;
  // A null texture draws plain colour.
  virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices) = 0;
  // One upright or rotated rectangle of a texture (or plain colour when null): sampled without
  // the seams a pair of triangles can show. Angle in degrees, clockwise on screen, about the centre.
  virtual void DrawSprite(const Texture* texture, float centreX, float centreY, float width, float height,
                          float angle, float u0, float v0, float u1, float v1, Rgba color, bool flipX,
                          bool flipY) = 0;
  virtual void SetClip(std::optional<PixelRect> clip) = 0;
  // Presents the regions drawn (empty: the whole target).
  virtual void EndFrame(std::span<const PixelRect> regions) = 0;
  virtual Bitmap ReadPixels() = 0;
};

}  // namespace platform
