// SDL's rotation of a 32-bit picture: its box sizing, quarter-turn copies and 16.16 bilinear sampling.
#include "platform/turn.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One channel of SDL's bilinear sample: rows first, each step kept to a byte.
[[maybe_unused]] inline int Mix(int c00, int c01, int c10, int c11, int ex, int ey) {
  const int t1 = ((((c01 - c00) * ex) >> 16) + c00) & 0xff;
  const int t2 = ((((c11 - c10) * ex) >> 16) + c10) & 0xff;
  return ((((t2 - t1) * ey) >> 16) + t1) & 0xff;
}

#if defined(__SSE2__)
// A pixel's four bytes as 16-bit lanes (the low four).
inline __m128i Widen(const std::uint8_t* p) {
  int v;
  std::memcpy(&v, p, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

// (d * e) >> 16 for four lanes of d in -255..255 and e in 0..65535, exactly: madd's 32-bit sums of
// d * (e & 0x7fff) and, when e's top bit is set, 2d * 16384.
inline __m128i Step(__m128i d, int e) {
  const __m128i top = (e & 0x8000) ? _mm_add_epi16(d, d) : _mm_setzero_si128();
  const __m128i weights = _mm_set1_epi32(static_cast<int>((16384u << 16) | static_cast<unsigned>(e & 0x7fff)));
  return _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(d, top), weights), 16);
}

// Mix for the four channels at once.
inline std::uint32_t MixPixel(const std::uint8_t* c00, const std::uint8_t* c01, const std::uint8_t* c10,
                              const std::uint8_t* c11, int ex, int ey) {
  const __m128i zero = _mm_setzero_si128(), bytes = _mm_set1_epi32(0xff);
  const __m128i a = Widen(c00), b = Widen(c01), c = Widen(c10), d = Widen(c11);
  const __m128i t1 = _mm_and_si128(_mm_add_epi32(Step(_mm_sub_epi16(b, a), ex), _mm_unpacklo_epi16(a, zero)), bytes);
  const __m128i t2 = _mm_and_si128(_mm_add_epi32(Step(_mm_sub_epi16(d, c), ex), _mm_unpacklo_epi16(c, zero)), bytes);
  const __m128i rise = _mm_packs_epi32(_mm_sub_epi32(t2, t1), zero);
  const __m128i out = _mm_and_si128(_mm_add_epi32(Step(rise, ey), t1), bytes);
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(out, zero), zero);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
}
#else
inline std::uint32_t MixPixel(const std::uint8_t* c00, const std::uint8_t* c01, const std::uint8_t* c10,
                              const std::uint8_t* c11, int ex, int ey) {
  std::uint32_t p = 0;
  for (int k = 0; k < 4; ++k) p |= static_cast<std::uint32_t>(Mix(c00[k], c01[k], c10[k], c11[k], ex, ey)) << (8 * k);
  return p;
}
#endif

#if defined(__SSE2__)
// (d * e) >> 16 for eight lanes of d in -255..255 and e in 0..65535 held as signed: mulhi floors
// d * (e - 65536) / 65536, and d comes back where e's top bit is set.
inline __m128i Scale(__m128i d, __m128i e) {
  return _mm_add_epi16(_mm_mulhi_epi16(d, e), _mm_and_si128(d, _mm_srai_epi16(e, 15)));
}

// ((hi - lo) * e >> 16) + lo, kept to a byte: one step of Mix in every lane.
inline __m128i Lerp(__m128i lo, __m128i hi, __m128i e) {
  return _mm_and_si128(_mm_add_epi16(Scale(_mm_sub_epi16(hi, lo), e), lo), _mm_set1_epi16(0xff));
}

// Two pixels' samples at once, each from its two neighbours in the rows `top` and `bottom`.
template <bool FlipX>
inline void MixTwo(const std::uint8_t* top0, const std::uint8_t* bottom0, const std::uint8_t* top1,
                   const std::uint8_t* bottom1, int ex0, int ex1, int ey0, int ey1, std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  auto row = [&](const std::uint8_t* p0, const std::uint8_t* p1, __m128i* left, __m128i* right) {
    // The first pixel's neighbours, then the second's; then the left ones of both, the right ones.
    __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)));
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0));
    *left = _mm_unpacklo_epi8(v, zero);
    *right = _mm_unpackhi_epi8(v, zero);
  };
  __m128i tl, tr, bl, br;
  row(top0, top1, &tl, &tr);
  row(bottom0, bottom1, &bl, &br);
  const auto e = [](int e0, int e1) {
    const short a = static_cast<short>(e0), b = static_cast<short>(e1);
    return _mm_set_epi16(b, b, b, b, a, a, a, a);
  };
  const __m128i ex = e(ex0, ex1);
  const __m128i t1 = FlipX ? Lerp(tr, tl, ex) : Lerp(tl, tr, ex);
  const __m128i t2 = FlipX ? Lerp(br, bl, ex) : Lerp(bl, br, ex);
  const __m128i mixed = Lerp(t1, t2, e(ey0, ey1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(mixed, mixed));
}
#endif

// SDL's smooth turn of one row, the flips known at compile time.
template <bool FlipX, bool FlipY>
void SampleRow(ConstPixelBlock src, int w, int h, int sdx, int sdy, int icos, int isin, std::uint32_t* pc, int count) {
  const int sw = w - 1, sh = h - 1;
  // The rows of the four pixels a sample mixes (swapped as SDL swaps them for a flip), unless it
  // falls outside the picture.
  auto corners = [&](int sx, int sy, const std::uint8_t** top, const std::uint8_t** bottom) {
    int dx = sx >> 16, dy = sy >> 16;
    if (FlipX) dx = sw - dx;
    if (FlipY) dy = sh - dy;
    if (dx <= -1 || dy <= -1 || dx >= w - 1 || dy >= h - 1) return false;
    *top = reinterpret_cast<const std::uint8_t*>(src.Row(dy) + dx);
    *bottom = reinterpret_cast<const std::uint8_t*>(src.Row(dy + 1) + dx);
    if (FlipY) std::swap(*top, *bottom);
    return true;
  };
  // c00 c01 over c10 c11, swapped as SDL swaps them for a flip.
  auto one = [&](const std::uint8_t* top, const std::uint8_t* bottom, int sx, int sy) {
    return MixPixel(top + (FlipX ? 4 : 0), top + (FlipX ? 0 : 4), bottom + (FlipX ? 4 : 0), bottom + (FlipX ? 0 : 4),
                    sx & 0xffff, sy & 0xffff);
  };
  int x = 0;
  const std::uint8_t *top0, *bottom0;
#if defined(__SSE2__)
  for (; x + 2 <= count; x += 2, sdx += 2 * icos, sdy += 2 * isin) {
    const std::uint8_t *top1, *bottom1;
    const int sdx1 = sdx + icos, sdy1 = sdy + isin;
    const bool first = corners(sdx, sdy, &top0, &bottom0), second = corners(sdx1, sdy1, &top1, &bottom1);
    if (first && second) {
      MixTwo<FlipX>(top0, bottom0, top1, bottom1, sdx & 0xffff, sdx1 & 0xffff, sdy & 0xffff, sdy1 & 0xffff, pc + x);
      continue;
    }
    if (first) pc[x] = one(top0, bottom0, sdx, sdy);
    if (second) pc[x + 1] = one(top1, bottom1, sdx1, sdy1);
  }
#endif
  for (; x < count; ++x, sdx += icos, sdy += isin)
    if (corners(sdx, sdy, &top0, &bottom0)) pc[x] = one(top0, bottom0, sdx, sdy);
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
  const int fcx = static_cast<int>(cx * 65536.0), fcy = static_cast<int>(cy * 65536.0);
  const int half = 1 << 15;
  auto row = flipX ? (flipY ? SampleRow<true, true> : SampleRow<true, false>)
                   : (flipY ? SampleRow<false, true> : SampleRow<false, false>);
  for (int y = 0; y < out.height; ++y) {
    const double sx = out.x + 0 + 0.5 - cx, sy = out.y + y + 0.5 - cy;
    const int sdx = static_cast<int>((icos * sx - isin * sy) + fcx - half);
    const int sdy = static_cast<int>((isin * sx + icos * sy) + fcy - half);
    row(src, w, h, sdx, sdy, icos, isin, out.pixels.data() + static_cast<size_t>(y) * out.width, out.width);
  }
  return out;
}

}  // namespace platform
