// The engine's random numbers: one seeded generator so runs can be replayed.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static std::mt19937& Generator() { return generator_; }
  static void Seed(std::uint32_t seed) { generator_.seed(seed); }
  // Uniform integer in [lo, hi).
  static int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(generator_);
  }
  // Uniform float in [lo, hi).
  static float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(generator_); }

 private:
  static inline std::mt19937 generator_{20261222u};
};

}  // namespace engine
