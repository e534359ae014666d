// A whole stored profile, one value per line, read by the services that own it: the profile with
// its score lists, skins and loan dates, achievements, daily tasks, the sign-in calendar, the day
// change and game 1's saved board, then played on. Lines read "Name=value" for the key
// "LocalData_Name", as text; "i:Name=..." and "f:Name=..." store an integer or a float, and
// "@now=YYYY-MM-DD HH:MM:SS" sets the clock. Whatever is stored, the values come out in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "app/system.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/global_timer.h"
#include "core/gm.h"
#include "core/hooks.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "fuzz_check.h"
#include "game1/game1_data_loader.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "rewards/achive_data.h"
#include "rewards/login_data.h"
#include "rewards/task_data.h"

namespace {

struct World {
  double time = 0;
  platform::Clock clock{[this] { return time; }};
  std::unique_ptr<platform::SettingsStore> store = platform::MakeMemoryStore();
  engine::Resources resources{ZORVANE_FUZZ_ASSETS};
  engine::Engine engine{resources, engine::Services{.store = store.get(), .clock = &clock}};
};

World& TheWorld() {
  static World* world = [] {
    app::InstallSystem();
    return new World;
  }();
  return *world;
}

int ToInt(std::string_view text) {
  const long long v = std::strtoll(std::string(text).c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void Fill(World& w, std::string_view input) {
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "@now") {
      if (auto now = platform::DateTime::Parse(value)) w.clock.SetOverride(*now);
      continue;
    }
    char kind = 's';
    if (name.size() > 2 && name[1] == ':') {
      kind = name[0];
      name.remove_prefix(2);
    }
    const std::string key = "LocalData_" + std::string(name);
    if (kind == 'i') w.store->SetInt(key, ToInt(value));
    else if (kind == 'f') w.store->SetFloat(key, std::strtof(std::string(value).c_str(), nullptr));
    else w.store->SetString(key, value);
  }
}

// `loaded`: just read from the store. Within a run the level may pass the last row of the level
// table (its last threshold is reused) until the next experience brings it back.
void CheckProfile(bool loaded) {
  GM& gm = GM::GetInstance();
  FUZZ_CHECK(gm.Diamond() >= 0);
  FUZZ_CHECK(gm.Lv() >= 1 && (!loaded || gm.Lv() <= 120));
  FUZZ_CHECK(gm.Exp() >= 0);
  FUZZ_CHECK(gm.GetSavedGameID() >= 0 && gm.GetSavedGameID() <= 3);
  FUZZ_CHECK(gm.GetLocalSkinID() >= 1 && gm.GetLocalSkinID() <= 2);
  for (int game = 0; game <= 4; ++game) {
    FUZZ_CHECK(gm.GetScore(game) >= 0);
    FUZZ_CHECK(gm.GetScoreRecord(game) >= 0);
  }
  for (int status : gm.GetSkinData()) FUZZ_CHECK(status >= 0 && status <= 2);
}

// A move of game 1 through the model alone, with every step of its turn run at once.
void PlayMove(Game1DataLoader& model, int index) {
  if (!model.PutBlood(index)) return;
  for (int i = 0; i < 10'000 && model.NextStep() != Game1DataLoader::Step::None; ++i) model.Next();
  FUZZ_CHECK(model.NextStep() == Game1DataLoader::Step::None);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = TheWorld();
  app::ResetServices();
  w.store->DeleteAll();
  w.store->Commit();
  w.time = 0;
  w.clock.SetOverride({2026, 3, 5, 10, 0, 0});
  engine::Random::Seed(1);
  Fill(w, std::string_view(reinterpret_cast<const char*>(data), size));

  // Start-up, in the order the main screen runs it, with the tables these services read.
  Configs::LoadPlayers();
  Configs::LoadLifes();
  Configs::LoadAchives();
  Configs::LoadTasks();
  Configs::LoadActivity();
  GM& gm = GM::GetInstance();
  gm.Init();
  AchiveData::Initialize();
  TaskData::Initialize();
  LoginData::Initialize();
  GlobalTimer::Initialize();
  CheckProfile(true);

  // The saved board, if it is game 1's, restored and played on.
  {
    Game1DataLoader model;
    model.Start();
    for (int row = 0; row < Game1DataLoader::kRows; ++row)
      for (int col = 0; col < Game1DataLoader::kCols; ++col) {
        const int cell = model.GetNumber(row, col);
        FUZZ_CHECK(cell >= 0 && cell <= Game1DataLoader::kMaxCell);
      }
    for (int index : {12, 0, 24, 7}) PlayMove(model, index);
  }

  // What a session does to the profile: rewards at the ends of their ranges, records, progress
  // of every kind, the sign-in, a skin loan, and a day change three days on.
  gm.AddDiamond(std::numeric_limits<int>::max(), false);
  gm.ConsumeGEM(200);
  gm.AddExp(5000);
  gm.SaveScoreRecord(1, std::numeric_limits<int>::max());
  gm.SaveScore(2, 1234);
  gm.SaveG003ScoreRecord(1, 5);
  for (int type = 0; type <= 7; ++type) {
    AchiveData::GetInstance().Add(type, std::numeric_limits<int>::max(), true);
    AchiveData::GetInstance().Finish(type);
    TaskData::GetInstance().Add(type, std::numeric_limits<int>::max(), true);
  }
  LoginData::GetInstance().RunSerialDay();
  gm.SetSkinData(2, 2);
  gm.SetSkinFreeTime(2, w.clock.Now());
  gm.ResetSkinFreeTime();
  w.time += 3 * 86400.0;
  GlobalTimer::GetInstance().Update();
  gm.ResetSkinFreeTime();
  CheckProfile(false);

  // The profile read back as the next run reads it.
  GM::ResetForTests();
  GM::GetInstance().Init();
  CheckProfile(true);
  app::ResetServices();
  return 0;
}
