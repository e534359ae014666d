// Game 1 piece views: palette entries, crowns and the queue's signed labels.
#include <gtest/gtest.h>

#include "game1/g1_block.h"
#include "game1/g1_block_event.h"

namespace {

TEST(G1Pieces, BoardColoursRepeatEvery20AndNegativesShiftBy10) {
  const std::pair<int, int> cases[] = {{1, 1}, {21, 1}, {41, 1}, {19, 19}, {20, 0}, {40, 0}, {0, 0}, {-1, 9}, {-10, 0}, {-11, 1}, {-31, 1}};
  for (auto [number, entry] : cases) EXPECT_EQ(G1Block::ColorIndex(number), entry) << number;
}

TEST(G1Pieces, CrownsMarkMultiplesOf5From10On) {
  const std::pair<int, int> cases[] = {{1, -1}, {5, -1}, {9, -1}, {10, 0}, {15, 1}, {20, 2}, {25, 3}, {30, 3}, {100, 3}, {12, -1}, {0, 3}, {-5, 3}};
  for (auto [number, crown] : cases) EXPECT_EQ(G1Block::CrownIndex(number), crown) << number;
}

TEST(G1Pieces, QueuePiecesTakeTheirEntryTwoAboveTheirAmountAndShowTheirSign) {
  const std::pair<int, int> colours[] = {{1, 3}, {2, 4}, {3, 5}, {-1, 1}, {-2, 0}, {18, 0}, {-3, 19}, {-23, 19}};
  for (auto [number, entry] : colours) EXPECT_EQ(G1BlockEvent::ColorIndex(number), entry) << number;
  EXPECT_EQ(G1BlockEvent::Symbol(1), "+1");
  EXPECT_EQ(G1BlockEvent::Symbol(12), "+12");
  EXPECT_EQ(G1BlockEvent::Symbol(-1), "-1");
  EXPECT_EQ(G1BlockEvent::Symbol(-2), "-2");
}

}  // namespace
