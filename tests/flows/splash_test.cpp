// The logo scene: both logos fade in together, the main scene replaces them no earlier than 1 s.
#include <unistd.h>

#include <string>

#include "engine/engine.h"
#include "engine/image.h"
#include "flows/harness.h"
#include "platform/image_io.h"

namespace testing_flows {
namespace {

using SplashFlow = Harness;

TEST_F(SplashFlow, LogosFadeInTogetherThenMainSceneReplacesThem) {
  Start();
  EXPECT_EQ(game->GetEngine().SceneName(), "Splash");
  Wait(0.5);
  ASSERT_TRUE(Active("logo"));
  ASSERT_TRUE(Active("logo2"));
  const float a1 = Node("logo")->Alpha(), a2 = Node("logo2")->Alpha();
  EXPECT_GT(a1, 0.3f);
  EXPECT_LT(a1, 0.95f);
  EXPECT_FLOAT_EQ(a1, a2);

  Wait(0.45);  // just before one second: still the logos
  EXPECT_EQ(game->GetEngine().SceneName(), "Splash");
  Wait(0.2);
  EXPECT_EQ(game->GetEngine().SceneName(), "MainScene");
  EXPECT_TRUE(Active("Canvas/background"));
}

// The logos over the main screen fade out without holding its input: a tap on its first frame
// counts (taps used to be swallowed for the whole fade).
TEST_F(SplashFlow, TheMainScreenTakesTapsAsSoonAsItIsDrawn) {
  Start();
  while (game->GetEngine().SceneName() != "MainScene") Wait(app::Application::kFrameTime);
  Wait(app::Application::kFrameTime);
  ASSERT_TRUE(Active("Canvas/splash"));
  TapNode("Canvas/buttons/btn_achiev");
  Wait(0.1);
  EXPECT_TRUE(Active("Canvas/panel_content/achive"));
}

TEST_F(SplashFlow, MainSceneShowsTheBackgroundNotABlackWindow) {
  Start();
  Wait(1.5);
  const std::string file = ::testing::TempDir() + "/main_scene_" + std::to_string(::getpid()) + ".png";
  game->Screenshot(file);
  std::string error;
  platform::Bitmap shot = platform::LoadPng(file, &error);
  ASSERT_FALSE(shot.Empty()) << error;
  // Daylight: warm cream at the top, peach at the bottom.
  const std::uint8_t* top = shot.At(360, 8);
  const std::uint8_t* bottom = shot.At(360, 1270);
  EXPECT_GT(top[0], 240);
  EXPECT_GT(top[1], 225);
  EXPECT_GT(bottom[0], 235);
  EXPECT_LT(bottom[2], top[2] + 5);
}

}  // namespace
}  // namespace testing_flows
