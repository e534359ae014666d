// Comparing frames batch by batch, and merging the changed rectangles into a few regions.
#include "engine/damage.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

using platform::PixelRect;

constexpr size_t kMaxRegions = 16;
// Two regions close together cost more as two passes over the draw list than as one a little larger.
constexpr long kSlack = 64 * 64;

long Area(const PixelRect& r) { return r.Empty() ? 0 : static_cast<long>(r.w) * r.h; }

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

long Overlap(const PixelRect& a, const PixelRect& b) {
  const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? static_cast<long>(w) * h : 0;
}

// Pixels the joint box covers that neither rectangle does.
long Waste(const PixelRect& a, const PixelRect& b) {
  return Area(Union(a, b)) - (Area(a) + Area(b) - Overlap(a, b));
}

bool WorthJoining(const PixelRect& a, const PixelRect& b) {
  const long waste = Waste(a, b);
  return waste <= kSlack || waste * 4 <= Area(a) + Area(b);
}

// Positions, in `values`, of a longest strictly increasing subsequence (values of -1 skipped).
std::vector<size_t> LongestIncreasing(const std::vector<int>& values) {
  std::vector<size_t> tails, previous(values.size(), SIZE_MAX);
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] < 0) continue;
    auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                               [&](size_t t, int v) { return values[t] < v; });
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end()) tails.push_back(i);
    else *at = i;
  }
  std::vector<size_t> out;
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i]) out.push_back(i);
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<PixelRect> MergeRegions(std::vector<PixelRect> rects) {
  std::erase_if(rects, [](const PixelRect& r) { return r.Empty(); });
  // Until no two are worth joining; a grown rectangle may reach ones passed before.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size();) {
        if (!WorthJoining(rects[i], rects[j])) {
          ++j;
          continue;
        }
        rects[i] = Union(rects[i], rects[j]);
        rects[j] = rects.back();
        rects.pop_back();
        joined = true;
      }
  }
  while (rects.size() > kMaxRegions) {
    size_t bi = 0, bj = 1;
    long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        if (const long w = Waste(rects[i], rects[j]); best < 0 || w < best) best = w, bi = i, bj = j;
    rects[bi] = Union(rects[bi], rects[bj]);
    rects[bj] = rects.back();
    rects.pop_back();
  }
  return rects;
}

Damage DamageTracker::Compare(const DrawList& next, platform::Rgba clear) {
  std::vector<Item> items(next.BatchCount());
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].key = next.KeyOf(i);
    items[i].hash = items[i].key.Hash();
    items[i].bounds = next.BoundsOf(i);
  }
  const int width = next.View().pixelWidth, height = next.View().pixelHeight;
  Damage damage;
  if (!valid_ || width != width_ || height != height_ || !(clear == clear_)) {
    damage.whole = true;
  } else {
    // Each batch of the new frame is matched with an equal one of the last frame, the next one in
    // order where there is a choice.
    std::vector<std::pair<std::uint64_t, int>> byHash(last_.size());
    for (size_t i = 0; i < last_.size(); ++i) byHash[i] = {last_[i].hash, static_cast<int>(i)};
    std::sort(byHash.begin(), byHash.end());
    std::vector<bool> used(last_.size(), false);
    std::vector<int> match(items.size(), -1);
    int previous = -1;
    for (size_t j = 0; j < items.size(); ++j) {
      auto [from, to] = std::equal_range(byHash.begin(), byHash.end(), std::pair{items[j].hash, -1},
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
      int pick = -1;
      for (auto it = from; it != to; ++it) {
        const int i = it->second;
        if (used[static_cast<size_t>(i)] || !(last_[static_cast<size_t>(i)].key == items[j].key)) continue;
        if (pick < 0) pick = i;
        if (i > previous) {
          pick = i;
          break;
        }
      }
      if (pick < 0) continue;
      used[static_cast<size_t>(pick)] = true;
      match[j] = pick;
      previous = pick;
    }
    // The batches that kept their order stay as they are; any other damages where it was and is.
    std::vector<bool> keepOld(last_.size(), false), keepNew(items.size(), false);
    for (size_t j : LongestIncreasing(match)) {
      keepNew[j] = true;
      keepOld[static_cast<size_t>(match[j])] = true;
    }
    std::vector<PixelRect> rects;
    for (size_t i = 0; i < last_.size(); ++i)
      if (!keepOld[i]) rects.push_back(last_[i].bounds);
    for (size_t j = 0; j < items.size(); ++j)
      if (!keepNew[j]) rects.push_back(items[j].bounds);
    damage.regions = MergeRegions(std::move(rects));
  }
  last_ = std::move(items);
  valid_ = true;
  width_ = width;
  height_ = height;
  clear_ = clear;
  return damage;
}

}  // namespace engine
