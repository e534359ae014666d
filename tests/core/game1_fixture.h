// Test scaffolding for the game 1 model: the shipped tables, a memory store, and a stand-in for the play screen.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/system.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/hooks.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "game1/game1_data_loader.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "rewards/achive_data.h"
#include "rewards/task_data.h"

namespace game1_test {

using Board = Game1DataLoader::Board;
// A board as it looks on screen: the top row (row 4) first.
using Picture = std::array<std::array<int, 5>, 5>;

inline Board FromPicture(const Picture& picture) {
  Board board{};
  for (int row = 0; row < 5; ++row) board[row] = picture[4 - row];
  return board;
}

using Step = Game1DataLoader::Step;

// Runs every step the model waits for, in order, as the play screen does when each animation
// ends (a test has no animations to wait for). Returns the steps run.
inline std::vector<Step> Settle(Game1DataLoader& model) {
  std::vector<Step> run;
  // A chain ends long before this; it only stops a model that never comes to rest.
  for (int i = 0; i < 10'000 && model.NextStep() != Step::None; ++i) {
    run.push_back(model.NextStep());
    model.Next();
  }
  EXPECT_EQ(model.NextStep(), Step::None) << "the turn never ended";
  return run;
}

// A whole move through the model alone: the piece onto the cell, then every step of its turn.
// Returns the steps run; none when the move was not taken.
inline std::vector<Step> PlayMove(Game1DataLoader& model, int index) {
  if (!model.PutBlood(index)) return {};
  return Settle(model);
}

// Stands in for the play screen: records what the model raises and drives the turn through
// PutBlood, Use and Next() as the screen does, only without waiting for animations.
class FakeScreen {
 public:
  explicit FakeScreen(Game1DataLoader& model) : model_(model) {
    subs_.push_back(model.DoDeleteHandle.Scoped([this](const std::vector<int>& list, int target) {
      deletes.push_back(list);
      targets.push_back(target);
    }));
    subs_.push_back(model.DoDropHandle.Scoped([this](const std::vector<sDropData>& d, const std::vector<int>& n) {
      drops.push_back(d);
      news.push_back(n);
    }));
    subs_.push_back(model.OnUseHeartHandle.Scoped([this](int idx) { heartUses.push_back(idx); }));
    subs_.push_back(model.DoAddLifeHandle.Scoped([this](int slot) { lifeSlots.push_back(slot); }));
    subs_.push_back(model.OnRandomHeartHandle.Scoped([this] { ++heartsShown; }));
    subs_.push_back(model.DoCompMaxNumber.Scoped([this](int n) { records.push_back(n); }));
    subs_.push_back(model.DoRefreshHandle.Scoped([this] { ++refreshes; }));
  }

  // A move up to its landing: the piece onto the cell and the Delete step; the chain's steps wait.
  void Place(int index) {
    ASSERT_TRUE(model_.PutBlood(index));
    ASSERT_EQ(model_.NextStep(), Step::Delete);
    model_.Next();
  }
  void Move(int index) { PlayMove(model_, index); }

  // A prop as the screen uses it: the board held while it falls, the cells cleared, then the turn.
  std::vector<int> Prop(int propId, int index) {
    model_.CurPropId(propId);
    model_.IsPlaying(true);
    std::vector<int> cleared = model_.Use(index);
    Settle();
    return cleared;
  }

  void Settle() { game1_test::Settle(model_); }
  bool Idle() const { return model_.NextStep() == Step::None; }

  void Clear() {
    deletes.clear();
    targets.clear();
    drops.clear();
    news.clear();
    heartUses.clear();
    lifeSlots.clear();
    records.clear();
    heartsShown = refreshes = 0;
  }

  std::vector<std::vector<int>> deletes;
  std::vector<int> targets;
  std::vector<std::vector<sDropData>> drops;
  std::vector<std::vector<int>> news;
  std::vector<int> heartUses;
  std::vector<int> lifeSlots;
  std::vector<int> records;
  int heartsShown = 0;
  int refreshes = 0;

 private:
  Game1DataLoader& model_;
  std::vector<Subscription> subs_;
};

// The shipped configuration tables, the profile and both progress stores on a memory store.
class Game1Test : public ::testing::Test {
 protected:
  Game1Test() {
    ResetSingletons();
    clock_.SetOverride({2026, 3, 5, 10, 0, 0});
    engine::Random::Seed(1234);
    Configs::LoadConfig();
    GM::GetInstance().Init();
    AchiveData::Initialize();
    TaskData::Initialize();
  }
  ~Game1Test() override { ResetSingletons(); }

  static void ResetSingletons() { app::ResetServices(); }

  // The guide has been played: new games are dealt at random.
  void GuideDone() { store_->SetInt("LocalData_guide_game0102", 1); }

  // A started model whose board is `picture` and whose queue is `queue`.
  std::unique_ptr<Game1DataLoader> Model(const Picture& picture, std::vector<int> queue = {1, 1, 1, 1, 1}) {
    GM::GetInstance().SetSavedGameID(0);
    auto model = std::make_unique<Game1DataLoader>();
    model->Start();
    model->Map(FromPicture(picture));
    model->BloodList(queue);
    model->SaveGame();
    return model;
  }

  platform::SettingsStore& Store() { return *store_; }
  std::string Text(const std::string& key) { return store_->GetString(key, "<absent>"); }

  std::unique_ptr<platform::SettingsStore> store_ = platform::MakeMemoryStore();
  platform::Clock clock_{[] { return 0.0; }};
  engine::Resources resources_{ZORVANE_TEST_ASSETS};
  engine::Engine engine_{resources_, engine::Services{.store = store_.get(), .clock = &clock_}};
};

// Every group of three or more equal numbers on the board, as its lowest index.
inline std::vector<int> GroupsOfThree(const Game1DataLoader& model) {
  std::vector<int> found;
  for (int idx = 0; idx < 25; ++idx) {
    if (model.GetNumber(idx) <= 0) continue;
    std::vector<int> group = model.GetDeletList(idx);
    if (group.size() >= 3 && *std::min_element(group.begin(), group.end()) == idx) found.push_back(idx);
  }
  return found;
}

}  // namespace game1_test
