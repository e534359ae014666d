// Assets by path without extension: texts, templates, vector sprites, fonts and sounds.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/raster_cache.h"
#include "platform/renderer.h"
#include "platform/text.h"

namespace engine {

// A sprite's texture rasterised for one pixel size.
struct SpriteTexture {
  const platform::Texture* texture = nullptr;
  int width = 0, height = 0;
};

class Resources {
 public:
  explicit Resources(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }
  // The file behind "Config/Player" (tries .json, .txt, .svg, .ogg, .wav); nullopt when absent.
  std::optional<std::filesystem::path> Locate(std::string_view path) const;
  bool Exists(std::string_view path) const { return Locate(path).has_value(); }

  // These throw AssetError naming the file when it is missing or malformed.
  std::string LoadText(std::string_view path);
  const nlohmann::json& LoadJson(std::string_view path);  // cached
  // The JSON documents under a folder ("Prefabs" gives "Prefabs/effect/eff_gem", ...), in order:
  // what can be parsed ahead of its first use.
  std::vector<std::string> JsonUnder(std::string_view folder) const;
  std::filesystem::path SoundFile(std::string_view path) const;

  // Rendering back ends; absent in model-only tests (sprites then have no texture).
  void SetRenderer(platform::Renderer* renderer);
  void SetFonts(platform::TextRasterizer* text) { text_ = text; }
  // Where rasterised art is kept between runs (none by default).
  void SetRasterCache(RasterCache cache) { rasterCache_ = std::move(cache); }
  // What `draw` makes, or the picture an earlier run kept under `key` (see RasterCache).
  platform::Bitmap Raster(std::string_view key, const std::function<platform::Bitmap()>& draw,
                          std::string* note = nullptr) {
    return rasterCache_.Get(key, draw, note);
  }
  const RasterCache& Rasters() const { return rasterCache_; }
  platform::Renderer* GetRenderer() const { return renderer_; }
  platform::TextRasterizer* Fonts() const { return text_; }

  // The sprite rasterised at this pixel size, cached. Throws AssetError for a bad SVG.
  SpriteTexture Sprite(std::string_view path, int pixelWidth, int pixelHeight);
  // Reads and checks the sprite's document once (cheap; no rasterising). Throws AssetError.
  void CheckSprite(std::string_view path) { SvgText(path); }
  // Also rasterises it once, without keeping a texture (asset checks).
  void ValidateSprite(std::string_view path);
  // Loads "font/font_common"-style font descriptions into the text rasteriser once.
  void EnsureFont(std::string_view path);
  // One texture for every node that draws the same picture (a rounded rectangle of one style and
  // size), drawn by `draw` the first time, and kept while any of them holds it.
  using ShareKey = std::vector<std::uint32_t>;
  std::shared_ptr<platform::Texture> Shared(const ShareKey& key, const std::function<platform::Bitmap()>& draw);
  // Drops every texture (the window's pixel scale changed).
  void FlushTextures();
  size_t TextureCount() const { return textures_.size(); }

 private:
  const std::string& SvgText(std::string_view path);

  std::filesystem::path root_;
  platform::Renderer* renderer_ = nullptr;
  platform::TextRasterizer* text_ = nullptr;
  std::map<std::string, nlohmann::json, std::less<>> json_;
  std::map<std::string, std::string, std::less<>> svg_;
  std::map<std::string, std::unique_ptr<platform::Texture>> textures_;
  std::map<std::string, bool, std::less<>> fonts_;
  std::map<ShareKey, std::weak_ptr<platform::Texture>> shared_;
  RasterCache rasterCache_;
};

}  // namespace engine
