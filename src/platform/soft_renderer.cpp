// The software renderer: its own compositing, stretched and turned pictures, triangles through SDL.
#include "platform/soft_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/blend.h"
#include "platform/opaque_area.h"
#include "platform/turn.h"

namespace platform {

namespace {

// Stretched and turned pictures unused for this many frames are dropped, and the oldest ones
// beyond this many bytes.
constexpr std::uint64_t kDerivedFrames = 120;
// Draws into one 32-bit surface by two routes: sprites through its own blending in Copy, and
// triangles through an SDL software renderer on the same surface. SDL queues its drawing and a
// clear is put off, so BeforeOwn settles both before the pixels are touched directly. Stretched,
// turned and tinted pictures are cached under the texture's serial and the drawing parameters. A
// frame runs from BeginFrame through the draws to EndFrame, which presents the surface and then
// lets Forget trim the cache.
constexpr size_t kDerivedBytes = 16u << 20;

// Starts at 3 and steps by 4 to visit the alpha bytes alone. An empty bitmap counts as not opaque.
bool AllOpaque(const Bitmap& b) {
  for (size_t i = 3; i < b.pixels.size(); i += 4)
    if (b.pixels[i] != 255) return false;
  return !b.Empty();
}

// Alpha is the top byte of a pixel. An empty vector would give true, so the caller rules that out
// first.
bool AllOpaque(const std::vector<std::uint32_t>& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 == 255; });
}

// A surface that views pixels (no copy); free it with SDL_FreeSurface.
SDL_Surface* View(const std::uint32_t* pixels, int w, int h, int pitch) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), w, h, 32, pitch, SDL_PIXELFORMAT_ABGR8888);
}

// Stretched from `src` of a picture to w x h, as SDL's linear stretch does it.
std::vector<std::uint32_t> Stretch(const std::uint32_t* pixels, int width, int height, int pitch, const SDL_Rect& src,
                                   int w, int h) {
  std::vector<std::uint32_t> out(static_cast<size_t>(w) * h);
  SDL_Surface* from = View(pixels, width, height, pitch);
  SDL_Surface* to = View(out.data(), w, h, w * 4);
  // SDL writes through the `to` view straight into `out`. An empty result tells callers that a
  // surface or the stretch failed.
  const bool ok = from && to && SDL_SoftStretchLinear(from, &src, to, nullptr) == 0;
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  if (!ok) out.clear();
  return out;
}

std::uint32_t* RowOf(SDL_Surface* s, int y) {
  // The pitch counts bytes, so the step to the row is made on a byte pointer before the cast to
  // pixels.
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<long>(y) * s->pitch);
}

// A missing rectangle means no limit, so the other one wins. Rectangles that do not meet give zero
// size, not nullopt, which would lift the limit: x 0 to 10 and 20 to 30 give x 20, width 0.
std::optional<PixelRect> Meet(std::optional<PixelRect> a, std::optional<PixelRect> b) {
  if (!a) return b;
  if (!b) return a;
  const int x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
  const int x1 = std::min(a->x + a->w, b->x + b->w), y1 = std::min(a->y + a->h, b->y + b->h);
  return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// SDL_IntersectRect's result, empty rectangles included.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r{};
  if (!SDL_IntersectRect(&a, &b, &r)) r.w = r.h = 0;
  return r;
}

// The parts of a stretched copy of `src` onto `dst` that fall inside `clip`, computed as SDL's
// scaled blit computes them; false when nothing is left.
bool ClipStretch(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip, int textureW, int textureH,
                 SDL_Rect* finalSrc, SDL_Rect* finalDst) {
  const double scaleW = static_cast<double>(dst.w) / src.w, scaleH = static_cast<double>(dst.h) / src.h;
  double dx0 = dst.x - clip.x, dy0 = dst.y - clip.y, dx1 = dx0 + dst.w, dy1 = dy0 + dst.h;
  double sx0 = src.x, sy0 = src.y, sx1 = sx0 + src.w, sy1 = sy0 + src.h;
  // What the clip cuts from the destination is cut from the source, divided by the scale. A source
  // 100 wide drawn 200 wide at 50 left of the clip has scale 2, so it loses 25 source pixels and
  // keeps 75, drawn 150 wide.
  if (dx0 < 0) {
    sx0 -= dx0 / scaleW;
    dx0 = 0;
  }
  if (dx1 > clip.w) {
    sx1 -= (dx1 - clip.w) / scaleW;
    dx1 = clip.w;
  }
  if (dy0 < 0) {
    sy0 -= dy0 / scaleH;
    dy0 = 0;
  }
  if (dy1 > clip.h) {
    sy1 -= (dy1 - clip.h) / scaleH;
    dy1 = clip.h;
  }
  dx0 += clip.x, dx1 += clip.x, dy0 += clip.y, dy1 += clip.y;
  // Position and size are rounded separately, so the rounded rectangle can end a pixel away from
  // the rounded far edge.
  const SDL_Rect s{static_cast<int>(std::round(sx0)), static_cast<int>(std::round(sy0)),
                   static_cast<int>(std::round(sx1 - sx0)), static_cast<int>(std::round(sy1 - sy0))};
  const SDL_Rect d{static_cast<int>(std::round(dx0)), static_cast<int>(std::round(dy0)),
                   static_cast<int>(std::round(dx1 - dx0)), static_cast<int>(std::round(dy1 - dy0))};
  *finalSrc = Intersect({0, 0, textureW, textureH}, s);
  *finalDst = Intersect(clip, d);
  return finalDst->w != 0 && finalDst->h != 0 && finalSrc->w > 0 && finalSrc->h > 0;
}

}  // namespace

SoftTexture::~SoftTexture() {
  // A texture of an SDL renderer that is gone went with it.
  if (sdl && !owner.expired()) SDL_DestroyTexture(sdl);
}

SoftRenderer::SoftRenderer(int width, int height, Present present) : present_(std::move(present)) {
  MakeTarget(width, height);
}

SoftRenderer::~SoftRenderer() {
  if (sdl_) SDL_DestroyRenderer(sdl_);
  SDL_FreeSurface(target_);
}

void SoftRenderer::MakeTarget(int width, int height) {
  // The SDL renderer draws on the surface, so it is destroyed before the surface is freed.
  if (sdl_) SDL_DestroyRenderer(sdl_);
  SDL_FreeSurface(target_);
  // A new token for each SDL renderer. Textures hold it weakly, which lets ForSdl and ~SoftTexture
  // tell whether their SDL copy belongs to a renderer that still lives.
  sdlLife_ = std::make_shared<int>(0);
  sdl_ = nullptr;
  // A width or height of zero becomes 1, so there is a surface to draw on whatever the window
  // reports.
  target_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ABGR8888);
  if (target_) sdl_ = SDL_CreateSoftwareRenderer(target_);
  if (!target_ || !sdl_) throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
  sdlQueued_ = false;
  pendingClear_.reset();
}

void SoftRenderer::Resize(int width, int height) {
  // An unchanged size keeps the target and its pixels. A new size starts a fresh surface and an
  // SDL renderer without a clip, so resize between frames and let BeginFrame set the clip.
  if (width == target_->w && height == target_->h) return;
  MakeTarget(width, height);
  derived_.clear();
  derivedBytes_ = 0;
}

SDL_Texture* SoftRenderer::ForSdl(const SoftTexture& t) {
  // The SDL copy is made on first use by triangles and reused while its renderer lives. A handle
  // from an earlier renderer is overwritten, not destroyed, because SDL destroyed it along with
  // that renderer.
  if (t.sdl && t.owner.lock() == sdlLife_) return t.sdl;
  t.sdl = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, t.Width(), t.Height());
  if (!t.sdl) return nullptr;
  SDL_UpdateTexture(t.sdl, nullptr, t.Pixels(), t.Width() * 4);
  SDL_SetTextureBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.sdl, SDL_ScaleModeLinear);
  t.owner = sdlLife_;
  return t.sdl;
}

SoftRenderer::Derived* SoftRenderer::Remembered(const DerivedKey& key) {
  auto it = derived_.find(key);
  if (it == derived_.end()) return nullptr;
  // Counts the frames in which a copy is used, not its draws: ten draws in one frame add at most
  // one. Forget keeps copies with a count above 1 for longer.
  if (it->second.lastUsed != frame_) ++it->second.frames;
  it->second.lastUsed = frame_;
  return &it->second;
}

SoftRenderer::Derived& SoftRenderer::Remember(const DerivedKey& key, Derived derived) {
  derived.lastUsed = frame_;
  derived.frames = 1;
  derived.id = ++lastId_;
  // Callers come here only after Remembered found nothing, so no older entry's bytes are left in
  // the total.
  derivedBytes_ += derived.pixels.size() * 4;
  Derived& kept = derived_[key] = std::move(derived);
  return kept;
}

const SoftRenderer::Derived* SoftRenderer::Baked(const Source& from, std::uint32_t modulation) {
  if (from.identity == 0 || from.swapped) return nullptr;
  // The leading number keeps the kinds of picture apart in one map: 0 is stretched, 1 turned, 2
  // tinted, and 3 the unturned stage that DrawTurned works from.
  const DerivedKey key{2, from.identity, 0, 0, 0, 0, from.width, from.height, modulation, 0, 0, 0};
  if (const Derived* baked = Remembered(key)) return baked;
  // The first sighting records only the frame, and the picture is baked when the same tint returns
  // in a later frame. A tint that changes every frame, as in a fade, thus never pays for a bake it
  // would use once.
  auto [seen, fresh] = bakeable_.try_emplace(key, frame_);
  if (fresh || seen->second == frame_) return nullptr;  // drawn in one frame only, so far
  bakeable_.erase(seen);
  Derived d;
  d.width = from.width, d.height = from.height;
  d.pixels.resize(static_cast<size_t>(d.width) * d.height);
  const Modulation m{static_cast<std::uint8_t>(modulation), static_cast<std::uint8_t>(modulation >> 8),
                     static_cast<std::uint8_t>(modulation >> 16), static_cast<std::uint8_t>(modulation >> 24)};
  for (int y = 0; y < d.height; ++y)
    BakeModulation(reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(from.pixels) + static_cast<long>(y) * from.pitch),
                   d.pixels.data() + static_cast<size_t>(y) * d.width, static_cast<size_t>(d.width), m);
  Derived& kept = Remember(key, std::move(d));
  kept.frames = 2;  // drawn twice already: kept as long as it is drawn
  return &kept;
}

void SoftRenderer::Forget() {
  // A tint first seen in frame 10 is still baked if drawn in frame 11 or 12; the end of frame 12
  // drops the record.
  std::erase_if(bakeable_, [this](const auto& e) { return e.second + 1 < frame_; });
  std::erase_if(derived_, [this](const auto& e) {
    // A copy used in frame 10 alone goes at the end of frame 12. One used in several frames, last
    // in frame 10, stays until the end of frame 131.
    const std::uint64_t keep = e.second.frames > 1 ? kDerivedFrames : 1;
    if (e.second.lastUsed + keep >= frame_) return false;
    derivedBytes_ -= e.second.pixels.size() * 4;
    return true;
  });
  // Still over the limit, the least recently used copies go first. This runs at the end of a
  // frame, when no draw is holding a pointer into the cache.
  while (derivedBytes_ > kDerivedBytes && !derived_.empty()) {
    auto oldest = std::min_element(derived_.begin(), derived_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    derivedBytes_ -= oldest->second.pixels.size() * 4;
    derived_.erase(oldest);
  }
}

std::unique_ptr<Texture> SoftRenderer::CreateTexture(const Bitmap& b) { return AdoptTexture(Bitmap(b)); }

std::unique_ptr<Texture> SoftRenderer::AdoptTexture(Bitmap&& b) {
  // Pixels that do not match width x height x 4 bytes are refused with nullptr, since the drawing
  // code reads by width and height alone.
  if (b.Empty() || b.pixels.size() != static_cast<size_t>(b.width) * b.height * 4) return nullptr;
  const bool opaque = AllOpaque(b);
  // Worked out before the pixels are moved into the texture below.
  const PixelRect area = opaque ? PixelRect{0, 0, b.width, b.height}
                                : OpaqueArea(reinterpret_cast<const std::uint32_t*>(b.pixels.data()), b.width, b.height);
  return std::make_unique<SoftTexture>(std::move(b.pixels), b.width, b.height, opaque, area);
}

void SoftRenderer::BeginFrame() {
  ++frame_;
  // Neither the clip nor the region carries over from the previous frame.
  clip_ = region_ = std::nullopt;
  pendingClear_.reset();
  ApplyClip();
}

void SoftRenderer::SetRegion(std::optional<PixelRect> region) {
  // A waiting clear belongs to the region in force when Clear was called, so it is carried out
  // before the region changes.
  if (pendingClear_) BeforeOwn();
  region_ = region;
  ApplyClip();
}

void SoftRenderer::Clear(Rgba c) {
  // Done with the first draw, or never when that draw covers it all.
  if (pendingClear_) BeforeOwn();
  // Packed in the target's own format, so Fill can write the value unchanged.
  pendingClear_ = SDL_MapRGBA(target_->format, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
}

// The part of the target that sprites may change. It can be empty, so callers test the size before
// forming a pointer from it.
SDL_Rect SoftRenderer::Writable() const {
  const SDL_Rect all{0, 0, PixelWidth(), PixelHeight()};
  const std::optional<PixelRect> clip = Meet(clip_, region_);
  if (!clip) return all;
  return Intersect(all, {clip->x, clip->y, clip->w, clip->h});
}

void SoftRenderer::BeforeSdl() {
  // Triangles join SDL's queue without a flush, unless a clear is waiting that has to land beneath
  // them.
  if (pendingClear_) BeforeOwn();
}

// Must run before the code reads or writes the target itself. `cover` names a rectangle the caller
// will overwrite completely with opaque pixels; pass null for anything translucent.
void SoftRenderer::BeforeOwn(const SDL_Rect* cover) {
  // Flushed ahead of the clear because triangles still queued now were drawn before Clear was
  // called: later ones would have settled the clear through BeforeSdl.
  if (sdlQueued_) {
    SDL_RenderFlush(sdl_);
    sdlQueued_ = false;
  }
  if (!pendingClear_) return;
  const SDL_Rect all{0, 0, PixelWidth(), PixelHeight()};
  // A clear fills the region and ignores clip_, as SDL's own clear does.
  const SDL_Rect area = region_ ? Intersect(all, {region_->x, region_->y, region_->w, region_->h}) : all;
  const std::uint32_t pixel = *pendingClear_;
  pendingClear_.reset();
  // The clear is skipped only on an exact match. A cover smaller than the area would leave old
  // pixels around it.
  if (cover && cover->x == area.x && cover->y == area.y && cover->w == area.w && cover->h == area.h) return;
  if (area.w > 0 && area.h > 0) Fill({RowOf(target_, area.y) + area.x, target_->pitch, area.w, area.h}, pixel);
}

void SoftRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
  if (indices.empty() || clippedAway_) return;
  BeforeSdl();
  // Convert only the vertices this batch uses.
  const auto [lo, hi] = std::minmax_element(indices.begin(), indices.end());
  // Indices 100 to 103 give first 100 and count 4, and are renumbered 0 to 3 below, so a small
  // batch does not convert the whole vertex array.
  const int first = *lo, count = *hi - *lo + 1;
  sdlVertices_.resize(count);
  for (int i = 0; i < count; ++i) {
    const Vertex& v = vertices[first + i];
    sdlVertices_[i] = {{v.x, v.y}, {ColorByte(v.color.r), ColorByte(v.color.g), ColorByte(v.color.b), ColorByte(v.color.a)}, {v.u, v.v}};
  }
  sdlIndices_.resize(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) sdlIndices_[i] = indices[i] - first;
  SDL_Texture* t = texture ? ForSdl(*static_cast<const SoftTexture*>(texture)) : nullptr;
  // If the texture cannot be uploaded the batch is skipped, since a null texture would draw it in
  // plain vertex colours.
  if (texture && !t) return;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdl_, t, sdlVertices_.data(), count, sdlIndices_.data(), static_cast<int>(sdlIndices_.size()));
  // SDL may hold the geometry back, so the next direct access to the pixels has to flush it first.
  sdlQueued_ = true;
}

void SoftRenderer::DrawSprite(const Texture* texture, float cx, float cy, float w, float h, float angle, float u0,
                              float v0, float u1, float v1, Rgba c, bool flipX, bool flipY) {
  if (clippedAway_) return;
  const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
  if (!texture) {
    // A filled rectangle as SDL's software renderer takes it: whole pixels, at least one each way,
    // whatever the angle.
    const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), std::max(static_cast<int>(dst.w), 1),
                         std::max(static_cast<int>(dst.h), 1)};
    const SDL_Rect rect = Intersect(whole, Writable());
    if (rect.w <= 0 || rect.h <= 0) return;
    const Uint8 a = ColorByte(c.a);
    // Only an opaque fill can stand in for a waiting clear; a translucent one needs the cleared
    // pixels beneath it.
    BeforeOwn(a == 255 ? &rect : nullptr);
    FillOver({RowOf(target_, rect.y) + rect.x, target_->pitch, rect.w, rect.h}, ColorByte(c.r), ColorByte(c.g),
             ColorByte(c.b), a);
    return;
  }
  auto* t = static_cast<const SoftTexture*>(texture);
  const int tw = t->Width(), th = t->Height();
  // Texture coordinates go to the nearest whole texel: 0.25 to 0.5 of a width of 64 gives 16 to
  // 32. A reversed range draws nothing, so mirroring has to come through flipX and flipY.
  const int x0 = static_cast<int>(std::lround(u0 * tw)), y0 = static_cast<int>(std::lround(v0 * th));
  const int x1 = static_cast<int>(std::lround(u1 * tw)), y1 = static_cast<int>(std::lround(v1 * th));
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  const double turn = angle;
  // Whole turns count as upright: 720 / 360 is exactly 2, while 90 / 360 is 0.25 and differs from
  // its integer part. A flip takes the turning path even at angle 0.
  if (flipX || flipY || static_cast<int>(turn / 360) != turn / 360) {
    DrawTurned(*t, src, dst, angle, flipX, flipY, c);
    return;
  }
  const SDL_FRect all{0, 0, static_cast<float>(PixelWidth()), static_cast<float>(PixelHeight())};
  if (!SDL_HasIntersectionF(&dst, &all)) return;
  // The whole pixels SDL's software renderer places an upright copy on.
  const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  // At its own size the texture is copied directly and no derived picture is stored.
  if (whole.w == src.w && whole.h == src.h)
    Copy({t->Pixels(), tw * 4, tw, th, t->Opaque(), false, t->Serial()}, src, whole.x, whole.y, c);
  else DrawStretched(*t, src, whole, c);
}

void SoftRenderer::Copy(const Source& from, const SDL_Rect& src, int dx, int dy, Rgba c) {
  // Clipped as SDL_UpperBlit clips: the source to its pixels, then the destination to the clip.
  int sx = src.x, sy = src.y, w = src.w, h = src.h;
  // Here sx is negative, so adding it shrinks the width and subtracting it moves the destination
  // right: sx -3 with width 10 leaves 7 pixels, placed 3 further on.
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  w = std::min(w, from.width - sx);
  h = std::min(h, from.height - sy);
  const SDL_Rect clip = Writable();
  // Cutting the left side moves source and destination together, so the remaining pixels keep
  // their places. Cutting the right side only shortens the row.
  if (const int d = clip.x - dx; d > 0) w -= d, dx += d, sx += d;
  if (const int d = dx + w - clip.x - clip.w; d > 0) w -= d;
  if (const int d = clip.y - dy; d > 0) h -= d, dy += d, sy += d;
  if (const int d = dy + h - clip.y - clip.h; d > 0) h -= d;
  if (w <= 0 || h <= 0) return;
  const Modulation m{ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)};
  const SDL_Rect written{dx, dy, w, h};
  // An opaque copy hides whatever it lands on, a clear included.
  BeforeOwn(from.opaque && m.a == 255 ? &written : nullptr);
  const PixelBlock to{RowOf(target_, dy) + dx, target_->pitch, w, h};
  const ConstPixelBlock in{reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(from.pixels) +
                                                                 static_cast<long>(sy) * from.pitch) + sx,
                           from.pitch};
  // The cheapest case comes first: opaque pixels without modulation need no blending and are
  // copied row by row.
  if (m.None() && from.opaque) {
    for (int y = 0; y < h; ++y) std::memcpy(to.Row(y), in.Row(y), static_cast<size_t>(w) * 4);
    return;
  }
  // Pictures that DrawTurned made from a stage are marked swapped and need their own blend.
  if (m.None() && from.swapped) {
    BlendOverSwapped(in, to);
    return;
  }
  if (!m.None()) {
    // Red sits in the lowest byte, the order Baked unpacks: red 255, green 128, blue 0 and alpha
    // 255 make 0xFF0080FF.
    const std::uint32_t modulation = m.r | m.g << 8 | m.b << 16 | static_cast<std::uint32_t>(m.a) << 24;
    if (const Derived* baked = Baked(from, modulation)) {
      // The baked picture covers the whole source, so the same sx and sy apply, but its rows are
      // packed at width x 4 bytes whatever the source's pitch.
      const ConstPixelBlock b{baked->pixels.data() + static_cast<size_t>(sy) * baked->width + sx, baked->width * 4};
      PremultipliedOver(b, to);
      return;
    }
  }
  BlendOver(in, to, m);
}

void SoftRenderer::DrawStretched(const SoftTexture& t, const SDL_Rect& src, const SDL_Rect& dst, Rgba c) {
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_Rect finalSrc = src, finalDst = dst;
  const SDL_Rect surface{0, 0, PixelWidth(), PixelHeight()};
  const bool inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= surface.w && dst.y + dst.h <= surface.h;
  if (inside) {
    // Within the target SDL stretches only what the clip leaves; past its edges, all of it.
    SDL_Rect clip = surface;
    // Only clip_ narrows the stretch. The region is left to Copy, so the cached picture is the
    // same whichever region is being redrawn.
    if (clip_) clip = Intersect(surface, {clip_->x, clip_->y, clip_->w, clip_->h});
    if (clip.w <= 0 || clip.h <= 0) return;
    if (!ClipStretch(src, dst, clip, t.Width(), t.Height(), &finalSrc, &finalDst)) return;
  }
  // The key holds the destination's size but not its position, so a moving sprite reuses its copy
  // until the clip cuts it differently.
  const DerivedKey key{0, t.Serial(), finalSrc.x, finalSrc.y, finalSrc.w, finalSrc.h, finalDst.w, finalDst.h, 0, 0, 0, 0};
  const Derived* copy = Remembered(key);
  if (!copy) {
    Derived d;
    d.pixels = Stretch(t.Pixels(), t.Width(), t.Height(), t.Width() * 4, finalSrc, finalDst.w, finalDst.h);
    // A failed stretch draws nothing and is not cached, so the next draw tries again.
    if (d.pixels.empty()) return;
    d.width = finalDst.w, d.height = finalDst.h, d.opaque = AllOpaque(d.pixels);
    copy = &Remember(key, std::move(d));
  }
  Copy(copy->AsSource(), {0, 0, copy->width, copy->height}, finalDst.x, finalDst.y, c);
}

void SoftRenderer::DrawTurned(const SoftTexture& t, const SDL_Rect& src, const SDL_FRect& dst, double angle, bool flipX,
                             bool flipY, Rgba c) {
  // As SDL's software renderer turns a copy: the whole pixels of the rectangle, turned about the
  // centre of its real size, stretched first when it is not the texture at its own size.
  const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  if (whole.w <= 0 || whole.h <= 0) return;
  const float cx = dst.w / 2.0f, cy = dst.h / 2.0f;
  // Angle and real size are keyed by their float bits. Widths 10.2 and 10.7 both cover 10 whole
  // pixels but turn about different centres, so they need separate pictures. Flips add 1 and 2, or
  // 3 for both.
  const DerivedKey key{1, t.Serial(), src.x, src.y, src.w, src.h, whole.w, whole.h,
                       std::bit_cast<std::uint32_t>(static_cast<float>(angle)), std::bit_cast<std::uint32_t>(dst.w),
                       std::bit_cast<std::uint32_t>(dst.h), (flipX ? 1 : 0) | (flipY ? 2 : 0)};
  const Derived* turned = Remembered(key);
  if (!turned) {
    // False only when the whole texture is drawn at its own size; then the texture's pixels are
    // turned directly, without a stage.
    const bool resample = !(src.x == 0 && src.y == 0 && src.w == whole.w && src.h == whole.h) ||
                          !(src.x == 0 && src.y == 0 && src.w == t.Width() && src.h == t.Height());
    ConstPixelBlock from{t.Pixels(), t.Width() * 4};
    if (resample) {
      // What is turned is the same picture whatever the angle: kept while it is drawn.
      const DerivedKey stageKey{3, t.Serial(), src.x, src.y, src.w, src.h, whole.w, whole.h, 0, 0, 0, 0};
      const Derived* stage = Remembered(stageKey);
      if (!stage) {
        Derived d;
        if (src.w == whole.w && src.h == whole.h) {
          d.pixels.resize(static_cast<size_t>(whole.w) * whole.h);
          // Cuts the part out unscaled. For a part at 16, 8 in a texture 64 wide, the first row
          // starts at byte 8 x 64 x 4 + 16 x 4 = 2112.
          for (int y = 0; y < whole.h; ++y)
            std::memcpy(d.pixels.data() + static_cast<size_t>(y) * whole.w,
                        reinterpret_cast<const std::uint8_t*>(t.Pixels()) + static_cast<long>(src.y + y) * t.Width() * 4 + src.x * 4L,
                        static_cast<size_t>(whole.w) * 4);
        } else {
          d.pixels = Stretch(t.Pixels(), t.Width(), t.Height(), t.Width() * 4, src, whole.w, whole.h);
          if (d.pixels.empty()) return;
        }
        d.width = whole.w, d.height = whole.h;
        stage = &Remember(stageKey, std::move(d));
      }
      from = {stage->pixels.data(), whole.w * 4};
    }
    TurnedPicture p = Turn(from, whole.w, whole.h, angle, cx, cy, flipX, flipY);
    if (p.pixels.empty()) return;
    Derived d;
    d.pixels = std::move(p.pixels);
    // The turned picture has its own size and an offset from the corner of `whole`, which is added
    // at the final Copy. The swapped mark steers Copy to the matching blend and keeps Baked from
    // tinting it.
    d.x = p.x, d.y = p.y, d.width = p.width, d.height = p.height, d.swapped = resample;
    turned = &Remember(key, std::move(d));
  }
  Copy(turned->AsSource(), {0, 0, turned->width, turned->height}, whole.x + turned->x, whole.y + turned->y, c);
}

void SoftRenderer::SetClip(std::optional<PixelRect> clip) {
  // Unlike SetRegion this leaves a waiting clear alone, because clears do not depend on the clip.
  clip_ = clip;
  ApplyClip();
}

void SoftRenderer::ApplyClip() {
  const std::optional<PixelRect> clip = Meet(clip_, region_);
  // An empty clip is remembered as a flag, so that DrawTriangles and DrawSprite return before
  // doing any work.
  clippedAway_ = clip && (clip->w <= 0 || clip->h <= 0);
  if (!clip) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  // SDL gets the same limits that Writable applies to sprites, so both routes stop at the same
  // edges.
  const SDL_Rect r{clip->x, clip->y, std::max(clip->w, 0), std::max(clip->h, 0)};
  SDL_RenderSetClipRect(sdl_, &r);
}

void SoftRenderer::EndFrame(std::span<const PixelRect> regions) {
  // Without this, queued triangles would be absent from the presented surface, and so would a
  // clear that no draw had followed.
  BeforeOwn();
  if (present_) present_(target_, regions);
  Forget();
}

Bitmap SoftRenderer::ReadPixels() {
  BeforeOwn();
  Bitmap b(PixelWidth(), PixelHeight());
  // Copied row by row because the target's pitch may be larger than width x 4.
  for (int y = 0; y < b.height; ++y) std::memcpy(b.At(0, y), RowOf(target_, y), static_cast<size_t>(b.width) * 4);
  return b;
}

}  // namespace platform
