// Floating-point text read alike on every toolchain: the grammar std::from_chars takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "platform/number_text.h"

namespace {

struct Case {
  std::string_view text;
  std::size_t used;  // 0: no number
  float value;
};

TEST(ParseFloatTest, TakesWhatFromCharsTakes) {
  const Case cases[] = {
      {"1.5", 3, 1.5f},   {"-2", 2, -2.0f},      {"1e3", 3, 1000.0f},  {"1E2", 3, 100.0f},
      {"1e+2", 4, 100.0f}, {"2.5e-1", 6, 0.25f},  {".5", 2, 0.5f},      {"-.5", 3, -0.5f},
      {"5.", 2, 5.0f},     {"1.e3", 4, 1000.0f},  {"00012", 5, 12.0f},  {"0.1", 3, 0.1f},
      // a number followed by something else stops where the number does
      {"1.5x", 3, 1.5f},   {"1e", 1, 1.0f},       {"1e+", 1, 1.0f},     {"1,5", 1, 1.0f},
      {"0x10", 1, 0.0f},   {"12 34", 2, 12.0f},
      // refused: no number at its start
      {"", 0, 0},          {"+1", 0, 0},          {" 1", 0, 0},         {"-", 0, 0},
      {".", 0, 0},         {"abc", 0, 0},         {"e5", 0, 0},
      // out of float's range
      {"1e999", 0, 0},     {"-1e999", 0, 0},
  };
  for (const Case& c : cases) {
    float value = -7;
    EXPECT_EQ(platform::ParseFloat(c.text, &value), c.used) << '"' << c.text << '"';
    EXPECT_EQ(value, c.used ? c.value : -7.0f) << '"' << c.text << '"';
  }
}

TEST(ParseFloatTest, InfinityAndNotANumber) {
  float value = 0;
  EXPECT_EQ(platform::ParseFloat("inf", &value), 3u);
  EXPECT_TRUE(std::isinf(value) && value > 0);
  EXPECT_EQ(platform::ParseFloat("-Infinity", &value), 9u);
  EXPECT_TRUE(std::isinf(value) && value < 0);
  EXPECT_EQ(platform::ParseFloat("NaN", &value), 3u);
  EXPECT_TRUE(std::isnan(value));
  EXPECT_EQ(platform::ParseFloat("nan(1)x", &value), 6u);
}

}  // namespace
