// Test scaffolding for the game 2 model: the shipped tables, a memory store, and a stand-in for the play screen.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/system.h"
#include "core/configs.h"
#include "core/gm.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "game2/g2_board_generator.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "rewards/achive_data.h"
#include "rewards/task_data.h"

namespace game2_test {

using Board = G2BoardGenerator::Board;
using Step = G2BoardGenerator::Step;
// A board as it looks on screen: the top row (row 6) first.
using Picture = std::array<std::array<int, 5>, 7>;

inline Board FromPicture(const Picture& picture) {
  Board board{};
  for (int row = 0; row < 7; ++row) board[row] = picture[6 - row];
  return board;
}

// Runs every step the model waits for, in order, as the play screen does when each animation
// ends. Returns the steps run.
inline std::vector<Step> Settle(G2BoardGenerator& model) {
  std::vector<Step> run;
  for (int i = 0; i < 10'000 && model.NextStep() != Step::None; ++i) {
    run.push_back(model.NextStep());
    model.Next();
  }
  EXPECT_EQ(model.NextStep(), Step::None) << "the turn never ended";
  return run;
}

// A whole shot through the model alone; the landing row, -1 when it was refused.
inline int PlayShot(G2BoardGenerator& model, int col) {
  const int row = model.Shoot(col);
  if (row >= 0) Settle(model);
  return row;
}

// Records what the model raises.
class Recorder {
 public:
  explicit Recorder(G2BoardGenerator& model) {
    subs_.push_back(model.DoDeleteHandle.Scoped([this](const std::vector<int>& list, int target) {
      deletes.push_back(list);
      targets.push_back(target);
    }));
    subs_.push_back(model.DoDropHandle.Scoped([this](const std::vector<sDropData>& d, const std::vector<int>& n) {
      drops.push_back(d);
      EXPECT_TRUE(n.empty()) << "game 2 refills nothing";
    }));
    subs_.push_back(model.DoNullDelete.Scoped([this] { ++nullDeletes; }));
    subs_.push_back(model.DoCompMaxNumber.Scoped([this](int n) { records.push_back(n); }));
    subs_.push_back(model.OnRandomCoinHandle.Scoped([this] { ++coins; }));
    subs_.push_back(model.OnGetCoinHandle.Scoped([this](int idx) { collected.push_back(idx); }));
    subs_.push_back(model.DoRefreshHandle.Scoped([this] { ++refreshes; }));
  }

  std::vector<std::vector<int>> deletes;
  std::vector<int> targets;
  std::vector<std::vector<sDropData>> drops;
  std::vector<int> records;
  std::vector<int> collected;
  int nullDeletes = 0;
  int coins = 0;
  int refreshes = 0;

 private:
  std::vector<Subscription> subs_;
};

// The shipped configuration tables, the profile and both progress stores on a memory store.
class Game2Test : public ::testing::Test {
 protected:
  Game2Test() {
    app::ResetServices();
    clock_.SetOverride({2026, 3, 5, 10, 0, 0});
    engine::Random::Seed(1234);
    Configs::LoadConfig();
    GM::GetInstance().Init();
    AchiveData::Initialize();
    TaskData::Initialize();
    GuideDone();
  }
  ~Game2Test() override { app::ResetServices(); }

  void GuideDone(bool done = true) { store_->SetInt(G2BoardGenerator::kGuideKey, done ? 1 : 0); }

  // A started model whose board is `picture` and whose next piece is `next`.
  std::unique_ptr<G2BoardGenerator> Model(const Picture& picture, int next = 2, nlohmann::json props = nullptr) {
    GM::GetInstance().SetSavedGameID(0);
    auto model = std::make_unique<G2BoardGenerator>();
    if (!props.is_null()) model->Load(props);
    model->Start();
    model->Map(FromPicture(picture));
    model->BloodList({0, 0, next, 0, 0});
    model->SaveGame();
    return model;
  }
  // A model as the game list makes it: restoring whatever the store holds.
  std::unique_ptr<G2BoardGenerator> Restored() {
    auto model = std::make_unique<G2BoardGenerator>();
    model->Start();
    return model;
  }

  platform::SettingsStore& Store() { return *store_; }
  std::string Text(const std::string& key) { return store_->GetString(key, "<absent>"); }

  std::unique_ptr<platform::SettingsStore> store_ = platform::MakeMemoryStore();
  platform::Clock clock_{[] { return 0.0; }};
  engine::Resources resources_{ZORVANE_TEST_ASSETS};
  engine::Engine engine_{resources_, engine::Services{.store = store_.get(), .clock = &clock_}};
};

// A cell of a group of two or more equal numbers, or -1.
inline int AnyGroup(const G2BoardGenerator& model) {
  for (int idx = 0; idx < G2BoardGenerator::kCells; ++idx)
    if (model.GetDeletList(idx).size() >= 2) return idx;
  return -1;
}

}  // namespace game2_test
