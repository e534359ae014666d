// A slow, obviously right solution enumerator for small boards, to check the counter against.
#pragma once

#include <cstdint>
#include <vector>

#include "lines/board.h"

namespace lines_test {

// Lays colour 1's path in every possible way, then colour 2's, and so on; counts the layouts that
// cover every cell. Stops counting at `cap`.
class BruteForce {
 public:
  BruteForce(const lines::Board& board, std::int64_t cap) : board_(board), cap_(cap), used_(board.Cells(), 0) {
    for (int c = 1; c <= board.Colours(); ++c) {
      std::vector<int> ends;
      for (int i = 0; i < board.Cells(); ++i)
        if (board.ends[i] == c) ends.push_back(i);
      ends_.push_back(ends);
    }
  }

  std::int64_t Count() {
    for (int i = 0; i < board_.Cells(); ++i)
      if (board_.ends[i]) used_[i] = 1;
    Colour(0);
    return found_;
  }

 private:
  void Colour(size_t c) {
    if (found_ >= cap_) return;
    if (c == ends_.size()) {
      for (char u : used_)
        if (!u) return;
      ++found_;
      return;
    }
    Walk(c, ends_[c][0]);
  }

  void Walk(size_t c, int at) {
    for (int next : board_.Neighbours(at)) {
      if (next == ends_[c][1]) {
        Colour(c + 1);
      } else if (!used_[next]) {
        used_[next] = 1;
        Walk(c, next);
        used_[next] = 0;
      }
    }
  }

  const lines::Board& board_;
  std::int64_t cap_;
  std::vector<char> used_;
  std::vector<std::vector<int>> ends_;
  std::int64_t found_ = 0;
};

}  // namespace lines_test
