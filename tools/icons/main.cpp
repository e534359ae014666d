// zorvane-icons: the program's icon rasterised from its SVG at the freedesktop icon sizes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/image_io.h"
#include "platform/svg.h"

// Returns 2 for bad arguments and 1 when reading, rasterising or saving fails. Sizes are handled
// in turn, so PNGs already written stay when a later one fails.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: zorvane-icons ICON.svg NAME OUTDIR SIZE...\n"
                         "writes OUTDIR/SIZExSIZE/apps/NAME.png for each size\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A file that failed to open leaves its error state on the input stream, so one check after the
  // copy is enough.
  if (!in) {
    std::fprintf(stderr, "zorvane-icons: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string svg = text.str();
  for (int i = 4; i < argc; ++i) {
    // atoi gives 0 for text that doesn't start with a number, which the range check then refuses.
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 4096) {
      std::fprintf(stderr, "zorvane-icons: %s is not an icon size\n", argv[i]);
      return 2;
    }
    std::string error;
    const platform::Bitmap picture = platform::RasterizeSvg(svg, size, size, &error);
    if (picture.Empty()) {
      std::fprintf(stderr, "zorvane-icons: %s: %s\n", argv[1], error.c_str());
      return 1;
    }
    // Built from the parsed number, not the argument's text: "048" goes to 48x48/apps.
    const std::string edge = std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[3]) / (edge + "x" + edge) / "apps";
    std::filesystem::create_directories(folder);
    if (!platform::SavePng(picture, folder / (std::string(argv[2]) + ".png"), &error)) {
      std::fprintf(stderr, "zorvane-icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
