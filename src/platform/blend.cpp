// SDL's blending arithmetic, pixel by pixel and four pixels at a time (SSE2 where there is one).
#include "platform/blend.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Blends 32-bit pixels, with one scalar function per rounding rule and block functions that apply
// it row by row. The SSE2 loops take four pixels at a time and leave the rest of the row to the
// scalar function, so both paths must round alike. Sources have straight alpha except on the baked
// route, where modulation and premultiplication are done beforehand and the later blend just adds
// the faded destination. Channel 0 is the low byte and channel 3 the alpha.
unsigned Channel(std::uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }

// Nothing is masked here, so each channel must already be at most 255; a larger one would spill
// into its neighbour.
std::uint32_t Pack(const unsigned c[4]) { return c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24; }

#if defined(__SSE2__)
// x / 255 rounded down, exactly, for every x up to 255 * 255.
inline __m128i Div255(__m128i x) {
  // Adding 1 and x / 256 before the shift makes up for dividing by 256. For x = 254 the sum is
  // 255, giving 0; for 255 it is 256, giving 1; for 65025 it is 65280, giving 255 and still
  // fitting an unsigned 16-bit lane.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
inline __m128i AlphaLanes(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Selects lanes 3 and 7, the alphas of the two unpacked pixels.
const __m128i kAlphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);

// Two pixels (eight 16-bit lanes) of the modulated blend.
inline __m128i Modulated(__m128i s, __m128i d, __m128i mod) {
  s = Div255(_mm_mullo_epi16(s, mod));
  const __m128i a = AlphaLanes(s);
  // Colour lanes are multiplied by alpha, but the alpha lane by 255, so that the division by 255
  // gives alpha back unchanged.
  const __m128i premultiply = _mm_or_si128(_mm_andnot_si128(kAlphaLanes, a), _mm_and_si128(kAlphaLanes, _mm_set1_epi16(255)));
  s = Div255(_mm_mullo_epi16(s, premultiply));
  // The premultiplied source is at most a and the faded destination at most 255 - a, so the sum
  // stays within a byte.
  return _mm_add_epi16(s, Div255(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}

// Two pixels of SDL's MMX blend: each product shifted down by 8 on its own.
inline __m128i Plain(__m128i s, __m128i d) {
  const __m128i a = AlphaLanes(s);
  const __m128i times = _mm_or_si128(_mm_andnot_si128(kAlphaLanes, a), _mm_and_si128(kAlphaLanes, _mm_set1_epi16(255)));
  // Shifting by 8 instead of dividing by 255 loses a little even at full weight: 255 * 255 >> 8 is
  // 254. Opaque and clear pixels therefore do not come through exactly, and BlendOver puts them
  // back afterwards.
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, times), 8),
                       _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a)), 8));
}
#endif

}  // namespace

std::uint32_t BlendPixelModulated(std::uint32_t src, std::uint32_t dst, Modulation m) {
  unsigned s[4], d[4];
  for (int i = 0; i < 4; ++i) s[i] = Channel(src, i), d[i] = Channel(dst, i);
  // Modulating by 255 changes nothing, so SDL's "only when set" needs no test here.
  const unsigned mod[4] = {m.r, m.g, m.b, m.a};
  for (int i = 0; i < 4; ++i) s[i] = s[i] * mod[i] / 255;
  if (s[3] < 255)
    for (int i = 0; i < 3; ++i) s[i] = s[i] * s[3] / 255;
  // Alpha goes through the same formula as the colours, since s[3] was left out of the
  // premultiplying loop. The destination is read from d[i] before that element is overwritten.
  for (int i = 0; i < 4; ++i) d[i] = s[i] + (255 - s[3]) * d[i] / 255;
  return Pack(d);
}

// Runs the first two steps of BlendPixelModulated with the same truncation after each; merging
// them into one division would change the rounding and break the match with the direct blend.
std::uint32_t BakePixel(std::uint32_t src, Modulation m) {
  unsigned s[4];
  const unsigned mod[4] = {m.r, m.g, m.b, m.a};
  for (int i = 0; i < 4; ++i) s[i] = Channel(src, i) * mod[i] / 255;
  if (s[3] < 255)
    for (int i = 0; i < 3; ++i) s[i] = s[i] * s[3] / 255;
  return Pack(s);
}

// Expects each colour channel of the baked pixel to be no larger than its alpha, as BakePixel
// leaves it. Otherwise a sum could pass 255 and carry into the next channel.
std::uint32_t PremultipliedPixelOver(std::uint32_t baked, std::uint32_t dst) {
  const unsigned a = baked >> 24;
  unsigned d[4];
  for (int i = 0; i < 4; ++i) d[i] = Channel(baked, i) + (255 - a) * Channel(dst, i) / 255;
  return Pack(d);
}

std::uint32_t BlendPixelPlain(std::uint32_t src, std::uint32_t dst) {
  const unsigned a = src >> 24;
  if (a == 0) return dst;
  if (a == 255) return src;
  unsigned d[4];
  for (int i = 0; i < 4; ++i) {
    // With alpha 128, a channel of 200 over 100 gives 100 + 49 = 149. Alpha itself is weighted by
    // 255: 128 over an opaque destination gives 127 + 126 = 253, so the result is not fully
    // opaque.
    const unsigned times = i == 3 ? 255 : a;
    d[i] = std::min(255u, ((Channel(src, i) * times) >> 8) + ((Channel(dst, i) * (255 - a)) >> 8));
  }
  return Pack(d);
}

std::uint32_t BlendPixelSwapped(std::uint32_t s, std::uint32_t d) {
  // Two channels at once in 32-bit arithmetic, borrows and all, as SDL computes them.
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  const std::uint32_t s1 = s & 0xff00ff, sg = s & 0xff00;
  if (a == 255) return 0xff000000u | sg | s1;
  std::uint32_t d1 = d & 0xff00ff, dg = d & 0xff00;
  // Red and blue share one word with an empty byte above each. When the source is smaller the
  // difference wraps round, and the mask then drops the excess. For green, 0 over 0x80 at alpha
  // 128 gives 0x8000 + 0xFFC000 = 0x1004000, masked to 0x4000, which is 0x40.
  d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
  dg = (dg + ((sg - dg) * a >> 8)) & 0xff00;
  // For an 8-bit alpha, a ^ 0xFF equals 255 - a, so the sum cannot pass 255 and the shift into the
  // top byte loses nothing.
  const std::uint32_t da = a + ((d >> 24) * (a ^ 0xFF) >> 8);
  return d1 | dg | da << 24;
}

std::uint32_t FillPixelOver(std::uint32_t dst, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const unsigned inverse = 255u - a;
  // The fill colour is premultiplied by its own alpha, with r = 200 and a = 128 giving 100.
  // FillOver computes the same constants once for the whole block.
  const unsigned c[4] = {r * a / 255u, g * a / 255u, b * a / 255u, a};
  unsigned d[4];
  for (int i = 0; i < 4; ++i) d[i] = inverse * Channel(dst, i) / 255 + c[i];
  return Pack(d);
}

void BlendOver(ConstPixelBlock src, PixelBlock dst, Modulation mod) {
  // No modulation is not just a faster case of the modulated blend: it uses the shifting
  // arithmetic, which rounds differently.
  const bool plain = mod.None();
  for (int y = 0; y < dst.height; ++y) {
    const std::uint32_t* s = src.Row(y);
    std::uint32_t* d = dst.Row(y);
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The arguments run from the highest lane down, so alpha comes first and red lands in lane 0,
    // matching the unpacked pixels.
    const __m128i m = _mm_set_epi16(mod.a, mod.b, mod.g, mod.r, mod.a, mod.b, mod.g, mod.r);
    for (; x + 4 <= dst.width; x += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      __m128i out;
      // Keeping alpha as a whole 32-bit number makes the comparisons below yield masks that cover
      // complete pixels.
      const __m128i alpha = _mm_srli_epi32(sv, 24);
      const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
      // Four clear source pixels leave the destination as it is, modulated or not.
      if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
      if (plain) {
        const __m128i solid = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
        if (_mm_movemask_epi8(solid) == 0xFFFF) {  // four opaque pixels: SDL copies them as they are
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sv);
          continue;
        }
        out = _mm_packus_epi16(Plain(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                               Plain(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        // In a mixed group the masks restore opaque source pixels and clear destination pixels
        // exactly, as the early returns in BlendPixelPlain do.
        out = _mm_or_si128(_mm_and_si128(solid, sv), _mm_andnot_si128(solid, out));
        out = _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, out));
      } else {
        out = _mm_packus_epi16(Modulated(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), m),
                               Modulated(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), m));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
#endif
    // Finishes the last zero to three pixels of a row, or the whole row when SSE2 is not compiled
    // in.
    for (; x < dst.width; ++x) d[x] = plain ? BlendPixelPlain(s[x], d[x]) : BlendPixelModulated(s[x], d[x], mod);
  }
}

void BlendOverSwapped(ConstPixelBlock src, PixelBlock dst) {
  for (int y = 0; y < dst.height; ++y) {
    const std::uint32_t* s = src.Row(y);
    std::uint32_t* d = dst.Row(y);
    for (int x = 0; x < dst.width; ++x) d[x] = BlendPixelSwapped(s[x], d[x]);
  }
}

void BakeModulation(const std::uint32_t* src, std::uint32_t* out, size_t count, Modulation mod) {
  for (size_t i = 0; i < count; ++i) out[i] = BakePixel(src[i], mod);
}

void PremultipliedOver(ConstPixelBlock src, PixelBlock dst) {
  for (int y = 0; y < dst.height; ++y) {
    const std::uint32_t* s = src.Row(y);
    std::uint32_t* d = dst.Row(y);
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    for (; x + 4 <= dst.width; x += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      const __m128i alpha = _mm_srli_epi32(sv, 24);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;  // a clear source adds nothing
      // For opaque pixels the destination's weight is 0, so copying gives what the arithmetic
      // would and saves reading the destination.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sv);
        continue;
      }
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      const __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
      const __m128i lo = _mm_add_epi16(slo, Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), _mm_sub_epi16(full, AlphaLanes(slo)))));
      const __m128i hi = _mm_add_epi16(shi, Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), _mm_sub_epi16(full, AlphaLanes(shi)))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < dst.width; ++x) d[x] = PremultipliedPixelOver(s[x], d[x]);
  }
}

void FillOver(PixelBlock dst, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  for (int y = 0; y < dst.height; ++y) {
    std::uint32_t* d = dst.Row(y);
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const short cr = static_cast<short>(r * a / 255u), cg = static_cast<short>(g * a / 255u), cb = static_cast<short>(b * a / 255u);
    const __m128i colour = _mm_set_epi16(a, cb, cg, cr, a, cb, cg, cr);
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - a));
    for (; x + 4 <= dst.width; x += 4) {
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      const __m128i lo = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), inverse)), colour);
      const __m128i hi = _mm_add_epi16(Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), inverse)), colour);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < dst.width; ++x) d[x] = FillPixelOver(d[x], r, g, b, a);
  }
}

void CopySwappingRedBlue(const std::uint32_t* src, std::uint32_t* dst, int count) {
  int i = 0;
#if defined(__SSE2__)
  // The middle mask keeps green and alpha in place while the outer colour bytes trade positions:
  // 0x80112233 becomes 0x80332211.
  const __m128i middle = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
  for (; i + 4 <= count; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i swapped = _mm_or_si128(_mm_and_si128(p, middle),
                                         _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                                      _mm_and_si128(_mm_srli_epi32(p, 16), low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), swapped);
  }
#endif
  for (; i < count; ++i) dst[i] = (src[i] & 0xFF00FF00u) | (src[i] & 0xFF) << 16 | ((src[i] >> 16) & 0xFF);
}

void Fill(PixelBlock dst, std::uint32_t pixel) {
  // Works row by row because the pitch may exceed the width; bytes between rows are left alone.
  for (int y = 0; y < dst.height; ++y) std::fill_n(dst.Row(y), dst.width, pixel);
}

}  // namespace platform
