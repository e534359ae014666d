// The player's numbers kept in range: sums that saturate instead of wrapping, and clamps on load.
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace numbers {

inline constexpr int kMax = std::numeric_limits<int>::max();

// a + b, held within [lo, hi]: no reward, score or count can wrap past the end of an int.
inline int Add(int a, int b, int lo = 0, int hi = kMax) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, lo, hi));
}

inline int Clamp(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }

}  // namespace numbers
