// File bytes of a clip: 16-bit PCM WAV, or Ogg Vorbis for the long music loop.
#pragma once
#include <cstdint>
#include <vector>

#include "clip.h"

namespace sfx {

std::vector<std::uint8_t> EncodeWav(const Clip& clip);
// Fixed stream serial and settings, so the same samples always give the same bytes.
std::vector<std::uint8_t> EncodeOgg(const Clip& clip, float quality);
std::vector<std::uint8_t> Encode(const Clip& clip);

}  // namespace sfx
