// SDL's rotation of a 32-bit picture: its box sizing, quarter-turn copies and 16.16 bilinear sampling.
#include "platform/turn.h"

#include <cmath>
#include <cstring>

namespace platform {

namespace {

struct Point {
  double x, y;
};

// (x, y) turned about the centre, as SDL's sizing turns the corners of the box.
Point Rotate(double x, double y, double sine, double cosine, float cx, float cy) {
  x -= cx;
  y -= cy;
  return {cosine * x - sine * y + cx, sine * x + cosine * y + cy};
}

// A quarter turn (0 to 3) and flips, stepping through the source as SDL does.
void QuarterTurn(ConstPixelBlock src, int w, int h, int quarter, bool flipX, bool flipY, TurnedPicture& out) {
  const long pitch = flipY ? -src.pitch : src.pitch, bpp = flipX ? -4 : 4;
  long incX = 0, incY = 0;
  int signX = 1, signY = 1;
  switch (quarter) {
    case 0: incX = bpp, incY = pitch - w * incX; break;
    case 1: incX = -pitch, incY = bpp - incX * h, signY = -1; break;
    case 2: incX = -bpp, incY = -w * incX - pitch, signX = signY = -1; break;
    default: incX = pitch, incY = -incX * h - bpp, signX = -1; break;
  }
  if (flipX) signX = -signX;
  if (flipY) signY = -signY;
  const auto* sp = reinterpret_cast<const std::uint8_t*>(src.pixels);
  if (signX < 0) sp += (w - 1) * 4L;
  if (signY < 0) sp += (h - 1) * static_cast<long>(src.pitch);
  std::uint32_t* dp = out.pixels.data();
  for (int dy = 0; dy < out.height; ++dy, sp += incY)
    for (int dx = 0; dx < out.width; ++dx, sp += incX) std::memcpy(dp++, sp, 4);
}

struct Rgba8 {
  int r, g, b, a;
};

Rgba8 Split(std::uint32_t p) {
  return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF),
          static_cast<int>(p >> 24)};
}

// One channel of SDL's bilinear sample: rows first, each step kept to a byte.
int Mix(int c00, int c01, int c10, int c11, int ex, int ey) {
  const int t1 = ((((c01 - c00) * ex) >> 16) + c00) & 0xff;
  const int t2 = ((((c11 - c10) * ex) >> 16) + c10) & 0xff;
  return ((((t2 - t1) * ey) >> 16) + t1) & 0xff;
}

}  // namespace

TurnedPicture Turn(ConstPixelBlock src, int w, int h, double angle, float cx, float cy, bool flipX, bool flipY) {
  TurnedPicture out;
  const double radians = angle * (M_PI / 180.0), sine = std::sin(radians), cosine = std::cos(radians);
  // The box of the turned pixel centres.
  const Point p[4] = {Rotate(0.5, 0.5, sine, cosine, cx, cy), Rotate(w - 0.5, 0.5, sine, cosine, cx, cy),
                      Rotate(0.5, h - 0.5, sine, cosine, cx, cy), Rotate(w - 0.5, h - 0.5, sine, cosine, cx, cy)};
  const int minX = static_cast<int>(std::floor(std::fmin(std::fmin(p[0].x, p[1].x), std::fmin(p[2].x, p[3].x))));
  const int maxX = static_cast<int>(std::ceil(std::fmax(std::fmax(p[0].x, p[1].x), std::fmax(p[2].x, p[3].x))));
  const int minY = static_cast<int>(std::floor(std::fmin(std::fmin(p[0].y, p[1].y), std::fmin(p[2].y, p[3].y))));
  const int maxY = static_cast<int>(std::ceil(std::fmax(std::fmax(p[0].y, p[1].y), std::fmax(p[2].y, p[3].y))));
  out.x = minX, out.y = minY, out.width = maxX - minX, out.height = maxY - minY;
  double sangle = -sine, cangle = cosine;  // SDL turns clockwise
  int quarter = -1;
  if (static_cast<int>(angle / 90) == angle / 90) {
    // Quarter turns: SDL's own sizes, and a plain copy.
    quarter = static_cast<int>(angle / 90) % 4;
    if (quarter < 0) quarter += 4;
    out.width = quarter % 2 ? h : w;
    out.height = quarter % 2 ? w : h;
  }
  if (out.width <= 0 || out.height <= 0) return {};
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  if (quarter >= 0) {
    QuarterTurn(src, w, h, quarter, flipX, flipY, out);
    return out;
  }
  const int isin = static_cast<int>(sangle * 65536.0), icos = static_cast<int>(cangle * 65536.0);
  const int sw = w - 1, sh = h - 1;
  const int fcx = static_cast<int>(cx * 65536.0), fcy = static_cast<int>(cy * 65536.0);
  const int half = 1 << 15;
  for (int y = 0; y < out.height; ++y) {
    const double sx = out.x + 0 + 0.5 - cx, sy = out.y + y + 0.5 - cy;
    int sdx = static_cast<int>((icos * sx - isin * sy) + fcx - half);
    int sdy = static_cast<int>((isin * sx + icos * sy) + fcy - half);
    std::uint32_t* pc = out.pixels.data() + static_cast<size_t>(y) * out.width;
    for (int x = 0; x < out.width; ++x, sdx += icos, sdy += isin) {
      int dx = sdx >> 16, dy = sdy >> 16;
      if (flipX) dx = sw - dx;
      if (flipY) dy = sh - dy;
      if (dx <= -1 || dy <= -1 || dx >= w - 1 || dy >= h - 1) continue;
      Rgba8 c00 = Split(src.Row(dy)[dx]), c01 = Split(src.Row(dy)[dx + 1]);
      Rgba8 c10 = Split(src.Row(dy + 1)[dx]), c11 = Split(src.Row(dy + 1)[dx + 1]);
      if (flipX) std::swap(c00, c01), std::swap(c10, c11);
      if (flipY) std::swap(c00, c10), std::swap(c01, c11);
      const int ex = sdx & 0xffff, ey = sdy & 0xffff;
      pc[x] = static_cast<std::uint32_t>(Mix(c00.r, c01.r, c10.r, c11.r, ex, ey)) |
              static_cast<std::uint32_t>(Mix(c00.g, c01.g, c10.g, c11.g, ex, ey)) << 8 |
              static_cast<std::uint32_t>(Mix(c00.b, c01.b, c10.b, c11.b, ex, ey)) << 16 |
              static_cast<std::uint32_t>(Mix(c00.a, c01.a, c10.a, c11.a, ex, ey)) << 24;
    }
  }
  return out;
}

}  // namespace platform
