// The picture sheet: boards drawn into an RGB image and saved as an uncompressed PNG.
#include "picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace levels {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

// Paints boards into an RGB pixel buffer and wraps it as PNG bytes by hand. WriteSheet lays out
// the tiles, draws through Image and passes the finished picture to Png, which packs the rows and
// has Chunk frame each part with its length and checksum. The pixels lie row by row, three bytes
// each, and all drawing goes through Rect, which clips to the picture, so shapes may reach past
// its edges. TextPicture stands apart and needs no image.
struct Image {
  int width, height;
  std::vector<std::uint8_t> pixels;
  Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {
    for (size_t i = 0; i < pixels.size(); i += 3) std::copy(fill.begin(), fill.end(), pixels.begin() + i);
  }
  // The right and lower bounds are exclusive: x from 3 to 5 paints columns 3 and 4.
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) std::copy(c.begin(), c.end(), pixels.begin() + (static_cast<size_t>(y) * width + x) * 3);
  }
  void Disc(int cx, int cy, int r, Rgb c) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Rect(x, y, x + 1, y + 1, c);
  }
};

// Colours far apart in hue, in two brightnesses for boards with many colours.
Rgb Palette(int colour) {
  // Stepping by the golden ratio's fraction keeps consecutive numbers well apart on the colour
  // wheel. Colour 1 gives a hue of 3.708, so sector 3 with f = 0.708; with value 0.95 and
  // saturation 0.85 it comes out as 36, 96, 242.
  const double hue = std::fmod(colour * 0.618033988749895, 1.0) * 6.0;
  const double value = colour % 2 ? 0.95 : 0.7, sat = colour % 3 == 0 ? 0.55 : 0.85;
  const int sector = static_cast<int>(hue);
  const double f = hue - sector, p = value * (1 - sat), q = value * (1 - sat * f), t = value * (1 - sat * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector % 6) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
  }
  return {static_cast<std::uint8_t>(r * 255), static_cast<std::uint8_t>(g * 255), static_cast<std::uint8_t>(b * 255)};
}

// Returns the running CRC-32 without the closing inversion, which Chunk applies. The table is
// built on the first call and kept for later ones.
std::uint32_t Crc(const std::uint8_t* data, size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Writes the most significant byte first, as PNG fields and the zlib checksum require: 300 becomes
// 0, 0, 1, 44.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers the type and the data but not
  // the length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// PNG with the image data in stored (uncompressed) deflate blocks: no zlib needed.
std::vector<std::uint8_t> Png(const Image& img) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < img.height; ++y) {
    // Each row opens with a filter byte; 0 means its pixels follow unchanged.
    raw.push_back(0);
    raw.insert(raw.end(), img.pixels.begin() + static_cast<size_t>(y) * img.width * 3,
               img.pixels.begin() + static_cast<size_t>(y + 1) * img.width * 3);
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  // A stored block holds its length in 16 bits, so the data is cut at 65535 bytes: 100000 bytes
  // make one block of 65535 and a last one of 34465. The test for at == 0 lets empty data through
  // once, since the stream needs a final block even then.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    // The first byte flags the last block; the length and its complement follow, each low byte
    // first.
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (n == 0) break;
  }
  // Adler-32 runs over the rows themselves, not over the block headers added above. Both sums stay
  // below 65521, so each fits its 16 bits when they are joined.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(img.width));
  Put32(header, static_cast<std::uint32_t>(img.height));
  // Eight bits per channel, colour type 2 for RGB, the standard compression and filter methods,
  // and no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace

bool WriteSheet(const std::string& path, const std::vector<Solved>& boards, int perRow, bool endsOnly) {
  constexpr int kTile = 300, kGap = 16;
  // No more columns than boards, so a short list leaves no empty columns, yet at least 1 even for
  // an empty list, because the lines below divide by it.
  perRow = std::max(1, std::min<int>(perRow, static_cast<int>(boards.size())));
  const int rowsOfTiles = (static_cast<int>(boards.size()) + perRow - 1) / perRow;
  Image img(perRow * (kTile + kGap) + kGap, rowsOfTiles * (kTile + kGap) + kGap, {24, 26, 34});
  for (size_t k = 0; k < boards.size(); ++k) {
    const Solved& s = boards[k];
    // The longer side sets the size, so cells stay square and the board fits its tile. The
    // division rounds down: 7 cells get 42 pixels each and fill 294 of the 300.
    const int cell = kTile / std::max(s.board.rows, s.board.cols);
    const int x0 = kGap + static_cast<int>(k % perRow) * (kTile + kGap), y0 = kGap + static_cast<int>(k / perRow) * (kTile + kGap);
    img.Rect(x0, y0, x0 + cell * s.board.cols, y0 + cell * s.board.rows, {40, 44, 56});
    for (int i = 0; i <= s.board.rows; ++i) img.Rect(x0, y0 + i * cell, x0 + cell * s.board.cols, y0 + i * cell + 1, {70, 76, 92});
    for (int j = 0; j <= s.board.cols; ++j) img.Rect(x0 + j * cell, y0, x0 + j * cell + 1, y0 + cell * s.board.rows, {70, 76, 92});
    const int half = cell / 2, thick = std::max(2, cell / 6);
    // Cells are numbered row by row, so with 5 columns cell 7 lies in row 1, column 2.
    auto centre = [&](int c) { return std::pair<int, int>{x0 + (c % s.board.cols) * cell + half, y0 + (c / s.board.cols) * cell + half}; };
    for (size_t colour = 0; colour < s.paths.size(); ++colour) {
      const Rgb rgb = Palette(static_cast<int>(colour) + 1);
      const auto& path = s.paths[colour];
      for (size_t i = 0; !endsOnly && i + 1 < path.size(); ++i) {
        const auto [ax, ay] = centre(path[i]);
        const auto [bx, by] = centre(path[i + 1]);
        // Widening the bar on all sides makes two bars overlap where the path turns, which fills
        // the corner. The extra 1 makes up for the exclusive bound.
        img.Rect(std::min(ax, bx) - thick, std::min(ay, by) - thick, std::max(ax, bx) + thick + 1, std::max(ay, by) + thick + 1, rgb);
      }
      // Discs come after the bars of their path so that they lie on top. A path must hold at least
      // one cell, or front and back have nothing to refer to.
      for (int end : {path.front(), path.back()}) {
        const auto [cx, cy] = centre(end);
        img.Disc(cx, cy, cell * 2 / 5, rgb);
      }
    }
  }
  const std::vector<std::uint8_t> bytes = Png(img);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string TextPicture(const Solved& s) {
  // The question mark stays wherever no path passes, so a gap in a solution shows.
  std::string owner(s.board.Cells(), '?');
  for (size_t c = 0; c < s.paths.size(); ++c)
    for (int cell : s.paths[c]) {
      // Letters start again after 26 colours, so index 26 is drawn as "a" just like index 0.
      const char name = static_cast<char>(c < 26 ? 'a' + c : 'a' + (c - 26) % 26);
      owner[cell] = s.board.ends[cell] ? static_cast<char>(name - 'a' + 'A') : name;
    }
  std::string text;
  for (int r = 0; r < s.board.rows; ++r) text += owner.substr(static_cast<size_t>(r) * s.board.cols, s.board.cols) + "\n";
  return text;
}

}  // namespace levels
