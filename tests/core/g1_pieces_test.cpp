// Game 1 piece views: palette entries, crowns, the queue's signed labels and the board piece pool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "game1/g1_block.h"
#include "game1/g1_block_event.h"
#include "game1/g1_block_pool.h"

namespace {

// Checks the number-to-look rules of game 1 pieces as plain static functions, then the recycling
// of board piece views. The rule tests run tables of input and expected index and need no engine.
// The pool tests need one: their fixture writes a tiny prefab to a temporary folder and registers
// TestBlock under the type named in it, so that CreateBlock can build a node whose component
// records what the pool does to it.
TEST(G1Pieces, BoardColoursRepeatEvery20AndNegativesShiftBy10) {
  // The negative rows fit |n + 10| mod 20: -1 gives 9, -11 gives 1, and -31 gives 21 and so 1.
  const std::pair<int, int> cases[] = {{1, 1}, {21, 1}, {41, 1}, {19, 19}, {20, 0}, {40, 0}, {0, 0}, {-1, 9}, {-10, 0}, {-11, 1}, {-31, 1}};
  for (auto [number, entry] : cases) EXPECT_EQ(G1Block::ColorIndex(number), entry) << number;
}

TEST(G1Pieces, CrownsMarkMultiplesOf5From10On) {
  // From 10 the index grows by one per 5 and stops at 3, so 25, 30 and 100 share it. Zero and -5
  // also give 3, unlike 5, which has no crown (-1).
  const std::pair<int, int> cases[] = {{1, -1}, {5, -1}, {9, -1}, {10, 0}, {15, 1}, {20, 2}, {25, 3}, {30, 3}, {100, 3}, {12, -1}, {0, 3}, {-5, 3}};
  for (auto [number, crown] : cases) EXPECT_EQ(G1Block::CrownIndex(number), crown) << number;
}

TEST(G1Pieces, QueuePiecesTakeTheirEntryTwoAboveTheirAmountAndShowTheirSign) {
  // The sum wraps into 0 to 19 on both sides: 18 + 2 gives 0, -3 + 2 gives 19, and -23 + 2 = -21
  // gives 19 too.
  const std::pair<int, int> colours[] = {{1, 3}, {2, 4}, {3, 5}, {-1, 1}, {-2, 0}, {18, 0}, {-3, 19}, {-23, 19}};
  for (auto [number, entry] : colours) EXPECT_EQ(G1BlockEvent::ColorIndex(number), entry) << number;
  EXPECT_EQ(G1BlockEvent::Symbol(1), "+1");
  EXPECT_EQ(G1BlockEvent::Symbol(12), "+12");
  EXPECT_EQ(G1BlockEvent::Symbol(-1), "-1");
  EXPECT_EQ(G1BlockEvent::Symbol(-2), "-2");
}

// ---- the board piece pool ----

class TestBlock : public engine::Component, public G1BlockView {
 public:
  const char* TypeName() const override { return "TestG1Block"; }
  void Init(int n, int i) override {
    number = n;
    idx = i;
    // Placing the node by index lets a test see that Init laid it out again after a change of
    // parent: index 5 must give x = 50.
    GetNode()->SetPosition({i * 10.0f, 0});
  }
  void RemoveClick() override { ++removedClicks; }
  void StopFade() override { ++stoppedFades; }
  int number = 0, idx = -1, removedClicks = 0, stoppedFades = 0;
};

class G1BlockPoolTest : public ::testing::Test {
 protected:
  G1BlockPoolTest() {
    std::filesystem::create_directories(root_ / "Prefabs");
    // The temporary stream closes at the end of this statement, so the prefab is fully written
    // before anything loads it.
    std::ofstream(root_ / "Prefabs" / "G00101.json")
        << R"({"name": "G00101", "components": [{"type": "TestG1Block"}]})";
    engine::RegisterBuiltinComponents();
    engine::ComponentRegistry::Instance().Register<TestBlock>("TestG1Block");
  }
  ~G1BlockPoolTest() override {
    // The error_code overload keeps a failed clean-up from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // The process id keeps test processes running side by side out of each other's folder.
  // `resources_` is built from this path, so this member must stay declared above it.
  std::filesystem::path root_ = std::filesystem::temp_directory_path() / ("zorvane-g1pool-" + std::to_string(::getpid()));
  engine::Resources resources_{root_};
  engine::Engine engine_{resources_, engine::Services{}};
  engine::Node boxA_{"a"}, boxB_{"b"};
};

TEST_F(G1BlockPoolTest, FreedViewsAreHiddenQueuedOnceAndReusedUnderTheNewParent) {
  G1BlockPool pool;
  engine::Node* first = pool.CreateBlock(4, 2, &boxA_);
  ASSERT_NE(first, nullptr);
  auto* block = first->GetComponent<TestBlock>();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(first->Parent(), &boxA_);
  EXPECT_EQ(block->number, 4);
  EXPECT_EQ(block->idx, 2);

  pool.FreeBlock(first);
  // A second free of the same view repeats the click and fade clean-up, hence the counts of 2, but
  // must not queue it twice, or two later pieces would share one node.
  pool.FreeBlock(first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(block->removedClicks, 2);
  EXPECT_EQ(block->stoppedFades, 2);

  engine::Node* again = pool.CreateBlock(7, 5, &boxB_);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->ActiveSelf());
  EXPECT_EQ(again->Parent(), &boxB_);
  EXPECT_EQ(again->Position(), engine::Vec2(50, 0));  // its local layout, not its old place on screen
  EXPECT_EQ(block->number, 7);
  EXPECT_EQ(pool.Count(), 0u);

  // The queue is empty again, so a new node has to be built, and the second box then holds both.
  engine::Node* fresh = pool.CreateBlock(1, 0, &boxB_);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(boxB_.ChildCount(), 2u);
}

}  // namespace
