// SVG rasterising through SDL_image (nanosvg), plus a light scan of the root element's size.
#include "platform/svg.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/number_text.h"
#include "platform/surface_bitmap.h"

namespace platform {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Position just after "<svg" of the root element, skipping comments; npos when there is none.
size_t FindRootSvg(std::string_view text) {
  // Any other tag, declaration or prolog before the root is passed over by stepping one character
  // beyond its '<'. Text cut off inside a comment gives npos, so it counts as having no root.
  size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    if (text.substr(pos, 4) == "<!--") {
      pos = text.find("-->", pos + 4);
      if (pos == std::string_view::npos) return pos;
      continue;
    }
    // The size test comes first because the next character is read to reject longer names:
    // "<svgfoo" is no match, and neither is a text that ends right after "<svg".
    if (text.substr(pos, 4) == "<svg" && pos + 4 < text.size()) {
      const char next = text[pos + 4];
      if (IsSpace(next) || next == '>' || next == '/') return pos + 4;
    }
    ++pos;
  }
  return pos;
}

// Reads name="value" pairs from just after the tag name up to '>' or '/'. Malformed input ends the
// scan but keeps the pairs already found, and a repeated name keeps its last value. Values are
// stored raw, with entities left undecoded.
std::map<std::string, std::string, std::less<>> RootAttributes(std::string_view text, size_t pos) {
  std::map<std::string, std::string, std::less<>> attrs;
  while (pos < text.size()) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    if (pos >= text.size() || text[pos] == '>' || text[pos] == '/') break;
    const size_t nameStart = pos;
    while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '=' && text[pos] != '>') ++pos;
    std::string name(text.substr(nameStart, pos - nameStart));
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    // Here `pos` already stands on the next name or the tag's end, so the loop goes on without
    // skipping anything.
    if (pos >= text.size() || text[pos] != '=') continue;  // attribute without a value
    ++pos;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) break;
    const char quote = text[pos++];
    const size_t end = text.find(quote, pos);
    if (end == std::string_view::npos) break;
    attrs[name] = std::string(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return attrs;
}

// Parses a number at the start of `s`; advances `s` past it.
std::optional<float> TakeNumber(std::string_view& s) {
  while (!s.empty() && (IsSpace(s.front()) || s.front() == ',')) s.remove_prefix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float value = 0;
  // Zero characters used means no number was there; by then `s` has still lost its leading
  // separators and plus sign.
  const size_t used = ParseFloat(s, &value);
  if (used == 0) return std::nullopt;
  s.remove_prefix(used);
  return value;
}

// A length in pixels (96 per inch); nothing for relative units such as percentages.
std::optional<float> Length(std::string_view s) {
  // What TakeNumber leaves in `s` is the unit, compared exactly and in lower case: "12pt" leaves
  // "pt" and gives 12 * 96 / 72 = 16 pixels, while "50%" leaves "%" and gives nothing.
  const auto value = TakeNumber(s);
  if (!value || *value <= 0) return std::nullopt;
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  static constexpr std::pair<std::string_view, float> kUnits[] = {
      {"", 1.0f}, {"px", 1.0f}, {"pt", 96.0f / 72.0f}, {"pc", 16.0f},
      {"in", 96.0f}, {"cm", 96.0f / 2.54f}, {"mm", 96.0f / 25.4f}};
  for (const auto& [unit, scale] : kUnits)
    if (s == unit) return *value * scale;
  return std::nullopt;
}

}  // namespace

// `width` and `height` are written only on success.
bool SvgSize(std::string_view svgText, float* width, float* height) {
  const size_t root = FindRootSvg(svgText);
  if (root == std::string_view::npos) return false;
  const auto attrs = RootAttributes(svgText, root);
  auto attr = [&](std::string_view name) -> std::optional<float> {
    const auto it = attrs.find(name);
    return it == attrs.end() ? std::nullopt : Length(it->second);
  };
  std::optional<float> w = attr("width"), h = attr("height");
  std::optional<float> boxW, boxH;
  if (const auto it = attrs.find("viewBox"); it != attrs.end()) {
    std::string_view box = it->second;
    // Each call consumes its number from `box`, and declarators are evaluated left to right, so
    // the order here is the order in the attribute.
    const auto x = TakeNumber(box), y = TakeNumber(box), bw = TakeNumber(box), bh = TakeNumber(box);
    if (x && y && bw && bh && *bw > 0 && *bh > 0) boxW = bw, boxH = bh;
  }
  // One missing side follows from the viewBox's proportions: width 100 with a 200 x 50 box gives
  // height 100 * 50 / 200 = 25.
  if (boxW && w && !h) h = *w * *boxH / *boxW;
  if (boxW && h && !w) w = *h * *boxW / *boxH;
  // If a side is still missing, the box replaces both; without a usable box this empties both, so
  // a lone width or height fails below.
  if (!w || !h) w = boxW, h = boxH;
  if (!w || !h) return false;
  *width = *w;
  *height = *h;
  return true;
}

std::string SvgRasteriserVersion() {
  // Asks the library loaded at run time, which may differ from the headers compiled against.
  const SDL_version* v = IMG_Linked_Version();
  return "SDL_image " + std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}

Bitmap RasterizeSvg(std::string_view svgText, int width, int height, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot rasterise SVG: " + why;
    return Bitmap{};
  };
  if (width <= 0 || height <= 0) return fail("requested size is not positive");
  if (FindRootSvg(svgText) == std::string_view::npos) return fail("no <svg> element");
  // nanosvg accepts anything; a document without a size would scale by infinity.
  float docW = 0, docH = 0;
  // Only the success of this call matters; the measured size is not used for scaling.
  if (!SvgSize(svgText, &docW, &docH)) return fail("the <svg> element has no width/height or viewBox");

  // The stream reads `svgText` in place, so the text must stay alive until the stream is closed.
  SDL_RWops* rw = SDL_RWFromConstMem(svgText.data(), static_cast<int>(svgText.size()));
  if (!rw) return fail(SDL_GetError());
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
  // The loader leaves the stream open, so it is closed here, ahead of the check, for success and
  // failure alike.
  SDL_RWclose(rw);
  if (!surface) return fail(IMG_GetError());
  if (surface->w <= 0 || surface->h <= 0) {
    SDL_FreeSurface(surface);
    return fail("empty picture");
  }
  Bitmap drawn = BitmapFromSurface(surface, error);
  SDL_FreeSurface(surface);
  // An empty bitmap means the conversion failed and has already filled `error`.
  if (drawn.Empty() || (drawn.width == width && drawn.height == height)) return drawn;

  // The aspect ratio was kept: centre the picture (rounding may also make it a pixel too big).
  Bitmap out(width, height);
  // A 50-pixel picture in a width of 100 gets dx = 25. One of 101 gets (100 - 101) / 2 = 0, and
  // the limits below cut its last column.
  const int dx = (width - drawn.width) / 2, dy = (height - drawn.height) / 2;
  const int x0 = std::max(0, dx), x1 = std::min(width, dx + drawn.width);
  for (int y = std::max(0, dy); y < std::min(height, dy + drawn.height); ++y)
    std::memcpy(out.At(x0, y), drawn.At(x0 - dx, y - dy), static_cast<size_t>(x1 - x0) * 4);
  return out;
}

}  // namespace platform
