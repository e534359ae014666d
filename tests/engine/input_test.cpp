// Pointer and back-key input: hit order, click and drag rules, blocking and destruction safety.
#include "engine/input.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/scene_fixture.h"
#include "engine/scroll_view.h"

namespace engine {
namespace {

// These tests build small scenes of overlapping nodes, call the pointer, wheel and back-key
// methods of Input in canvas units, and check which handler reacted. Buttons made by the fixture
// count their clicks by name, while Tap and Drag send a press, its moves and the release in the
// order Input expects. Later siblings lie on top of earlier ones, which decides who is hit.
class InputTest : public test::SceneTest {
 protected:
  Input& input = engine.GetInput();
  // Comparing the entire map also proves that no other button was clicked. Reading with [] adds a
  // zero entry, so do that after such a comparison or clear the map first.
  std::map<std::string, int> clicks;

  Button* MakeButton(Node* parent, const std::string& name, Vec2 pos, Vec2 size = {100, 100}) {
    Node* n = Child(parent, name, pos, size);
    auto* b = n->AddComponent<Button>();
    // The name is captured by value because the parameter is gone by the time a click arrives.
    b->AddListener([this, name] { ++clicks[name]; });
    return b;
  }
  void Tap(Vec2 p) {
    input.PointerDown(p);
    input.PointerUp(p);
  }
  // The moves are evenly spaced and the last one lands on the release point: from 0 to 100 in four
  // steps gives 25, 50, 75 and 100.
  void Drag(Vec2 from, Vec2 to, int steps = 4) {
    input.PointerDown(from);
    for (int i = 1; i <= steps; ++i) input.PointerMove(Lerp(from, to, static_cast<float>(i) / steps));
    input.PointerUp(to);
  }
};

TEST_F(InputTest, TheTopmostNodeTakesThePointer) {
  MakeButton(scene, "back", {0, 0});
  Button* front = MakeButton(scene, "front", {20, 0});
  // Its position is relative to front, so it sits at 20 + 30 = 50 in the scene and covers x 40 to
  // 60.
  Button* inner = MakeButton(front->GetNode(), "inner", {30, 0}, {20, 20});

  EXPECT_EQ(input.HitTest({10, 0}), front->GetNode());
  EXPECT_EQ(input.HitTest({50, 0}), inner->GetNode());  // the child over its parent
  EXPECT_EQ(input.HitTest({-40, 0}), scene->Find("back"));
  EXPECT_EQ(input.HitTest({400, 0}), nullptr);
  Tap({10, 0});
  Tap({50, 0});
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"front", 1}, {"inner", 1}}));

  // Index 0 puts front behind back, and the hit order must follow the sibling order at once.
  front->GetNode()->SetSiblingIndex(0);
  Tap({10, 0});
  EXPECT_EQ(clicks["back"], 1);
}

TEST_F(InputTest, InactiveDisabledFadedAndDestroyedNodesAreSkipped) {
  MakeButton(scene, "under", {0, 0});
  struct Case {
    const char* name;
    void (*hide)(Button*);
  };
  const Case cases[] = {
      {"inactive", [](Button* b) { b->GetNode()->SetActive(false); }},
      {"inactive parent", [](Button* b) { b->GetNode()->Parent()->SetActive(false); }},
      {"disabled", [](Button* b) { b->SetEnabled(false); }},
      {"transparent", [](Button* b) { b->GetNode()->Parent()->SetOpacity(0); }},
      {"destroyed", [](Button* b) { b->GetNode()->Destroy(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    Node* holder = Child(scene, "holder");
    c.hide(MakeButton(holder, "over", {0, 0}));
    // No frame has run since the button was hidden, so the destroyed one is still waiting to be
    // freed and must be skipped all the same.
    Tap({0, 0});
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"under", 1}}));
    holder->Destroy();
    // Frees the holder, so the next case starts with only the lower button.
    engine.Step(0.016f);
  }
}

TEST_F(InputTest, MovementBelowTheDragThresholdIsStillAClick) {
  MakeButton(scene, "b", {0, 0}, {200, 200});
  const float t = Input::kDragThreshold;
  struct Case {
    Vec2 release;
    int clicks;
  };
  // The distance is measured in a straight line and reaching the threshold already counts as a
  // drag. In the last case each axis stays at 0.8 t, but the length is about 1.13 t.
  const Case cases[] = {{{t - 0.5f, 0}, 1}, {{0, -(t - 0.5f)}, 1}, {{t, 0}, 0}, {{t * 0.8f, t * 0.8f}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.release.x << "," << c.release.y);
    clicks.clear();
    Drag({0, 0}, c.release);
    EXPECT_EQ(clicks["b"], c.clicks);
  }
  // Going past the threshold and coming back is still a drag.
  clicks.clear();
  input.PointerDown({0, 0});
  input.PointerMove({t + 5, 0});
  input.PointerMove({0, 0});
  input.PointerUp({0, 0});
  EXPECT_EQ(clicks["b"], 0);
}

TEST_F(InputTest, AClickNeedsTheReleaseOverTheHandlerThatTookThePress) {
  // Narrow neighbours, so moving between them stays under the drag threshold.
  MakeButton(scene, "a", {-5, 0}, {10, 40});
  // a covers x -10 to 0 and b covers 0 to 10, so the move from -3 to 3 changes buttons within 6
  // units.
  MakeButton(scene, "b", {5, 0}, {10, 40});
  Button* c = MakeButton(scene, "c", {100, 0}, {40, 40});
  Node* icon = Child(c->GetNode(), "icon", {0, 0}, {10, 10});
  // As a raycast target the icon is the node that gets hit, but it has no click handler, so the
  // button above it in the tree must be found for press and release alike.
  icon->AddComponent<Image>()->SetRaycastTarget(true);

  Drag({-3, 0}, {3, 0});
  Drag({-3, 15}, {-3, 24});  // off every node, still no drag
  EXPECT_TRUE(clicks.empty());
  Drag({110, 0}, {100, 0});  // from the button onto its own icon: the same handler
  Drag({-3, 0}, {-6, 1});
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"a", 1}, {"c", 1}}));
}

TEST_F(InputTest, DraggingAButtonInsideAScrollViewScrollsInsteadOfClicking) {
  Node* view = Child(scene, "view", {0, 0}, {400, 400});
  auto* scroll = view->AddComponent<ScrollView>();
  Node* content = Child(view, "content", {0, 200}, {400, 1000});
  // With the pivot on its top edge, y 200 lines the content up with the top of the 400-high view.
  // The list can then move up by 1000 - 400 = 600.
  content->SetPivot({0.5f, 1});
  Button* item = MakeButton(content, "item", {0, -100}, {300, 80});
  Node* pressedLook = item->GetNode();

  input.PointerDown({0, 100});
  EXPECT_LT(pressedLook->Scale().x, 1.0f);
  for (float y : {105.0f, 120.0f, 160.0f, 200.0f}) input.PointerMove({0, y});
  EXPECT_TRUE(scroll->Dragging());
  // The pointer moved from y 100 to 200, so the content goes from 200 to 300: the distance before
  // the drag began counts too.
  input.PointerUp({0, 200});
  EXPECT_FALSE(scroll->Dragging());
  EXPECT_EQ(content->Position().y, 300);
  // Once the scroll view takes over, the button must lose its pressed look although it gets no
  // click.
  EXPECT_EQ(pressedLook->Scale(), Vec2(1, 1));
  EXPECT_TRUE(clicks.empty());

  Tap({0, 200});  // where the item is now
  EXPECT_EQ(clicks["item"], 1);
}

TEST_F(InputTest, TheWheelScrollsTheListUnderThePointerWithinItsEnds) {
  Node* view = Child(scene, "view", {0, 0}, {400, 400});
  view->AddComponent<ScrollView>();  // 120 units a notch
  Node* content = Child(view, "content", {0, 200}, {400, 1000});
  content->SetPivot({0.5f, 1});
  MakeButton(content, "item", {0, -100}, {300, 80});

  input.Scroll({0, 100}, {0, -1});  // towards the player: further down the list
  EXPECT_EQ(content->Position().y, 320);
  // Ten notches would lead to 320 + 1200 = 1520, but the end of the list is at 200 + 600 = 800.
  input.Scroll({0, 100}, {0, -10});  // held at the last item, without an elastic overshoot
  EXPECT_EQ(content->Position().y, 800);
  input.Scroll({0, 100}, {0, 2.5f});  // smooth wheels turn in fractions
  EXPECT_EQ(content->Position().y, 500);
  input.Scroll({300, 0}, {0, 1});  // beside the list
  EXPECT_EQ(content->Position().y, 500);

  // While the pointer is held down the wheel is ignored, so the two cannot move the content
  // against each other.
  input.PointerDown({0, 0});  // not in the middle of a drag
  input.Scroll({0, 0}, {0, 1});
  input.PointerUp({0, 0});
  EXPECT_EQ(content->Position().y, 500);

  Node* mask = Child(scene, "mask", {0, 0}, {720, 1280});  // a dialog's dimming mask
  mask->AddComponent<Image>()->SetRaycastTarget(true);
  // The wheel goes to the topmost node hit, so the mask keeps it from the list behind.
  input.Scroll({0, 0}, {0, 1});
  EXPECT_EQ(content->Position().y, 500);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, ARaycastTargetImageBlocksTheButtonBeneath) {
  MakeButton(scene, "b", {0, 0});
  Node* mask = Child(scene, "mask", {0, 0}, {720, 1280});
  auto* image = mask->AddComponent<Image>();
  Tap({0, 0});
  EXPECT_EQ(clicks["b"], 1);  // a plain picture lets the pointer through
  image->SetRaycastTarget(true);
  Tap({0, 0});
  Drag({0, 0}, {0, 100});
  EXPECT_EQ(clicks["b"], 1);
  EXPECT_EQ(input.HitTest({0, 0}), mask);
}

TEST_F(InputTest, BackGoesToTheNewestListenerThatTakesIt) {
  std::string calls;
  input.AddBackListener([&] { calls += "1"; return true; });
  const int second = input.AddBackListener([&] { calls += "2"; return true; });
  input.AddBackListener([&] { calls += "3"; return false; });
  // The third listener is asked first and declines, the second takes the key, and the first is
  // never asked.
  input.Back();
  EXPECT_EQ(calls, "32");
  input.RemoveBackListener(second);
  calls.clear();
  input.Back();
  EXPECT_EQ(calls, "31");
}

TEST_F(InputTest, ANodeDestroyedDuringItsOwnClickLeavesLaterEventsSafe) {
  MakeButton(scene, "under", {0, 0});
  Button* top = MakeButton(scene, "top", {0, 0});
  // Listeners run in the order they were added, so the click is counted before the node is
  // destroyed.
  top->AddListener([top] { top->GetNode()->Destroy(); });
  Tap({0, 0});
  // The top button is destroyed but not yet freed here. After the step below it is gone, and both
  // times the tap must reach the button under it.
  Tap({0, 0});
  engine.Step(0.016f);
  Tap({0, 0});
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"top", 1}, {"under", 2}}));

  // A scroll view freed in the middle of its drag.
  Node* view = Child(scene, "view", {0, 0}, {400, 400});
  view->AddComponent<ScrollView>();
  Child(view, "content", {0, 200}, {400, 1000})->SetPivot({0.5f, 1});
  input.PointerDown({0, 0});
  input.PointerMove({0, 40});
  view->Destroy();
  // The view is freed while the pointer is still down, so the move and release that follow must
  // not reach for the old drag handler.
  engine.Step(0.016f);
  input.PointerMove({0, 80});
  input.PointerUp({0, 80});
  EXPECT_EQ(clicks["under"], 2);
}

}  // namespace
}  // namespace engine
