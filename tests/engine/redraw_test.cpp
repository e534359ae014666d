// An idle scene asks for no redraw; any visible change, a tween step included, asks for one.
#include "engine/draw.h"
#include "engine/image.h"
#include "engine/node_tweens.h"
#include "engine/scene_fixture.h"
#include "engine/tween.h"

namespace engine::test {
namespace {

using RedrawTest = SceneTest;

TEST_F(RedrawTest, OnlyChangesAskForARedraw) {
  Node* tile = Child(scene, "tile");
  tile->AddComponent<Image>();
  DrawList list(CanvasView::Fit(720, 1280), nullptr);
  auto drawn = [&] {
    list.Clear();
    engine.Draw(list);
  };
  engine.Step(1 / 60.0f);
  drawn();
  for (int i = 0; i < 30; ++i) engine.Step(1 / 60.0f);
  EXPECT_FALSE(engine.NeedsRedraw()) << "nothing changed, nothing to draw";

  tile->SetPosition({0, 0});  // the same value is no change
  EXPECT_FALSE(engine.NeedsRedraw());
  tile->SetAlpha(0.5f);
  EXPECT_TRUE(engine.NeedsRedraw());
  drawn();

  Move(tile, {100, 0}, 0.5f);
  engine.Step(1 / 60.0f);
  EXPECT_TRUE(engine.NeedsRedraw()) << "a running tween moves the tile";
  for (int i = 0; i < 40; ++i) engine.Step(1 / 60.0f);
  drawn();
  engine.Step(1 / 60.0f);
  EXPECT_FALSE(engine.NeedsRedraw()) << "the tween is over";
}

}  // namespace
}  // namespace engine::test
