// Small value types of the engine: 2-D vectors, colours and affine transforms.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Provides the plain values that layout, hit testing and drawing compute with. They own nothing
// and are freely copied. Vec2 and Color compare exactly, which lets setters skip writes that
// change nothing. Affine carries points from one space to another, and in a product the right-hand
// map applies first, so a parent's transform stands left of its child's.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

// Opaque white by default. FromHex yields channels from 0 to 1, but nothing here clamps them.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend constexpr bool operator==(const Color&, const Color&) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // "#RRGGBB" or "#RRGGBBAA"; nullopt when malformed.
  static std::optional<Color> FromHex(std::string_view hex);
};

// t is not clamped: from 10 to 20, 0.5 gives 15 and 1.2 gives 22.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Affine map p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  // The defaults are the identity. (a, b) and (c, d) are the images of the unit x and y axes, so
  // their lengths are the scales.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Affine Compose(Vec2 translate, float rotationDegrees, Vec2 scale);
  Affine operator*(const Affine& o) const;  // this after o
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  std::optional<Affine> Inverse() const;
};

}  // namespace engine
