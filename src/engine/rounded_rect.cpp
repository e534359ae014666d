// Rasterising and drawing rounded rectangles.
#include "engine/rounded_rect.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/draw.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace engine {

namespace {

// Signed distance from p to a rounded box centred at the origin (negative inside). Inside the
// box's core the root is of zero and left out; the value is the same.
float BoxDistance(float px, float py, float hw, float hh, float r) {
  // Folding with fabs leaves one quadrant to measure; qx and qy are how far the point lies beyond
  // the core box that remains when r is taken off each side. With hw 50, r 10 and px 45 near the
  // middle row, qx is 5 and the result is 5 - 10 = -5, five pixels inside the edge at 50.
  const float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
  if (qx <= 0 && qy <= 0) return std::max(qx, qy) - r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// "Over" compositing in straight alpha.
void Over(float* dst, const float* src) {
  const float a = src[3] + dst[3] * (1 - src[3]);
  // Two fully transparent layers have no colour to average, and the division below would be by
  // zero.
  if (a <= 0) {
    dst[0] = dst[1] = dst[2] = dst[3] = 0;
    return;
  }
  // Straight colours have to be weighted by their alphas and divided by the joint alpha. The old
  // dst[3] is read for all three channels, so it is replaced only after the loop.
  for (int i = 0; i < 3; ++i) dst[i] = (src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a;
  dst[3] = a;
}

// std::lround of a value in 0..255, without the library call.
std::uint8_t Round(float v) {
  // The cast truncates, which equals floor because v is never negative: 254.5 gives 254, and the
  // half left over lifts it to 255.
  const int i = static_cast<int>(v);
  return static_cast<std::uint8_t>(i + (v - static_cast<float>(i) >= 0.5f ? 1 : 0));
}

void Store(std::uint8_t* p, const float* c) {
  // Clamping comes first because Round relies on a value within 0..255.
  for (int i = 0; i < 4; ++i) p[i] = Round(Clamp01(c[i]) * 255);
}

// Everything the rasteriser reads, bit for bit.
Resources::ShareKey ShareKey(const RoundedRectStyle& s, float ppu, int w, int h, int margin) {
  Resources::ShareKey key;
  // A style field that affects the pixels has to be in this list. Otherwise two different looks
  // would share one texture, and one picture name too, since CacheKey spells out the same words.
  for (float f : {s.radius, s.fill.r, s.fill.g, s.fill.b, s.fill.a, s.fillBottom.r, s.fillBottom.g, s.fillBottom.b,
                  s.fillBottom.a, s.border, s.borderColor.r, s.borderColor.g, s.borderColor.b, s.borderColor.a,
                  s.shadowOffset.x, s.shadowOffset.y, s.shadowBlur, s.shadowAlpha, s.highlight, s.highlightWidth, ppu})
    key.push_back(std::bit_cast<std::uint32_t>(f));
  for (int i : {s.gradient ? 1 : 0, w, h, margin}) key.push_back(static_cast<std::uint32_t>(i));
  return key;
}

// The name of a rectangle's picture in the raster cache. It carries the fingerprint of a probe
// drawn with every effect, so a changed rasteriser does not read pictures of the old one.
std::string CacheKey(const Resources::ShareKey& key) {
  // The static is initialised on the first call, so the probe is drawn once per run and later
  // calls only append their key.
  static const std::string version = [] {
    RoundedRectStyle probe;
    probe.radius = 9;
    probe.fill = {0.9f, 0.5f, 0.2f, 0.8f};
    probe.fillBottom = {0.2f, 0.4f, 0.9f, 1};
    probe.gradient = true;
    probe.border = 2.5f;
    probe.borderColor = {1, 1, 1, 0.6f};
    probe.shadowBlur = 6;
    probe.highlight = 0.5f;
    const platform::Bitmap b = RasterizeRoundedRect(probe, 1.5f, 37, 29, 11);
    // Sixteen hex digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(Fingerprint({reinterpret_cast<const char*>(b.pixels.data()), b.pixels.size()})));
    return std::string(hex);
  }();
  std::string name = "rounded-rect " + version;
  // A space, eight hex digits and the terminator; the fixed width keeps neighbouring words from
  // running together.
  char word[10];
  for (std::uint32_t w : key) {
    std::snprintf(word, sizeof word, " %08x", w);
    name += word;
  }
  return name;
}

}  // namespace

// Each pixel starts transparent, takes the shadow and then the fill over it. The style's lengths
// are in canvas units and are multiplied by ppu here, while w, h and margin are already pixels.
platform::Bitmap RasterizeRoundedRect(const RoundedRectStyle& s, float ppu, int w, int h, int margin) {
  platform::Bitmap b(w + 2 * margin, h + 2 * margin);
  const float hw = w / 2.0f, hh = h / 2.0f;
  // Beyond half the short side the corners would overlap. A radius of 24 at ppu 2 asks for 48
  // pixels, but a 60 x 200 bitmap gets 30 and so has fully round ends.
  const float r = std::clamp(s.radius * ppu, 0.0f, std::min(hw, hh));
  const float border = s.border * ppu, blur = s.shadowBlur * ppu, hl = s.highlightWidth * ppu;
  const float sox = s.shadowOffset.x * ppu, soy = -s.shadowOffset.y * ppu;  // bitmap rows run down
  const bool shadow = blur > 0 && s.shadowAlpha > 0, lit = s.highlight > 0 && hl > 0;
  for (int y = 0; y < b.height; ++y) {
    // Measured at the pixel's centre and from the rectangle's centre, as BoxDistance expects; the
    // margin rows fall outside -hh..hh.
    const float py = y + 0.5f - margin - hh;
    // The fill of this row, before the border and the light touch it.
    const float t = Clamp01((py + hh) / std::max(1.0f, 2 * hh));
    const Color rowColor = s.gradient ? Lerp(s.fill, s.fillBottom, t) : s.fill;
    const float rowAlpha = s.gradient ? Lerp(s.fill.a, s.fillBottom.a, t) : s.fill.a;
    std::uint8_t rowBytes[4];
    const float solid[4] = {rowColor.r, rowColor.g, rowColor.b, rowColor.a};
    Store(rowBytes, solid);
    for (int x = 0; x < b.width; ++x) {
      const float px = x + 0.5f - margin - hw;
      std::uint8_t* p = b.At(x, y);
      const float d = BoxDistance(px, py, hw, hh, r);
      // A ramp one pixel wide smooths the edge: half a pixel inside counts as fully covered, on
      // the edge as 0.5, half a pixel outside as nothing.
      const float cover = Clamp01(0.5f - d);
      float fill[4] = {0, 0, 0, 0};
      if (cover > 0) {
        Color c = rowColor;
        float k = 0;
        if (border > 0) k = Clamp01(d + border + 0.5f);  // 1 within the border band
        float light = 0;
        // The light falls on what lies outside a copy of the box moved down by hl. That leaves a
        // strip along the top edge which thins out around the corners.
        if (lit) light = Clamp01(BoxDistance(px, py - hl, hw, hh, r) + 0.5f) * s.highlight;
        // Deep inside, untouched by border and light and fully covered: the row's own fill.
        if (cover == 1 && k == 0 && light == 0 && rowColor.a == 1) {
          // Nothing beneath can show through here, so the shadow and the compositing are skipped;
          // they would give the same bytes.
          std::copy(rowBytes, rowBytes + 4, p);
          continue;
        }
        if (border > 0) {
          c = Lerp(c, s.borderColor, k * s.borderColor.a);
          // The border adds its own opacity to a translucent fill: a row alpha of 0.5 under a
          // border alpha of 0.6 becomes 0.8 where k is 1.
          c.a = Lerp(rowAlpha, 1.0f, k * s.borderColor.a);
        }
        if (lit) c = {Lerp(c.r, 1, light), Lerp(c.g, 1, light), Lerp(c.b, 1, light), c.a};
        // Coverage scales the alpha alone, so edge pixels keep their full colour and do not
        // darken.
        fill[0] = c.r, fill[1] = c.g, fill[2] = c.b, fill[3] = c.a * cover;
      }
      float out[4] = {0, 0, 0, 0};
      // An opaque fill hides the shadow under it.
      if (shadow && fill[3] < 1) {
        const float ds = BoxDistance(px - sox, py - soy, hw, hh, r);
        // ts runs from 0 at half a blur inside the shadow's edge to 1 a whole blur outside it. On
        // the edge itself it is 1/3, and squaring leaves 4/9 of shadowAlpha. Draw's margin counts
        // on the shadow ending at one blur.
        const float ts = Clamp01((ds + blur * 0.5f) / (blur * 1.5f));
        const float shade[4] = {0, 0, 0, s.shadowAlpha * (1 - ts) * (1 - ts)};
        Over(out, shade);
      }
      if (cover > 0) Over(out, fill);
      Store(p, out);
    }
  }
  return b;
}

void RoundedRect::SetStyle(const RoundedRectStyle& style) {
  // Setting an equal style again marks nothing. The texture is not touched here; Draw notices the
  // new style by comparing it with drawnStyle_.
  if (style == style_) return;
  style_ = style;
  Node::MarkChanged();
}

void RoundedRect::SetFill(const Color& fill) {
  RoundedRectStyle s = style_;
  s.fill = fill;
  // Without this the row colours would still blend towards the old fillBottom.
  s.gradient = false;
  SetStyle(s);
}

void RoundedRect::SetFillGradient(const Color& top, const Color& bottom) {
  RoundedRectStyle s = style_;
  s.fill = top;
  s.fillBottom = bottom;
  s.gradient = true;
  SetStyle(s);
}

// A missing key keeps the current value. Only the presence of "fillBottom" turns the gradient on,
// and no key turns it off.
void RoundedRect::Load(const nlohmann::json& j) {
  style_.radius = props::Float(j, "radius", style_.radius);
  style_.fill = props::Colour(j, "fill", style_.fill);
  if (j.contains("fillBottom")) {
    style_.fillBottom = props::Colour(j, "fillBottom", style_.fillBottom);
    style_.gradient = true;
  }
  style_.border = props::Float(j, "border", style_.border);
  style_.borderColor = props::Colour(j, "borderColor", style_.borderColor);
  style_.shadowOffset = props::Vector(j, "shadowOffset", style_.shadowOffset);
  style_.shadowBlur = props::Float(j, "shadowBlur", style_.shadowBlur);
  style_.shadowAlpha = props::Float(j, "shadowAlpha", style_.shadowAlpha);
  style_.highlight = props::Float(j, "highlight", style_.highlight);
  style_.highlightWidth = props::Float(j, "highlightWidth", style_.highlightWidth);
  raycastTarget_ = props::Bool(j, "raycastTarget", raycastTarget_);
}

void RoundedRect::Draw(DrawList& list) {
  Node* n = GetNode();
  Resources* res = list.GetResources();
  Color tint = n->GetColor();
  tint.a *= n->WorldOpacity();
  if (tint.a <= 0.0f || !res || !res->GetRenderer()) return;
  const Vec2 size = n->Size();
  if (size.x <= 0 || size.y <= 0) return;

  // The node's scale is rounded to quarters and never goes below 1, so a gradual change of scale
  // needs a new raster only at each step: 1.1 counts as 1, 1.3 as 1.25.
  const float ppu = list.View().scale * std::max(1.0f, std::round(n->WorldScaleFactor() * 4) / 4);
  const int w = static_cast<int>(std::ceil(size.x * ppu)), h = static_cast<int>(std::ceil(size.y * ppu));
  // How far the shadow can extend on any side, using the larger offset for both axes. A blur of 8
  // with an offset of {0, -6} needs 14 units, or 28 pixels at ppu 2.
  const float reach = style_.shadowBlur > 0
                          ? style_.shadowBlur + std::max(std::fabs(style_.shadowOffset.x), std::fabs(style_.shadowOffset.y))
                          : 0;
  const int margin = static_cast<int>(std::ceil(reach * ppu));
  const Affine world = n->WorldTransform();
  const float room = texture_ ? margin_ : margin / ppu;
  // Tested before rasterising, with the shadow's room included, so a rectangle out of view costs
  // no bitmap and one whose shadow alone is in view is still drawn.
  if (!list.Visible(world, n->RectOrigin() - Vec2{room, room}, size + Vec2{2 * room, 2 * room})) return;
  if (!texture_ || w != drawnW_ || h != drawnH_ || margin != drawnMargin_ || drawnStyle_ != style_) {
    const Resources::ShareKey key = ShareKey(style_, ppu, w, h, margin);
    texture_ = res->Shared(key, [&] {
      return res->Raster(CacheKey(key), [&] { return RasterizeRoundedRect(style_, ppu, w, h, margin); });
    });
    drawnW_ = w, drawnH_ = h, drawnMargin_ = margin;
    drawnStyle_ = style_;
    // Taken back from the rounded-up pixel count, so the quad below grows by exactly the margin
    // that the bitmap has.
    margin_ = margin / ppu;
  }
  if (!texture_) return;
  const Vec2 o = n->RectOrigin() - Vec2{margin_, margin_};
  list.Rect(texture_.get(), world, o, size + Vec2{2 * margin_, 2 * margin_}, {0, 0}, {1, 1}, tint);
}

}  // namespace engine
