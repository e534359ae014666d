// Block effects: bursts from the effect template (order, place, lifetime) and the pulse toggle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "platform/settings_store.h"
#include "shell/particles_control.h"

namespace {

// Builds a small board by hand, with a control and three blocks, and steps an engine of its own.
class ParticlesControlTest : public ::testing::Test {
 protected:
  ParticlesControlTest() {
    engine::RegisterBuiltinComponents();
    // Root and holder are both moved off the origin, so a burst placed in local instead of world
    // coordinates would miss the expected position.
    root->SetPosition({10, 20});
    engine::Node* holder = root->CreateChild("controls");
    holder->SetPosition({-200, 0});
    control = holder->AddComponent<ParticlesControl>();
    for (int i = 0; i < 3; ++i) blocks.push_back(root->CreateChild("block"));
  }
  // psControl is static and points to this fixture's control, so it is cleared before the nodes
  // are freed.
  ~ParticlesControlTest() override { ParticlesControl::ResetForTests(); }
  void Step(float seconds) {
    // Turns seconds into whole frames at 60 per second; the added half rounds, so float error
    // cannot lose a frame. 0.2 s gives 12 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Step(1.0f / 60);
  }
  // The bursts still alive, in the order they were created.
  std::vector<engine::Node*> Effects() {
    // Bursts are direct children of root. One that is already destroyed may stay in the tree until
    // the frame ends, so it is filtered out.
    std::vector<engine::Node*> out;
    for (size_t i = 0; i < root->ChildCount(); ++i)
      if (root->Child(i)->Name() == "eff_comp" && !root->Child(i)->IsDestroyed()) out.push_back(root->Child(i));
    return out;
  }

  // Declaration order matters: the engine uses the resources and the store, so they come first and
  // are destroyed after it, while root comes later and goes before it.
  engine::Resources resources{ZORVANE_TEST_ASSETS};
  std::unique_ptr<platform::SettingsStore> store = platform::MakeMemoryStore();
  engine::Engine engine{resources, [this] {
                          engine::Services s;
                          s.store = store.get();
                          return s;
                        }()};
  std::unique_ptr<engine::Node> root = std::make_unique<engine::Node>("board");
  ParticlesControl* control = nullptr;
  std::vector<engine::Node*> blocks;
};

TEST_F(ParticlesControlTest, BurstsPlayLastToFirstWhereAskedAndGoAfterTwoSeconds) {
  EXPECT_EQ(ParticlesControl::psControl, control);
  control->PlayExplodeEffic(std::vector<engine::Vec2>{}, {});
  EXPECT_TRUE(Effects().empty());

  const std::vector<engine::Vec2> poses = {{0, 0}, {100, 50}, {-30, 200}};
  // Three positions with two colours check that the shorter list is not read past its end and that
  // the third burst still appears.
  control->PlayExplodeEffic(poses, {engine::Color::White(), engine::Color::Black()});  // the third has no colour
  auto effects = Effects();
  ASSERT_EQ(effects.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Creation runs from last to first, so effects[0] sits at poses[2], {-30, 200}.
    EXPECT_EQ(effects[i]->WorldPosition(), poses[2 - i]);
    auto* burst = effects[i]->Find("child")->GetComponent<engine::ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->Playing());
  }
  // 1.9 s is 114 frames, still inside the two-second life; the 12 frames after it reach 2.1 s, and
  // the bursts must be gone.
  Step(1.9f);
  EXPECT_EQ(Effects().size(), 3u);
  Step(0.2f);
  EXPECT_TRUE(Effects().empty());
}

TEST_F(ParticlesControlTest, ThePulseTogglesOnEachCallAndOnlyForPropKinds) {
  control->PlayChooseAllEffic(blocks, 0);  // no prop kind: nothing
  EXPECT_FALSE(control->isRunninig);

  control->PlayChooseAllEffic(blocks, 2);
  EXPECT_TRUE(control->isRunninig);
  EXPECT_EQ(control->m_actions.size(), 3u);
  Step(0.5f);
  // Half a second in, the pulse has shrunk the blocks to about 0.95, which proves that the actions
  // really run.
  for (engine::Node* b : blocks) EXPECT_NEAR(b->Scale().x, 0.95f, 0.005f);
  Step(0.25f);

  control->PlayChooseAllEffic(blocks, 2);  // a second call without a stop stops it
  EXPECT_FALSE(control->isRunninig);
  EXPECT_TRUE(control->m_actions.empty());
  // Time goes on after the stop, so an action left running would move the scale away from 1 and be
  // caught.
  Step(0.3f);
  for (engine::Node* b : blocks) EXPECT_FLOAT_EQ(b->Scale().x, 1.0f);

  control->PlayChooseAllEffic(blocks, 3);
  control->StopChooseAllEffic();
  EXPECT_FALSE(control->isRunninig);
}

TEST_F(ParticlesControlTest, StoppingSkipsABlockDestroyedWhilePulsing) {
  control->PlayChooseAllEffic(blocks, 1);
  Step(0.2f);
  // Destroy marks the block, and the next step frees it while the pulse is still on. The stop must
  // then skip it, and the test itself no longer touches blocks[1], whose pointer dangles.
  blocks[1]->Destroy();
  Step(0.1f);  // freed at the end of the frame
  control->StopChooseAllEffic();
  EXPECT_FALSE(control->isRunninig);
  EXPECT_FLOAT_EQ(blocks[0]->Scale().x, 1.0f);
  EXPECT_FLOAT_EQ(blocks[2]->Scale().x, 1.0f);
}

}  // namespace
