// SDL2_ttf text rasteriser: per-character face choice, own line breaking, runs on one baseline.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

namespace {

// Decodes UTF-8; malformed bytes become U+FFFD, tabs become spaces, other controls but '\n' go.
// `offsets`, when given, gets each character's byte offset in `s`.
std::u32string Decode(std::string_view s, std::vector<size_t>* offsets = nullptr) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t at = i;
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the sequence length: 0xE3 >> 4 is 14, so three bytes. A
    // continuation byte in lead position, such as 0x81, matches no pattern and gets length 0,
    // which marks it malformed.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      ok = (cb & 0xC0) == 0x80;
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      if (offsets) offsets->push_back(at);
      // Just one byte is skipped after a failure, so a good character behind a broken lead
      // survives: E3 41 decodes to U+FFFD and then 'A'.
      ++i;
      continue;
    }
    i += len;
    if (c == '\t') c = ' ';
    // A dropped control advances `i` but adds neither a character nor an offset, which keeps `out`
    // and `offsets` the same length. "a\rb" gives two characters with offsets 0 and 2.
    if (c < 0x20 && c != '\n') continue;
    out.push_back(c);
    if (offsets) offsets->push_back(at);
  }
  return out;
}

// The reverse of Decode for one character. U+3042 takes the three-byte branch and becomes E3 81
// 82.
void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A single match anywhere in the text switches the whole call to Japanese line breaking and to the
// Japanese CJK face first. The range is wider than IsKatakana's: the middle dot U+30FB counts
// here.
bool IsKana(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool IsHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }

// Katakana letters and the long-vowel mark; the middle dot separates words rather than joining them.
bool IsKatakana(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF) ||
         (c >= 0xFF66 && c <= 0xFF9F);
}

// Tabs have already become spaces in Decode. A no-break space (U+00A0) does not match, so it
// neither offers a break nor gets trimmed at a line end.
bool IsSpace(char32_t c) { return c == ' ' || c == 0x3000; }

// Characters of scripts written without spaces; a line may break between two of them.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF) ||
         (c >= 0x2018 && c <= 0x201F) || c == 0x2026 || c == 0x2025;
}

bool Contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Closing marks, small kana and iteration marks must not start a line.
bool NoBreakBefore(char32_t c) {
  return Contains(U"。．，、：；！？」』）》〉】〕〗〙〛｝］’”…‥ー々〻ゝゞヽヾ・"
                  U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                  U"｡｣､･ｧｨｩｪｫｯｬｭｮｰ～",
                  c);
}

// Opening marks must not end a line.
bool NoBreakAfter(char32_t c) { return Contains(U"「『（《〈【〔〖〘〚｛［‘“｢", c); }

// Marks that end a phrase: a line may break after them, before kana or a number too.
bool EndsPhrase(char32_t c) { return Contains(U"。．，、：；！？」』）》〉】〕〗〙〛｝］｡｣､", c); }

// U+3005, the iteration mark, counts as kanji so that a kanji following it stays in the same
// phrase; NoBreakBefore already ties the mark to the character before it.
bool IsHan(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x3FFFF) || c == 0x3005;
}

// `japanese`: the text has kana, so its words are phrases rather than single characters.
bool BreakBefore(const std::u32string& t, size_t i, bool japanese) {
  // Needs 1 <= i < t.size(). The tests below run from strongest to weakest and the first match
  // decides, so their order matters.
  const char32_t prev = t[i - 1], cur = t[i];
  // Refusing a break before a space attaches a run of spaces to the word in front of it: "a  b"
  // can break before 'b' and nowhere else.
  if (IsSpace(cur)) return false;
  if (IsSpace(prev)) return true;
  // This must come before the EndsPhrase test: in 」。 the first mark ends a phrase, yet the second
  // may not start a line, so the pair stays together.
  if (NoBreakBefore(cur) || NoBreakAfter(prev)) return false;
  if (EndsPhrase(prev)) return true;
  // A Japanese phrase is a word in kanji, katakana or digits with the hiragana (endings,
  // particles) that follow it: lines break where the next phrase begins, never inside a word.
  if (japanese && IsHiragana(prev) && cur < 0x80 && std::isalnum(static_cast<int>(cur))) return true;
  // Keeps Latin words and numbers whole, and also refuses a break where a Latin letter meets a CJK
  // character without a space.
  if (!IsCjk(prev) || !IsCjk(cur)) return false;
  if (!japanese) return true;
  // Hiragana clings to what precedes it, while a kanji after hiragana starts a new phrase: 東京へ行く
  // can break as 東京へ | 行く, but not inside 東京 or 行く.
  if (IsHiragana(cur)) return false;
  if (IsKatakana(prev) && IsKatakana(cur)) return false;
  return !(IsHan(prev) && IsHan(cur));
}

// A stretch of characters [begin, end) drawn with one face. `x` is measured from the left edge of
// its own line, before alignment.
struct Run {
  int slot = 0;
  size_t begin = 0, end = 0;
  int x = 0, width = 0;
};

struct Line {
  std::vector<Run> runs;
  size_t begin = 0;  // first character
  int width = 0;
};

// A stretch between break opportunities; trailing spaces hang past the line end.
struct Piece {
  size_t begin = 0, visibleEnd = 0, end = 0;
  int visible = 0, full = 0;
  bool freshLine = false;  // first character of a word too long for a line
};

// `ascent` is the distance from the top of the box to the first baseline, and `lineHeight` the
// step from one baseline to the next. All lines share both, whatever faces they use.
struct Layout {
  std::vector<Line> lines;
  int width = 0, height = 0, lineHeight = 0, ascent = 0;
};

using FaceKey = std::pair<std::string, int>;  // file, face index

// Fonts are registered by name, but opened faces are shared by file and index, so two names
// listing the same face use the same TTF_Font objects. Measure, Render and ResolveFace each work
// through a short-lived Context and may open, resize or reorder fonts in `open_`.
class TtfTextRasterizer final : public TextRasterizer {
 public:
  TtfTextRasterizer() : started_(TTF_Init() == 0) {}

  // Fonts have to be closed while SDL_ttf is still running, so this loop comes before TTF_Quit.
  // TTF_Quit is called only to balance a TTF_Init that succeeded.
  ~TtfTextRasterizer() override {
    for (auto& [key, face] : open_)
      for (auto& [size, font] : face.sized) TTF_CloseFont(font);
    if (started_) TTF_Quit();
  }

  bool LoadFont(const std::string& name, const FontSet& fontSet, std::string* error) override {
    auto fail = [&](const std::string& message) {
      if (error) *error = message;
      return false;
    };
    if (!started_) return fail(std::string("SDL_ttf cannot start: ") + TTF_GetError());
    // Holds pointers into the caller's `fontSet`. The `cjk` test below compares these addresses,
    // so copying the faces into this list would break it.
    std::vector<const FontFace*> all;
    for (const auto& f : fontSet.faces) all.push_back(&f);
    for (const auto* f : {&fontSet.cjkJapanese, &fontSet.cjkChinese})
      if (!f->file.empty()) all.push_back(f);
    if (all.empty()) return fail("font " + name + " lists no faces");
    for (const FontFace* f : all) {
      std::error_code ec;
      if (f->file.empty() || !std::filesystem::is_regular_file(f->file, ec))
        return fail("font file not found: " + f->file);
      // Already open through another font name or an earlier entry of this list; opening it again
      // would gain nothing, as the key is the same.
      if (open_.count({f->file, f->index})) continue;
      TTF_Font* font = TTF_OpenFontIndex(f->file.c_str(), kFirstSize, f->index);
      if (!font)
        return fail("cannot open face " + std::to_string(f->index) + " of font file " + f->file +
                    ": " + TTF_GetError());
      // The CJK faces are large and serve only some texts: checked now, opened when first used.
      const bool cjk = f == &fontSet.cjkJapanese || f == &fontSet.cjkChinese;
      if (cjk) TTF_CloseFont(font);
      else open_.emplace(FaceKey{f->file, f->index}, OpenFace{*f, Large(*f), {{kFirstSize, font}}});
    }
    // Reached only when all the faces have passed, so a failed load leaves an earlier registration
    // of this name as it was. Faces opened before the failure stay in `open_` and are reused by
    // later loads.
    fonts_[name] = fontSet;
    std::string identity = Versions();
    // The identity covers library versions and the path, index, size and modification time of the
    // faces in order, so replacing a font file or reordering the faces changes the string once the
    // font is loaded again.
    for (const FontFace* f : all) {
      std::error_code ec;
      // libc++ counts file times in 128 bits, which to_string does not take.
      const auto when = static_cast<long long>(std::filesystem::last_write_time(f->file, ec).time_since_epoch().count());
      identity += " " + f->file + ":" + std::to_string(f->index) + ":" +
                  std::to_string(std::filesystem::file_size(f->file, ec)) + ":" + std::to_string(when);
    }
    identities_[name] = identity;
    return true;
  }

  bool HasFont(const std::string& name) const override { return fonts_.count(name) > 0; }

  std::string Identity(const std::string& name) const override {
    auto it = identities_.find(name);
    return it == identities_.end() ? std::string() : it->second;
  }

  TextLayout Measure(std::string_view utf8, const TextStyle& style) override {
    auto ctx = MakeContext(style);
    if (!ctx.fontSet) return {};
    std::vector<size_t> offsets;
    // Lay counts in characters, while callers get byte offsets. For "é\nb" the offsets are 0, 2,
    // 3, so the second line, starting at character 2, is reported at byte 3. After a trailing
    // newline the last line starts past the final character and gets utf8.size().
    const Layout layout = Lay(ctx, Decode(utf8, &offsets), style);
    TextLayout out{layout.width, layout.height, static_cast<int>(layout.lines.size()), {}};
    for (const Line& line : layout.lines)
      out.lineStarts.push_back(line.begin < offsets.size() ? offsets[line.begin] : utf8.size());
    return out;
  }

  Bitmap Render(std::string_view utf8, const TextStyle& style) override;

  FontFace ResolveFace(std::string_view utf8, char32_t c, const TextStyle& style) override {
    auto ctx = MakeContext(style);
    if (!ctx.fontSet) return {};
    const std::u32string text = Decode(utf8);
    // The same kana test as in Lay, over the whole text: the answer for `c` can depend on its
    // neighbours, because kana elsewhere changes which CJK face is tried first.
    ctx.japanese = ctx.japanese || std::any_of(text.begin(), text.end(), IsKana);
    const FontFace* face = ctx.Face(Resolve(ctx, c));
    return face ? *face : FontFace{};
  }

 private:
  // A face's open fonts, the most recently used last. A small face keeps one per size for its
  // last few sizes, each with its own glyph cache; a large one (a CJK collection costs megabytes
  // per open) keeps a single one, set to the size of each use.
  struct OpenFace {
    FontFace face;
    bool large = false;
    // Pairs of pixel size and font, owned here and closed by the destructor. The front is the
    // least recently used and is the one Sized gives up.
    std::vector<std::pair<int, TTF_Font*>> sized;
  };
  static constexpr size_t kSizesKept = 8;
  static constexpr std::uintmax_t kLargeFile = 4u << 20;

  // A file whose size cannot be read counts as small. The limit itself, 4 MiB, counts as large.
  static bool Large(const FontFace& face) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(face.file, ec);
    return !ec && size >= kLargeFile;
  }

  // One call's view: the font, its pixel size and the faces opened so far. Slots are the faces in
  // order, then the CJK face.
  struct Context {
    // Null means the font name is unknown; callers test this before using anything else in the
    // context.
    const FontSet* fontSet = nullptr;
    int size = 0;
    bool japanese = false;
    std::vector<OpenFace*> faces;
    // Tells a slot not yet looked at from one whose face failed to open, so a failing file is
    // tried once per call rather than once per character.
    std::vector<bool> tried;

    int CjkSlot() const { return static_cast<int>(fontSet->faces.size()); }
    const FontFace* Face(int slot) const {
      if (slot < CjkSlot()) return &fontSet->faces[slot];
      // If just one CJK file is configured it serves both cases. `japanese` must be settled before
      // the CJK slot is first opened, since Font keeps whichever face it opened for the rest of
      // the call.
      const FontFace* first = japanese ? &fontSet->cjkJapanese : &fontSet->cjkChinese;
      const FontFace* other = japanese ? &fontSet->cjkChinese : &fontSet->cjkJapanese;
      return !first->file.empty() ? first : !other->file.empty() ? other : nullptr;
    }
  };

  Context MakeContext(const TextStyle& style) {
    Context ctx;
    auto it = fonts_.find(style.font);
    if (it == fonts_.end()) return ctx;
    ctx.fontSet = &it->second;
    // Rounds to whole pixels and keeps the size usable: 0.3 rounds to 0 and is raised to 1.
    ctx.size = static_cast<int>(std::clamp(std::lround(style.pixelSize), 1L, 2048L));
    ctx.japanese = style.preferJapanese;
    // One more slot than there are listed faces, for the CJK face; it exists even when no CJK file
    // is set.
    ctx.faces.assign(it->second.faces.size() + 1, nullptr);
    ctx.tried.assign(ctx.faces.size(), false);
    return ctx;
  }

  // A failure is not stored in `open_`, so a later call tries the file again. New faces start at
  // kFirstSize, and Sized brings them to the size wanted.
  OpenFace* Open(const FontFace& face) {
    FaceKey key{face.file, face.index};
    if (auto it = open_.find(key); it != open_.end()) return &it->second;
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), kFirstSize, face.index);
    if (!font) return nullptr;
    return &open_.emplace(std::move(key), OpenFace{face, Large(face), {{kFirstSize, font}}}).first->second;
  }

  // The face's font at `size`: kept, reopened, or an old one resized.
  static TTF_Font* Sized(OpenFace& f, int size) {
    auto& sized = f.sized;
    auto it = std::find_if(sized.begin(), sized.end(), [size](const auto& s) { return s.first == size; });
    if (it == sized.end()) {
      TTF_Font* fresh = nullptr;
      // A small face gets another font while it has fewer than kSizesKept. If that open fails, or
      // the face is large, the code falls through to resizing an existing font.
      if (!f.large && sized.size() < kSizesKept) fresh = TTF_OpenFontIndex(f.face.file.c_str(), size, f.face.index);
      if (fresh) {
        sized.push_back({size, fresh});
      } else {
        // Resizing changes the TTF_Font that earlier callers got for the old size, so a returned
        // pointer must not be kept across requests for other sizes. The entry is relabelled after
        // the resize succeeds.
        if (sized.empty() || TTF_SetFontSize(sized.front().second, size) != 0) return nullptr;
        sized.front().first = size;
        std::rotate(sized.begin(), sized.begin() + 1, sized.end());
      }
      return sized.back().second;
    }
    // Moves the hit to the back without disturbing the rest: asking for 12 in [12, 16, 20] leaves
    // [16, 20, 12].
    std::rotate(it, it + 1, sized.end());
    return sized.back().second;
  }

  TTF_Font* Font(Context& ctx, int slot) {
    if (!ctx.tried[slot]) {
      ctx.tried[slot] = true;
      if (const FontFace* face = ctx.Face(slot)) ctx.faces[slot] = Open(*face);
    }
    OpenFace* f = ctx.faces[slot];
    return f ? Sized(*f, ctx.size) : nullptr;
  }

  // The first listed face with the glyph wins, so the order of the faces is their priority. The
  // CJK face is the last resort and is taken without asking whether it has the glyph; with no CJK
  // face, slot 0 draws its own missing-glyph shape.
  int Resolve(Context& ctx, char32_t c) {
    for (int slot = 0; slot < ctx.CjkSlot(); ++slot) {
      TTF_Font* font = Font(ctx, slot);
      if (font && TTF_GlyphIsProvided32(font, c)) return slot;
    }
    return ctx.Face(ctx.CjkSlot()) ? ctx.CjkSlot() : 0;
  }

  static std::string Utf8(const std::u32string& text, size_t begin, size_t end) {
    std::string s;
    for (size_t i = begin; i < end; ++i) AppendUtf8(&s, text[i]);
    return s;
  }

  // Measures the run as one string, the same string Render draws, so kerning inside the run is
  // included. A face that cannot be opened or measured yields 0.
  int RunWidth(Context& ctx, const std::u32string& text, int slot, size_t begin, size_t end) {
    TTF_Font* font = Font(ctx, slot);
    int w = 0;
    if (font && TTF_SizeUTF8(font, Utf8(text, begin, end).c_str(), &w, nullptr) != 0) w = 0;
    return w;
  }

  // Groups neighbours that share a slot: slots 0 0 3 3 0 become three runs, each starting where
  // the widths before it end. An empty range gives a line with no runs that still records `begin`.
  Line BuildLine(Context& ctx, const std::u32string& text, const std::vector<int>& slots,
                 size_t begin, size_t end) {
    Line line;
    line.begin = begin;
    for (size_t i = begin; i < end;) {
      size_t j = i + 1;
      while (j < end && slots[j] == slots[i]) ++j;
      Run run{slots[i], i, j, line.width, RunWidth(ctx, text, slots[i], i, j)};
      line.width += run.width;
      line.runs.push_back(run);
      i = j;
    }
    return line;
  }

  int Width(Context& ctx, const std::u32string& text, const std::vector<int>& slots, size_t begin,
            size_t end) {
    return begin < end ? BuildLine(ctx, text, slots, begin, end).width : 0;
  }

  static size_t TrimEnd(const std::u32string& text, size_t begin, size_t end) {
    while (end > begin && IsSpace(text[end - 1])) --end;
    return end;
  }

  // Needs begin < end; Paragraph handles the empty case. The pieces cover the range without gaps,
  // which lets Paragraph build a line from the start of one piece to the end of another.
  std::vector<Piece> Pieces(Context& ctx, const std::u32string& text, const std::vector<int>& slots,
                            size_t begin, size_t end, int maxWidth) {
    std::vector<Piece> pieces;
    const bool japanese = ctx.japanese;
    size_t start = begin;
    for (size_t i = begin + 1; i <= end; ++i) {
      if (i < end && !BreakBefore(text, i, japanese)) continue;
      Piece p{start, TrimEnd(text, start, i), i, 0, 0, false};
      p.visible = Width(ctx, text, slots, p.begin, p.visibleEnd);
      const int spaces = Width(ctx, text, slots, p.visibleEnd, p.end);
      p.full = p.visible + spaces;
      // A single character wider than the line cannot be split further, so it stays one piece and
      // overflows.
      if (p.visible > maxWidth && p.visibleEnd - p.begin > 1) {
        // Too long for any line: break it between characters, starting on a line of its own.
        for (size_t k = p.begin; k < p.visibleEnd; ++k) {
          Piece c{k, k + 1, k + 1, Width(ctx, text, slots, k, k + 1), 0, k == p.begin};
          c.full = c.visible;
          // The last character takes over the word's trailing spaces. It is an ordinary piece
          // otherwise, so the next word may follow on the same line.
          if (k + 1 == p.visibleEnd) {
            c.end = p.end;
            c.full += spaces;
          }
          pieces.push_back(c);
        }
      } else {
        pieces.push_back(p);
      }
      start = i;
    }
    return pieces;
  }

  void Paragraph(Context& ctx, const std::u32string& text, const std::vector<int>& slots,
                 size_t begin, size_t end, int maxWidth, std::vector<Line>* out) {
    // A limit of zero or less means no wrapping. An empty paragraph still adds a line, which is
    // how blank lines keep their height.
    if (maxWidth <= 0 || begin == end) {
      out->push_back(BuildLine(ctx, text, slots, begin, TrimEnd(text, begin, end)));
      return;
    }
    const std::vector<Piece> pieces = Pieces(ctx, text, slots, begin, end, maxWidth);
    for (size_t s = 0; s < pieces.size();) {
      // Starting with one piece taken guarantees progress, even when that piece is wider than the
      // limit. Further pieces join by their visible width: with a limit of 100, a piece of full
      // width 45 accepts one of visible width 55, whose trailing spaces then hang over.
      size_t e = s + 1;
      int w = pieces[s].full;
      while (e < pieces.size() && !pieces[e].freshLine && w + pieces[e].visible <= maxWidth)
        w += pieces[e++].full;
      // Piece sums ignore kerning across pieces; the measured line has the last word.
      Line line = BuildLine(ctx, text, slots, pieces[s].begin, pieces[e - 1].visibleEnd);
      // Gives back pieces from the end until the line fits or one is left; `s = e` then starts the
      // next line with the first piece given back.
      while (e - s > 1 && line.width > maxWidth) {
        --e;
        line = BuildLine(ctx, text, slots, pieces[s].begin, pieces[e - 1].visibleEnd);
      }
      out->push_back(std::move(line));
      s = e;
    }
  }

  // Raises `above` / `below` (pixels from the baseline) to the ink of the line's glyphs.
  void GlyphExtent(Context& ctx, const std::u32string& text, const Line& line, int* above,
                   int* below) {
    for (const Run& run : line.runs) {
      TTF_Font* font = Font(ctx, run.slot);
      for (size_t i = run.begin; font && i < run.end; ++i) {
        int miny = 0, maxy = 0;
        if (TTF_GlyphMetrics32(font, text[i], nullptr, nullptr, &miny, &maxy, nullptr) == 0) {
          if (above) *above = std::max(*above, maxy);
          // `miny` is negative for ink below the baseline, so a glyph with miny -4 raises `below`
          // to 4.
          if (below) *below = std::max(*below, -miny);
        }
      }
    }
  }

  Layout Lay(Context& ctx, const std::u32string& text, const TextStyle& style) {
    Layout out;
    if (text.empty()) return out;
    // Must precede the Resolve loop, which may open the CJK slot, and the breaking, which reads
    // this flag.
    ctx.japanese = ctx.japanese || std::any_of(text.begin(), text.end(), IsKana);
    std::vector<int> slots(text.size(), 0);
    std::vector<bool> used(ctx.faces.size(), false);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') continue;
      slots[i] = Resolve(ctx, text[i]);
      used[slots[i]] = true;
    }
    // `i` runs one past the last character so that the final paragraph is closed too: "a\n" gives
    // two lines, the second empty.
    for (size_t begin = 0, i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != '\n') continue;
      Paragraph(ctx, text, slots, begin, i, style.maxWidth, &out.lines);
      begin = i + 1;
    }
    // A text of newlines alone resolves no face, yet its blank lines need a height, so the first
    // available slot supplies the metrics.
    if (std::none_of(used.begin(), used.end(), [](bool u) { return u; }))
      used[ctx.fontSet->faces.empty() ? ctx.CjkSlot() : 0] = true;
    int ascent = 0, descent = 0, skip = 0;
    for (size_t slot = 0; slot < used.size(); ++slot) {
      TTF_Font* font = used[slot] ? Font(ctx, static_cast<int>(slot)) : nullptr;
      if (!font) continue;
      ascent = std::max(ascent, TTF_FontAscent(font));
      descent = std::max(descent, -TTF_FontDescent(font));
      skip = std::max(skip, TTF_FontLineSkip(font));
    }
    // Some faces put accented capitals above their ascent: grow the box rather than clip them.
    GlyphExtent(ctx, text, out.lines.front(), &ascent, nullptr);
    GlyphExtent(ctx, text, out.lines.back(), nullptr, &descent);
    out.ascent = ascent;
    out.lineHeight = std::max(1, static_cast<int>(std::lround(skip * style.lineSpacing)));
    // Line steps lie between baselines, so the last line adds ascent and descent instead of a full
    // step: three lines at 20 with ascent 15 and descent 5 make 2 * 20 + 20 = 60.
    out.height = static_cast<int>(out.lines.size() - 1) * out.lineHeight + ascent + descent;
    for (const Line& line : out.lines) out.width = std::max(out.width, line.width);
    return out;
  }

  static std::string Versions() {
    const SDL_version* ttf = TTF_Linked_Version();
    int major = 0, minor = 0, patch = 0;
    TTF_GetFreeTypeVersion(&major, &minor, &patch);
    return "SDL_ttf " + std::to_string(ttf->major) + "." + std::to_string(ttf->minor) + "." +
           std::to_string(ttf->patch) + " FreeType " + std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(patch);
  }

  bool started_;
  std::unordered_map<std::string, FontSet> fonts_;
  std::unordered_map<std::string, std::string> identities_;
  static constexpr int kFirstSize = 16;
  std::map<FaceKey, OpenFace> open_;
};

// Where the baseline lies in a run's surface: at the ascent, lower when a glyph rises above it.
int SurfaceBaseline(TTF_Font* font, const SDL_Surface* surface, const std::u32string& text,
                    size_t begin, size_t end) {
  const int ascent = TTF_FontAscent(font);
  // A surface no taller than the font has its baseline at the ascent. A taller one is searched for
  // its highest glyph: with ascent 20 and a glyph reaching 23, the baseline moves down to 23.
  if (surface->h <= TTF_FontHeight(font)) return ascent;
  int top = ascent;
  for (size_t i = begin; i < end; ++i) {
    int maxy = 0;
    if (TTF_GlyphMetrics32(font, text[i], nullptr, nullptr, nullptr, &maxy, nullptr) == 0)
      top = std::max(top, maxy);
  }
  return std::min(top, surface->h);
}

// Adds the surface's coverage to the bitmap's alpha ("over"); colour stays white.
void Composite(Bitmap* dst, SDL_Surface* surface, int x0, int y0) {
  SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  // Clips to both pictures: with y0 = -3 the first three rows of the surface are skipped, and rows
  // beyond the bitmap's bottom are not read.
  for (int y = std::max(0, -y0); y < argb->h && y0 + y < dst->height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                      static_cast<size_t>(y) * argb->pitch);
    for (int x = std::max(0, -x0); x < argb->w && x0 + x < dst->width; ++x) {
      const unsigned a = row[x] >> 24;
      if (a == 0) continue;
      std::uint8_t* p = dst->At(x0 + x, y0 + y);
      // The + 127 rounds the division to nearest. Coverage 128 over alpha 128 gives 128 + 16383 /
      // 255 = 192, and the sum cannot pass 255, so the cast loses nothing.
      p[3] = static_cast<std::uint8_t>(a + (p[3] * (255 - a) + 127) / 255);
    }
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  // Frees just the converted copy; the surface passed in remains the caller's to free.
  if (argb != surface) SDL_FreeSurface(argb);
}

Bitmap TtfTextRasterizer::Render(std::string_view utf8, const TextStyle& style) {
  auto ctx = MakeContext(style);
  if (!ctx.fontSet) return {};
  const std::u32string text = Decode(utf8);
  // The same layout as Measure uses, so for equal text and style the bitmap has the measured width
  // and height.
  const Layout layout = Lay(ctx, text, style);
  if (layout.width <= 0 || layout.height <= 0) return Bitmap(layout.width, layout.height);
  Bitmap bitmap(layout.width, layout.height);
  for (size_t i = 0; i < bitmap.pixels.size(); i += 4)
    bitmap.pixels[i] = bitmap.pixels[i + 1] = bitmap.pixels[i + 2] = 255;
  const SDL_Color white{255, 255, 255, 255};
  for (size_t n = 0; n < layout.lines.size(); ++n) {
    const Line& line = layout.lines[n];
    // Space left over against the widest line: a 60-pixel line in a 100-pixel box starts at 0, 20
    // or 40 for left, centre or right.
    const int slack = layout.width - line.width;
    const int x0 = style.align == HAlign::Left     ? 0
                   : style.align == HAlign::Center ? slack / 2
                                                   : slack;
    const int baseline = static_cast<int>(n) * layout.lineHeight + layout.ascent;
    for (const Run& run : line.runs) {
      // Nothing to draw. The gap remains, because later runs carry their own `x`.
      if (std::all_of(text.begin() + run.begin, text.begin() + run.end, IsSpace)) continue;
      TTF_Font* font = Font(ctx, run.slot);
      if (!font) continue;
      SDL_Surface* surface =
          TTF_RenderUTF8_Blended(font, Utf8(text, run.begin, run.end).c_str(), white);
      if (!surface) continue;
      // Places the surface so that its own baseline falls on the line's, which is what aligns runs
      // from faces with different ascents.
      const int top = baseline - SurfaceBaseline(font, surface, text, run.begin, run.end);
      Composite(&bitmap, surface, x0 + run.x, top);
      SDL_FreeSurface(surface);
    }
  }
  return bitmap;
}

}  // namespace

// Returns an object even if SDL_ttf failed to start; the failure shows up as an error from
// LoadFont.
std::unique_ptr<TextRasterizer> MakeTtfTextRasterizer() {
  return std::make_unique<TtfTextRasterizer>();
}

}  // namespace platform
