// Text rasteriser: face choice per language, real glyphs, line breaking (Japanese phrases too), sizes and font errors.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/font_set.h"
#include "platform/text.h"

namespace {

using platform::FontFace;
using platform::HAlign;
using platform::TextStyle;

const std::filesystem::path kAssets = ZORVANE_TEST_ASSETS;

// Relative font paths in the JSON resolve against the assets root. A missing or malformed
// description makes the parser throw, which fails the calling test.
platform::FontSet AssetFonts(const std::string& name) {
  std::ifstream in(kAssets / "font" / (name + ".json"));
  std::string error;
  platform::FontSet fontSet = platform::LoadFontSet(nlohmann::json::parse(in), kAssets, &error);
  EXPECT_EQ(error, "") << name;
  return fontSet;
}

// Decodes UTF-8 into code points. The input must be valid, because neither the continuation bytes
// nor the remaining length is checked; the tests pass only literals.
std::u32string Chars(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte, 0x7F >> 3 = 0x0F for three bytes. For E4
    // B8 80 that leaves 4, the next byte makes it 0x138, and the last one 0x4E00.
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += len;
  }
  return out;
}

// A face opened directly, to ask SDL_ttf what it really holds.
struct OpenFace {
  // The default size equals the pixel size set by Style, so metrics read from this face compare
  // directly with the rasteriser's output. A face that cannot be opened leaves font null.
  explicit OpenFace(const FontFace& f, int size = 32)
      : font(TTF_OpenFontIndex(f.file.c_str(), size, f.index), TTF_CloseFont) {}
  std::string Family() const { return font ? TTF_FontFaceFamilyName(font.get()) : "(not open)"; }
  std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font;
};

// Coverage summed over the bitmap, in fully inked pixels.
double Ink(const platform::Bitmap& b) {
  double sum = 0;
  // Pixels take four bytes with alpha last, so the sum starts at 3 and steps by 4. A half covered
  // pixel adds about 0.5.
  for (size_t i = 3; i < b.pixels.size(); i += 4) sum += b.pixels[i] / 255.0;
  return sum;
}

// First and last rows holding ink in columns [x0, x1).
std::pair<int, int> InkRows(const platform::Bitmap& b, int x0, int x1) {
  // Only alpha above 128 counts, so faint antialiased edges do not shift the result by a row.
  // Without any ink both values stay -1.
  int first = -1, last = -1;
  for (int y = 0; y < b.height; ++y)
    for (int x = x0; x < x1; ++x)
      if (b.At(x, y)[3] > 128) {
        if (first < 0) first = y;
        last = y;
      }
  return {first, last};
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a new rasteriser with both sets loaded. The sets are also kept in the map so
    // that tests can open the very same faces themselves.
    for (const char* name : {"font_common", "font_ru"}) {
      fontSets[name] = AssetFonts(name);
      std::string error;
      ASSERT_TRUE(text->LoadFont(name, fontSets[name], &error)) << error;
    }
  }

  // A maximum width of 0 means no wrapping, so lines then break only at newlines.
  static TextStyle Style(const char* font = "font_common", int maxWidth = 0) {
    TextStyle s;
    s.font = font;
    s.pixelSize = 32;
    s.maxWidth = maxWidth;
    return s;
  }

  // Both calls must agree on the size, or text placed by its measurement would not fit the bitmap
  // drawn later.
  void ExpectRenderMatchesMeasure(std::string_view utf8, const TextStyle& style) {
    const platform::TextLayout m = text->Measure(utf8, style);
    const platform::Bitmap b = text->Render(utf8, style);
    EXPECT_EQ(b.width, m.width) << utf8;
    EXPECT_EQ(b.height, m.height) << utf8;
  }

  std::unique_ptr<platform::TextRasterizer> text = platform::MakeTtfTextRasterizer();
  std::map<std::string, platform::FontSet> fontSets;
};

TEST_F(TextTest, EveryLanguageDrawsRealGlyphsFromTheRightFace) {
  struct Case {
    const char* font;
    const char* utf8;
    const char* family;  // of every non-space character
    bool preferJapanese = false;
  };
  // The same Chinese text is listed twice, because only preferJapanese decides which regional face
  // draws it. Kana select the Japanese face without that flag. Russian takes a different face in
  // each font set.
  const Case cases[] = {
      {"font_common", "Play", "Comfortaa"},
      {"font_common", "开始游戏", "Noto Sans CJK SC"},
      {"font_common", "ゲームを始める", "Noto Sans CJK JP"},
      {"font_common", "开始游戏", "Noto Sans CJK JP", true},
      {"font_common", "Начать игру", "Comfortaa"},
      {"font_ru", "Начать игру", "Noto Sans"},
      {"font_common", "Mulai bermain", "Comfortaa"},
      {"font_common", "Começar o jogo? Não há vidas, você é ótimo", "Comfortaa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    TextStyle style = Style(c.font);
    style.preferJapanese = c.preferJapanese;
    int glyphs = 0;
    for (char32_t ch : Chars(c.utf8)) {
      // Spaces leave no ink, so counting them would lower the average per glyph below.
      if (ch == ' ') continue;
      ++glyphs;
      SCOPED_TRACE(static_cast<unsigned>(ch));
      // The whole text is passed along with the character because the choice depends on its
      // neighbours: a kanji among kana has to come from the Japanese face, though the Chinese one
      // could draw it too.
      OpenFace face(text->ResolveFace(c.utf8, ch, style));
      ASSERT_TRUE(face.font);
      // Without this check a face lacking the character could pass by name while drawing its
      // placeholder box.
      EXPECT_TRUE(TTF_GlyphIsProvided32(face.font.get(), ch));
      EXPECT_EQ(face.Family(), c.family);
    }
    const platform::Bitmap b = text->Render(c.utf8, style);
    ASSERT_FALSE(b.Empty());
    // A bold glyph inks roughly a tenth to a half of its em square; blanks and filled boxes do not.
    const double perGlyph = Ink(b) / glyphs / (32.0 * 32.0);
    EXPECT_GT(perGlyph, 0.06);
    EXPECT_LT(perGlyph, 0.5);
    ExpectRenderMatchesMeasure(c.utf8, style);
  }
}

TEST_F(TextTest, LinesBreakAtSpacesBetweenCjkAndInsideOverlongWords) {
  struct Case {
    const char* utf8;
    int maxWidth;
    int lines;      // exact when width >= 0, at least otherwise
    int width = -1;
  };
  // CJK characters advance exactly one em (32 px).
  const Case cases[] = {
      {"", 0, 0, 0},
      {"A\nB\n\nC", 0, 4},
      {"一二三四五六七八九十一二三四五六七八九十", 160, 4, 160},
      {"一二三四。五", 128, 2, 96},      // 。 does not start a line
      {"一二三「四五", 128, 2, 96},      // 「 does not end one
      {"Mulai bermain sekarang juga", 200, 2},
      {"Supercalifragilistic", 100, 2},
      {"Hi Supercalifragilistic", 100, 3},
  };
  // Twenty characters of 32 px at width 160 fit five to a line, which makes four lines. At 128
  // four characters would fit, but the full stop may not start a line, so the fourth moves down
  // with it and both lines are 96 wide. The opening bracket may not end a line, so it moves down
  // alone, again giving 96. A blank line counts as a line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const TextStyle style = Style("font_common", c.maxWidth);
    const platform::TextLayout m = text->Measure(c.utf8, style);
    // Latin advances depend on the font, so those cases carry no width and only a lower bound on
    // the lines.
    if (c.width >= 0) {
      EXPECT_EQ(m.lines, c.lines);
      EXPECT_EQ(m.width, c.width);
    } else {
      EXPECT_GE(m.lines, c.lines);
    }
    if (c.maxWidth > 0) {
      EXPECT_LE(m.width, c.maxWidth);
    }
    ExpectRenderMatchesMeasure(c.utf8, style);
  }
  EXPECT_TRUE(text->Render("", Style()).Empty());
}

TEST_F(TextTest, LinesBreakBetweenWordsAndJapanesePhrases) {
  struct Case {
    const char* utf8;
    int maxWidth;
    const char* lines;  // joined by '|', trailing spaces dropped
    bool japanese = false;
  };
  // A width of 288 holds nine characters, yet the first Japanese line stops after eight, because
  // the ninth would cut a two-kanji word in half. At 192 the sixth character would fit, but it
  // belongs to the next phrase, so the line ends after five.
  const Case cases[] = {
      {"Mulai bermain sekarang", 260, "Mulai bermain|sekarang"},
      // Chinese breaks between any two characters, Japanese (the language, or kana in the text)
      // between phrases: a katakana or kanji word stays whole, and hiragana endings and particles
      // stay with the word before.
      {"一二三四五六七八九十", 160, "一二三四五|六七八九十"},
      {"盤に置いて、同じ数字を作ろう", 288, "盤に置いて、同じ|数字を作ろう", true},
      {"今日のデイリータスク", 256, "今日の|デイリータスク", true},
      {"スワイプで選ぼう", 192, "スワイプで|選ぼう", true},
      // After a full stop or a particle a line may start with a number.
      {"右も2にしよう。2が3つ", 270, "右も2にしよう。|2が3つ", true},
      {"パワーショットで256を作る", 256, "パワーショットで|256を作る", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    TextStyle style = Style("font_common", c.maxWidth);
    style.preferJapanese = c.japanese;
    const platform::TextLayout m = text->Measure(c.utf8, style);
    ASSERT_EQ(m.lineStarts.size(), static_cast<size_t>(m.lines));
    const std::string s = c.utf8;
    std::string joined;
    for (size_t i = 0; i < m.lineStarts.size(); ++i) {
      // Line starts are byte offsets into the UTF-8 text. A line runs to the next start, and the
      // last one to the end of the string.
      const size_t end = i + 1 < m.lineStarts.size() ? m.lineStarts[i + 1] : s.size();
      // The space at a break stays with the line before it, so the piece for "Mulai bermain" still
      // carries one, which is stripped before comparing.
      std::string line = s.substr(m.lineStarts[i], end - m.lineStarts[i]);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      joined += (i ? "|" : "") + line;
    }
    EXPECT_EQ(joined, c.lines);
    EXPECT_LE(m.width, c.maxWidth);
  }
}

TEST_F(TextTest, LineHeightFollowsLineSpacing) {
  TextStyle style = Style();
  const int single = text->Measure("A\nB", style).height;
  style.lineSpacing = 2;
  const int doubled = text->Measure("A\nB", style).height;
  OpenFace comfortaa(fontSets["font_common"].faces[0]);
  // Two lines have a single gap between them, so raising the spacing from its default to 2 must
  // add exactly one line skip of the face that draws them.
  EXPECT_EQ(doubled - single, TTF_FontLineSkip(comfortaa.font.get()));
}

TEST_F(TextTest, ShortLineFollowsAlignment) {
  for (HAlign align : {HAlign::Left, HAlign::Center, HAlign::Right}) {
    TextStyle style = Style();
    style.align = align;
    // The wide first line sets the bitmap's width, which leaves the narrow second line room to
    // move.
    const platform::Bitmap b = text->Render("WWWWWW\nI", style);
    ASSERT_FALSE(b.Empty());
    // The bounds start inverted, so the first inked pixel sets both. If there is no ink, right
    // stays -1 and the assertion below stops the test.
    int left = b.width, right = -1;
    // Only the bottom quarter is scanned, since it holds ink of the second line alone.
    for (int y = b.height * 3 / 4; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (b.At(x, y)[3] > 128) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0);
    const int middle = (left + right) / 2;
    const int expected = align == HAlign::Left ? 0 : align == HAlign::Center ? b.width / 2 : b.width;
    // The middle of the letter is compared with the edge or centre it is aligned to, so the
    // tolerance of half an em has to cover half the letter's width.
    EXPECT_NEAR(middle, expected, 16) << static_cast<int>(align);
  }
}

TEST_F(TextTest, RunsOfDifferentFacesShareTheBaseline) {
  const TextStyle style = Style();
  // The width of the Latin bitmap also serves as the column where the second glyph begins in the
  // mixed one.
  const platform::Bitmap latin = text->Render("H", style), cjk = text->Render("工", style);
  const platform::Bitmap mixed = text->Render("H工", style);
  OpenFace comfortaa(fontSets["font_common"].faces[0]), noto(fontSets["font_common"].cjkChinese);
  const int ascentLatin = TTF_FontAscent(comfortaa.font.get());
  const int ascentCjk = TTF_FontAscent(noto.font.get());
  // The larger ascent fixes the shared baseline, and the other face is pushed down by the
  // difference. With ascents of 30 and 37 the first glyph would move down 7 rows and the second
  // none.
  const int top = std::max(ascentLatin, ascentCjk);
  // Each glyph sits as far below the shared baseline as it does alone.
  EXPECT_EQ(InkRows(mixed, 0, latin.width).second,
            InkRows(latin, 0, latin.width).second + top - ascentLatin);
  EXPECT_EQ(InkRows(mixed, latin.width, mixed.width).second,
            InkRows(cjk, 0, cjk.width).second + top - ascentCjk);
}

TEST_F(TextTest, GlyphsBeyondTheFaceMetricsAreNotClipped) {
  // Comfortaa's accented capitals rise above its ascent.
  OpenFace comfortaa(fontSets["font_common"].faces[0]);
  for (const char* utf8 : {"ÃÉÇ Ǻ", "Ação", "Йё"}) {
    // SDL_ttf's own drawing of the text is the reference. The caller owns the surface and has to
    // free it.
    SDL_Surface* own = TTF_RenderUTF8_Blended(comfortaa.font.get(), utf8, {255, 255, 255, 255});
    ASSERT_NE(own, nullptr);
    double expected = 0;
    // The surface has 32-bit pixels with alpha in the top byte. Its pitch is in bytes, hence the
    // division by 4 to index whole pixels.
    for (int y = 0; y < own->h; ++y)
      for (int x = 0; x < own->w; ++x)
        expected += (static_cast<const Uint32*>(own->pixels)[y * own->pitch / 4 + x] >> 24) / 255.0;
    SDL_FreeSurface(own);
    // Rows cut off at the top would lower the total, so matching ink to within half a pixel shows
    // that the accents are complete.
    EXPECT_NEAR(Ink(text->Render(utf8, Style())), expected, 0.5) << utf8;
  }
}

TEST_F(TextTest, UnopenableFacesAreNamedInTheError) {
  const std::string comfortaa = fontSets["font_common"].faces[0].file;
  const std::string notAFont = (kAssets / "font" / "font_ru.json").string();
  // These are a file that does not exist, one that exists but is no font, and a real font asked
  // for a face index it does not have.
  const FontFace cases[] = {{"/nonexistent/Missing.ttf", 0}, {notAFont, 0}, {comfortaa, 7}};
  for (const FontFace& face : cases) {
    platform::FontSet fontSet = fontSets["font_common"];
    // The bad face comes after working ones, so a single failure must reject the whole set and
    // leave nothing registered under the name.
    fontSet.faces.push_back(face);
    std::string error;
    EXPECT_FALSE(text->LoadFont("broken", fontSet, &error));
    EXPECT_NE(error.find(face.file), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(text->HasFont("broken"));
  }
}

TEST(FontSetTest, PathsResolveAgainstAssetsAndFirstExistingWins) {
  const std::string ru = (kAssets / "font" / "font_ru.json").string();
  // Loading a set tests only whether the files exist and does not open them as fonts, so a JSON
  // file can play the existing candidate. The absolute path is kept as written, although no such
  // file is present.
  const auto doc = nlohmann::json::parse(R"({
    "faces": [{"file": ["font/none.ttf", "font/font_ru.json"]}, {"file": "/abs/x.ttf", "index": 3}],
    "cjkChinese": {"file": ["font/none.ttf", "font/gone.ttf"], "index": 2}})");
  std::string error;
  const platform::FontSet fontSet = platform::LoadFontSet(doc, kAssets, &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(fontSet.faces.size(), 2u);
  EXPECT_EQ(fontSet.faces[0].file, ru);
  EXPECT_EQ(fontSet.faces[1].file, "/abs/x.ttf");
  EXPECT_EQ(fontSet.faces[1].index, 3);
  // With no existing candidate the first one is kept, so a later failure to open has a path to
  // report.
  EXPECT_EQ(fontSet.cjkChinese.file, (kAssets / "font" / "none.ttf").string());  // reported when opened
  EXPECT_EQ(fontSet.cjkJapanese.file, "");

  // In order: no object at the top, faces that are no array, a face without a file, a negative
  // index, and an empty list.
  for (const char* bad : {R"([])", R"({"faces": 3})", R"({"faces": [{"index": 0}]})",
                          R"({"faces": [{"file": "a.ttf", "index": -1}]})", R"({"faces": []})"}) {
    // Clearing the message first keeps the text from one bad document from satisfying the check
    // for the next.
    error.clear();
    EXPECT_TRUE(platform::LoadFontSet(nlohmann::json::parse(bad), kAssets, &error).faces.empty());
    EXPECT_NE(error, "") << bad;
  }
}

}  // namespace
