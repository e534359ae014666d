// Damage tracking: what changed between two frames, what a pixel cannot show, and merged regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "engine/damage.h"
#include "engine/draw.h"

namespace engine {
namespace {

using platform::PixelRect;

// The tests turn lists of square sprites into draw lists and pass them to a DamageTracker, then
// probe single pixels to see what the returned damage covers. The tracker compares each frame with
// the one from the call before, so a test first gives it a starting frame and drops or checks that
// result. Rendering is tested with a renderer that only records clears and sprites, and
// MergeRegions is called directly with seeded random rectangles.
class FakeTexture : public platform::Texture {
 public:
  int Width() const override { return 64; }
  int Height() const override { return 64; }
  platform::PixelRect OpaqueArea() const override { return opaque; }
  platform::PixelRect opaque;
};

// Counts the sprites and clears a frame draws.
class CountingRenderer : public platform::Renderer {
 public:
  std::unique_ptr<platform::Texture> CreateTexture(const platform::Bitmap&) override { return nullptr; }
  int PixelWidth() const override { return 720; }
  int PixelHeight() const override { return 1280; }
  bool KeepsPixels() const override { return true; }
  void BeginFrame() override {}
  void SetRegion(std::optional<PixelRect>) override {}
  void Clear(platform::Rgba) override { ++clears; }
  void DrawTriangles(const platform::Texture*, std::span<const platform::Vertex>, std::span<const int>) override {}
  void DrawSprite(const platform::Texture* t, float, float, float, float, float, float, float, float, float,
                  platform::Rgba, bool, bool) override {
    // Kept in call order by texture pointer, so a test can tell which sprite was drawn and not
    // just how many.
    drawn.push_back(t);
  }
  void SetClip(std::optional<PixelRect>) override {}
  void EndFrame(std::span<const PixelRect>) override {}
  platform::Bitmap ReadPixels() override { return {}; }
  int clears = 0;
  std::vector<const platform::Texture*> drawn;
};

// The cases fill this by position: texture, centre, size, turn, colour. A new field in the middle
// would shift their values.
struct Box {
  const platform::Texture* texture;
  Vec2 centre;  // canvas units (the view maps 1 : 1)
  float size = 64, turn = 0;
  Color color = Color::White();
};

const platform::Rgba kClear{1, 1, 1, 1};

// The rectangle runs from minus half the size to plus half, -32 to 32 for a size of 64, so a turn
// pivots about the box's centre.
DrawList Frame(const std::vector<Box>& boxes) {
  DrawList list(CanvasView::Fit(720, 1280), nullptr);
  for (const Box& b : boxes) {
    const Affine world = Affine::Compose(b.centre, b.turn, {1, 1});
    list.Rect(b.texture, world, {-b.size / 2, -b.size / 2}, {b.size, b.size}, {0, 0}, {1, 1}, b.color);
  }
  return list;
}

// Regions are half open: x 340 with w 20 covers 340 to 359 and not 360. Whole damage covers every
// pixel, whatever its regions hold.
bool Covered(const Damage& d, int x, int y) {
  if (d.whole) return true;
  for (const PixelRect& r : d.regions)
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
  return false;
}

// Every pixel of the box's square (in window pixels) lies in the damage.
bool CoversBox(const Damage& d, const Box& b) {
  // Canvas y points up and window y down, so the centre (0, 0) becomes (360, 640) and (200, -300)
  // becomes (560, 940). The turn is ignored: only the upright square is checked.
  const Vec2 p = CanvasView::Fit(720, 1280).ToPixels(b.centre);
  for (int y = static_cast<int>(p.y - b.size / 2); y < p.y + b.size / 2; ++y)
    for (int x = static_cast<int>(p.x - b.size / 2); x < p.x + b.size / 2; ++x)
      if (!Covered(d, x, y)) return false;
  return true;
}

// Overlapping regions are counted twice, so the sum can exceed the real damage but never falls
// below what the regions cover. The whole flag is not looked at.
long DamagedPixels(const Damage& d) {
  long n = 0;
  for (const PixelRect& r : d.regions) n += static_cast<long>(r.w) * r.h;
  return n;
}

class DamageTest : public ::testing::Test {
 protected:
  FakeTexture a, b;
  DamageTracker tracker;
};

TEST_F(DamageTest, TheFirstFrameIsWholeAndAnUnchangedOneIsNothing) {
  const std::vector<Box> boxes = {{&a, {0, 0}}, {&b, {100, 100}}};
  EXPECT_TRUE(tracker.Compare(Frame(boxes), kClear).whole);
  EXPECT_TRUE(tracker.Compare(Frame(boxes), kClear).None());
  // After this the tracker treats the next frame as its first, even though the boxes are the same.
  tracker.Invalidate();
  EXPECT_TRUE(tracker.Compare(Frame(boxes), kClear).whole);
  EXPECT_TRUE(tracker.Compare(Frame(boxes), {0, 0, 0, 1}).whole) << "a new clear colour";
}

TEST_F(DamageTest, AChangeDamagesWhereTheBatchWasAndWhereItIs) {
  const Box still{&b, {200, -300}};
  struct Case {
    const char* what;
    Box before, after;
  };
  const Case cases[] = {
      {"moved", {&a, {0, 0}}, {&a, {40, 25}}},
      {"turned", {&a, {0, 0}}, {&a, {0, 0}, 64, 30}},
      {"recoloured", {&a, {0, 0}}, {&a, {0, 0}, 64, 0, {1, 0, 0, 1}}},
      {"faded", {&a, {0, 0}}, {&a, {0, 0}, 64, 0, {1, 1, 1, 0.5f}}},
      {"another texture", {&a, {0, 0}}, {&b, {0, 0}}},
      {"grown", {&a, {0, 0}}, {&a, {0, 0}, 90}},
  };
  for (const Case& c : cases) {
    // Starts each case afresh, so the last case's boxes cannot add damage to this one.
    tracker.Invalidate();
    tracker.Compare(Frame({c.before, still}), kClear);
    const Damage d = tracker.Compare(Frame({c.after, still}), kClear);
    EXPECT_FALSE(d.whole) << c.what;
    // The old place must be repainted to uncover what was behind the box. For "moved" it spans x
    // 328 to 391, and the new place 368 to 431.
    EXPECT_TRUE(CoversBox(d, c.before)) << c.what;
    EXPECT_TRUE(CoversBox(d, c.after)) << c.what;
    EXPECT_FALSE(Covered(d, 560, 940)) << c.what << ": the still box is left alone";
  }
}

TEST_F(DamageTest, ShownHiddenAndReorderedBatchesDamageTheirPixels) {
  const Box x{&a, {0, 0}}, y{&b, {30, 30}};
  tracker.Compare(Frame({x}), kClear);
  const Damage shown = tracker.Compare(Frame({x, y}), kClear);
  EXPECT_TRUE(CoversBox(shown, y));
  // This pixel lies in x, which starts at (328, 608), but outside y, which starts at (358, 578).
  EXPECT_FALSE(Covered(shown, 330, 610)) << "only the new box";
  // Neither box changed by itself, so comparing them one by one without their order would miss
  // this.
  const Damage swapped = tracker.Compare(Frame({y, x}), kClear);
  EXPECT_FALSE(swapped.None()) << "the overlap changes colour when the order does";
  const Damage hidden = tracker.Compare(Frame({y}), kClear);
  EXPECT_TRUE(CoversBox(hidden, x));
}

TEST_F(DamageTest, WhatAPixelCannotShowIsNoChange) {
  // A drift of a thousandth of a unit a frame, and a fade below the least alpha a pixel has.
  std::vector<Box> boxes = {{&a, {0.25f, 0.25f}}, {&b, {100, 0}, 64, 0, {1, 1, 1, 0.001f}}};
  tracker.Compare(Frame(boxes), kClear);
  for (int i = 0; i < 100; ++i) {
    // A hundred steps take the centre from 0.25 to only 0.35, so even the summed drift stays well
    // below a pixel.
    boxes[0].centre.x += 0.001f;
    // An alpha of 0.001 is about a quarter of one step on a scale of 255, so the box is invisible
    // from the first frame on.
    boxes[1].color.a = 0.001f * (1 - i / 100.0f);
    EXPECT_TRUE(tracker.Compare(Frame(boxes), kClear).None()) << "frame " << i;
  }
  boxes[0].centre.x += 1;
  EXPECT_FALSE(tracker.Compare(Frame(boxes), kClear).None()) << "a whole pixel shows";
}

TEST_F(DamageTest, ManyChangesMergeIntoAFewRegions) {
  std::vector<Box> boxes;
  // Ten columns 60 apart and six rows 150 apart, from (-300, -400) to (240, 350). The gaps are 20
  // within a row and 110 between rows.
  for (int i = 0; i < 60; ++i) boxes.push_back({&a, {static_cast<float>(i % 10 * 60 - 300), static_cast<float>(i / 10 * 150 - 400)}, 40});
  tracker.Compare(Frame(boxes), kClear);
  std::vector<Box> moved = boxes;
  for (Box& m : moved) m.centre.y += 7;
  const Damage d = tracker.Compare(Frame(moved), kClear);
  EXPECT_LE(d.regions.size(), 16u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(CoversBox(d, boxes[i]));
    EXPECT_TRUE(CoversBox(d, moved[i]));
  }
  // One band per row would be 580 x 47 pixels, about 164,000 for six, against a limit of 460,800.
  // Merging across the rows is what would break this.
  EXPECT_LT(DamagedPixels(d), 720L * 1280 / 2) << "rows of boxes do not damage the whole screen";
}

TEST_F(DamageTest, WhatAnOpaqueSpriteHidesInARegionIsNotDrawn) {
  // Drawn at 64 x 64, the sprite starts at window pixel (328, 608), so its opaque part covers x
  // 336 to 383 and y 616 to 663.
  b.opaque = {8, 8, 48, 48};  // an opaque inside, a translucent rim
  const DrawList list = Frame({{&a, {0, 0}, 64}, {&b, {0, 0}, 64}});
  CountingRenderer r;
  const PixelRect inside{340, 620, 20, 20}, acrossTheRim{320, 600, 30, 30};
  list.Render(r, std::span<const PixelRect>(&inside, 1), kClear);
  // The opaque part fills the region, so neither the background nor the lower sprite could show
  // and both are skipped.
  EXPECT_EQ(r.clears, 0);
  EXPECT_EQ(r.drawn, (std::vector<const platform::Texture*>{&b})) << "only the opaque sprite";
  r = CountingRenderer();
  // This region starts at (320, 600), outside both sprites, so the background must be cleared
  // there too.
  list.Render(r, std::span<const PixelRect>(&acrossTheRim, 1), kClear);
  EXPECT_EQ(r.clears, 1);
  EXPECT_EQ(r.drawn.size(), 2u) << "the rim shows what is under it";
  r = CountingRenderer();
  Frame({{&a, {0, 0}, 64}, {&b, {0, 0}, 64, 0, {1, 1, 1, 0.9f}}}).Render(r, std::span<const PixelRect>(&inside, 1), kClear);
  EXPECT_EQ(r.drawn.size(), 2u) << "faded, it hides nothing";
}

TEST(MergeRegions, KeepsEveryPixelCovered) {
  // A fixed seed gives the same rectangles on every run, so a failing round can be repeated.
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    std::vector<PixelRect> rects;
    const int n = 1 + static_cast<int>(rng() % 80);
    for (int i = 0; i < n; ++i)
      rects.push_back({static_cast<int>(rng() % 700), static_cast<int>(rng() % 1260), 1 + static_cast<int>(rng() % 90),
                       1 + static_cast<int>(rng() % 90)});
    const std::vector<PixelRect> merged = MergeRegions(rects);
    EXPECT_LE(merged.size(), 16u);
    for (const PixelRect& r : rects) {
      // Stricter than pixel coverage: one merged region must hold the entire rectangle, not
      // several that share it.
      const bool inOne = std::any_of(merged.begin(), merged.end(), [&](const PixelRect& m) {
        return r.x >= m.x && r.y >= m.y && r.x + r.w <= m.x + m.w && r.y + r.h <= m.y + m.h;
      });
      EXPECT_TRUE(inOne) << "round " << round;
    }
  }
  EXPECT_EQ(MergeRegions({{0, 0, 10, 10}, {5, 5, 10, 10}}).size(), 1u) << "overlapping";
  EXPECT_EQ(MergeRegions({{0, 0, 10, 10}, {600, 1200, 10, 10}}).size(), 2u) << "far apart";
  // A rectangle with no width has no pixels, so it yields no region at all.
  EXPECT_TRUE(MergeRegions({{0, 0, 0, 10}}).empty());
}

}  // namespace
}  // namespace engine
