// Reading a font description (assets/font/*.json) into the faces the text rasteriser opens.
#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/text.h"

namespace platform {

// {"faces":[{"file":..., "index":0}], "cjkJapanese":{...}, "cjkChinese":{...}}. A "file" is a path
// or a list of paths (first existing wins); relative paths are taken from `assetRoot`. On a
// malformed document returns an empty fontSet and fills `error`; `error` is left alone otherwise.
FontSet LoadFontSet(const nlohmann::json& doc, const std::filesystem::path& assetRoot,
                      std::string* error);

}  // namespace platform
