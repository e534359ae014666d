// Test scaffolding for the game 3 model: fixture levels or the shipped ones, a memory store, a stand-in view.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/system.h"
#include "core/configs.h"
#include "core/gm.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "game3/g3_board_generator.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

namespace game3_test {

using Node_type = G3BoardGenerator::Node_type;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Puts the fixture tables of tests/data/game3 in place of the shipped game 3 tables.
inline void LoadFixtureLevels() {
  const std::string dir = std::string(ZORVANE_TEST_DATA) + "/game3/";
  Configs::_G3CateroryModel.Clear();
  Configs::TG00301.Clear();
  for (auto& c : Configs::GetJsonArray<G3CateroryModel>(ReadFile(dir + "G003.json"), "G003.json")) Configs::_G3CateroryModel.Put(c);
  for (auto& l : Configs::GetJsonArray<LevelModel>(ReadFile(dir + "G00301.json"), "G00301.json")) Configs::TG00301.Put(l);
}

// Stands in for the board view: counts what the model asks of it and what it raises.
class FakeView : public G3BoardView {
 public:
  explicit FakeView(G3BoardGenerator& model) : model_(model) {
    model.SetView(this);
    subs_.push_back(model.DoAddBlockHandle.Scoped([this](int i) { adds.push_back(i); }));
    subs_.push_back(model.DoRemoveBlockHandle.Scoped([this](int i) { removes.push_back(i); }));
    subs_.push_back(model.DoRefreshHandle.Scoped([this] { ++refreshes; }));
    subs_.push_back(model.DoReloadMapsHandle.Scoped([this] { ++reloads; }));
  }
  ~FakeView() override { model_.SetView(nullptr); }

  void ShowVictory() override { ++victories; }
  void DestroyMap() override { ++destroys; }
  void PlayHandAnimation(int idx) override { hands.push_back(idx); }
  void StopHandAnimation() override { ++handStops; }

  void Clear() {
    adds.clear();
    removes.clear();
    hands.clear();
    refreshes = reloads = victories = destroys = handStops = 0;
  }

  std::vector<int> adds, removes, hands;
  int refreshes = 0, reloads = 0, victories = 0, destroys = 0, handStops = 0;

 private:
  G3BoardGenerator& model_;
  std::vector<Subscription> subs_;
};

// The centre of cell `idx` in the board's own coordinates.
inline engine::Vec2 Centre(const G3BoardGenerator& m, int idx) {
  const int row = idx / m.Col(), col = idx % m.Col();
  return {-G3BoardGenerator::kHalfBoard + m.Cell_width() * (static_cast<float>(col) + 0.5f),
          G3BoardGenerator::kHalfBoard - m.Cell_height() * (static_cast<float>(row) + 0.5f)};
}

// The profile on a memory store and the shipped tables; the fixture levels where a test asks.
class Game3Test : public ::testing::Test {
 protected:
  Game3Test() {
    app::ResetServices();
    clock_.SetOverride({2026, 3, 5, 10, 0, 0});
    Configs::LoadConfig();
    GM::GetInstance().Init();
  }
  ~Game3Test() override { app::ResetServices(); }

  // A model with a stand-in view, started at `level`.
  G3BoardGenerator& Start(int level) {
    view_.reset();  // it lets go of the model it watches, so it goes first
    model_ = std::make_unique<G3BoardGenerator>();
    view_ = std::make_unique<FakeView>(*model_);
    EXPECT_TRUE(model_->StartNewGame(level)) << "level " << level;
    view_->Clear();
    return *model_;
  }

  // The pointer as the view drives it: a press, then a move into each cell in turn (the drag
  // cell following what the model returns), then the release on the last one.
  void Draw(const std::vector<int>& cells, bool release = true) {
    G3BoardGenerator& m = *model_;
    int drag = m.CheckClickPos(Centre(m, cells.front()));
    for (size_t i = 1; i < cells.size() && drag != -1; ++i) {
      const int r = m.CheckDropPos(drag, Centre(m, cells[i]));
      if (r != -1) drag = r;
    }
    if (release) m.CheckUpPos(Centre(m, cells.back()));
  }

  Node_type Type(int idx) const { return model_->GetNode(idx)->type; }
  int Colour(int idx) const { return model_->GetNode(idx)->color; }
  // The path from `idx`'s head to its end, as cell indices.
  std::vector<int> PathOf(int idx) {
    std::vector<int> out;
    Color_Node* n = model_->GetHeadQueue(model_->GetNode(idx));
    for (int i = 0; n && i <= model_->CellCount(); ++i) {
      out.push_back(n->index);
      if (n->next == n->index) break;
      n = model_->GetNode(n->next);
    }
    return out;
  }

  std::unique_ptr<platform::SettingsStore> store_ = platform::MakeMemoryStore();
  platform::Clock clock_{[] { return 0.0; }};
  engine::Resources resources_{ZORVANE_TEST_ASSETS};
  engine::Engine engine_{resources_, engine::Services{.store = store_.get(), .clock = &clock_}};
  std::unique_ptr<G3BoardGenerator> model_;
  std::unique_ptr<FakeView> view_;
};

}  // namespace game3_test
