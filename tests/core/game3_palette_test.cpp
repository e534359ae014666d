// Game 3's shipped path colours: told apart from each other and from both skins' empty cells.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/template_props.h"

namespace {

// Measures how far apart the colours in two prefab JSON files look and fails when a pair comes too
// close. Component loads a prefab and returns the first component of the wanted type, or null JSON
// if there is none; the property helpers turn that into lists. DeltaE then scores colour pairs,
// with a floor of 20 between paths and 25 against an empty cell.
nlohmann::json Component(const std::string& prefab, const std::string& type) {
  std::ifstream in(std::string(ZORVANE_TEST_ASSETS) + "/Prefabs/" + prefab + ".json");
  const nlohmann::json tree = nlohmann::json::parse(in);
  for (const auto& c : tree.at("components"))
    if (c.at("type") == type) return c;
  return {};
}

// CIE L*a*b* distance of two sRGB colours.
double DeltaE(const engine::Color& a, const engine::Color& b) {
  auto lab = [](const engine::Color& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = lin(c.r), g = lin(c.g), bl = lin(c.b);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * bl,
                 z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
    // Near black a straight line replaces the cube root. For black, t = 0 gives 16/116, so
    // lightness is 116 * 16/116 - 16 = 0.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return std::vector<double>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
  };
  const auto p = lab(a), q = lab(b);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

TEST(Game3Palette, SixteenPathColoursStayApartAndOffBothBoards) {
  const auto piece = Component("G00302", "G3Line");
  const auto cell = Component("G00304", "G3Block");
  std::vector<engine::Color> paths = engine::props::ColourList(piece, "colors");
  ASSERT_GE(paths.size(), 17u);  // entry 0 is "no colour"
  // Dropping entry 0 leaves colour i + 1 at paths[i], hence the + 1 in the failure messages.
  paths.erase(paths.begin());
  const std::vector<engine::Color> wells = {engine::props::ColourList(cell, "colors").at(0),
                                            engine::props::ColourList(cell, "colors2").at(0)};
  for (size_t i = 0; i < paths.size(); ++i) {
    for (size_t j = i + 1; j < paths.size(); ++j) EXPECT_GE(DeltaE(paths[i], paths[j]), 20) << "colours " << i + 1 << " and " << j + 1;
    for (const auto& w : wells) EXPECT_GE(DeltaE(paths[i], w), 25) << "colour " << i + 1 << " on an empty cell";
  }
  // Every colour has its own symbol.
  const auto symbols = engine::props::TextList(piece, "m_symbols");
  // Stops the test here because the loop below indexes symbols by the number of paths, unchecked.
  ASSERT_GE(symbols.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i)
    for (size_t j = i + 1; j < paths.size(); ++j) EXPECT_NE(symbols[i], symbols[j]);
}

}  // namespace
