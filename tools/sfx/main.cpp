// zorvane-sfx: synthesises the game's sound effects and music, or checks committed copies of them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clips.h"
#include "encode.h"

namespace {

constexpr const char* kUsage =
    "usage: zorvane-sfx OUT_DIR          write every clip into OUT_DIR\n"
    "       zorvane-sfx --check DIR      exit 1 unless DIR holds exactly the bytes generated now\n"
    "       zorvane-sfx --list           print the clips with their lengths and levels\n";

// Keeps the clip beside its encoded bytes, so one run of the generator serves the file output, the
// comparison and the summary.
struct Generated {
  sfx::Clip clip;
  std::vector<std::uint8_t> bytes;
};

// Builds every clip and refuses them all if any breaks the clip rules.
bool Generate(std::vector<Generated>* out) {
  // A problem does not end the loop: each one is printed, and the clips are still encoded and
  // handed over, so --list can show them even when the result is false.
  bool ok = true;
  for (sfx::Clip& clip : sfx::MakeAll()) {
    for (const std::string& problem : sfx::Problems(clip)) {
      std::fprintf(stderr, "zorvane-sfx: %s %s\n", clip.name.c_str(), problem.c_str());
      ok = false;
    }
    // Encoding has to come before the next line, which moves the samples out of clip.
    std::vector<std::uint8_t> bytes = sfx::Encode(clip);
    out->push_back({std::move(clip), std::move(bytes)});
  }
  return ok;
}

void PrintSummary(const std::vector<Generated>& all) {
  for (const Generated& g : all) {
    const sfx::Levels levels = sfx::Measure(g.clip);
    std::printf("%-28s %6.3f s  peak %6.2f dBFS  rms %6.2f dBFS  %7zu bytes\n",
                g.clip.FileName().c_str(), g.clip.Seconds(), levels.peakDb, levels.rmsDb,
                g.bytes.size());
  }
}

// A missing file and an empty one both give an empty vector; found tells them apart. Binary mode
// matters because the result is compared byte for byte.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path, bool* found) {
  std::ifstream in(path, std::ios::binary);
  *found = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Write(const std::filesystem::path& dir) {
  std::vector<Generated> all;
  // Returns before touching the disk, so clips that break the rules never replace existing files.
  if (!Generate(&all)) return 2;
  std::error_code ec;
  // The error code keeps this from throwing; if the directory could not be made, opening the first
  // file fails and is reported below.
  std::filesystem::create_directories(dir, ec);
  for (const Generated& g : all) {
    const std::filesystem::path path = dir / g.clip.FileName();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(g.bytes.data()), static_cast<std::streamsize>(g.bytes.size()));
    // Also catches a file that could not be opened, because a stream that failed to open stays in
    // its failed state through the write.
    if (!file) {
      std::fprintf(stderr, "zorvane-sfx: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  PrintSummary(all);
  return 0;
}

int Check(const std::filesystem::path& dir) {
  std::vector<Generated> all;
  if (!Generate(&all)) return 2;
  // Counts instead of stopping at the first mismatch, so one run names each missing or differing
  // clip.
  int differing = 0;
  for (const Generated& g : all) {
    bool found = false;
    const std::vector<std::uint8_t> committed = ReadFile(dir / g.clip.FileName(), &found);
    if (!found) {
      std::fprintf(stderr, "missing: %s\n", g.clip.FileName().c_str());
      ++differing;
    } else if (committed != g.bytes) {
      std::fprintf(stderr, "differs: %s (%zu bytes there, %zu generated)\n",
                   g.clip.FileName().c_str(), committed.size(), g.bytes.size());
      ++differing;
    }
  }
  if (differing > 0) {
    std::fprintf(stderr, "%d of %zu clips in %s do not match the generator; run zorvane-sfx %s\n",
                 differing, all.size(), dir.string().c_str(), dir.string().c_str());
    return 1;
  }
  std::printf("all %zu clips in %s match the generator\n", all.size(), dir.string().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--list") {
    std::vector<Generated> all;
    const bool ok = Generate(&all);
    PrintSummary(all);
    return ok ? 0 : 2;
  }
  if (args.size() == 2 && args[0] == "--check") return Check(args[1]);
  // rfind with position 0 tests just the start of the string, so a mistyped option such as --lists
  // gets the usage text instead of becoming an output directory.
  if (args.size() == 1 && args[0].rfind("--", 0) != 0) return Write(args[0]);
  std::fputs(kUsage, stderr);
  // Differs from 1 (mismatch or write failure) and 2 (clips that break the rules), so scripts can
  // tell bad arguments from bad results.
  return 64;
}
