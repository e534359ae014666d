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

// Draws a label from a texture that is rebuilt only when needed. The setters mark the label stale,
// and Draw also compares pixel scale, box and style generation with those of the last build. A
// rebuild takes the picture from the raster cache or, failing that, lets FitInBox choose a size
// and renders it. Place then aligns the finished texture in the padded box, so colour, opacity and
// vertical alignment need no new raster.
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

// Static, so it cannot set stale_ on the labels; the raised generation makes each one's next Draw
// see a mismatch with made_ and rebuild.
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
  padding_ = props::Vector(j, "padding", padding_);
  if (padding_.x < 0 || padding_.y < 0) throw props::Error("padding", "must not be negative");
  // Without the key this resets to center, whereas the properties above keep their current value;
  // valign falls back to middle likewise.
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

Vec2 Text::TextBox() const {
  const Vec2 size = GetNode()->Size();
  return {std::max(0.0f, size.x - 2 * padding_.x), std::max(0.0f, size.y - 2 * padding_.y)};
}

Text::Fit Text::FitInBox(platform::TextRasterizer& fonts, float pixelsPerUnit) const {
  const Vec2 box = TextBox();
  const float s = pixelsPerUnit;
  Fit fit;
  fit.style.font = font_;
  fit.style.align = align_;
  fit.style.lineSpacing = lineSpacing_;
  fit.style.preferJapanese = preferJapanese_;
  // 0 stands for no wrapping, so a wrapped box narrower than a pixel is raised to 1.
  fit.style.maxWidth = wrap_ ? std::max(1, static_cast<int>(box.x * s)) : 0;
  auto fits = [&](float pixels) {
    fit.style.pixelSize = pixels;
    fit.layout = fonts.Measure(text_, fit.style);
    // One pixel of slack on each axis: a box 100 units wide at scale 1.5 accepts a layout up to
    // 151 pixels wide.
    return fit.layout.width <= box.x * s + 1 && fit.layout.height <= box.y * s + 1;
  };
  fit.size = fontSize_;
  // fits must come first: it fills in the style and layout being returned, even when shrinking is
  // off.
  if (fits(fontSize_ * s) || !bestFit_ || fontSize_ <= minSize_) return fit;
  // Glyphs are drawn at whole pixel sizes, so the largest one that fits is found exactly; the
  // minimum size holds when none does.
  int lo = std::max(1, static_cast<int>(std::ceil(minSize_ * s - 0.001f)));
  // The full size has just failed, so the search starts a pixel below it. Size 36 with minimum 12
  // at scale 1.5 searches 18 to 53 and tries 35 first.
  int hi = static_cast<int>(std::lround(fontSize_ * s)) - 1;
  int best = lo;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (fits(static_cast<float>(mid))) best = mid, lo = mid + 1;
    else hi = mid - 1;
  }
  // The last probe may have been a size that failed, so style and layout are measured again for
  // the chosen one.
  fits(static_cast<float>(best));
  // Back to canvas units: 35 pixels at scale 1.5 is 23.33. Rounding must not take the result below
  // the minimum.
  fit.size = std::max(minSize_, best / s);
  return fit;
}

Vec2 Text::Place(Vec2 size) const {
  const Vec2 box = TextBox();
  const Vec2 o = GetNode()->RectOrigin() + padding_;
  // Text larger than the box spills equally on both sides: 120 in a box of 100 starts 10 before
  // its edge.
  float x = o.x + (box.x - size.x) / 2;
  if (align_ == platform::HAlign::Left) x = o.x;
  if (align_ == platform::HAlign::Right) x = o.x + box.x - size.x;
  float y = o.y + (box.y - size.y) / 2;
  // y grows upwards, so the top is the far end of the box.
  if (valign_ == VAlign::Top) y = o.y + box.y - size.y;
  if (valign_ == VAlign::Bottom) y = o.y;
  return {x, y};
}

void Text::ReadyDigits(platform::TextRasterizer& fonts, float pixelsPerUnit) {
  const int pixels = static_cast<int>(std::lround(fittedSize_ * pixelsPerUnit));
  if (pixels == readiedPixels_) return;
  readiedPixels_ = pixels;
  platform::TextStyle style;
  style.font = font_;
  style.pixelSize = fittedSize_ * pixelsPerUnit;
  style.preferJapanese = preferJapanese_;
  // The picture is dropped; only the glyphs made on the way matter.
  fonts.Render("0123456789,", style);
}

std::string Text::CacheKey(platform::TextRasterizer& fonts, float pixelsPerUnit, Vec2 box) const {
  std::string key = "text2 " + fonts.Identity(font_) + " " + font_;
  // Bit patterns keep floats exact, where decimal text would round two close values to the same
  // key.
  for (float f : {fontSize_, pixelsPerUnit, box.x, box.y, lineSpacing_, minSize_})
    key += " " + std::to_string(std::bit_cast<std::uint32_t>(f));
  // valign_ is left out because it moves only the finished texture. Padding counts through the
  // box.
  return key + " " + std::to_string(static_cast<int>(align_)) + std::to_string(wrap_) + std::to_string(bestFit_) +
         std::to_string(preferJapanese_) + "\n" + text_;
}

void Text::Draw(DrawList& list) {
  Node* n = GetNode();
  Resources* res = list.GetResources();
  if (text_.empty() || !res || !res->Fonts() || !res->GetRenderer()) return;
  Color color = n->GetColor();
  color.a *= n->WorldOpacity();
  if (color.a <= 0.0f) return;

  // World scale is rounded to quarters and held at 1 or more, so a scale animation does not
  // rebuild every frame: 1.3 gives 1.25 and 0.5 gives 1.
  const float s = list.View().scale * std::max(1.0f, std::round(n->WorldScaleFactor() * 4) / 4);
  const Vec2 box = TextBox();
  const Made made{s, box, styleGeneration_};
  if (stale_ || !(made == made_)) {
    // Must precede CacheKey and FitInBox, which both ask the rasteriser about this font.
    res->EnsureFont(font_);
    // A text laid out and drawn by an earlier run is read back with the size it fitted at; a
    // count's later values come and go: neither looked up on disk nor kept there.
    const bool onDisk = !counting_ || !texture_;
    std::string key = onDisk ? CacheKey(*res->Fonts(), s, box) : std::string();
    std::string fitted;
    platform::Bitmap bitmap;
    if (onDisk) bitmap = res->Rasters().Find(key, &fitted);
    std::uint32_t bits = 0;
    // The stored size is the float's bits in decimal, as written by Keep below. If it does not
    // parse, the picture is made afresh.
    if (!bitmap.Empty() && std::from_chars(fitted.data(), fitted.data() + fitted.size(), bits).ec == std::errc()) {
      fittedSize_ = std::bit_cast<float>(bits);
      unkept_ = {};
    } else {
      const Fit fit = FitInBox(*res->Fonts(), s);
      fittedSize_ = fit.size;
      bitmap = res->Fonts()->Render(text_, fit.style);
      unkeptKey_ = std::move(key);
      // A copy, since the bitmap itself is moved into the texture below.
      unkept_ = onDisk ? bitmap : platform::Bitmap();
    }
    if (counting_) ReadyDigits(*res->Fonts(), s);
    texture_ = bitmap.Empty() ? nullptr : res->GetRenderer()->AdoptTexture(std::move(bitmap));
    pixelsPerUnit_ = s;
    made_ = made;
    stale_ = false;
  } else if (!unkept_.Empty()) {
    // Drawn again as it was: a lasting text, worth keeping for the next run (a count is not).
    res->Rasters().Keep(unkeptKey_, unkept_, std::to_string(std::bit_cast<std::uint32_t>(fittedSize_)));
    // Emptied so that later unchanged draws do not store it again.
    unkept_ = {};
  }
  if (!texture_) return;

  const Vec2 size{texture_->Width() / pixelsPerUnit_, texture_->Height() / pixelsPerUnit_};
  const Vec2 at = Place(size);
  list.Rect(texture_.get(), n->WorldTransform(), at, size, {0, 0}, {1, 1}, color);
}

}  // namespace engine
