// Reading typed properties of template JSON objects, with clear errors for wrong types.
#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// A bad value in a template; the loader adds the file and node path to the message.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace props {

// Only builds the exception; the callers throw it. Error("radius", "must be a number") reads:
// property "radius" must be a number.
inline TemplateError Error(const std::string& key, const std::string& what) {
  return TemplateError("property \"" + key + "\" " + what);
}

// As in the other readers, a missing key is no error and gives the default, while a key that is
// present must have the right type. An explicit null counts as present and throws.
inline std::string String(const nlohmann::json& j, const char* key, const std::string& def) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  if (!it->is_string()) throw Error(key, "must be a text");
  return it->get<std::string>();
}

inline float Float(const nlohmann::json& j, const char* key, float def) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  // Whole numbers pass as well, so 24 and 24.0 both work.
  if (!it->is_number()) throw Error(key, "must be a number");
  return it->get<float>();
}

inline int Int(const nlohmann::json& j, const char* key, int def) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  // The check is on how the number is written: 3.0 is parsed as a floating-point value and
  // refused.
  if (!it->is_number_integer()) throw Error(key, "must be a whole number");
  return it->get<int>();
}

inline bool Bool(const nlohmann::json& j, const char* key, bool def) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  // There is no conversion: 0, 1 and "true" are all refused.
  if (!it->is_boolean()) throw Error(key, "must be true or false");
  return it->get<bool>();
}

// [x, y], or a single number for both.
inline Vec2 Vector(const nlohmann::json& j, const char* key, Vec2 def) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  if (it->is_number()) return {it->get<float>(), it->get<float>()};
  // The size has to be tested before the elements, because indexing a const array past its end is
  // undefined.
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    throw Error(key, "must be [x, y]");
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// "#RRGGBB" or "#RRGGBBAA".
inline Color Colour(const nlohmann::json& j, const char* key, Color def) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  // A text that FromHex cannot read falls through to the same error as a value that is no text.
  if (it->is_string())
    if (auto c = Color::FromHex(it->get<std::string>())) return *c;
  throw Error(key, "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
}

// ["#RRGGBB", ...]; empty when the key is missing.
inline std::vector<Color> ColourList(const nlohmann::json& j, const char* key) {
  std::vector<Color> out;
  auto it = j.find(key);
  if (it == j.end()) return out;
  if (!it->is_array()) throw Error(key, "must be a list of colours");
  for (const auto& c : *it) {
    // Testing the type first keeps get from throwing the JSON library's own exception, which is
    // not a TemplateError and would not name the property.
    auto colour = c.is_string() ? Color::FromHex(c.get<std::string>()) : std::nullopt;
    if (!colour) throw Error(key, "must be a list of colours \"#RRGGBB\" or \"#RRGGBBAA\"");
    out.push_back(*colour);
  }
  return out;
}

// ["...", ...]; empty when the key is missing.
inline std::vector<std::string> TextList(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  auto it = j.find(key);
  if (it == j.end()) return out;
  if (!it->is_array()) throw Error(key, "must be a list of texts");
  for (const auto& t : *it) {
    // One wrong entry refuses the whole list; the texts read so far are dropped with it.
    if (!t.is_string()) throw Error(key, "must be a list of texts");
    out.push_back(t.get<std::string>());
  }
  return out;
}

// [1, 2.5, ...]; empty when the key is missing.
inline std::vector<float> NumberList(const nlohmann::json& j, const char* key) {
  std::vector<float> out;
  auto it = j.find(key);
  if (it == j.end()) return out;
  if (!it->is_array()) throw Error(key, "must be a list of numbers");
  for (const auto& n : *it) {
    // Integers and fractions may be mixed, and each is converted to float.
    if (!n.is_number()) throw Error(key, "must be a list of numbers");
    out.push_back(n.get<float>());
  }
  return out;
}

}  // namespace props
}  // namespace engine
