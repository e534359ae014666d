// A first start writes exactly the profile of a new player.
#include <map>

#include "flows/harness.h"
#include "platform/settings_store.h"

namespace testing_flows {
namespace {

using FreshInstall = Harness;

TEST_F(FreshInstall, WritesTheStartingProfile) {
  Start();
  Wait(2.0);  // past the logos: the main scene has started every service
  std::map<std::string, std::string> got;
  for (const platform::StoreEntry& e : game->Store().Entries())
    got[e.key] = e.kind == platform::ValueKind::Text ? e.textValue : std::to_string(e.intValue);
  const std::map<std::string, std::string> want = {
      {"LocalData_Diamond", "0"},
      {"LocalData_Lv", "1"},
      {"LocalData_Exp", "0"},
      {"LocalData_FirstGame", "1"},  // the game list has been shown once
      {"LocalData_SkinID", "1"},
      {"LocalData_SkinData", "0,1"},
      {"LocalData_OldScore", "0,0,0"},
      {"LocalData_Record_Score", "0,0,0"},
      {"LocalData_InitTime", "2026-12-22"},
      {"LocalData_Timer", "2026-12-22"},
      {"LocalData_Achive_1", "1,1,101,-1"},
      {"LocalData_Achive_2", "2,0,201,-1"},
      {"LocalData_Achive_3", "3,0,301,-1"},
      {"LocalData_Achive_4", "4,0,401,-1"},
      {"LocalData_Achive_5", "5,0,501,-1"},
      {"LocalData_Achive_6", "6,0,601,-1"},
      {"LocalData_Task_100101", "-1,0,100101,-1"},
      {"LocalData_Task_100102", "-1,0,100102,-1"},
      {"LocalData_Task_100103", "-1,0,100103,-1"},
      {"LocalData_Task_100104", "-1,0,100104,-1"},
      {"LocalData_Task_100105", "-1,0,100105,-1"},
  };
  for (const auto& [key, value] : want) {
    ASSERT_TRUE(got.count(key)) << key << " was not written";
    EXPECT_EQ(got[key], value) << key;
  }
  for (const auto& [key, value] : got) EXPECT_TRUE(want.count(key)) << "unexpected key " << key << " = " << value;
}

TEST_F(FreshInstall, ASecondStartKeepsWhatThePlayerHas) {
  Start();
  Wait(2.0);
  game->Store().SetInt("LocalData_Diamond", 250);
  game->Store().SetInt("LocalData_Lv", 7);
  // The same profile on a later start: nothing is reset to the starting values.
  auto options = HeadlessOptions();
  auto entries = game->Store().Entries();
  game.reset();
  Start(options);
  for (const auto& e : entries) {
    if (e.kind == platform::ValueKind::Int) game->Store().SetInt(e.key, e.intValue);
    else if (e.kind == platform::ValueKind::Text) game->Store().SetString(e.key, e.textValue);
  }
  Wait(2.0);
  EXPECT_EQ(game->Store().GetInt("LocalData_Diamond"), 250);
  EXPECT_EQ(game->Store().GetInt("LocalData_Lv"), 7);
}

}  // namespace
}  // namespace testing_flows
