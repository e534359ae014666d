// Text labels: fitting to the box, caching the rasterised text, drawing it aligned.
#include "engine/text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/draw.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace engine {

void Text::Invalidate() {
  stale_ = true;
  Node::MarkChanged();
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Invalidate();
}
void Text::SetFont(std::string font) {
  if (font == font_) return;
  font_ = std::move(font);
  Invalidate();
}
void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  Invalidate();
}
void Text::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  Invalidate();
}
void Text::SetAlignment(platform::HAlign h, VAlign v) {
  align_ = h;
  valign_ = v;
  Invalidate();
}
void Text::SetWrap(bool wrap) {
  wrap_ = wrap;
  Invalidate();
}

void Text::SetPreferJapanese(bool on) {
  if (on == preferJapanese_) return;
  preferJapanese_ = on;
  ++styleGeneration_;
  Node::MarkChanged();
}

void Text::Load(const nlohmann::json& j) {
  text_ = props::String(j, "text", text_);
  font_ = props::String(j, "font", font_);
  fontSize_ = props::Float(j, "fontSize", fontSize_);
  lineSpacing_ = props::Float(j, "lineSpacing", lineSpacing_);
  wrap_ = props::Bool(j, "wrap", wrap_);
  bestFit_ = props::Bool(j, "bestFit", bestFit_);
  minSize_ = props::Float(j, "minSize", minSize_);
  const std::string a = props::String(j, "align", "center");
  if (a == "left") align_ = platform::HAlign::Left;
  else if (a == "right") align_ = platform::HAlign::Right;
  else if (a == "center") align_ = platform::HAlign::Center;
  else throw props::Error("align", "must be left, center or right");
  const std::string v = props::String(j, "valign", "middle");
  if (v == "top") valign_ = VAlign::Top;
  else if (v == "bottom") valign_ = VAlign::Bottom;
  else if (v == "middle") valign_ = VAlign::Middle;
  else throw props::Error("valign", "must be top, middle or bottom");
}

void Text::Draw(DrawList& list) {
  Node* n = GetNode();
  Resources* res = list.GetResources();
  if (text_.empty() || !res || !res->Fonts() || !res->GetRenderer()) return;
  Color color = n->GetColor();
  color.a *= n->WorldOpacity();
  if (color.a <= 0.0f) return;

  const float s = list.View().scale * std::max(1.0f, std::round(n->WorldScaleFactor() * 4) / 4);
  const Vec2 box = n->Size();
  const Made made{s, box, styleGeneration_};
  if (stale_ || !(made == made_)) {
    res->EnsureFont(font_);
    auto draw = [&] {
      platform::TextStyle style;
      style.font = font_;
      style.align = align_;
      style.lineSpacing = lineSpacing_;
      style.preferJapanese = preferJapanese_;
      style.maxWidth = wrap_ ? std::max(1, static_cast<int>(box.x * s)) : 0;
      float size = fontSize_;
      // Shrink until the text fits its box, never below the minimum size.
      for (int i = 0; i < 40; ++i) {
        style.pixelSize = size * s;
        const platform::TextLayout lay = res->Fonts()->Measure(text_, style);
        const bool fits = lay.width <= box.x * s + 1 && lay.height <= box.y * s + 1;
        if (!bestFit_ || fits || size <= minSize_) break;
        size = std::max(minSize_, size * 0.92f);
      }
      fittedSize_ = size;
      return res->Fonts()->Render(text_, style);
    };
    // A text laid out and drawn by an earlier run is read back with the size it fitted at.
    std::string key = "text " + res->Fonts()->Identity(font_) + " " + font_;
    for (float f : {fontSize_, s, box.x, box.y, lineSpacing_, minSize_}) key += " " + std::to_string(std::bit_cast<std::uint32_t>(f));
    key += " " + std::to_string(static_cast<int>(align_)) + std::to_string(wrap_) + std::to_string(bestFit_) +
           std::to_string(preferJapanese_) + "\n" + text_;
    std::string fitted;
    platform::Bitmap bitmap = res->Rasters().Find(key, &fitted);
    std::uint32_t bits = 0;
    if (!bitmap.Empty() && std::from_chars(fitted.data(), fitted.data() + fitted.size(), bits).ec == std::errc()) {
      fittedSize_ = std::bit_cast<float>(bits);
      unkept_ = {};
    } else {
      bitmap = draw();
      unkeptKey_ = std::move(key);
      unkept_ = bitmap;
    }
    texture_ = bitmap.Empty() ? nullptr : res->GetRenderer()->AdoptTexture(std::move(bitmap));
    pixelsPerUnit_ = s;
    made_ = made;
    stale_ = false;
  } else if (!unkept_.Empty()) {
    // Drawn again as it was: a lasting text, worth keeping for the next run (a count is not).
    res->Rasters().Keep(unkeptKey_, unkept_, std::to_string(std::bit_cast<std::uint32_t>(fittedSize_)));
    unkept_ = {};
  }
  if (!texture_) return;

  const Vec2 size{texture_->Width() / pixelsPerUnit_, texture_->Height() / pixelsPerUnit_};
  const Vec2 o = n->RectOrigin();
  float x = o.x + (box.x - size.x) / 2;
  if (align_ == platform::HAlign::Left) x = o.x;
  if (align_ == platform::HAlign::Right) x = o.x + box.x - size.x;
  float y = o.y + (box.y - size.y) / 2;
  if (valign_ == VAlign::Top) y = o.y + box.y - size.y;
  if (valign_ == VAlign::Bottom) y = o.y;
  list.Rect(texture_.get(), n->WorldTransform(), {x, y}, size, {0, 0}, {1, 1}, color);
}

}  // namespace engine
