// Collects the frame's coloured, textured triangles in window pixels, batched by texture.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/math.h"
#include "platform/renderer.h"

namespace engine {

class Resources;

// Maps the 720 x 1280 canvas (origin at its centre, y up) into the window, letterboxed.
struct CanvasView {
  static constexpr float kWidth = 720, kHeight = 1280;
  int pixelWidth = 720, pixelHeight = 1280;
  float scale = 1;              // pixels per canvas unit
  float offsetX = 0, offsetY = 0;  // pixel position of the canvas's top-left corner

  static CanvasView Fit(int pixelWidth, int pixelHeight);
  Vec2 ToPixels(Vec2 canvas) const { return {offsetX + (canvas.x + kWidth / 2) * scale, offsetY + (kHeight / 2 - canvas.y) * scale}; }
  Vec2 ToCanvas(Vec2 pixels) const { return {(pixels.x - offsetX) / scale - kWidth / 2, kHeight / 2 - (pixels.y - offsetY) / scale}; }
};

class DrawList {
 public:
  struct Sprite {
    float cx, cy, w, h, angle, u0, v0, u1, v1;
    platform::Rgba color;
    bool flipX, flipY;
  };
  // Either a run of triangles or one sprite, drawn in order.
  struct Batch {
    const platform::Texture* texture = nullptr;
    std::optional<platform::PixelRect> clip;
    size_t firstIndex = 0, indexCount = 0;
    int sprite = -1;  // index into sprites_ when this batch is a sprite
  };
  // Everything that decides a batch's pixels: two batches with equal keys draw the same pixels.
  // Upright sprites are keyed by the whole pixels the renderer places them on, so a move too
  // small to show is no change.
  struct Key {
    std::array<std::uint32_t, 20> words{};
    friend bool operator==(const Key&, const Key&) = default;
    std::uint64_t Hash() const;
  };

  DrawList(const CanvasView& view, Resources* resources) : view_(view), resources_(resources) {}

  const CanvasView& View() const { return view_; }
  Resources* GetResources() const { return resources_; }
  // Corner points in canvas world space (lower-left, lower-right, upper-right, upper-left).
  void Quad(const platform::Texture* texture, const Vec2 corners[4], const Vec2 uv[4], const Color& color);
  // A rectangle of a node's local space, mapped by its world transform.
  void Rect(const platform::Texture* texture, const Affine& world, Vec2 origin, Vec2 size, Vec2 uvMin,
            Vec2 uvMax, const Color& color);
  // A triangle fan around `center` through `rim` points (radial fills), all in canvas world space.
  void Fan(const platform::Texture* texture, Vec2 center, Vec2 centerUv, const std::vector<Vec2>& rim,
           const std::vector<Vec2>& rimUv, const Color& color);

  // Whether a rectangle of a node's local space could touch the target, inside the current clip:
  // what cannot is neither rasterised nor drawn.
  bool Visible(const Affine& world, Vec2 origin, Vec2 size) const;

  // Clipping to a world-space axis-aligned rectangle (scroll views); nested clips intersect.
  void PushClip(Vec2 worldMin, Vec2 worldMax);
  void PopClip();

  void Clear();
  // Draws a frame: the whole target (no regions), or each region cleared and drawn again with
  // what touches it, clipped to it.
  void Render(platform::Renderer& renderer, std::span<const platform::PixelRect> regions,
              platform::Rgba clear) const;
  size_t VertexCount() const { return vertices_.size(); }
  size_t BatchCount() const { return batches_.size(); }
  Key KeyOf(size_t batch) const;
  // The pixels a batch may touch (a little generous), within its clip and the target.
  platform::PixelRect BoundsOf(size_t batch) const;

 private:
  void StartBatch(const platform::Texture* texture);
  void Submit(platform::Renderer& renderer, size_t batch) const;
  // Whether a batch sets every pixel of `region` whatever lies under it (opaque, upright, at its
  // own size): what is under it there need not be drawn.
  bool Hides(size_t batch, const platform::PixelRect& region) const;
  std::optional<platform::PixelRect> CurrentClip() const;
  platform::Vertex Make(Vec2 canvas, Vec2 uv, const Color& color) const;

  CanvasView view_;
  Resources* resources_;
  std::vector<platform::Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Batch> batches_;
  std::vector<Sprite> sprites_;
  std::vector<platform::PixelRect> clips_;
};

}  // namespace engine
