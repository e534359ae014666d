// Finding a picture's opaque inside: a span through the centre, grown row by row while it stays opaque.
#include "platform/opaque_area.h"

namespace platform {

namespace {

bool Solid(const std::uint32_t* row, int x0, int x1) {
  for (int x = x0; x < x1; ++x)
    if (row[x] >> 24 != 255) return false;
  return true;
}

// The opaque span of row `y` around `x`, then the rows above and below that keep it all opaque.
PixelRect Grow(const std::uint32_t* p, int w, int h, int x, int y, bool byRows) {
  auto at = [&](int c, int r) { return p[static_cast<size_t>(r) * w + c] >> 24 == 255; };
  if (byRows) {
    int x0 = x, x1 = x + 1;
    while (x0 > 0 && at(x0 - 1, y)) --x0;
    while (x1 < w && at(x1, y)) ++x1;
    int y0 = y, y1 = y + 1;
    while (y0 > 0 && Solid(p + static_cast<size_t>(y0 - 1) * w, x0, x1)) --y0;
    while (y1 < h && Solid(p + static_cast<size_t>(y1) * w, x0, x1)) ++y1;
    return {x0, y0, x1 - x0, y1 - y0};
  }
  int y0 = y, y1 = y + 1;
  while (y0 > 0 && at(x, y0 - 1)) --y0;
  while (y1 < h && at(x, y1)) ++y1;
  // The columns beside the span that are opaque in all its rows: narrowed row by row, each row
  // read in order rather than every column down the rows.
  int x0 = 0, x1 = w;
  for (int r = y0; r < y1; ++r) {
    int left = x, right = x + 1;
    while (left > x0 && at(left - 1, r)) --left;
    while (right < x1 && at(right, r)) ++right;
    x0 = left, x1 = right;
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

PixelRect OpaqueArea(const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const int x = width / 2, y = height / 2;
  if (pixels[static_cast<size_t>(y) * width + x] >> 24 != 255) return {};
  const PixelRect wide = Grow(pixels, width, height, x, y, true), tall = Grow(pixels, width, height, x, y, false);
  return static_cast<long>(wide.w) * wide.h >= static_cast<long>(tall.w) * tall.h ? wide : tall;
}

}  // namespace platform
