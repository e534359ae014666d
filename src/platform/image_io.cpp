// PNG writing of our own (zlib, quick to write), reading through SDL_image.
#include "platform/image_io.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/surface_bitmap.h"

namespace platform {

namespace {

// Light compression: a screenshot is written in a third of the time SDL_image takes, a little larger.
constexpr int kCompression = 3;

// Writes a PNG by building the whole file in memory and reads pictures through SDL_image. Saving
// lays out the filtered rows, compresses them as one block and wraps header, data and end marker
// in chunks, each with its length and checksum. Numbers are written high byte first, as PNG
// requires.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, size_t size) {
  Put32(out, static_cast<std::uint32_t>(size));
  // Marks the spot after the length, because the checksum covers the type and the data but not the
  // length. An empty chunk such as IEND still has its four type bytes summed.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  Put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
}

}  // namespace

bool SavePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot save '" + file.string() + "': " + why;
    return false;
  };
  // The size must match exactly, since the row copies below trust width and height.
  if (bitmap.Empty() || bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4)
    return fail("empty or malformed bitmap");
  // 8-bit RGBA rows, each after its filter byte (0: as it is).
  const size_t row = static_cast<size_t>(bitmap.width) * 4;
  // One extra byte per row holds the filter: a 2 by 2 picture needs (8 + 1) * 2 = 18 bytes.
  std::vector<std::uint8_t> raw((row + 1) * bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    raw[y * (row + 1)] = 0;
    std::copy_n(bitmap.At(0, y), row, raw.data() + y * (row + 1) + 1);
  }
  // This is zlib's worst case, so the output fits. compress2 then replaces it with the real
  // length, which is why the data chunk uses packedSize and not packed.size().
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), kCompression) != Z_OK)
    return fail("cannot compress the picture");
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(bitmap.width));
  Put32(header, static_cast<std::uint32_t>(bitmap.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filtered by row, no interlace
  Chunk(png, "IHDR", header.data(), header.size());
  Chunk(png, "IDAT", packed.data(), packedSize);
  Chunk(png, "IEND", nullptr, 0);
  // Opening truncates an existing file, so it waits until compression has succeeded.
  std::ofstream out(file, std::ios::binary);
  if (!out || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())))
    return fail("cannot write the file");
  return true;
}

Bitmap LoadPng(const std::filesystem::path& file, std::string* error) {
  SDL_Surface* surface = IMG_Load(file.string().c_str());
  if (!surface) {
    if (error) *error = "cannot load '" + file.string() + "': " + IMG_GetError();
    return {};
  }
  Bitmap out = BitmapFromSurface(surface, error);
  // The surface belongs to this function and is freed whether or not the conversion worked.
  SDL_FreeSurface(surface);
  return out;
}

}  // namespace platform
