// The draw list and the canvas-to-window mapping.
#include "engine/draw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Drawn as it is: no turn and no flip. The same test SDL makes before it rotates anything.
bool Upright(const DrawList::Sprite& s) {
  const double a = s.angle;
  // Whole turns count as none: 720 / 360 is 2 and survives the cast, while 90 / 360 is 0.25 and
  // becomes 0, so the two sides differ.
  return !s.flipX && !s.flipY && static_cast<int>(a / 360) == a / 360;
}

bool Invisible(const Color& c) { return platform::ColorByte(c.a) == 0; }

// The exact bit pattern, so key words compare without rounding; 0.0 and -0.0 differ here, which at
// worst redraws something unchanged.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Colours are compared as the bytes they become, red lowest, so a fade too small to alter a byte
// leaves the key alone.
std::uint32_t Bytes(const platform::Rgba& c) {
  return static_cast<std::uint32_t>(platform::ColorByte(c.r)) | static_cast<std::uint32_t>(platform::ColorByte(c.g)) << 8 |
         static_cast<std::uint32_t>(platform::ColorByte(c.b)) << 16 | static_cast<std::uint32_t>(platform::ColorByte(c.a)) << 24;
}

platform::PixelRect Intersect(const platform::PixelRect& a, const platform::PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that lie apart give a size of zero, never a negative one: spans 0..10 and 20..30
  // give x = 20, w = 0.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The whole pixels around a span of real coordinates, one more on each side.
platform::PixelRect Around(float x0, float y0, float x1, float y1) {
  // A span of 10.2 to 19.5 becomes 9 to 21, so w is 12.
  const int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
  const int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
  return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// FNV-1a over 32-bit words.
std::uint64_t Mix(std::uint64_t h, std::uint32_t w) {
  // Takes the low byte of the word first, by shifting, so the result doesn't depend on the
  // machine's byte order.
  for (int i = 0; i < 4; ++i) h = (h ^ ((w >> (8 * i)) & 0xFF)) * 1099511628211ull;
  return h;
}

}  // namespace

std::uint64_t DrawList::Key::Hash() const {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint32_t w : words) h = Mix(h, w);
  return h;
}

CanvasView CanvasView::Fit(int pixelWidth, int pixelHeight) {
  CanvasView v;
  // At least one pixel each way keeps the scale above zero, which ToCanvas divides by.
  v.pixelWidth = std::max(pixelWidth, 1);
  v.pixelHeight = std::max(pixelHeight, 1);
  // The tighter side decides. A 1080 x 1280 window gives min(1.5, 1) = 1, which leaves 360 spare
  // pixels across: offsetX is 180 and offsetY is 0.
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
  // The top entry is enough, because PushClip has already cut it to the clips around it. No value
  // means unclipped, unlike an empty rectangle, which lets nothing through.
  return clips_.back();
}

void DrawList::StartBatch(const platform::Texture* texture) {
  const std::optional<platform::PixelRect> clip = CurrentClip();
  // Only the last batch may grow, and only if it holds triangles. Joining an earlier one would
  // change the drawing order, and a sprite in between ends the run.
  if (!batches_.empty() && batches_.back().sprite < 0) {
    Batch& last = batches_.back();
    const bool sameClip = last.clip.has_value() == clip.has_value() &&
                          (!clip || (last.clip->x == clip->x && last.clip->y == clip->y &&
                                     last.clip->w == clip->w && last.clip->h == clip->h));
    if (last.texture == texture && sameClip) return;
  }
  // The run starts at the present end of the indices. The caller must append its indices right
  // after this and raise indexCount by the same number.
  batches_.push_back({texture, clip, indices_.size(), 0});
}

void DrawList::Quad(const platform::Texture* texture, const Vec2 corners[4], const Vec2 uv[4], const Color& color) {
  // Leaves before StartBatch, so an invisible quad adds no empty batch.
  if (Invisible(color)) return;
  StartBatch(texture);
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back(Make(corners[i], uv[i], color));
  // Two triangles share the diagonal from corner 0 to corner 2: with base 8 the indices are 8, 9,
  // 10 and 8, 10, 11. They count from the start of the whole vertex list, not of the batch.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  batches_.back().indexCount += 6;
}

void DrawList::Rect(const platform::Texture* texture, const Affine& world, Vec2 origin, Vec2 size, Vec2 uvMin,
                    Vec2 uvMax, const Color& color) {
  // Fainter than the least alpha a pixel can show: nothing to draw, and no change when it fades out.
  if (Invisible(color)) return;
  // Without shear the rectangle is one sprite: no diagonal seam, cheaper on the software renderer.
  const float sx = std::sqrt(world.a * world.a + world.b * world.b);
  const float sy = std::sqrt(world.c * world.c + world.d * world.d);
  // The dot product of the two axes over their lengths is the cosine of the angle between them, so
  // this asks for a right angle within 1e-4. Axes (2, 0) and (0, 3) give 0 and pass; (2, 0) and
  // (1, 3) give 2 against about 0.0006 and go to Quad. An axis shrunk to almost nothing has no
  // usable direction and goes there too.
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
    // The angle follows the x axis alone, so any mirroring is told as a vertical flip. Mirrored
    // left to right (a = -1, d = 1), the determinant is -1 and the angle a half turn; with flipY
    // that gives the same picture.
    sp.flipX = false;
    sp.flipY = det < 0;
    // The index is read before the sprite is pushed, so these two lines must keep their order.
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
  // One rim point spans no triangle. rimUv is read with the same index as rim and must be at least
  // as long.
  if (rim.size() < 2 || Invisible(color)) return;
  StartBatch(texture);
  const int base = static_cast<int>(vertices_.size());
  vertices_.push_back(Make(center, centerUv, color));
  for (size_t i = 0; i < rim.size(); ++i) vertices_.push_back(Make(rim[i], rimUv[i], color));
  // Four rim points make three triangles, all starting at the centre vertex. The fan isn't closed:
  // a full disc needs its first rim point again at the end.
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + 1 + static_cast<int>(i));
    indices_.push_back(base + 2 + static_cast<int>(i));
    batches_.back().indexCount += 3;
  }
}

bool DrawList::Visible(const Affine& world, Vec2 origin, Vec2 size) const {
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (Vec2 corner : {origin, origin + Vec2{size.x, 0}, origin + size, origin + Vec2{0, size.y}}) {
    const Vec2 p = view_.ToPixels(world.Apply(corner));
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // The extra two pixels, on top of Around's own margin, make a doubtful case count as visible,
  // which costs only some work.
  platform::PixelRect r = Intersect(Around(x0 - 2, y0 - 2, x1 + 2, y1 + 2), {0, 0, view_.pixelWidth, view_.pixelHeight});
  if (const auto clip = CurrentClip()) r = Intersect(r, *clip);
  return !r.Empty();
}

void DrawList::PushClip(Vec2 worldMin, Vec2 worldMax) {
  // Canvas y runs up and pixel y down, so the top-left pixel corner comes from the least x and the
  // greatest y.
  const Vec2 a = view_.ToPixels({worldMin.x, worldMax.y}), b = view_.ToPixels({worldMax.x, worldMin.y});
  platform::PixelRect r{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                        static_cast<int>(std::ceil(b.x - a.x)), static_cast<int>(std::ceil(b.y - a.y))};
  if (!clips_.empty()) {
    const auto& o = clips_.back();
    const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
    const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
    r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  // Pushed even when empty, so that each PushClip keeps its matching PopClip.
  clips_.push_back(r);
}

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void DrawList::Clear() {
  // Batches refer to the other lists by index, so all of them are emptied together. Clips still
  // open are dropped as well.
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  sprites_.clear();
  clips_.clear();
}

// Word 0 tells the kind of batch: 1 upright sprite, 2 turned or flipped sprite, 3 plain colour, 4
// triangles. Batches of different kinds therefore never compare equal, and words a kind doesn't
// use stay zero.
DrawList::Key DrawList::KeyOf(size_t batch) const {
  const Batch& b = batches_[batch];
  Key k;
  auto& w = k.words;
  const std::uint64_t serial = b.texture ? b.texture->Serial() : 0;
  w[1] = static_cast<std::uint32_t>(serial);
  w[2] = static_cast<std::uint32_t>(serial >> 32);
  if (b.clip) {
    w[3] = static_cast<std::uint32_t>(b.clip->x);
    w[4] = static_cast<std::uint32_t>(b.clip->y);
    w[5] = static_cast<std::uint32_t>(b.clip->w);
    w[6] = static_cast<std::uint32_t>(b.clip->h);
  } else {
    // A marker that keeps "no clip" apart from an empty clip at 0, 0.
    w[3] = w[4] = w[5] = w[6] = 0x80000000u;
  }
  if (b.sprite < 0) {
    // A run of triangles: every vertex counts.
    w[0] = 4;
    std::uint64_t h = 14695981039346656037ull;
    // Vertices are reached through the indices, so the same triangles give the same key wherever
    // they sit in the vertex list.
    for (size_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      const platform::Vertex& v = vertices_[static_cast<size_t>(indices_[i])];
      for (float f : {v.x, v.y, v.u, v.v}) h = Mix(h, Bits(f));
      h = Mix(h, Bytes(v.color));
    }
    w[7] = static_cast<std::uint32_t>(b.indexCount);
    w[8] = static_cast<std::uint32_t>(h);
    w[9] = static_cast<std::uint32_t>(h >> 32);
    return k;
  }
  const Sprite& s = sprites_[static_cast<size_t>(b.sprite)];
  // The whole pixels the renderer places the rectangle on, as SDL's software renderer takes them.
  const float x = s.cx - s.w / 2, y = s.cy - s.h / 2;
  // The casts drop the fraction: a left edge at 10.2 and one at 10.9 both give 10, hence the same
  // key.
  w[7] = static_cast<std::uint32_t>(static_cast<int>(x));
  w[8] = static_cast<std::uint32_t>(static_cast<int>(y));
  w[9] = static_cast<std::uint32_t>(static_cast<int>(s.w));
  w[10] = static_cast<std::uint32_t>(static_cast<int>(s.h));
  w[19] = Bytes(s.color);
  if (!b.texture) {
    w[0] = 3;  // plain colour: an upright rectangle whatever its angle
    return k;
  }
  for (int i = 0; i < 4; ++i) w[11 + i] = Bits((&s.u0)[i]);
  // The angle stays out of this key, so a sprite turned by 0 and by 360 degrees compares equal.
  if (Upright(s)) {
    w[0] = 1;
    return k;
  }
  // Turned or flipped: the turn is about the exact centre of the rectangle's real size.
  w[0] = 2;
  // Fractions of the size matter here, since they shift the turned edges; the two flips share one
  // word as bits 0 and 1.
  w[15] = Bits(s.w);
  w[16] = Bits(s.h);
  w[17] = Bits(s.angle);
  w[18] = (s.flipX ? 1u : 0u) | (s.flipY ? 2u : 0u);
  return k;
}

platform::PixelRect DrawList::BoundsOf(size_t batch) const {
  const Batch& b = batches_[batch];
  platform::PixelRect r;
  if (b.sprite < 0) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (size_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      const platform::Vertex& v = vertices_[static_cast<size_t>(indices_[i])];
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    // With no indices the extremes are still inverted and far outside the range of int, so Around
    // must not see them.
    r = b.indexCount ? Around(x0, y0, x1, y1) : platform::PixelRect{};
  } else {
    const Sprite& s = sprites_[static_cast<size_t>(b.sprite)];
    // Cut to whole pixels just as KeyOf does, so key and bounds speak of the same place.
    const float x = static_cast<float>(static_cast<int>(s.cx - s.w / 2));
    const float y = static_cast<float>(static_cast<int>(s.cy - s.h / 2));
    if (!b.texture || Upright(s)) {
      r = Around(x, y, x + std::max(1, static_cast<int>(s.w)), y + std::max(1, static_cast<int>(s.h)));
    } else {
      // Turned about the centre of its whole-pixel rectangle.
      const float cx = x + s.w / 2, cy = y + s.h / 2, hw = s.w / 2 + 1, hh = s.h / 2 + 1;
      const float a = s.angle * 3.14159265f / 180.0f, c = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
      // Half the width and height of the upright box around the turned one. A 100 x 20 sprite at
      // 90 degrees has hw = 51 and hh = 11, which gives ex = 11 and ey = 51.
      const float ex = hw * c + hh * sn, ey = hw * sn + hh * c;
      r = Around(cx - ex - 1, cy - ey - 1, cx + ex + 1, cy + ey + 1);
    }
  }
  if (b.clip) r = Intersect(r, *b.clip);
  // The result may be empty, and Render then passes the batch over.
  return Intersect(r, {0, 0, view_.pixelWidth, view_.pixelHeight});
}

void DrawList::Submit(platform::Renderer& renderer, size_t batch) const {
  const Batch& b = batches_[batch];
  if (b.sprite >= 0) {
    const Sprite& s = sprites_[static_cast<size_t>(b.sprite)];
    renderer.SetClip(b.clip);
    renderer.DrawSprite(b.texture, s.cx, s.cy, s.w, s.h, s.angle, s.u0, s.v0, s.u1, s.v1, s.color, s.flipX, s.flipY);
    return;
  }
  if (b.indexCount == 0) return;
  // Set for each batch, even to none, so the clip of the batch before doesn't carry over.
  renderer.SetClip(b.clip);
  // The indices count from the start of the vertex list, so all vertices go along with this run's
  // part of the indices.
  renderer.DrawTriangles(b.texture, vertices_, std::span<const int>(indices_).subspan(b.firstIndex, b.indexCount));
}

// A false answer only costs drawing time. A true one must be certain, because Render then skips
// the clear and every batch below.
bool DrawList::Hides(size_t batch, const platform::PixelRect& region) const {
  const Batch& b = batches_[batch];
  if (b.sprite < 0) return false;
  const Sprite& s = sprites_[static_cast<size_t>(b.sprite)];
  if (platform::ColorByte(s.color.a) != 255 || !Upright(s)) return false;
  if (b.clip && !(Intersect(*b.clip, region) == region)) return false;
  const int x = static_cast<int>(s.cx - s.w / 2), y = static_cast<int>(s.cy - s.h / 2);
  platform::PixelRect area;
  if (!b.texture) {
    area = {x, y, std::max(static_cast<int>(s.w), 1), std::max(static_cast<int>(s.h), 1)};
  } else {
    // Only the whole texture at its own size: a stretched copy has an opaque inside of its own.
    if (s.u0 != 0 || s.v0 != 0 || s.u1 != 1 || s.v1 != 1) return false;
    if (static_cast<int>(s.w) != b.texture->Width() || static_cast<int>(s.h) != b.texture->Height()) return false;
    const platform::PixelRect o = b.texture->OpaqueArea();
    // The opaque area is moved to where the sprite stands: with the sprite at 100, 50 and an area
    // of 8, 8, 48, 48, it covers 108, 58, 48, 48.
    area = {x + o.x, y + o.y, o.w, o.h};
  }
  // The overlap equals the region only if the region lies wholly inside the area.
  return Intersect(area, region) == region;
}

void DrawList::Render(platform::Renderer& renderer, std::span<const platform::PixelRect> regions,
                      platform::Rgba clear) const {
  renderer.BeginFrame();
  std::vector<platform::PixelRect> bounds(batches_.size());
  // Worked out once, since every region tests all the batches against them.
  for (size_t i = 0; i < batches_.size(); ++i) bounds[i] = BoundsOf(i);
  const platform::PixelRect all{0, 0, view_.pixelWidth, view_.pixelHeight};
  auto draw = [&](const platform::PixelRect& region) {
    // From the topmost batch that hides the whole region, if one does: nothing under it shows.
    size_t first = 0;
    bool hidden = false;
    // Runs from the last batch down to 0 and stops at the first that hides the region. If batch 3
    // of 5 does, only 3 and 4 are considered below.
    for (size_t i = batches_.size(); i-- > 0 && !hidden;)
      if (!Intersect(bounds[i], region).Empty() && Hides(i, region)) first = i, hidden = true;
    if (!hidden) renderer.Clear(clear);
    for (size_t i = first; i < batches_.size(); ++i)
      if (!Intersect(bounds[i], region).Empty()) Submit(renderer, i);
  };
  // An empty span means the whole target, even when it comes from a Damage whose None() is true.
  if (regions.empty()) {
    renderer.SetRegion(std::nullopt);
    draw(all);
  } else {
    // Regions may overlap: each starts from a clear or a hiding batch, so pixels drawn twice come
    // out the same and nothing blends twice.
    for (const platform::PixelRect& region : regions) {
      renderer.SetClip(std::nullopt);
      renderer.SetRegion(region);
      draw(region);
    }
  }
  renderer.SetClip(std::nullopt);
  renderer.SetRegion(std::nullopt);
  renderer.EndFrame(regions);
}

}  // namespace engine
