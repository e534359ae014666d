// PNG files: screenshots out, reference pictures in.
#pragma once
#include <filesystem>
#include <string>

#include "platform/bitmap.h"

namespace platform {

bool SavePng(const Bitmap& bitmap, const std::filesystem::path& file, std::string* error);
// Any format SDL_image reads, as RGBA; empty with `error` set when it cannot be read.
Bitmap LoadPng(const std::filesystem::path& file, std::string* error);

}  // namespace platform
