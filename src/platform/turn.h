// Turning and flipping pictures the way SDL's software renderer does, to the bit.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/blend.h"

namespace platform {

// A turned picture and where it lies from the top-left corner of the upright rectangle it turns.
struct TurnedPicture {
  std::vector<std::uint32_t> pixels;  // width x height, rows without gaps; outside the picture 0
  int x = 0, y = 0, width = 0, height = 0;
};

// `src` (width x height pixels) turned by `angle` degrees clockwise about `centreX`, `centreY` (in
// the rectangle's own pixels, as SDL takes them: half its real size) and flipped, with SDL's
// bilinear sampling, its sizing and its fast path for quarter turns.
TurnedPicture Turn(ConstPixelBlock src, int width, int height, double angle, float centreX, float centreY, bool flipX,
                   bool flipY);

}  // namespace platform
