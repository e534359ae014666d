// Damage tracking: which rectangles of the target differ between the last frame drawn and the next.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/draw.h"
#include "platform/renderer.h"

namespace engine {

// What a frame must redraw: nothing, the whole target, or some regions.
struct Damage {
  bool whole = false;
  std::vector<platform::PixelRect> regions;  // disjoint or not, within the target
  bool None() const { return !whole && regions.empty(); }
};

class DamageTracker {
 public:
  // Compares `next` with the frame drawn before it and remembers `next` as drawn. A batch that
  // moved, changed, appeared, vanished or changed places with one it overlaps damages its old and
  // its new pixels. The first frame, and the first after Invalidate or a change of target size or
  // clear colour, is whole.
  Damage Compare(const DrawList& next, platform::Rgba clear);
  void Invalidate() { valid_ = false; }

 private:
  struct Item {
    DrawList::Key key;
    std::uint64_t hash = 0;
    platform::PixelRect bounds;
  };

  std::vector<Item> last_;
  bool valid_ = false;
  int width_ = 0, height_ = 0;
  platform::Rgba clear_;
};

// Merges overlapping or nearby rectangles so that a frame redraws a few regions, not hundreds;
// every pixel of the input stays covered.
std::vector<platform::PixelRect> MergeRegions(std::vector<platform::PixelRect> rects);

}  // namespace engine
