// Vector art: SVG documents rasterised at the pixel size they will be shown at.
#pragma once
#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace platform {

// Rasterises an SVG document to exactly width x height pixels (aspect kept, centred).
// Returns an empty bitmap and sets `error` when the document cannot be parsed.
Bitmap RasterizeSvg(std::string_view svgText, int width, int height, std::string* error);
// Names the rasteriser and its version: pictures kept from another one are not the same.
std::string SvgRasteriserVersion();
// The document's own size (width/height attributes or viewBox); false when it has none.
bool SvgSize(std::string_view svgText, float* width, float* height);

}  // namespace platform
