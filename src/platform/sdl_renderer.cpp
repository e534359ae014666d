// Drawing through a window's SDL renderer: textures, sprites, triangles and clips.
#include "platform/sdl_renderer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Draws textures, sprites and triangles through an SDL renderer. Two limits, clip_ and region_,
// are kept apart and joined by ApplyClip whenever either changes; it hands SDL the shared
// rectangle and sets clippedAway_, on which the draws return early because nothing could show.
// BeginFrame drops both limits, so a caller sets them again in each frame. EndFrame presents the
// whole window, whatever regions it is given.
bool AllOpaque(const Bitmap& b) {
  // Alpha is the fourth byte of each pixel, so the walk starts at 3 and steps by 4.
  for (size_t i = 3; i < b.pixels.size(); i += 4)
    if (b.pixels[i] != 255) return false;
  return !b.Empty();
}

// A missing rectangle means no limit, so the other one is returned. Rectangles that lie apart give
// a zero size, not nullopt, which would lift the limit: x spans 0..10 and 20..25 give x0 20, x1 10
// and width 0.
std::optional<PixelRect> Meet(std::optional<PixelRect> a, std::optional<PixelRect> b) {
  if (!a) return b;
  if (!b) return a;
  const int x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
  const int x1 = std::min(a->x + a->w, b->x + b->w), y1 = std::min(a->y + a->h, b->y + b->h);
  return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

std::unique_ptr<Texture> SdlRenderer::CreateTexture(const Bitmap& b) {
  if (b.Empty()) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, b.width, b.height);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, b.pixels.data(), b.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return std::make_unique<SdlTexture>(t, b.width, b.height, AllOpaque(b));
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
  // A clear ignores the clip: a region is cleared by filling it.
  const SDL_Rect rect{region_->x, region_->y, region_->w, region_->h};
  // Without blending, the fill replaces the pixels, alpha included, as a clear would. Plain draws
  // set the blend mode themselves and textures carry their own, so this one does not leak into
  // them.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer_, &rect);
}

void SdlRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
  if (indices.empty() || clippedAway_) return;
  // Convert only the vertices this batch uses.
  const auto [lo, hi] = std::minmax_element(indices.begin(), indices.end());
  // Indices 100 to 103 give first 100 and count 4, and are rebased to 0 to 3 below. The emptiness
  // check above has to come first, as an empty batch has no minimum to read.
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
  // Texture coordinates snap to whole pixels: on a width of 64, 0.25 to 0.5 selects 16 to 32. A
  // span that rounds to nothing, such as 0.25 to 0.255, is not drawn.
  const int x0 = static_cast<int>(std::lround(u0 * tw)), y0 = static_cast<int>(std::lround(v0 * th));
  const int x1 = static_cast<int>(std::lround(u1 * tw)), y1 = static_cast<int>(std::lround(v1 * th));
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  // The tint stays on the SDL texture between draws, so it is set each time, even for plain white.
  SDL_SetTextureColorMod(t->Get(), ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
  SDL_SetTextureAlphaMod(t->Get(), ColorByte(c.a));
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, t->Get(), &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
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

void SdlRenderer::EndFrame(std::span<const PixelRect>) { SDL_RenderPresent(renderer_); }

// Has to run before EndFrame, since SDL does not promise to keep the back buffer's content after
// presenting.
Bitmap SdlRenderer::ReadPixels() {
  Bitmap b(PixelWidth(), PixelHeight());
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, b.pixels.data(), b.width * 4);
  return b;
}

}  // namespace platform
