// The counter: dynamic programming over a frontier that sweeps the board cell by cell.
//
// Cells are taken in row order along the narrower side. The frontier is the line between the cells
// taken and the rest: one slot for each column (the edge going down out of the taken part) and
// one for the edge going right into the next cell. A slot is empty, or holds the open end of a
// path piece: the colour of the end point it hangs from, or, for a piece attached to no end point
// yet, an opening or closing bracket (such pieces cannot cross, so their two ends nest like
// brackets). Each state carries how many ways (up to the cap) lead to it. A cell takes the two
// slots in front of it and leaves two behind: an end point has exactly one edge, any other cell
// two. A piece that closes on itself or two colours that meet end a state; what is left after the
// last cell, with no open slot, are the solutions. Edges the deductions settle beforehand are only
// ever taken as settled.
//
// Two colours whose open ends interleave along the frontier are kept: one of them may go down,
// come back up into a bracket piece, cross over in it and go down again to its other end. States
// that cannot be completed die on their own; picking them out early cost more than carrying them.
#include "lines/counter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lines/deduce.h"

namespace lines {
namespace {

constexpr std::uint8_t kNone = 0, kOpen = 1, kClose = 2, kColour0 = 2;  // colour c is c + kColour0

struct Key {
  std::uint64_t a = 0, b = 0;
  bool operator==(const Key&) const = default;
};
using Slots = std::array<std::uint8_t, 16>;

Slots Unpack(const Key& k) {
  Slots s;
  std::memcpy(s.data(), &k.a, 8);
  std::memcpy(s.data() + 8, &k.b, 8);
  return s;
}

Key Pack(const Slots& s) {
  Key k;
  std::memcpy(&k.a, s.data(), 8);
  std::memcpy(&k.b, s.data() + 8, 8);
  return k;
}

std::uint64_t Hash(const Key& k) {
  std::uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return h ^ (h >> 29);
}

// The states alive after one cell, with their counts and, when a solution is wanted, the state
// before and the edges the cell took.
struct Layer {
  std::vector<Key> keys;
  std::vector<std::uint32_t> counts;
  std::vector<std::uint32_t> parents;
  std::vector<std::uint8_t> choices;  // bit 0: edge down, bit 1: edge right
};

class LayerBuilder {
 public:
  LayerBuilder(Layer* layer, int cap, bool keepParents) : layer_(layer), cap_(cap), keepParents_(keepParents) {
    table_.assign(1024, 0);
  }

  void Add(const Key& key, std::uint32_t count, std::uint32_t parent, std::uint8_t choice) {
    if ((layer_->keys.size() + 1) * 2 > table_.size()) Grow();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const std::uint32_t at = table_[i];
      if (at == 0) {
        layer_->keys.push_back(key);
        layer_->counts.push_back(count);
        if (keepParents_) {
          layer_->parents.push_back(parent);
          layer_->choices.push_back(choice);
        }
        table_[i] = static_cast<std::uint32_t>(layer_->keys.size());
        return;
      }
      if (layer_->keys[at - 1] == key) {
        std::uint32_t& c = layer_->counts[at - 1];
        c = static_cast<std::uint32_t>(std::min<std::uint64_t>(cap_, std::uint64_t{c} + count));
        return;
      }
    }
  }

 private:
  void Grow() {
    table_.assign(table_.size() * 2, 0);
    const std::size_t mask = table_.size() - 1;
    for (std::uint32_t n = 0; n < layer_->keys.size(); ++n) {
      std::size_t i = Hash(layer_->keys[n]) & mask;
      while (table_[i]) i = (i + 1) & mask;
      table_[i] = n + 1;
    }
  }

  Layer* layer_;
  std::uint64_t cap_;
  bool keepParents_;
  std::vector<std::uint32_t> table_;
};

int Partner(const Slots& s, int at, int width) {
  int depth = 0;
  if (s[at] == kOpen) {
    for (int i = at; i <= width; ++i) {
      if (s[i] == kOpen) ++depth;
      else if (s[i] == kClose && --depth == 0) return i;
    }
  } else {
    for (int i = at; i >= 0; --i) {
      if (s[i] == kClose) ++depth;
      else if (s[i] == kOpen && --depth == 0) return i;
    }
  }
  return -1;
}

}  // namespace

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kRefused: return "refused";
    case Verdict::kUndecided: return "undecided";
    case Verdict::kNone: return "no solution";
    case Verdict::kUnique: return "unique";
    case Verdict::kSeveral: return "several solutions";
  }
  return "?";
}

CountResult CountSolutions(const Board& board, const CountOptions& options) {
  CountResult result;
  result.problem = Problem(board);
  if (!result.problem.empty()) return result;
  const int cap = std::max(1, options.cap);

  // Sweep along the narrower side; original cell of internal cell (r, c).
  const bool transposed = board.cols > board.rows;
  const int height = transposed ? board.cols : board.rows;
  const int width = transposed ? board.rows : board.cols;
  auto original = [&](int r, int c) { return transposed ? c * board.cols + r : r * board.cols + c; };
  std::vector<std::uint8_t> endColour(height * width);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) endColour[r * width + c] = static_cast<std::uint8_t>(board.ends[original(r, c)]);

  // Edges every solution shares are settled first; the sweep then only tries the others.
  Deduction deduction(board);
  if (!FixEdges(options, &deduction, &result.problem)) return result;
  if (!deduction.Propagate() || !deduction.Reachable()) {
    result.verdict = Verdict::kNone;
    return result;
  }
  std::vector<std::int8_t> downKnown(height * width, Deduction::kUnused), rightKnown(height * width, Deduction::kUnused);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      if (r + 1 < height) downKnown[r * width + c] = deduction.State(deduction.EdgeBetween(original(r, c), original(r + 1, c)));
      if (c + 1 < width) rightKnown[r * width + c] = deduction.State(deduction.EdgeBetween(original(r, c), original(r, c + 1)));
    }

  std::vector<Layer> layers(options.wantSolution ? height * width + 1 : 2);
  layers[0].keys.push_back(Key{});
  layers[0].counts.push_back(1);
  if (options.wantSolution) {
    layers[0].parents.push_back(0);
    layers[0].choices.push_back(0);
  }
  int from = 0;
  for (int cell = 0; cell < height * width; ++cell) {
    const int j = cell % width;
    const int to = options.wantSolution ? cell + 1 : 1 - from;
    Layer& next = layers[to];
    next = Layer{};
    LayerBuilder out(&next, static_cast<std::uint32_t>(cap), options.wantSolution);
    const Layer& now = layers[from];
    const std::int8_t downRule = downKnown[cell], rightRule = rightKnown[cell];
    const bool canDown = downRule != Deduction::kUnused, canRight = rightRule != Deduction::kUnused;
    const std::uint8_t end = endColour[cell];
    for (std::uint32_t n = 0; n < now.keys.size(); ++n) {
      Slots s = Unpack(now.keys[n]);
      if (j == 0) {  // a new row: the right-going slot moves to the front, empty
        for (int i = width; i > 0; --i) s[i] = s[i - 1];
        s[0] = kNone;
      }
      const std::uint8_t left = s[j], up = s[j + 1];
      const std::uint32_t count = now.counts[n];
      auto emit = [&](Slots t, std::uint8_t down, std::uint8_t right) {
        if ((downRule == Deduction::kUsed && !down) || (rightRule == Deduction::kUsed && !right)) return;
        t[j] = down;
        t[j + 1] = right;
        out.Add(Pack(t), count, n, static_cast<std::uint8_t>((down ? 1 : 0) | (right ? 2 : 0)));
      };
      // Gives the far end of the bracket piece at slot `at` the colour `colour`.
      auto colourPartner = [&](Slots& t, int at, std::uint8_t colour) { t[Partner(t, at, width)] = colour; };

      const int in = (left ? 1 : 0) + (up ? 1 : 0);
      if (end) {
        const std::uint8_t colour = end + kColour0;
        if (in == 0) {
          if (canDown) emit(s, colour, kNone);
          if (canRight) emit(s, kNone, colour);
        } else if (in == 1) {
          const int at = left ? j : j + 1;
          const std::uint8_t v = s[at];
          if (v > kColour0) {
            if (v == colour) emit(s, kNone, kNone);  // the colour's path is complete
          } else {
            Slots t = s;
            colourPartner(t, at, colour);
            emit(t, kNone, kNone);
          }
        }
        continue;
      }
      if (in == 0) {
        if (canDown && canRight) emit(s, kOpen, kClose);
      } else if (in == 1) {
        const std::uint8_t v = left ? left : up;
        if (canDown) emit(s, v, kNone);
        if (canRight) emit(s, kNone, v);
      } else if (left > kColour0 && up > kColour0) {
        if (left == up) emit(s, kNone, kNone);
      } else if (left > kColour0 || up > kColour0) {
        Slots t = s;
        const bool leftColoured = left > kColour0;
        colourPartner(t, leftColoured ? j + 1 : j, leftColoured ? left : up);
        emit(t, kNone, kNone);
      } else if (left == kOpen && up == kOpen) {
        Slots t = s;
        t[Partner(t, j + 1, width)] = kOpen;
        emit(t, kNone, kNone);
      } else if (left == kClose && up == kClose) {
        Slots t = s;
        t[Partner(t, j, width)] = kClose;
        emit(t, kNone, kNone);
      } else if (left == kClose && up == kOpen) {
        emit(s, kNone, kNone);
      }
      // left open, up close: the two ends of one piece, a closed loop.
    }
    result.states += static_cast<std::int64_t>(next.keys.size());
    result.widestLayer = std::max(result.widestLayer, static_cast<int>(next.keys.size()));
    if (!options.wantSolution) layers[from] = Layer{};
    from = to;
    if (options.stateLimit > 0 && result.states > options.stateLimit) {
      result.verdict = Verdict::kUndecided;
      return result;
    }
  }

  const Layer& last = layers[from];
  std::uint32_t final = 0;
  bool found = false;
  for (std::uint32_t n = 0; n < last.keys.size(); ++n)
    if (last.keys[n] == Key{}) {
      final = n;
      found = true;
      result.solutions = static_cast<int>(last.counts[n]);
    }
  result.verdict = result.solutions == 0 ? Verdict::kNone : result.solutions == 1 ? Verdict::kUnique : Verdict::kSeveral;
  if (!found || !options.wantSolution) return result;

  // Walk the parents back: each cell's choice names the edges it sends down and right.
  std::vector<std::vector<int>> links(board.Cells());
  std::uint32_t at = final;
  for (int cell = height * width - 1; cell >= 0; --cell) {
    const Layer& l = layers[cell + 1];
    const std::uint8_t choice = l.choices[at];
    const int r = cell / width, c = cell % width;
    const int here = original(r, c);
    auto link = [&](int other) {
      links[here].push_back(other);
      links[other].push_back(here);
    };
    if (choice & 1) link(original(r + 1, c));
    if (choice & 2) link(original(r, c + 1));
    at = l.parents[at];
  }
  result.solution = TracePaths(board, links);
  return result;
}

}  // namespace lines
