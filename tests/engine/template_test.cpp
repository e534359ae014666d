// Templates: nested instantiation with overrides, component properties, awake order, handler bindings and errors.
#include "engine/templates.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/button.h"
#include "engine/errors.h"
#include "engine/image.h"
#include "engine/scene_fixture.h"
#include "engine/toggle.h"

namespace engine {
namespace {

using test::Count;
using test::Log;
using test::Probe;

// Builds node trees from template files and from JSON parsed in memory, then judges them by the
// properties of their nodes and by the log that Probe components write. The fixture empties the
// log before a test starts, but building a tree already fills it, so tests about later events
// clear it again first. Where the moment of awaking matters, a test sets Probe::onAnyAwake before
// it builds and acts or checks from inside that hook. Failures are expected as AssetError, with
// text that leads to the file and node at fault.
class TemplateTest : public test::SceneTest {
 protected:
  // Gives the first occurrence, or -1 when the entry is missing. A missing entry thus sorts before
  // a present one, so an order check needs a count check beside it.
  int IndexOf(const std::string& entry) const {
    auto it = std::find(Log().begin(), Log().end(), entry);
    return it == Log().end() ? -1 : static_cast<int>(it - Log().begin());
  }
};

TEST_F(TemplateTest, NestedTemplatesTakeTheOverridesOfTheNodeThatNamesThem) {
  // Without a parent the new tree comes back as a unique_ptr and belongs to the caller; with a
  // parent, as in later tests, the result is a plain pointer into the parent's tree.
  std::unique_ptr<Node> board = Instantiate(resources, "Prefabs/board");
  ASSERT_EQ(board->ChildCount(), 2u);
  Node* left = board->Find("left");
  Node* right = board->Find("right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->Position(), Vec2(-100, 0));
  EXPECT_EQ(left->Size(), Vec2(80, 120));  // from the card itself
  EXPECT_TRUE(left->ActiveSelf());
  EXPECT_FALSE(right->ActiveSelf());
  // The card's own children come first, then those the referencing node adds.
  ASSERT_EQ(right->ChildCount(), 3u);
  EXPECT_EQ(right->Child(0)->Name(), "face");
  EXPECT_EQ(right->Child(2)->Name(), "badge");

  auto* probe = left->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->tag, "card");
  EXPECT_EQ(probe->count, 3);
  Node* face = board->Find("left/face");
  EXPECT_FALSE(face->ActiveSelf());
  // The expected alpha is a byte, 128 of 255, so it is a little over one half.
  EXPECT_NEAR(face->GetColor().a, 128 / 255.0f, 1e-6);
  ASSERT_NE(face->GetComponent<Image>(), nullptr);
  EXPECT_TRUE(face->GetComponent<Image>()->RaycastTarget());
  ASSERT_NE(board->Find("right/button")->GetComponent<Button>(), nullptr);
  EXPECT_FALSE(board->Find("right/button")->GetComponent<Button>()->IsInteractable());

  // Every component awakes; only the effectively active ones are enabled, after all awakes.
  EXPECT_EQ(Count("board:Awake"), 1);
  // Both cards awake although "right" is inactive. Of the two, just the one under "left" is
  // enabled, which gives the single OnEnable below.
  EXPECT_EQ(Count("card:Awake"), 2);
  EXPECT_EQ(Count("badge:Awake"), 1);
  EXPECT_EQ(Count("card:OnEnable"), 1);
  EXPECT_EQ(Count("badge:OnEnable"), 0);
  EXPECT_LT(IndexOf("badge:Awake"), IndexOf("board:OnEnable"));
}

TEST_F(TemplateTest, BuildReadsNodeAndComponentPropertiesFromMemory) {
  const auto doc = nlohmann::json::parse(R"({
    "name": "panel", "pos": [3, 4], "scale": 2, "rot": 45, "pivot": [0, 1], "opacity": 0.5,
    "components": [{"type": "Probe", "tag": "quiet", "enabled": false}, {"type": "Probe", "tag": "loud"}]
  })");
  std::unique_ptr<Node> panel = Build(resources, doc, "inline");
  EXPECT_EQ(panel->Name(), "panel");
  EXPECT_EQ(panel->Position(), Vec2(3, 4));
  // A single number for "scale" sets both axes.
  EXPECT_EQ(panel->Scale(), Vec2(2, 2));
  EXPECT_EQ(panel->Rotation(), 45);
  EXPECT_EQ(panel->Pivot(), Vec2(0, 1));
  EXPECT_EQ(panel->Opacity(), 0.5f);
  ASSERT_EQ(panel->Components().size(), 2u);
  EXPECT_FALSE(panel->Components()[0]->Enabled());
  // Comparing the whole log also proves that "quiet" got no OnEnable and that both awakes came
  // before the first enabling.
  EXPECT_EQ(Log(), (std::vector<std::string>{"quiet:Awake", "loud:Awake", "loud:OnEnable"}));
}

TEST_F(TemplateTest, AwakeUnderAParentSeesTheWholeTreeAndItsPlace) {
  int checked = 0;
  // The hook is static and captures locals of this test; the fixture's destructor resets it so
  // that it can't run in a later one.
  Probe::onAnyAwake = [&](Probe& p) {
    ++checked;
    EXPECT_EQ(p.GetNode()->Root(), scene) << p.tag;
    EXPECT_NE(scene->Find("board/right/badge"), nullptr) << p.tag;
    EXPECT_NE(scene->Find("board/left/button")->GetComponent<Button>(), nullptr) << p.tag;
  };
  Node* board = Instantiate(resources, "Prefabs/board", scene);
  EXPECT_EQ(board->Parent(), scene);
  // One board, two cards and one badge. Without this count, a hook that was not called would let
  // the checks inside it pass unseen.
  EXPECT_EQ(checked, 4);

  // Under an inactive parent: awake now, enabled once shown.
  Node* shelf = Child(scene, "shelf");
  shelf->SetActive(false);
  Log().clear();
  // The hook is still set and checks this card too. It passes because the board is still in the
  // scene and the shelf has the same root.
  Instantiate(resources, "Prefabs/card", shelf);
  EXPECT_EQ(Log(), (std::vector<std::string>{"card:Awake"}));
  shelf->SetActive(true);
  // The log was not cleared in between, so this also shows that showing the shelf does not awake
  // the card a second time.
  EXPECT_EQ(Log(), (std::vector<std::string>{"card:Awake", "card:OnEnable"}));
}

TEST_F(TemplateTest, AwakeThatAddsComponentsAndNodesEnablesEachOnce) {
  Probe::onAnyAwake = [](Probe& p) {
    // Without this guard the awakes of "extra" and "made" would add more probes, whose awakes
    // would add more again, without end.
    if (p.tag != "maker") return;
    p.GetNode()->AddComponent<Probe>("extra");
    p.GetNode()->CreateChild("made")->AddComponent<Probe>("made");
  };
  const auto doc = nlohmann::json::parse(R"({
    "name": "root", "components": [{"type": "Probe", "tag": "maker"}],
    "children": [{"name": "later", "components": [{"type": "Probe", "tag": "later"}]}]
  })");
  std::unique_ptr<Node> root = Build(resources, doc, "inline");
  for (const char* t : {"maker", "extra", "made", "later"}) {
    EXPECT_EQ(Count(std::string(t) + ":Awake"), 1) << t;
    // "extra" and "made" appear while the tree is being built, so they could be enabled once on
    // being added and again with the rest of the tree.
    EXPECT_EQ(Count(std::string(t) + ":OnEnable"), 1) << t;
  }
}

TEST_F(TemplateTest, AwakeThatHidesAnEarlierSiblingNeverDisablesWhatWasNotEnabled) {
  Probe::onAnyAwake = [](Probe& p) {
    // At this moment "first" has awoken but is not yet enabled, so hiding it must neither send
    // OnDisable nor leave it in line for OnEnable.
    if (p.tag == "second") p.GetNode()->Parent()->Find("first")->SetActive(false);
  };
  const auto doc = nlohmann::json::parse(R"({
    "name": "root", "children": [
      {"name": "first", "components": [{"type": "Probe", "tag": "first"}]},
      {"name": "second", "components": [{"type": "Probe", "tag": "second"}]}]
  })");
  std::unique_ptr<Node> root = Build(resources, doc, "inline");
  EXPECT_EQ(Count("first:OnDisable"), 0);
  EXPECT_EQ(Count("first:OnEnable"), 0);
  // Hiding it during the build must not lose the later event: it is enabled when first shown.
  root->Find("first")->SetActive(true);
  EXPECT_EQ(Count("first:OnEnable"), 1);
}

TEST_F(TemplateTest, ErrorsNameTheFileAndTheNode) {
  struct Case {
    const char* path;
    // Fragments looked for anywhere in the message, so its wording may change as long as it still
    // names these. For a nested template they include both the outer and the inner file.
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"Prefabs/bad_component", {"bad_component.json", "root/kid", "NoSuchThing"}},
      {"Prefabs/bad_property", {"bad_property.json", "root/kid", "Probe", "\"count\""}},
      {"Prefabs/bad_node_property", {"bad_node_property.json", "root/kid", "\"pos\""}},
      {"Prefabs/broken", {"broken.json", "malformed"}},
      {"Prefabs/uses_broken", {"uses_broken.json", "holder/slot", "broken.json", "malformed"}},
      {"Prefabs/uses_missing", {"uses_missing.json", "holder/slot", "Prefabs/nowhere"}},
      {"Prefabs/self_loop", {"self_loop.json", "loop/again", "includes itself"}},
      {"Prefabs/nowhere", {"Prefabs/nowhere", "missing"}},
      // A binding must name a handler that its type declares.
      {"Prefabs/bad_binding_type", {"bad_binding_type.json", "root/kid (Button)", "\"Nobody.Ping\"", "no component type Nobody"}},
      {"Prefabs/bad_binding_method", {"bad_binding_method.json", "root/kid (Button)", "Probe has no handler Pong"}},
      {"Prefabs/bad_binding_form", {"bad_binding_form.json", "root/kid (Toggle)", "\"Ping\"", "\"Type.Method\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      // Built under the scene, so that the child count after the loop can show that a failed build
      // attached nothing.
      Instantiate(resources, c.path, scene);
      ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
      const std::string what = e.what();
      for (const std::string& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what << "\nlacks " << m;
    }
  }
  EXPECT_EQ(scene->ChildCount(), 0u);

  try {
    // A document from memory has no path, so the name passed to Build takes its place in the
    // message.
    Build(resources, nlohmann::json::parse(R"({"name": "mem", "components": [{"type": "Nope"}]})"), "inline-doc");
    ADD_FAILURE() << "no error";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("inline-doc"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("mem"), std::string::npos) << e.what();
  }

  // A failed build leaves nothing half-built behind: the next one awakes as usual.
  Log().clear();
  Instantiate(resources, "Prefabs/card", scene);
  EXPECT_EQ(Log(), (std::vector<std::string>{"card:Awake", "card:OnEnable"}));
}

TEST_F(TemplateTest, BindingsCallTheNearestComponentOfTheirTypeWithTheirArgument) {
  const auto doc = nlohmann::json::parse(R"({
    "name": "outer", "components": [{"type": "Probe", "tag": "outer"}],
    "children": [{"name": "inner", "components": [{"type": "Probe", "tag": "inner"}, {"type": "Image"}],
      "children": [
        {"name": "ping", "components": [{"type": "Button", "onClick": "Probe.Ping", "arg": "7"}]},
        {"name": "count", "components": [{"type": "Toggle", "onValueChanged": "Probe.Count", "arg": "12"}]}]}]
  })");
  std::unique_ptr<Node> outer = Build(resources, doc, "inline");
  // Drops the awake and enable entries of the build, leaving just what the click writes.
  Log().clear();
  outer->Find("inner/ping")->GetComponent<Button>()->Click();
  // Both probes could take the call. The one closer to the button wins, and the outer one is not
  // called as well.
  EXPECT_EQ(Log(), (std::vector<std::string>{"inner:Ping 7"}));
  outer->Find("inner/count")->GetComponent<Toggle>()->SetIsOn(true);
  EXPECT_EQ(outer->Find("inner")->GetComponent<Probe>()->count, 12);
  EXPECT_EQ(outer->GetComponent<Probe>()->count, 0);

  // The same handlers by name, as native messages arrive; an argument that is no number is 0.
  Probe* probe = outer->GetComponent<Probe>();
  // The result tells whether the handler exists, not whether its argument made sense: "x" still
  // gives true, while the unknown name below gives false.
  EXPECT_TRUE(probe->Call("Count", "x"));
  EXPECT_EQ(probe->count, 0);
  EXPECT_FALSE(probe->Call("Pong", ""));
}

TEST_F(TemplateTest, APlacedTemplateFindsItsHandlerAboveWhereItIsPlacedButASceneMustHoldItsOwn) {
  Node* host = Child(scene, "host");
  host->AddComponent<Probe>("host");
  // The template is bound to Probe.Ping but holds no Probe itself, so the search climbs out of it
  // to "host".
  Instantiate(resources, "Prefabs/ping_button", host)->GetComponent<Button>()->Click();
  EXPECT_EQ(Count("host:Ping up"), 1);

  try {
    engine.LoadScene("unreached");
    ADD_FAILURE() << "no error";
  } catch (const AssetError& e) {
    const std::string what = e.what();
    for (const char* m : {"ping_button.json", "/ping (Button)", "\"Probe.Ping\"", "no Probe on this node or above it",
                          "Scenes/unreached"})
      EXPECT_NE(what.find(m), std::string::npos) << what << "\nlacks " << m;
  }
  // The failed load leaves the scene loaded by the fixture as the current one.
  EXPECT_EQ(engine.SceneName(), "empty");
}

}  // namespace
}  // namespace engine
