// The draw list and the canvas-to-window mapping.
#include "engine/draw.h"

#include <algorithm>
#include <cmath>

namespace engine {

CanvasView CanvasView::Fit(int pixelWidth, int pixelHeight) {
  CanvasView v;
  v.pixelWidth = std::max(pixelWidth, 1);
  v.pixelHeight = std::max(pixelHeight, 1);
  v.scale = std::min(v.pixelWidth / kWidth, v.pixelHeight / kHeight);
  v.offsetX = std::floor((v.pixelWidth - kWidth * v.scale) / 2);
  v.offsetY = std::floor((v.pixelHeight - kHeight * v.scale) / 2);
  return v;
}

platform::Vertex DrawList::Make(Vec2 canvas, Vec2 uv, const Color& c) const {
  const Vec2 p = view_.ToPixels(canvas);
  return {p.x, p.y, uv.x, uv.y, {c.r, c.g, c.b, c.a}};
}

std::optional<platform::PixelRect> DrawList::CurrentClip() const {
  if (clips_.empty()) return std::nullopt;
  return clips_.back();
}

void DrawList::StartBatch(const platform::Texture* texture) {
  const std::optional<platform::PixelRect> clip = CurrentClip();
  if (!batches_.empty() && batches_.back().sprite < 0) {
    Batch& last = batches_.back();
    const bool sameClip = last.clip.has_value() == clip.has_value() &&
                          (!clip || (last.clip->x == clip->x && last.clip->y == clip->y &&
                                     last.clip->w == clip->w && last.clip->h == clip->h));
    if (last.texture == texture && sameClip) return;
  }
  batches_.push_back({texture, clip, indices_.size(), 0});
}

void DrawList::Quad(const platform::Texture* texture, const Vec2 corners[4], const Vec2 uv[4], const Color& color) {
  if (color.a <= 0.0f) return;
  StartBatch(texture);
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back(Make(corners[i], uv[i], color));
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  batches_.back().indexCount += 6;
}

void DrawList::Rect(const platform::Texture* texture, const Affine& world, Vec2 origin, Vec2 size, Vec2 uvMin,
                    Vec2 uvMax, const Color& color) {
  if (color.a <= 0.0f) return;
  // Without shear the rectangle is one sprite: no diagonal seam, cheaper on the software renderer.
  const float sx = std::sqrt(world.a * world.a + world.b * world.b);
  const float sy = std::sqrt(world.c * world.c + world.d * world.d);
  if (sx > 1e-6f && sy > 1e-6f && std::fabs(world.a * world.c + world.b * world.d) < 1e-4f * sx * sy) {
    const float det = world.a * world.d - world.b * world.c;
    const Vec2 centre = view_.ToPixels(world.Apply(origin + size / 2));
    Sprite sp;
    sp.cx = centre.x;
    sp.cy = centre.y;
    sp.w = size.x * sx * view_.scale;
    sp.h = size.y * sy * view_.scale;
    sp.angle = -std::atan2(world.b, world.a) * 180.0f / 3.14159265f;  // canvas turns left, screen right
    sp.u0 = uvMin.x; sp.v0 = uvMin.y; sp.u1 = uvMax.x; sp.v1 = uvMax.y;
    sp.color = {color.r, color.g, color.b, color.a};
    sp.flipX = false;
    sp.flipY = det < 0;
    batches_.push_back({texture, CurrentClip(), 0, 0, static_cast<int>(sprites_.size())});
    sprites_.push_back(sp);
    return;
  }
  const Vec2 corners[4] = {world.Apply(origin), world.Apply({origin.x + size.x, origin.y}),
                           world.Apply(origin + size), world.Apply({origin.x, origin.y + size.y})};
  // Texture rows run top-down while canvas y runs up.
  const Vec2 uv[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
  Quad(texture, corners, uv, color);
}

void DrawList::Fan(const platform::Texture* texture, Vec2 center, Vec2 centerUv, const std::vector<Vec2>& rim,
                   const std::vector<Vec2>& rimUv, const Color& color) {
  if (rim.size() < 2 || color.a <= 0.0f) return;
  StartBatch(texture);
  const int base = static_cast<int>(vertices_.size());
  vertices_.push_back(Make(center, centerUv, color));
  for (size_t i = 0; i < rim.size(); ++i) vertices_.push_back(Make(rim[i], rimUv[i], color));
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + 1 + static_cast<int>(i));
    indices_.push_back(base + 2 + static_cast<int>(i));
    batches_.back().indexCount += 3;
  }
}

void DrawList::PushClip(Vec2 worldMin, Vec2 worldMax) {
  const Vec2 a = view_.ToPixels({worldMin.x, worldMax.y}), b = view_.ToPixels({worldMax.x, worldMin.y});
  platform::PixelRect r{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                        static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
  if (!clips_.empty()) {
    const auto& o = clips_.back();
    const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
    r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  clips_.push_back(r);
}

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  sprites_.clear();
  clips_.clear();
}

void DrawList::Submit(platform::Renderer& renderer) const {
  for (const Batch& b : batches_) {
    if (b.sprite >= 0) {
      const Sprite& s = sprites_[b.sprite];
      renderer.SetClip(b.clip);
      renderer.DrawSprite(b.texture, s.cx, s.cy, s.w, s.h, s.angle, s.u0, s.v0, s.u1, s.v1, s.color, s.flipX, s.flipY);
      continue;
    }
    if (b.indexCount == 0) continue;
    renderer.SetClip(b.clip);
    renderer.DrawTriangles(b.texture, vertices_, std::span<const int>(indices_).subspan(b.firstIndex, b.indexCount));
  }
  renderer.SetClip(std::nullopt);
}

}  // namespace engine
