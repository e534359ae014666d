// Toggle groups and grid layout placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/grid_layout.h"
#include "engine/scene_fixture.h"
#include "engine/templates.h"
#include "engine/toggle.h"

namespace engine {
namespace {

// Checks toggles and grid layouts through their visible results: on/off states, the order of
// change notices, and node positions and sizes. The toggle group tests build three toggles with
// MakeGroup, press them through the engine's input with Tap or set them directly, then compare
// States with the expected digits. Each listener appends to the shared `changes` string, so one
// comparison at the end covers every notice and its order. The grid tests lay out children by a
// direct call or from a JSON template.
class WidgetsTest : public test::SceneTest {
 protected:
  // Three toggles side by side in a group, each logging "<index><on ? + : ->".
  std::vector<Toggle*> MakeGroup(bool allowSwitchOff) {
    Node* group = Child(scene, "group", {0, 0}, {600, 100});
    group->AddComponent<ToggleGroup>()->SetAllowSwitchOff(allowSwitchOff);
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
      // Centres fall at x = -200, 0 and 200, so 100-wide nodes don't overlap and a tap at one
      // centre reaches only that toggle.
      auto* t = Child(group, "t" + std::to_string(i), {-200.0f + 200.0f * i, 0})->AddComponent<Toggle>();
      t->AddListener([this, i](bool on) { changes += std::to_string(i) + (on ? "+" : "-"); });
      toggles.push_back(t);
    }
    return toggles;
  }
  void Tap(const Toggle* t) {
    const Vec2 p = t->GetNode()->WorldPosition();
    engine.GetInput().PointerDown(p);
    engine.GetInput().PointerUp(p);
  }
  static std::string States(const std::vector<Toggle*>& ts) {
    std::string s;
    for (auto* t : ts) s += t->IsOn() ? '1' : '0';
    return s;
  }
  std::string changes;
};

TEST_F(WidgetsTest, AToggleGroupKeepsExactlyOneOn) {
  auto ts = MakeGroup(false);
  Tap(ts[0]);
  EXPECT_EQ(States(ts), "100");
  Tap(ts[2]);
  EXPECT_EQ(States(ts), "001");
  Tap(ts[2]);  // clicking the one that is on keeps it on
  EXPECT_EQ(States(ts), "001");
  ts[1]->SetIsOn(true);
  EXPECT_EQ(States(ts), "010");
  ts[0]->SetIsOn(true, false);  // silently, but the group still follows
  EXPECT_EQ(States(ts), "100");
  // The toggle going off reports before the one coming on, as in "0-2+". The repeated tap adds
  // nothing, and the silent switch to 0 leaves out "0+" while toggle 1 still reports "1-".
  EXPECT_EQ(changes, "0+0-2+2-1+1-");
  EXPECT_EQ(ts[0]->Group(), scene->Find("group")->GetComponent<ToggleGroup>());
}

TEST_F(WidgetsTest, AGroupThatAllowsSwitchingOffLetsTheOnToggleGoOff) {
  auto ts = MakeGroup(true);
  Tap(ts[1]);
  Tap(ts[1]);
  EXPECT_EQ(States(ts), "000");
  EXPECT_EQ(changes, "1+1-");
}

TEST_F(WidgetsTest, AToggleShowsItsGraphicOnlyWhileOn) {
  const auto doc = nlohmann::json::parse(R"({"name": "t",
    "components": [{"type": "Toggle", "isOn": true, "graphic": "check"}],
    "children": [{"name": "check", "active": false}]})");
  Node* t = scene->AddChild(Build(resources, doc, "inline"));
  // The template has the check inactive, so it can only be active here because the toggle applied
  // its isOn value.
  EXPECT_TRUE(t->Find("check")->ActiveSelf());
  t->GetComponent<Toggle>()->SetIsOn(false);
  EXPECT_FALSE(t->Find("check")->ActiveSelf());
}

TEST_F(WidgetsTest, GridLayoutFillsRowsTopLeftFirstAndCentresThem) {
  Node* grid = Child(scene, "grid", {0, 0}, {400, 300});
  for (int i = 0; i < 6; ++i) Child(grid, "c" + std::to_string(i));
  grid->Find("c2")->SetActive(false);  // skipped, left where it was
  // With this pivot the position is the cell's bottom-left corner: centre (0, 125) less half of
  // 100x50 gives (-50, 100).
  grid->Find("c1")->SetPivot({0, 0});
  auto* layout = grid->AddComponent<GridLayout>();
  layout->SetColumns(3);
  layout->SetCellSize({100, 50});
  layout->SetSpacing({10, 20});
  layout->Layout();  // also done on awake

  // Rows of 3 cells are 320 wide, centred in 400; the first row hangs from the top edge at 150.
  const std::pair<const char*, Vec2> expected[] = {
      {"c0", {-110, 125}}, {"c1", {-50, 100}}, {"c3", {110, 125}}, {"c4", {-110, 55}}, {"c5", {0, 55}}};
  // Column centres are 110 apart and rows 70 apart. The inactive c2 uses no cell, so c3 takes the
  // third column, and the short second row still starts at the left.
  for (auto& [name, pos] : expected) {
    EXPECT_EQ(grid->Find(name)->Position(), pos) << name;
    EXPECT_EQ(grid->Find(name)->Size(), Vec2(100, 50)) << name;
  }
  EXPECT_EQ(grid->Find("c2")->Position(), Vec2(0, 0));
  EXPECT_EQ(grid->Find("c2")->Size(), Vec2(100, 100));
}

TEST_F(WidgetsTest, GridLayoutCanFitItsHeightToItsRows) {
  const auto doc = nlohmann::json::parse(R"({"name": "list", "size": [300, 999],
    "components": [{"type": "GridLayout", "columns": 2, "cellSize": [100, 40], "spacing": [0, 10],
                    "padding": [0, 5], "fitHeight": true}],
    "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]})");
  Node* list = scene->AddChild(Build(resources, doc, "inline"));
  EXPECT_EQ(list->Size(), Vec2(300, 100));  // 5 + 40 + 10 + 40 + 5
  // The top edge is at 50; less padding 5 and half a cell, 20, that gives 25. The next row is 50
  // lower.
  EXPECT_EQ(list->Find("a")->Position(), Vec2(-50, 25));
  EXPECT_EQ(list->Find("b")->Position(), Vec2(50, 25));
  EXPECT_EQ(list->Find("c")->Position(), Vec2(-50, -25));
}

}  // namespace
}  // namespace engine
