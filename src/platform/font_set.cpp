// Font description parsing: face entries, path alternatives, asset-relative paths.
#include "platform/font_set.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Builds a font set from JSON, turning each file entry into a normalised path under the asset root
// unless it is absolute. Each face entry, listed or named, goes through the same reader, which
// picks a file among the candidates and reads an optional index. The first error ends the load,
// and its message is passed up and prefixed on the way.
std::string Resolve(const std::string& file, const std::filesystem::path& root) {
  std::filesystem::path p(file);
  return (p.is_absolute() ? p : root / p).lexically_normal().string();
}

// Fills `face` from one entry; returns a message on error.
std::optional<std::string> ReadFace(const nlohmann::json& entry, const std::filesystem::path& root,
                                    FontFace* face) {
  if (!entry.is_object()) return "a face must be an object with \"file\" and \"index\"";
  auto file = entry.find("file");
  if (file == entry.end()) return "a face has no \"file\"";
  std::vector<std::string> candidates;
  if (file->is_string()) {
    candidates.push_back(Resolve(file->get<std::string>(), root));
  } else if (file->is_array() && !file->empty()) {
    for (const auto& f : *file) {
      if (!f.is_string()) return "\"file\" lists must hold paths";
      candidates.push_back(Resolve(f.get<std::string>(), root));
    }
  } else {
    return "\"file\" must be a path or a non-empty list of paths";
  }
  // With no candidate present keep the first, so opening it reports a file the author wrote.
  face->file = candidates.front();
  for (const auto& c : candidates) {
    // With the error code, a path that cannot be examined counts as not present instead of
    // throwing, and the next candidate is tried.
    std::error_code ec;
    if (std::filesystem::is_regular_file(c, ec)) {
      face->file = c;
      break;
    }
  }
  face->index = 0;
  if (auto index = entry.find("index"); index != entry.end()) {
    // The type test must come first, since converting a non-number would throw.
    if (!index->is_number_integer() || index->get<int>() < 0)
      return "\"index\" must be a non-negative integer";
    face->index = index->get<int>();
  }
  return std::nullopt;
}

}  // namespace

FontSet LoadFontSet(const nlohmann::json& doc, const std::filesystem::path& assetRoot,
                      std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = "font description: " + message;
    // Returns a fresh empty set, so faces read before the error are not handed back.
    return FontSet{};
  };
  if (!doc.is_object()) return fail("expected an object");
  FontSet fontSet;
  auto faces = doc.find("faces");
  if (faces == doc.end() || !faces->is_array()) return fail("\"faces\" must be a list");
  for (const auto& entry : *faces) {
    FontFace face;
    if (auto message = ReadFace(entry, assetRoot, &face)) return fail(*message);
    fontSet.faces.push_back(std::move(face));
  }
  // The two named faces are optional and are filled in place through pointers into fontSet; a
  // missing key leaves its face untouched.
  for (auto [key, face] : {std::pair{"cjkJapanese", &fontSet.cjkJapanese},
                           std::pair{"cjkChinese", &fontSet.cjkChinese}}) {
    auto entry = doc.find(key);
    if (entry == doc.end()) continue;
    if (auto message = ReadFace(*entry, assetRoot, face))
      return fail(std::string(key) + ": " + *message);
  }
  // An empty "faces" list is accepted as long as one of the named faces was given.
  if (fontSet.faces.empty() && fontSet.cjkJapanese.file.empty() && fontSet.cjkChinese.file.empty())
    return fail("no faces");
  return fontSet;
}

}  // namespace platform
