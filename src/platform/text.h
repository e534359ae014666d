// Text rasterising: UTF-8 runs drawn with a Latin/Cyrillic face and a CJK face chosen per character.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"

namespace platform {

struct FontFace {
  std::string file;  // a .ttf, .otf or .ttc
  int index = 0;     // face inside a collection
};

// A named font: faces tried in order for each character; the CJK faces serve Han and kana.
struct FontSet {
  std::vector<FontFace> faces;
  FontFace cjkJapanese;  // used when the text is Japanese (kana present, or preferJapanese)
  FontFace cjkChinese;
};

enum class HAlign { Left, Center, Right };

struct TextStyle {
  std::string font;           // a name given to LoadFont
  float pixelSize = 32;       // em size in pixels
  int maxWidth = 0;           // wrap at this many pixels; 0 = one line per '\n'
  HAlign align = HAlign::Center;
  float lineSpacing = 1.0f;   // multiple of the face's line height
  bool preferJapanese = false;
};

struct TextLayout {
  int width = 0, height = 0;
  int lines = 0;
  std::vector<size_t> lineStarts;  // byte offset in the UTF-8 text where each line begins
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // Returns false and fills `error` (naming the file) when a face cannot be opened.
  virtual bool LoadFont(const std::string& name, const FontSet& fontSet, std::string* error) = 0;
  virtual bool HasFont(const std::string& name) const = 0;
  // Names what draws a font's texts: its face files (path, size, time) and the library versions;
  // texts kept drawn under another identity are drawn again.
  virtual std::string Identity(const std::string& /*name*/) const { return {}; }
  virtual TextLayout Measure(std::string_view utf8, const TextStyle& style) = 0;
  // White glyphs with coverage in alpha, so a tint colours them; empty for empty text.
  virtual Bitmap Render(std::string_view utf8, const TextStyle& style) = 0;
  // The face that draws `c` when it appears in `utf8` (the text decides Japanese or Chinese).
  virtual FontFace ResolveFace(std::string_view /*utf8*/, char32_t /*c*/,
                               const TextStyle& /*style*/) {
    return {};
  }
};

std::unique_ptr<TextRasterizer> MakeTtfTextRasterizer();

}  // namespace platform
