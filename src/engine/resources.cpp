// Asset lookup, parsing and the sprite texture cache.
#include "engine/resources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/errors.h"
#include "platform/font_set.h"
#include "platform/svg.h"

namespace engine {

namespace {
// Finds assets under a root folder, loads them and caches the results. Locate turns a path without
// extension into a file and LoadText reads it; LoadJson and SvgText build on that and keep their
// results by path for the life of the object. Sprite takes the SVG text through the raster cache
// to a texture, which needs a renderer set beforehand. Failed loads throw before anything is
// cached, so a later call tries again.
constexpr const char* kExtensions[] = {"", ".json", ".txt", ".svg", ".ogg", ".wav"};
// Shared sweeps out expired entries once it holds more than twice this many, 512.
constexpr size_t kSharedKept = 256;

}  // namespace

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path) const {
  // The first match wins: an exact file name comes before any added extension, and "Config/Player"
  // finds Player.json before Player.txt.
  for (const char* ext : kExtensions) {
    std::filesystem::path p = root_ / (std::string(path) + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::string Resources::LoadText(std::string_view path) {
  auto file = Locate(path);
  if (!file) throw AssetError((root_ / std::string(path)).string(), "missing asset");
  std::ifstream in(*file, std::ios::binary);
  if (!in) throw AssetError(file->string(), "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const nlohmann::json& Resources::LoadJson(std::string_view path) {
  if (auto it = json_.find(path); it != json_.end()) return it->second;
  const std::string text = LoadText(path);
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // LoadText has just found this file, so Locate is expected to have a value here.
    throw AssetError(Locate(path)->string(), std::string("malformed JSON: ") + e.what());
  }
  // Map entries do not move when others are inserted, so the returned reference outlasts later
  // loads.
  return json_.emplace(std::string(path), std::move(doc)).first->second;
}

std::vector<std::string> Resources::JsonUnder(std::string_view folder) const {
  std::vector<std::string> paths;
  std::error_code ec;
  // With the error code given, a missing folder yields an empty list instead of an exception.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / std::string(folder), ec)) {
    if (entry.path().extension() != ".json" || !entry.is_regular_file(ec)) continue;
    // Relative to the root, without extension and with forward slashes, the result can be passed
    // straight to LoadJson.
    paths.push_back(std::filesystem::relative(entry.path(), root_, ec).replace_extension().generic_string());
  }
  // Directory iteration has no defined order; sorting makes the list repeatable.
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::filesystem::path Resources::SoundFile(std::string_view path) const {
  auto file = Locate(path);
  if (!file) throw AssetError((root_ / std::string(path)).string(), "missing sound");
  return *file;
}

void Resources::SetRenderer(platform::Renderer* renderer) {
  if (renderer_ != renderer) {
    // Textures made by the previous renderer must not be used with the new one. The shared entries
    // are weak, so clearing them only forgets the textures, and nodes still holding one keep it
    // alive.
    textures_.clear();
    shared_.clear();
  }
  renderer_ = renderer;
}

const std::string& Resources::SvgText(std::string_view path) {
  if (auto it = svg_.find(path); it != svg_.end()) return it->second;
  std::string text = LoadText(path);
  float w = 0, h = 0;
  if (text.find("<svg") == std::string::npos || !platform::SvgSize(text, &w, &h))
    throw AssetError(Locate(path)->string(), "not an SVG document with a size");
  return svg_.emplace(std::string(path), std::move(text)).first->second;
}

void Resources::ValidateSprite(std::string_view path) {
  std::string error;
  const std::string& text = SvgText(path);
  // A tiny 8 by 8 picture is enough to learn whether the document can be drawn.
  if (platform::RasterizeSvg(text, 8, 8, &error).Empty())
    throw AssetError(Locate(path)->string(), "SVG cannot be drawn: " + error);
}

SpriteTexture Resources::Sprite(std::string_view path, int pixelWidth, int pixelHeight) {
  // Returns before the document is read, so a bad path raises no error in this case.
  if (!renderer_ || pixelWidth <= 0 || pixelHeight <= 0) return {};
  // Exact sizes keep the picture's proportions; callers quantise growing scales themselves.
  const int w = pixelWidth, h = pixelHeight;
  std::string key = std::string(path) + "@" + std::to_string(w) + "x" + std::to_string(h);
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    const std::string& svg = SvgText(path);
    std::string error;
    // Kept by the document's contents, not its path: an edited file is drawn again.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Fingerprint(svg)));
    // Everything that affects the pixels is in this key, including the rasteriser's version, so a
    // new version misses the old pictures.
    const std::string cached = "svg " + std::string(path) + " " + digest + " " + std::to_string(w) + "x" +
                               std::to_string(h) + " " + platform::SvgRasteriserVersion();
    // The lambda runs only on a cache miss. A kept picture is never empty, so an empty result
    // means this drawing failed and had its chance to fill in the error.
    platform::Bitmap bitmap = rasterCache_.Get(cached, [&] { return platform::RasterizeSvg(svg, w, h, &error); });
    if (bitmap.Empty()) throw AssetError(Locate(path)->string(), "SVG cannot be drawn: " + error);
    it = textures_.emplace(std::move(key), renderer_->AdoptTexture(std::move(bitmap))).first;
  }
  // The pointer is borrowed from textures_ and stays valid until FlushTextures or a change of
  // renderer.
  return {it->second.get(), w, h};
}

void Resources::EnsureFont(std::string_view path) {
  // Without a rasteriser the font is not recorded, so a call made after SetFonts still loads it.
  if (!text_ || fonts_.count(path)) return;
  const nlohmann::json& doc = LoadJson(path);
  std::string error;
  platform::FontSet fontSet = platform::LoadFontSet(doc, root_, &error);
  if (!error.empty() || !text_->LoadFont(std::string(path), fontSet, &error))
    throw AssetError(Locate(path)->string(), error);
  fonts_.emplace(std::string(path), true);
}

std::shared_ptr<platform::Texture> Resources::Shared(const ShareKey& key, const std::function<platform::Bitmap()>& draw) {
  if (!renderer_) return nullptr;
  // Locking takes ownership before the test, so the texture cannot vanish in between. An expired
  // entry falls through and is drawn again.
  if (auto it = shared_.find(key); it != shared_.end())
    if (auto texture = it->second.lock()) return texture;
  std::shared_ptr<platform::Texture> texture = renderer_->AdoptTexture(draw());
  // Forget the pictures nobody draws any more once they pile up.
  if (shared_.size() > 2 * kSharedKept) std::erase_if(shared_, [](const auto& e) { return e.second.expired(); });
  // Stored as a weak pointer, so the texture is freed with its last holder; this also overwrites
  // an expired entry under the same key.
  shared_[key] = texture;
  return texture;
}

// Pointers from earlier Sprite calls end here and must be fetched again; the SVG texts stay
// cached, so only rasterising or a raster cache read is repeated.
void Resources::FlushTextures() { textures_.clear(); }

}  // namespace engine
