// The raster cache's files: "ZRC2", the key's length and bytes, width, height, the pixels, then a
// note's length and bytes.
#include "engine/raster_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Keeps bitmaps in files, one for each key, and gives a file's picture back only if the key stored
// inside matches. Lookups pass through Read to ReadFile, which checks the fields in the order
// Write puts them out and returns an empty bitmap for a miss. Failed writes are dropped silently,
// so a caller of Get still receives its picture. A change to the layout needs a new magic, so that
// files of the old layout become misses.
constexpr char kMagic[4] = {'Z', 'R', 'C', '2'};
// Longer notes are not stored, and a damaged length above this is refused before memory is
// allocated for it.
constexpr std::uint32_t kMaxNote = 4096;
constexpr std::uint32_t kMaxSide = 16384;

// Writes the integer's bytes in the machine's own order, and Take reads them back the same way.
void Put(std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); }

bool Take(std::ifstream& in, std::uint32_t* v) { return static_cast<bool>(in.read(reinterpret_cast<char*>(v), sizeof *v)); }

// Sixteen hex digits, ".raster" and the terminator take 24 of the 32 bytes.
std::string FileName(std::string_view key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(Fingerprint(key)));
  return name;
}

platform::Bitmap ReadFile(const fs::path& file, std::string_view key, std::string* note) {
  std::ifstream in(file, std::ios::binary);
  char magic[4];
  std::uint32_t length = 0, w = 0, h = 0;
  // Comparing the length with the key's own size first keeps a damaged file from causing a huge
  // allocation below.
  if (!in.read(magic, 4) || !std::equal(magic, magic + 4, kMagic) || !Take(in, &length) || length != key.size())
    return {};
  std::string stored(length, '\0');
  // Different keys can share a hash and so a file name; comparing the full key turns such a clash
  // into a miss.
  if (!in.read(stored.data(), length) || stored != key || !Take(in, &w) || !Take(in, &h)) return {};
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return {};
  platform::Bitmap b(static_cast<int>(w), static_cast<int>(h));
  if (!in.read(reinterpret_cast<char*>(b.pixels.data()), static_cast<std::streamsize>(b.pixels.size()))) return {};
  std::uint32_t noteLength = 0;
  if (!Take(in, &noteLength) || noteLength > kMaxNote) return {};
  std::string kept(noteLength, '\0');
  if (!in.read(kept.data(), noteLength)) return {};
  // Set only once everything has been read, so a miss leaves the caller's note as it was.
  if (note) *note = std::move(kept);
  return b;
}

void Write(const fs::path& folder, const std::string& name, std::string_view key, const platform::Bitmap& b,
           std::string_view note) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The process id keeps two running processes from writing the same partial file. The name ends
  // in ".part", so Prune passes over it.
  const fs::path file = folder / name, part = folder / (name + "." + std::to_string(::getpid()) + ".part");
  {
    std::ofstream out(part, std::ios::binary);
    if (!out) return;
    out.write(kMagic, 4);
    Put(out, static_cast<std::uint32_t>(key.size()));
    out.write(key.data(), static_cast<std::streamsize>(key.size()));
    Put(out, static_cast<std::uint32_t>(b.width));
    Put(out, static_cast<std::uint32_t>(b.height));
    out.write(reinterpret_cast<const char*>(b.pixels.data()), static_cast<std::streamsize>(b.pixels.size()));
    Put(out, static_cast<std::uint32_t>(note.size()));
    out.write(note.data(), static_cast<std::streamsize>(note.size()));
    if (!out) {
      out.close();
      fs::remove(part, ec);
      return;
    }
  }
  // The block above has closed the stream by now, so its buffered bytes are written out before the
  // file takes its final name.
  fs::rename(part, file, ec);
  if (ec) fs::remove(part, ec);
}

}  // namespace

std::uint64_t Fingerprint(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  // Going through unsigned char keeps bytes above 127 from being sign-extended into the upper
  // bits. Empty input returns the starting value.
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

RasterCache::RasterCache(std::filesystem::path folder, std::filesystem::path prepared)
    : folder_(std::move(folder)), prepared_(std::move(prepared)) {}

platform::Bitmap RasterCache::Read(const std::string& name, std::string_view key, std::string* note) const {
  platform::Bitmap b = ReadFile(folder_ / name, key, note);
  if (b.Empty() && !prepared_.empty()) b = ReadFile(prepared_ / name, key, note);
  return b;
}

platform::Bitmap RasterCache::Find(std::string_view key, std::string* note) const {
  if (folder_.empty()) return {};
  return Read(FileName(key), key, note);
}

void RasterCache::Keep(std::string_view key, const platform::Bitmap& bitmap, std::string_view note) const {
  if (!folder_.empty() && !bitmap.Empty() && note.size() <= kMaxNote) Write(folder_, FileName(key), key, bitmap, note);
}

platform::Bitmap RasterCache::Get(std::string_view key, const std::function<platform::Bitmap()>& draw, std::string* note) {
  // Without a main folder the prepared one is not consulted either, and each call draws.
  if (folder_.empty()) return draw();
  const std::string name = FileName(key);
  platform::Bitmap b = Read(name, key, note);
  if (!b.Empty()) return b;
  b = draw();
  // The note is examined after draw has run, since draw may fill it. An empty bitmap is not
  // stored, so a failed drawing is tried again on the next call.
  if (!b.Empty() && (!note || note->size() <= kMaxNote)) Write(folder_, name, key, b, note ? *note : std::string());
  return b;
}

void RasterCache::Prune(const std::filesystem::path& folder, std::uintmax_t limit) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".raster") continue;
    total += entry.file_size(ec);
    files.push_back({entry.last_write_time(ec), entry.path()});
  }
  if (total <= limit) return;
  // Pairs compare by time first, so the oldest files come first and equal times fall back to path
  // order.
  std::sort(files.begin(), files.end());
  for (const auto& [time, path] : files) {
    // Going down to half leaves room before the next pruning: with a limit of 100 and a total of
    // 120, files go until 50 or less remain.
    if (total <= limit / 2) break;
    // The size has to be read before the file is removed.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (fs::remove(path, ec)) total -= size;
  }
}

}  // namespace engine
