// Drawing: textures made from bitmaps and coloured, textured triangles in window pixels.
#pragma once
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

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class Texture {
 public:
  virtual ~Texture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual std::unique_ptr<Texture> CreateTexture(const Bitmap& bitmap) = 0;
  virtual int PixelWidth() const = 0;
  virtual int PixelHeight() const = 0;
  virtual void BeginFrame(Rgba clear) = 0;
  // A null texture draws plain colour.
  virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices) = 0;
  // One upright or rotated rectangle of a texture (or plain colour when null): sampled without
  // the seams a pair of triangles can show. Angle in degrees, clockwise on screen, about the centre.
  virtual void DrawSprite(const Texture* texture, float centreX, float centreY, float width, float height,
                          float angle, float u0, float v0, float u1, float v1, Rgba color, bool flipX,
                          bool flipY) = 0;
  virtual void SetClip(std::optional<PixelRect> clip) = 0;
  virtual void EndFrame() = 0;  // presents
  virtual Bitmap ReadPixels() = 0;
};

}  // namespace platform
