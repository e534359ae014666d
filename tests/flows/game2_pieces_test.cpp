// Game 2 piece views and result panel on the real templates: colours by power of two, shortened numbers, the score pop-up, the pool, the panel's numbers.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "flows/harness.h"
#include "core/gm.h"
#include "game2/g2_block.h"
#include "game2/g2_block_pool.h"
#include "game2/g2_ui_manager.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"

namespace testing_flows {
namespace {

// Checks single pieces, the pool and the result panel without playing a game: the main scene is
// started only for its resources and node tree, and the tests create the views themselves and read
// their texts, colours and positions.
class Game2Pieces : public Harness {
 protected:
  Game2Pieces() {
    app::Options o = HeadlessOptions();
    o.firstScene = "MainScene";
    Start(o);
    Wait(0.5);
  }
  // Runs before the members of Harness are destroyed, so the game is still there to be ended.
  ~Game2Pieces() override {
    game.reset();
    Games::ResetForTests();
  }
  engine::Node* Root() { return game->GetEngine().SceneRoot(); }
  // The piece hangs under the scene root, which owns it; its colours and font sizes come from the
  // template.
  G2Block* NewPiece() {
    engine::Node* n = engine::Instantiate(game->GetEngine().GetResources(), G2BlockPool::kBlockPrefab, Root());
    return n->GetComponent<G2Block>();
  }
  static std::string Text(engine::Node* n) { return n->GetComponent<engine::Text>()->GetText(); }
};

TEST_F(Game2Pieces, EachPowerOfTwoHasItsColourAndATextThatFits) {
  G2Block* piece = NewPiece();
  const int colours = static_cast<int>(piece->colors.size());
  // The entry is the exponent, so 2^17 needs index 17 and with it 18 colours.
  ASSERT_GE(colours, 18) << "2 up to 2^17";
  struct Case {
    int number;
    int entry;
    const char* text;
  };
  // Thousands are counted in 1024s: 131072 / 1024 gives 128K, where a division by 1000 would give
  // 131K. Numbers past the palette take its last entry; 0 and 3 fall to entry 1.
  const Case cases[] = {{2, 1, "2"},     {4, 2, "4"},       {1024, 10, "1K"},       {2048, 11, "2K"},
                        {65536, 16, "64K"}, {131072, 17, "128K"}, {1 << 20, colours - 1, "1M"},
                        {0, 1, "0"},     {3, 1, "3"}};
  for (const Case& c : cases) {
    piece->setNum(c.number);
    EXPECT_EQ(G2Block::ColorIndex(c.number, colours), c.entry) << c.number;
    EXPECT_EQ(piece->GetCurrentColor(), piece->colors[static_cast<size_t>(c.entry)]) << c.number;
    EXPECT_EQ(Text(piece->txt_number), c.text) << c.number;
    const float size = piece->txt_number->GetComponent<engine::Text>()->FontSize();
    // The font size goes by the length of the text: "128K" has four characters and takes
    // fontSizes[3].
    EXPECT_EQ(size, piece->fontSizes[std::string(c.text).size() - 1]) << c.number;
  }
  // A short palette gives its last colour to the numbers beyond it.
  piece->colors.resize(12);
  // 4096 is 2^12, but twelve colours end at index 11, so the last one is used.
  piece->setNum(4096);
  EXPECT_EQ(piece->GetCurrentColor(), piece->colors.back());
  // The pale 2 takes a dark number, the others white.
  piece->setNum(2);
  EXPECT_NE(piece->txt_number->GetColor(), engine::Color::White());
  piece->setNum(8);
  EXPECT_EQ(piece->txt_number->GetColor(), engine::Color::White());
}

TEST_F(Game2Pieces, TheScorePopUpShowsTenTimesTheExponentAndGoes) {
  // The pop-up is added to the parent of the board, as its last child, so the board needs a parent
  // of its own here.
  engine::Node* board = Root()->CreateChild("over")->CreateChild("board");
  // Ten times the exponent: 8 is 2^3 and gives +30, 1024 is 2^10 and gives +100.
  for (auto [number, text] : {std::pair{2, "+10"}, {8, "+30"}, {1024, "+100"}}) {
    G2Block* piece = NewPiece();
    piece->GetNode()->SetParent(board, false);
    piece->Init(number, 12);
    piece->ShowScore();
    engine::Node* over = board->Parent();
    engine::Node* pop = over->Child(over->ChildCount() - 1);
    // If nothing had been added, the last child would still be the board.
    ASSERT_NE(pop, board);
    EXPECT_EQ(Text(pop->Find("txt")), text);
    EXPECT_EQ(pop->WorldPosition(), piece->GetNode()->WorldPosition()) << "it starts on the piece";
    Wait(1.1);
    // Gone, and freed at the end of its frame: only its address may be compared now.
    bool gone = true;
    for (size_t i = 0; i < over->ChildCount(); ++i) gone = gone && over->Child(i) != pop;
    EXPECT_TRUE(gone) << number;
  }
}

TEST_F(Game2Pieces, ThePoolHandsFreedViewsOutAgainAtTheirNewCell) {
  G2BlockPool pool;
  engine::Node* board = Root()->CreateChild("board");
  engine::Node* a = pool.CreateBlock(4, 3, board);
  EXPECT_EQ(a->Parent(), board);
  EXPECT_EQ(a->Position(), G2Block::GetToPosition(3));
  // Cells are 110 apart both ways and counted from the bottom left: cell 34 is row 6, column 4, so
  // x is -220 + 4 * 110 and y is -330 + 6 * 110.
  EXPECT_EQ(G2Block::GetToPosition(0), (engine::Vec2{-220, -330}));
  EXPECT_EQ(G2Block::GetToPosition(34), (engine::Vec2{220, 330}));
  pool.FreeBlock(a);
  // A view freed twice must not be stored twice, or two later pieces would share one node.
  pool.FreeBlock(a);
  EXPECT_EQ(pool.Count(), 1u) << "pooled once";
  EXPECT_FALSE(a->ActiveSelf());
  engine::Node* b = pool.CreateBlock(16, 30, board);
  // The same node comes back, so CreateBlock has to renew its number, cell and active state.
  EXPECT_EQ(b, a);
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_EQ(b->GetComponent<G2Block>()->Number(), 16);
  EXPECT_EQ(b->GetComponent<G2Block>()->Index(), 30);
  pool.Clear();
}

TEST_F(Game2Pieces, TheResultPanelGroupsThousands) {
  DialogManager& dialogs = *DialogManager::GetInstance();
  engine::Node* panel = dialogs.Create(G2UIManager::kPrefab);
  auto* result = panel->GetComponent<G2UIManager>();
  ASSERT_NE(result, nullptr);
  // 999 is the largest number without a separator; 12000 needs one.
  result->Load(999, 12000);
  EXPECT_EQ(result->m_txt_score_value->GetText(), "999");
  EXPECT_EQ(result->m_txt_record_value->GetText(), "12,000");
  EXPECT_EQ(GM::GetInstance().GetSavedGameID(), 0) << "the finished game is not resumed";
}

}  // namespace
}  // namespace testing_flows
