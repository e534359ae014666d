// Rasterising and drawing rounded rectangles.
#include "engine/rounded_rect.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/draw.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace engine {

namespace {

// Signed distance from p to a rounded box centred at the origin (negative inside).
float BoxDistance(float px, float py, float hw, float hh, float r) {
  const float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// "Over" compositing in straight alpha.
void Over(float* dst, const float* src) {
  const float a = src[3] + dst[3] * (1 - src[3]);
  if (a <= 0) {
    dst[0] = dst[1] = dst[2] = dst[3] = 0;
    return;
  }
  for (int i = 0; i < 3; ++i) dst[i] = (src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a;
  dst[3] = a;
}

}  // namespace

platform::Bitmap RasterizeRoundedRect(const RoundedRectStyle& s, float ppu, int w, int h, int margin) {
  platform::Bitmap b(w + 2 * margin, h + 2 * margin);
  const float hw = w / 2.0f, hh = h / 2.0f;
  const float r = std::clamp(s.radius * ppu, 0.0f, std::min(hw, hh));
  const float border = s.border * ppu, blur = s.shadowBlur * ppu, hl = s.highlightWidth * ppu;
  const float sox = s.shadowOffset.x * ppu, soy = -s.shadowOffset.y * ppu;  // bitmap rows run down
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      const float px = x + 0.5f - margin - hw, py = y + 0.5f - margin - hh;
      float out[4] = {0, 0, 0, 0};
      if (blur > 0 && s.shadowAlpha > 0) {
        const float d = BoxDistance(px - sox, py - soy, hw, hh, r);
        const float t = Clamp01((d + blur * 0.5f) / (blur * 1.5f));
        const float shade[4] = {0, 0, 0, s.shadowAlpha * (1 - t) * (1 - t)};
        Over(out, shade);
      }
      const float d = BoxDistance(px, py, hw, hh, r);
      const float cover = Clamp01(0.5f - d);
      if (cover > 0) {
        const float t = Clamp01((py + hh) / std::max(1.0f, 2 * hh));
        Color c = s.gradient ? Lerp(s.fill, s.fillBottom, t) : s.fill;
        if (border > 0) {
          const float k = Clamp01(d + border + 0.5f);  // 1 within the border band
          c = Lerp(c, s.borderColor, k * s.borderColor.a);
          c.a = Lerp(s.gradient ? Lerp(s.fill.a, s.fillBottom.a, t) : s.fill.a, 1.0f, k * s.borderColor.a);
        }
        if (s.highlight > 0 && hl > 0) {
          // Inside, within hl of the top edge: the edge caught by the light.
          const float below = BoxDistance(px, py - hl, hw, hh, r);
          const float k = Clamp01(below + 0.5f) * s.highlight;
          c = {Lerp(c.r, 1, k), Lerp(c.g, 1, k), Lerp(c.b, 1, k), c.a};
        }
        const float fill[4] = {c.r, c.g, c.b, c.a * cover};
        Over(out, fill);
      }
      std::uint8_t* p = b.At(x, y);
      for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::lround(Clamp01(out[i]) * 255));
    }
  }
  return b;
}

void RoundedRect::SetStyle(const RoundedRectStyle& style) {
  if (style == style_) return;
  style_ = style;
  Node::MarkChanged();
}

void RoundedRect::SetFill(const Color& fill) {
  RoundedRectStyle s = style_;
  s.fill = fill;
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

  const float ppu = list.View().scale * std::max(1.0f, std::round(n->WorldScaleFactor() * 4) / 4);
  const int w = static_cast<int>(std::ceil(size.x * ppu)), h = static_cast<int>(std::ceil(size.y * ppu));
  const float reach = style_.shadowBlur > 0
                          ? style_.shadowBlur + std::max(std::fabs(style_.shadowOffset.x), std::fabs(style_.shadowOffset.y))
                          : 0;
  const int margin = static_cast<int>(std::ceil(reach * ppu));
  const std::string key = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(margin);
  if (!texture_ || key != cacheKey_ || drawnStyle_ != style_) {
    texture_ = res->GetRenderer()->CreateTexture(RasterizeRoundedRect(style_, ppu, w, h, margin));
    cacheKey_ = key;
    drawnStyle_ = style_;
    margin_ = margin / ppu;
  }
  if (!texture_) return;
  const Vec2 o = n->RectOrigin() - Vec2{margin_, margin_};
  list.Rect(texture_.get(), n->WorldTransform(), o, size + Vec2{2 * margin_, 2 * margin_}, {0, 0}, {1, 1}, tint);
}

}  // namespace engine
