// Drawing through SDL: textures, sprites, triangles, clips, regions, and the stretched-copy cache.
#include "platform/sdl_renderer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Stretched copies unused for this many frames are dropped.
constexpr std::uint64_t kStretchedFrames = 120;

bool AllOpaque(const Bitmap& b) {
  for (size_t i = 3; i < b.pixels.size(); i += 4)
    if (b.pixels[i] != 255) return false;
  return !b.Empty();
}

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
  const SDL_Rect s{static_cast<int>(std::round(sx0)), static_cast<int>(std::round(sy0)),
                   static_cast<int>(std::round(sx1 - sx0)), static_cast<int>(std::round(sy1 - sy0))};
  const SDL_Rect d{static_cast<int>(std::round(dx0)), static_cast<int>(std::round(dy0)),
                   static_cast<int>(std::round(dx1 - dx0)), static_cast<int>(std::round(dy1 - dy0))};
  *finalSrc = Intersect({0, 0, textureW, textureH}, s);
  *finalDst = Intersect(clip, d);
  return finalDst->w != 0 && finalDst->h != 0 && finalSrc->w > 0 && finalSrc->h > 0;
}

}  // namespace

SdlRenderer::~SdlRenderer() {
  stretched_.clear();
  SDL_DestroyRenderer(renderer_);
}

std::unique_ptr<SdlTexture> SdlRenderer::MakeTexture(const void* pixels, int width, int height, int pitch, bool opaque) {
  // Where regions are redrawn, textures stay readable, so stretched copies can be made from them.
  const int access = keepsPixels_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, access, width, height);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels, pitch);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return std::make_unique<SdlTexture>(t, width, height, opaque);
}

std::unique_ptr<Texture> SdlRenderer::CreateTexture(const Bitmap& b) {
  if (b.Empty()) return nullptr;
  return MakeTexture(b.pixels.data(), b.width, b.height, b.width * 4, AllOpaque(b));
}

int SdlRenderer::PixelWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::PixelHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlRenderer::BeginFrame() {
  ++frame_;
  clip_ = region_ = std::nullopt;
  ApplyClip();
}

void SdlRenderer::SetRegion(std::optional<PixelRect> region) {
  region_ = region;
  ApplyClip();
}

void SdlRenderer::Clear(Rgba c) {
  SDL_SetRenderDrawColor(renderer_, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
  if (!region_) {
    SDL_RenderClear(renderer_);
    return;
  }
  if (clippedAway_) return;
  // A clear ignores the clip: a region is cleared by filling it, which gives the same pixels.
  const SDL_Rect r{region_->x, region_->y, region_->w, region_->h};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer_, &r);
}

void SdlRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
  if (indices.empty() || clippedAway_) return;
  // Convert only the vertices this batch uses.
  const auto [lo, hi] = std::minmax_element(indices.begin(), indices.end());
  const int first = *lo, count = *hi - *lo + 1;
  sdlVertices_.resize(count);
  for (int i = 0; i < count; ++i) {
    const Vertex& v = vertices[first + i];
    sdlVertices_[i] = {{v.x, v.y}, {ColorByte(v.color.r), ColorByte(v.color.g), ColorByte(v.color.b), ColorByte(v.color.a)}, {v.u, v.v}};
  }
  sdlIndices_.resize(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) sdlIndices_[i] = indices[i] - first;
  SDL_Texture* t = texture ? static_cast<const SdlTexture*>(texture)->Get() : nullptr;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, t, sdlVertices_.data(), count, sdlIndices_.data(), static_cast<int>(sdlIndices_.size()));
}

void SdlRenderer::DrawSprite(const Texture* texture, float cx, float cy, float w, float h, float angle, float u0,
                             float v0, float u1, float v1, Rgba c, bool flipX, bool flipY) {
  if (clippedAway_) return;
  const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
  if (!texture) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
    SDL_RenderFillRectF(renderer_, &dst);
    return;
  }
  auto* t = static_cast<const SdlTexture*>(texture);
  const int tw = t->Width(), th = t->Height();
  const int x0 = static_cast<int>(std::lround(u0 * tw)), y0 = static_cast<int>(std::lround(v0 * th));
  const int x1 = static_cast<int>(std::lround(u1 * tw)), y1 = static_cast<int>(std::lround(v1 * th));
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  const double turn = angle;
  const bool upright = !flipX && !flipY && static_cast<int>(turn / 360) == turn / 360;
  if (keepsPixels_ && upright) {
    // The whole pixels SDL's software renderer places an upright copy on.
    const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    if (whole.w != src.w || whole.h != src.h) {
      DrawStretched(t, src, whole, c);
      return;
    }
  }
  SDL_SetTextureColorMod(t->Get(), ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
  SDL_SetTextureAlphaMod(t->Get(), ColorByte(c.a));
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, t->Get(), &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DrawStretched(const SdlTexture* t, const SDL_Rect& src, const SDL_Rect& dst, Rgba c) {
  const SDL_FRect whole{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w), static_cast<float>(dst.h)};
  const SDL_FRect target{0, 0, static_cast<float>(PixelWidth()), static_cast<float>(PixelHeight())};
  if (dst.w <= 0 || dst.h <= 0 || !SDL_HasIntersectionF(&whole, &target)) return;
  SDL_Rect finalSrc = src, finalDst = dst;
  const SDL_Rect surface{0, 0, PixelWidth(), PixelHeight()};
  const bool inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= surface.w && dst.y + dst.h <= surface.h;
  if (inside) {
    // Within the target SDL stretches only what the clip leaves; past its edges, all of it.
    SDL_Rect clip = surface;
    if (clip_) clip = Intersect(surface, {clip_->x, clip_->y, clip_->w, clip_->h});
    if (clip.w <= 0 || clip.h <= 0) return;
    if (!ClipStretch(src, dst, clip, t->Width(), t->Height(), &finalSrc, &finalDst)) return;
  }
  const SdlTexture* copy = Stretched(t, finalSrc, finalDst.w, finalDst.h);
  if (!copy) return;
  SDL_SetTextureColorMod(copy->Get(), ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
  SDL_SetTextureAlphaMod(copy->Get(), ColorByte(c.a));
  const SDL_FRect at{static_cast<float>(finalDst.x), static_cast<float>(finalDst.y), static_cast<float>(finalDst.w),
                     static_cast<float>(finalDst.h)};
  SDL_RenderCopyF(renderer_, copy->Get(), nullptr, &at);
}

const SdlTexture* SdlRenderer::Stretched(const SdlTexture* t, const SDL_Rect& src, int w, int h) {
  const StretchKey key{t->Serial(), src.x, src.y, src.w, src.h, w, h};
  if (auto it = stretched_.find(key); it != stretched_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture.get();
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(t->Get(), nullptr, &pixels, &pitch) != 0) return nullptr;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, t->Width(), t->Height(), 32, pitch, SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  std::unique_ptr<SdlTexture> copy;
  if (from && to && SDL_SoftStretchLinear(from, &src, to, nullptr) == 0) copy = MakeTexture(to->pixels, w, h, to->pitch, false);
  SDL_FreeSurface(to);
  SDL_FreeSurface(from);
  SDL_UnlockTexture(t->Get());
  if (!copy) return nullptr;
  return (stretched_[key] = {std::move(copy), frame_}).texture.get();
}

void SdlRenderer::SetClip(std::optional<PixelRect> clip) {
  clip_ = clip;
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  const std::optional<PixelRect> clip = Meet(clip_, region_);
  clippedAway_ = clip && (clip->w <= 0 || clip->h <= 0);
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect r{clip->x, clip->y, std::max(clip->w, 0), std::max(clip->h, 0)};
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::EndFrame(std::span<const PixelRect>) {
  SDL_RenderPresent(renderer_);
  std::erase_if(stretched_, [this](const auto& e) { return e.second.lastUsed + kStretchedFrames < frame_; });
}

Bitmap SdlRenderer::ReadPixels() {
  Bitmap b(PixelWidth(), PixelHeight());
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, b.pixels.data(), b.width * 4);
  return b;
}

}  // namespace platform
