// The raster cache: a picture drawn once is read back, and damaged, foreign or missing files only cost a redraw.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/raster_cache.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The tests ask a RasterCache for pictures by key and pass a drawing callback that counts its
// calls, so an unchanged count means the picture came from a file. A new cache object on the same
// folder plays the part of the next run. Everything lies in one temporary folder, which is emptied
// before and removed after each test.
class RasterCacheTest : public ::testing::Test {
 protected:
  // The process id keeps test runs at the same time apart. Ids are reused, so leftovers under the
  // same name are removed first.
  RasterCacheTest() : folder(fs::temp_directory_path() / ("zorvane-raster-" + std::to_string(::getpid()))) {
    fs::remove_all(folder);
  }
  ~RasterCacheTest() override { fs::remove_all(folder); }

  // A picture that tells its key apart, counting how often it is drawn.
  platform::Bitmap Draw(std::uint8_t shade) {
    ++draws;
    platform::Bitmap b(5, 3);
    // The first byte equals the shade, so checking pixels[0] is enough to tell which picture came
    // back.
    for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = static_cast<std::uint8_t>(shade + i);
    return b;
  }

  fs::path folder;
  int draws = 0;
};

TEST_F(RasterCacheTest, APictureIsDrawnOnceAndReadBackInTheNextRun) {
  const platform::Bitmap first = RasterCache(folder).Get("svg a 10x10", [&] { return Draw(1); });
  // A separate cache object cannot answer from the memory of the first, so this hit must come from
  // the file.
  const platform::Bitmap again = RasterCache(folder).Get("svg a 10x10", [&] { return Draw(1); });
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(again.width, 5);
  EXPECT_EQ(again.pixels, first.pixels);
  const platform::Bitmap other = RasterCache(folder).Get("svg b 10x10", [&] { return Draw(9); });
  EXPECT_EQ(draws, 2) << "another key is another picture";
  EXPECT_EQ(other.pixels[0], 9);
}

TEST_F(RasterCacheTest, DamagedFilesAndFoldersThatCannotBeWrittenOnlyCostARedraw) {
  RasterCache(folder).Get("rounded-rect x", [&] { return Draw(3); });
  // The file still exists under its key, so the cache has to notice that its contents are
  // incomplete.
  for (const auto& f : fs::directory_iterator(folder)) fs::resize_file(f.path(), 20);  // cut short
  const platform::Bitmap redrawn = RasterCache(folder).Get("rounded-rect x", [&] { return Draw(3); });
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(redrawn.pixels[0], 3);

  std::ofstream(folder / "blocker") << "a file where a folder should be";
  // A folder cannot be made where a file stands, so nothing is stored, but the caller still gets
  // its picture.
  const platform::Bitmap drawn = RasterCache(folder / "blocker").Get("svg c", [&] { return Draw(5); });
  EXPECT_EQ(drawn.pixels[0], 5);
  EXPECT_TRUE(RasterCache().Get("svg d", [&] { return Draw(6); }).pixels[0] == 6) << "no folder, no cache";
}

TEST_F(RasterCacheTest, APreparedFolderIsReadWhenTheOwnMissesAndNeverWritten) {
  const fs::path prepared = folder / "prepared", own = folder / "own";
  // Fills the prepared folder through a cache of its own, which accounts for the single drawing
  // counted below.
  RasterCache(prepared).Get("svg logo 300x300", [&] { return Draw(4); });
  RasterCache cache(own, prepared);
  EXPECT_EQ(cache.Get("svg logo 300x300", [&] { return Draw(4); }).pixels[0], 4);
  // Find takes no callback, so it can only return what is already stored.
  EXPECT_EQ(cache.Find("svg logo 300x300").width, 5);
  EXPECT_EQ(draws, 1) << "read from the prepared folder";
  EXPECT_FALSE(fs::exists(own)) << "what the prepared folder holds is not copied";
  cache.Get("svg other 8x8", [&] { return Draw(7); });
  EXPECT_EQ(std::distance(fs::directory_iterator(prepared), fs::directory_iterator()), 1) << "new pictures go to the own folder";
  EXPECT_EQ(std::distance(fs::directory_iterator(own), fs::directory_iterator()), 1);
}

TEST_F(RasterCacheTest, PruningDropsTheOldestPastTheLimit) {
  RasterCache cache(folder);
  for (int i = 0; i < 6; ++i) cache.Get("svg " + std::to_string(i), [&] { return Draw(static_cast<std::uint8_t>(i)); });
  // Reads the folder anew on each call, so the same lambda serves before and after pruning.
  const auto count = [&] { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); };
  RasterCache::Prune(folder, 1 << 20);
  EXPECT_EQ(count(), 6) << "under the limit nothing goes";
  // The test asks only that some files go, so it does not depend on the exact size of a stored
  // picture.
  RasterCache::Prune(folder, 200);
  EXPECT_LT(count(), 6);
}

}  // namespace
}  // namespace engine
