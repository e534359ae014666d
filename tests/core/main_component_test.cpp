// The start-up component: service set-up when the main scene is created, and the timer ticked every frame.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/registry.h"
#include "rewards_fixture.h"
#include "app/system.h"

namespace {

// Prepares a complete set of config tables and a minimal main scene, so that loading the scene
// runs the real start-up.
class MainComponentTest : public rewards_test::StoreTest {
 protected:
  MainComponentTest() {
    // Empty arrays are enough for the tables whose rows this test does not look at.
    for (const char* name : {"Player", "Life", "Life2", "Sound", "Language", "G003", "G00301"}) WriteConfig(name, "[]");
    WriteConfig("Achive", R"([{"ID": 101, "Type": 1, "Next": 0, "Value": 3},
                              {"ID": 201, "Type": 2, "Next": 0, "Value": 3}])");
    WriteConfig("Task", R"([{"ID": 100101, "Value": 10}, {"ID": 100102, "Value": 5}])");
    WriteConfig("Activity", R"([{"ID": 1, "Item": 10}])");
    std::filesystem::create_directories(root_ / "Scenes");
    std::ofstream(root_ / "Scenes" / "MainScene.json")
        << R"({"name": "MainScene", "components": [{"type": "Main"}], "children": [{"name": "Canvas"}]})";
    // The scene file names its component "Main" by type, so the types must be registered before
    // LoadScene.
    engine::RegisterBuiltinComponents();
    app::InstallSystem();
  }
};

TEST_F(MainComponentTest, CreatingTheMainSceneStartsEveryServiceAndTheTimerTicks) {
  Store().SetString("LocalData_InitTime", "2026-03-01");
  // The stored timer is a day behind the test's clock, which makes this start a day change for the
  // finished task below.
  Store().SetString("LocalData_Timer", "2026-03-04");
  Store().SetString("LocalData_Task_100101", "-1,10,100101,-2");
  // Both settings start at values that start-up must change, so the checks cannot pass on
  // defaults.
  engine::Time::SetTargetFrameRate(30);
  engine::Time::SetMultiTouchEnabled(true);

  Engine().LoadScene("MainScene");
  EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
  EXPECT_FALSE(engine::Time::MultiTouchEnabled());
  EXPECT_EQ(Configs::TActivitys.size(), 1u);
  EXPECT_EQ(Text("LocalData_Achive_1"), "1,1,101,-1");
  // This task had nothing stored, so start-up has to create its fresh record; the stored one for
  // 100101 is kept.
  EXPECT_EQ(Text("LocalData_Task_100102"), "-1,0,100102,-1");
  EXPECT_EQ(Text("LocalData_Task_100101"), "-1,10,100101,-2");  // the day change comes with the first frame
  EXPECT_EQ(Text("LocalData_SignData"), "1,0,0,0,0,0,0");       // not the install day
  EXPECT_EQ(Text("LocalData_Timer"), "2026-03-05");
  EXPECT_TRUE(CoreHooks::AchiveAdd && CoreHooks::ResetDailyTasks && CoreHooks::AdvanceSignIn);

  // The first tick carries out the pending day change: the progress of 10 returns to 0 and the
  // last field from -2 to -1.
  Engine().Step(0.5f);
  EXPECT_EQ(Text("LocalData_Task_100101"), "-1,0,100101,-1");
  EXPECT_FLOAT_EQ(GlobalTimer::GetInstance().m_gameTotalTime, 0.5f);
  // Total time adds up over frames, 0.5 + 0.25, and is not replaced by the latest frame's time.
  Engine().Step(0.25f);
  EXPECT_FLOAT_EQ(GlobalTimer::GetInstance().m_gameTotalTime, 0.75f);
}

}  // namespace
