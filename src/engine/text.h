// A text label: font, size, alignment and line spacing, wrapped and shrunk to fit its box.
#pragma once
#include <memory>
#include <string>

#include "engine/component.h"
#include "platform/renderer.h"
#include "platform/text.h"

namespace engine {

enum class VAlign { Top, Middle, Bottom };

class Text : public Component {
 public:
  static constexpr const char* kDefaultFont = "font/font_common";

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  const std::string& Font() const { return font_; }
  void SetFont(std::string font);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  void SetAlignment(platform::HAlign h, VAlign v);
  void SetWrap(bool wrap);
  // A label whose text counts: drawn at a size for the first time, it readies every digit's glyph
  // at that size, so the count does not meet a new glyph on a later frame; its values after the
  // first are neither looked up in the raster cache nor kept there.
  void SetCounting(bool counting) { counting_ = counting; }

  // Han characters are drawn with the Japanese face while the game's language is Japanese.
  static void SetPreferJapanese(bool on);
  static bool PreferJapanese() { return preferJapanese_; }

  void Load(const nlohmann::json& props) override;
  void Draw(DrawList& list) override;
  const char* TypeName() const override { return "Text"; }
  // The font size actually used after shrinking to fit (canvas units), for tests and layout.
  float FittedSize() const { return fittedSize_; }

  // How the text sits in its box: the size after shrinking to fit (never below the minimum), the
  // style it is drawn with and its layout at that size, in pixels at `pixelsPerUnit`. The font
  // must be loaded.
  struct Fit {
    float size = 0;
    platform::TextStyle style;
    platform::TextLayout layout;
  };
  Fit FitInBox(platform::TextRasterizer& fonts, float pixelsPerUnit) const;
  // The lower-left corner, in the node's own units, of text of this size drawn in the box.
  Vec2 Place(Vec2 size) const;
  // The part of the node's rectangle the text is fitted and aligned in: the rectangle less the
  // padding on each side (a label drawn on its own pill keeps clear of the rounded ends).
  Vec2 TextBox() const;
  // Names this text's picture in the raster cache: everything its pixels depend on.
  std::string CacheKey(platform::TextRasterizer& fonts, float pixelsPerUnit, Vec2 box) const;

 private:
  void Invalidate();
  void ReadyDigits(platform::TextRasterizer& fonts, float pixelsPerUnit);

  std::string text_;
  std::string font_ = kDefaultFont;
  float fontSize_ = 36;
  float lineSpacing_ = 1;
  platform::HAlign align_ = platform::HAlign::Center;
  VAlign valign_ = VAlign::Middle;
  bool wrap_ = true;
  bool bestFit_ = true;
  float minSize_ = 12;
  Vec2 padding_;

  // What the texture was made for; compared field by field on every draw, never formatted.
  struct Made {
    float scale = 0;
    Vec2 box;
    int styleGeneration = -1;
    friend bool operator==(const Made&, const Made&) = default;
  };
  std::unique_ptr<platform::Texture> texture_;
  bool stale_ = true;  // text, font, size, spacing, alignment or wrapping changed
  // Drawn but not yet kept in the raster cache: kept once it is drawn again unchanged.
  std::string unkeptKey_;
  platform::Bitmap unkept_;
  Made made_;
  float pixelsPerUnit_ = 1;
  float fittedSize_ = 0;
  bool counting_ = false;
  int readiedPixels_ = 0;  // the pixel size a counting label's digits were readied at
  static inline bool preferJapanese_ = false;
  static inline int styleGeneration_ = 0;
};

}  // namespace engine
