// Rasterised pictures kept on disk between runs, so that a start does not draw its art again.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace engine {

// One file per picture, named by a hash of its key and holding the key itself, so a clash or a
// stale file is a miss, never a wrong picture. The key must name everything the picture depends
// on: the source's contents (not only its path), the size and the rasteriser's version. Files are
// written whole under another name and then renamed, so runs side by side share the folder
// safely. A folder that cannot be written only costs the saving. A second, read-only folder
// (`prepared`: the art the build rasterised at the default size) is read when the first misses.
class RasterCache {
 public:
  RasterCache() = default;  // no folder: nothing kept
  explicit RasterCache(std::filesystem::path folder, std::filesystem::path prepared = {});

  // The bitmap kept under `key`, or what `draw` makes, kept for the next run. `note`, when given,
  // travels with the picture: what `draw` leaves in it is kept, and read back with it.
  platform::Bitmap Get(std::string_view key, const std::function<platform::Bitmap()>& draw, std::string* note = nullptr);
  // The two halves of Get, for pictures worth keeping only once they last (a text that counts up
  // changes every frame): Find reads (empty when absent), Keep writes.
  platform::Bitmap Find(std::string_view key, std::string* note = nullptr) const;
  void Keep(std::string_view key, const platform::Bitmap& bitmap, std::string_view note = {}) const;
  const std::filesystem::path& Folder() const { return folder_; }
  const std::filesystem::path& Prepared() const { return prepared_; }

  // Past `limit` bytes, the oldest files go until half of it is left.
  static void Prune(const std::filesystem::path& folder, std::uintmax_t limit);

 private:
  platform::Bitmap Read(const std::string& name, std::string_view key, std::string* note) const;

  std::filesystem::path folder_, prepared_;
};

// FNV-1a, 64 bits: names files and stands for a source's contents in keys.
std::uint64_t Fingerprint(std::string_view bytes);

}  // namespace engine
