// Scene graph nodes: lookup, reparenting, transforms, activity and deferred destruction.
#include "engine/node.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/node_tweens.h"
#include "engine/scene_fixture.h"
#include "engine/tween.h"

namespace engine {
namespace {

using test::Count;
using test::Log;
using test::Probe;

// The first tests work on bare node trees and check lookup, sibling order and transforms,
// comparing world corners one by one. The scene tests attach Probe components, whose callbacks
// write to a shared log, then step the engine and compare the log with the expected order. Destroy
// marks a node at once, but its OnDestroy and the freeing wait for the end of the step, and many
// of the tests turn on that gap.
std::array<Vec2, 4> WorldCorners(const Node& n) {
  const Vec2 o = n.RectOrigin(), s = n.Size();
  return {n.LocalToWorld(o), n.LocalToWorld({o.x + s.x, o.y}), n.LocalToWorld(o + s), n.LocalToWorld({o.x, o.y + s.y})};
}

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST(NodeTest, FindFollowsPathsAndPathLeavesOutTheRoot) {
  Node root("root");
  Node* a = root.CreateChild("a");
  Node* b = a->CreateChild("b");
  Node* b2 = a->CreateChild("b");  // a later namesake is never found first
  Node* c = b->CreateChild("c");
  b->SetActive(false);

  EXPECT_EQ(root.Find("a/b"), b);
  EXPECT_EQ(root.Find("a/b/c"), c);  // under an inactive node
  EXPECT_EQ(a->Find("b/c"), c);
  // Empty parts of a path are skipped, so doubled and trailing slashes change nothing.
  EXPECT_EQ(root.Find("a//b/"), b);
  // An empty path means the node itself, which matches the root's own empty Path.
  EXPECT_EQ(root.Find(""), &root);
  EXPECT_EQ(root.Find("a/x"), nullptr);
  EXPECT_EQ(root.Find("a/b/c/d"), nullptr);
  EXPECT_EQ(root.Find("b"), nullptr);  // only below, not anywhere

  EXPECT_EQ(root.Path(), "");
  EXPECT_EQ(a->Path(), "a");
  EXPECT_EQ(c->Path(), "a/b/c");
  // The second b is left out because its path is also "a/b", and looking that up gives the first
  // one.
  for (Node* n : {a, b, c}) EXPECT_EQ(root.Find(n->Path()), n) << n->Path();
  EXPECT_EQ(b2->Path(), "a/b");
  EXPECT_EQ(c->Root(), &root);
  EXPECT_TRUE(a->IsAncestorOf(c));
  EXPECT_FALSE(c->IsAncestorOf(a));
  EXPECT_FALSE(a->IsAncestorOf(a));
}

TEST(NodeTest, SetParentKeepsTheWorldRectangleUnderRotatedScaledAndMirroredParents) {
  struct Case {
    const char* name;
    Vec2 parentPos;
    float parentRot;
    Vec2 parentScale;
    float childRot;
    Vec2 childScale;
  };
  // A node stores only position, turn and scale, which cannot express a skew. The unevenly scaled
  // parents therefore have the same turn as the child, and the mirrored one scales both axes by
  // the same amount.
  const Case cases[] = {
      {"rotated and scaled", {40, -30}, 30, {2, 2}, 15, {1, 1}},
      {"uneven scale, same turn", {-10, 5}, 90, {2, 1}, 90, {1.5f, 0.5f}},
      {"mirrored", {0, 20}, 45, {-1, 1}, 10, {1, 1.5f}},
      {"upside down, uneven", {5, 5}, 180, {1, -2}, 180, {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node root("root");
    Node* from = root.CreateChild("from");
    // This parent is only shifted, so the child's world turn and scale equal its local ones before
    // the move.
    from->SetPosition({7, 3});
    Node* to = root.CreateChild("to");
    to->SetPosition(c.parentPos);
    to->SetRotation(c.parentRot);
    to->SetScale(c.parentScale);
    Node* child = from->CreateChild("child");
    child->SetPosition({25, -12});
    child->SetRotation(c.childRot);
    child->SetScale(c.childScale);
    child->SetSize({60, 20});
    // An off-centre pivot makes the corners lie unevenly around the position, so a wrong sign or a
    // swapped axis shows.
    child->SetPivot({0.2f, 0.7f});
    const auto before = WorldCorners(*child);

    child->SetParent(to);
    ASSERT_EQ(child->Parent(), to);
    const auto after = WorldCorners(*child);
    // Corners are compared in the same order, so a rectangle in the right place but mirrored would
    // still fail.
    for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i]);
  }
}

TEST(NodeTest, SetParentWithoutKeepingWorldKeepsTheLocalLayoutAndGoesLast) {
  Node root("root");
  Node* to = root.CreateChild("to");
  to->SetRotation(30);
  to->SetScale(2);
  to->CreateChild("first");
  Node* child = root.CreateChild("child");
  child->SetPosition({5, 6});
  child->SetRotation(12);
  child->SetScale({1, 3});

  // With false the local values stay as they are, so the node jumps in the world to wherever the
  // new parent puts it.
  child->SetParent(to, false);
  EXPECT_EQ(child->Position(), Vec2(5, 6));
  EXPECT_EQ(child->Rotation(), 12);
  EXPECT_EQ(child->Scale(), Vec2(1, 3));
  EXPECT_EQ(child->SiblingIndex(), 1);
  EXPECT_EQ(root.ChildCount(), 1u);

  // Refused: under itself, under its own descendant, under nothing.
  Node* grandchild = child->CreateChild("grandchild");
  // The first two would make a loop in the tree and the third would leave the node without an
  // owner. Each call must leave the tree untouched.
  child->SetParent(grandchild);
  child->SetParent(child);
  child->SetParent(nullptr);
  EXPECT_EQ(child->Parent(), to);
  EXPECT_EQ(grandchild->Parent(), child);
}

TEST(NodeTest, SiblingOrderMovesAndClamps) {
  Node root("root");
  for (const char* n : {"a", "b", "c", "d"}) root.CreateChild(n);
  auto order = [&] {
    std::string s;
    for (size_t i = 0; i < root.ChildCount(); ++i) s += root.Child(i)->Name();
    return s;
  };
  // The index counts after the node is taken out: "abcd" becomes "bcd", and inserting at 2 gives
  // "bcad".
  root.Find("a")->SetSiblingIndex(2);
  EXPECT_EQ(order(), "bcad");
  // A negative index means the front, and one past the end means the back.
  root.Find("d")->SetSiblingIndex(-5);
  EXPECT_EQ(order(), "dbca");
  root.Find("b")->SetSiblingIndex(99);
  EXPECT_EQ(order(), "dcab");
  root.Find("d")->SetAsLastSibling();
  EXPECT_EQ(order(), "cabd");
  root.AddChild(std::make_unique<Node>("e"), 1);
  EXPECT_EQ(order(), "ceabd");
  for (size_t i = 0; i < root.ChildCount(); ++i) EXPECT_EQ(root.Child(i)->SiblingIndex(), static_cast<int>(i));
}

TEST(NodeTest, WorldAndLocalPointsRoundTripThroughAChain) {
  Node root("root");
  Node* a = root.CreateChild("a");
  a->SetPosition({100, -50});
  a->SetRotation(33);
  a->SetScale({2, -1.5f});
  Node* b = a->CreateChild("b");
  b->SetPosition({-8, 20});
  b->SetRotation(-71);
  b->SetScale(0.25f);

  for (Vec2 p : {Vec2{0, 0}, Vec2{13, -7}, Vec2{-300, 250}}) {
    ExpectNear(b->WorldToLocal(b->LocalToWorld(p)), p);
    ExpectNear(b->LocalToWorld(b->WorldToLocal(p)), p);
  }
  // A position is stored in the parent's local units, so the parent's transform alone must give
  // the same world point.
  ExpectNear(b->WorldPosition(), a->LocalToWorld(b->Position()));
  b->SetWorldPosition({42, 17});
  ExpectNear(b->WorldPosition(), {42, 17});
  // The node keeps its default size of 100 with the pivot in the middle, so 49 is inside and 51 is
  // outside.
  EXPECT_TRUE(b->ContainsWorldPoint(b->LocalToWorld({49, 49})));
  EXPECT_FALSE(b->ContainsWorldPoint(b->LocalToWorld({51, 0})));

  b->SetScale(0);  // a collapsed node maps nothing back and contains nothing
  EXPECT_EQ(b->WorldToLocal({1, 1}), Vec2(0, 0));
  EXPECT_FALSE(b->ContainsWorldPoint(b->WorldPosition()));
}

class NodeSceneTest : public test::SceneTest {};

TEST_F(NodeSceneTest, ActivityReachesOnlyEffectivelyActiveComponents) {
  Node* a = Child(scene, "a");
  Node* b = Child(a, "b");
  Node* c = Child(b, "c");
  Node* d = Child(c, "d");
  a->AddComponent<Probe>("a");
  b->AddComponent<Probe>("b");
  // A component switched off by itself stays silent through all the node changes below, and its
  // label is missing from those logs.
  b->AddComponent<Probe>("off")->SetEnabled(false);
  c->AddComponent<Probe>("c");
  d->AddComponent<Probe>("d");
  c->SetActive(false);
  EXPECT_EQ(Count("c:OnDisable"), 1);
  EXPECT_EQ(Count("d:OnDisable"), 1);
  Log().clear();

  a->SetActive(false);
  // Setting the same state again must not send the callbacks twice.
  a->SetActive(false);
  // c and d are absent because they were already inactive and had their OnDisable before.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a:OnDisable", "b:OnDisable"}));
  Log().clear();
  // Only the node's own flag changes here. It takes effect when the ancestor returns, which is why
  // c and d appear in the next log.
  c->SetActive(true);  // still under an inactive ancestor
  EXPECT_TRUE(Log().empty());
  a->SetActive(true);
  // Enabling runs from parent to child.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a:OnEnable", "b:OnEnable", "c:OnEnable", "d:OnEnable"}));
  Log().clear();

  // Moving under an inactive parent is the same as the parent going inactive.
  Node* shelf = Child(scene, "shelf");
  shelf->SetActive(false);
  c->SetParent(shelf);
  EXPECT_EQ(Log(), (std::vector<std::string>{"c:OnDisable", "d:OnDisable"}));
  Log().clear();
  b->GetComponent<Probe>()->SetEnabled(false);
  // Index 1 is the component that was added switched off, while GetComponent above returns the
  // first of its type.
  b->Components()[1]->SetEnabled(true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"b:OnDisable", "off:OnEnable"}));
}

TEST_F(NodeSceneTest, DestroyInsideItsOwnUpdateStopsTheNodeAndFreesItAtTheEndOfTheFrame) {
  Node* x = Child(scene, "x");
  auto* self = x->AddComponent<Probe>("self");
  // The node destroys itself while its component is still running, so the memory must stay valid
  // until the callback has returned.
  self->onUpdate = [](Probe& p) { p.GetNode()->Destroy(); };
  x->AddComponent<Probe>("sibling");
  Child(x, "kid")->AddComponent<Probe>("kid");
  Child(scene, "after")->AddComponent<Probe>("after");

  engine.Step(0.016f);
  EXPECT_EQ(scene->Find("x"), nullptr);
  EXPECT_EQ(scene->ChildCount(), 1u);
  EXPECT_EQ(Count("self:Update"), 1);
  // The rest of the node and its children are skipped in the same frame, while the later sibling
  // in the scene still updates.
  EXPECT_EQ(Count("sibling:Update"), 0);
  EXPECT_EQ(Count("kid:Update"), 0);
  EXPECT_EQ(Count("after:Update"), 1);
  for (const char* t : {"self", "sibling", "kid"}) {
    EXPECT_EQ(Count(std::string(t) + ":OnDisable"), 1) << t;
    EXPECT_EQ(Count(std::string(t) + ":OnDestroy"), 1) << t;
  }
  // A second frame shows that the node did not stay in the list of pending ones.
  engine.Step(0.016f);
  EXPECT_EQ(Count("self:OnDestroy"), 1);
}

TEST_F(NodeSceneTest, DestroyFromATweenCallbackTargetingTheNodeKillsItsOtherTweens) {
  Node* x = Child(scene, "x");
  x->AddComponent<Probe>("x");
  Sequence::Create(x)
      ->Append(Move(x, {50, 0}, 0.1f))
      ->AppendCallback([x] { x->Destroy(); })
      ->Append(Scale(x, 3, 0.1f));
  // This tween and the delayed one outlast the sequence, which destroys x after 0.1 seconds. If
  // either survived, it would work on a freed node.
  Rotate(x, 90, 1)->OnComplete([x] { x->Destroy(); });
  Move(x, {0, 0}, 0.05f)->SetDelay(0.2f);

  // Twenty steps of 0.05 make one second, long enough for the delayed move to start and finish.
  for (int i = 0; i < 20; ++i) engine.Step(0.05f);
  EXPECT_EQ(scene->ChildCount(), 0u);
  EXPECT_EQ(Count("x:OnDestroy"), 1);
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

TEST_F(NodeSceneTest, ParentAndChildDestroyedInOneFrameGoOnceChildFirst) {
  for (bool childFirst : {true, false}) {
    SCOPED_TRACE(childFirst ? "child first" : "parent first");
    Log().clear();
    Node* parent = Child(scene, "parent");
    Node* child = Child(parent, "child");
    parent->AddComponent<Probe>("parent");
    auto* probe = child->AddComponent<Probe>("child");
    bool sawParent = false;
    // The child's OnDestroy must still see its parent, so the parent may be freed only afterwards.
    probe->onDestroy = [&](Probe& p) { sawParent = p.GetNode()->Parent() == parent; };
    // Drops the entries logged while the components were added, leaving only those of the
    // destruction.
    Log().clear();
    if (childFirst) child->Destroy();
    parent->Destroy();
    if (!childFirst) child->Destroy();
    // True in both rounds before any frame has run, as Destroy marks the node at once.
    EXPECT_TRUE(child->IsDestroyed());
    engine.Step(0.016f);
    // The order of the Destroy calls makes no difference: the child finishes first and each
    // callback runs once.
    EXPECT_EQ(Log(), (std::vector<std::string>{"child:OnDisable", "child:OnDestroy", "parent:OnDisable",
                                               "parent:OnDestroy"}));
    EXPECT_TRUE(sawParent);
    EXPECT_EQ(scene->ChildCount(), 0u);
  }
}

TEST_F(NodeSceneTest, DestroyFromAnotherOnDestroyIsCollectedInTheSameFrame) {
  Node* x = Child(scene, "x");
  Node* y = Child(scene, "y");
  Node* holder = Child(scene, "holder");
  Node* z = Child(holder, "z");
  y->AddComponent<Probe>("y");
  z->AddComponent<Probe>("z");
  holder->AddComponent<Probe>("holder");
  // This runs while the engine is already freeing nodes, so the list of pending ones grows during
  // the walk over it.
  x->AddComponent<Probe>("x")->onDestroy = [y, z](Probe&) {
    y->Destroy();
    z->Destroy();
    z->Parent()->Destroy();  // a child and its parent, asked from inside the collection
  };
  x->Destroy();
  engine.Step(0.016f);
  EXPECT_EQ(scene->ChildCount(), 0u);
  // z is asked for directly and again through its parent, yet must go only once.
  for (const char* t : {"x", "y", "z", "holder"}) EXPECT_EQ(Count(std::string(t) + ":OnDestroy"), 1) << t;
}

TEST_F(NodeSceneTest, DestroyingAnInactiveSubtreeRunsOnlyOnDestroy) {
  Node* shelf = Child(scene, "shelf");
  Node* item = Child(shelf, "item");
  item->AddComponent<Probe>("item");
  Child(item, "part")->AddComponent<Probe>("part");
  shelf->SetActive(false);
  // The OnDisable calls came when the shelf went inactive. Clearing them shows that destruction
  // does not repeat them.
  Log().clear();

  item->Destroy();
  engine.Step(0.016f);
  EXPECT_EQ(Log(), (std::vector<std::string>{"part:OnDestroy", "item:OnDestroy"}));
}

TEST_F(NodeSceneTest, ComponentsAddedDuringUpdateStartNextFrame) {
  Node* x = Child(scene, "x");
  x->AddComponent<Probe>("x")->onUpdate = [](Probe& p) {
    // The check for children lets only one late node be made, although this runs in every frame.
    if (p.GetNode()->ChildCount() == 0) p.GetNode()->CreateChild("late")->AddComponent<Probe>("late");
  };
  engine.Step(0.016f);
  // Awake and OnEnable run inside AddComponent, in the middle of the frame, but Start and Update
  // wait for the next one.
  EXPECT_EQ(Log(), (std::vector<std::string>{"x:Awake", "x:OnEnable", "x:Start", "x:Update", "late:Awake",
                                             "late:OnEnable"}));
  engine.Step(0.016f);
  EXPECT_EQ(Count("late:Start"), 1);
  EXPECT_EQ(Count("late:Update"), 1);
}

TEST_F(NodeSceneTest, LoadingASceneFromAnUpdateEndsTheOldScenesFrame) {
  Node* a = Child(scene, "a");
  // Loading replaces the scene whose update is running, so the walk over the old nodes must stop
  // as soon as this callback returns.
  a->AddComponent<Probe>("switch")->onUpdate = [this](Probe&) { engine.LoadScene("other"); };
  Child(scene, "b")->AddComponent<Probe>("b");
  // A running tween on an old node, there to show that leaving the scene ends it too.
  Move(a, {10, 10}, 1);

  engine.Step(0.016f);
  EXPECT_EQ(engine.SceneName(), "other");
  EXPECT_EQ(Count("switch:OnDestroy"), 1);
  EXPECT_EQ(Count("b:OnDestroy"), 1);
  EXPECT_EQ(Count("b:Update"), 0);
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
  engine.Step(0.016f);
  EXPECT_EQ(Count("other:Update"), 1);
}

TEST_F(NodeSceneTest, ATreeFreedByItsOwnerBeforeTheFrameEndsLeavesNothingPending) {
  auto tree = std::make_unique<Node>("tree");
  Node* leaf = tree->CreateChild("branch")->CreateChild("leaf");
  leaf->AddComponent<Probe>("leaf");
  // The leaf is now pending in the engine, though its tree was never part of the scene and belongs
  // to the test.
  leaf->Destroy();
  // Frees the leaf before the engine gets to it. The step after this must not touch it or run its
  // OnDestroy again.
  tree.reset();
  engine.Step(0.016f);
  EXPECT_EQ(Count("leaf:OnDestroy"), 1);
}

TEST(NodeEngineTest, NodesStillPendingWhenTheEngineStopsAreFreedOnce) {
  // There is no fixture here to empty the shared log, so entries of earlier tests would spoil the
  // counts.
  test::Log().clear();
  {
    Resources resources(std::string(ZORVANE_TEST_DATA) + "/templates");
    Engine engine(resources, {});
    Node* scene = engine.LoadScene("empty");
    Node* z = scene->CreateChild("z");  // freed after x, which asks for it from its OnDestroy
    Node* x = scene->CreateChild("x");
    Node* y = x->CreateChild("y");
    // z is asked for while the engine is shutting down, when no later frame could collect it.
    x->AddComponent<Probe>("x")->onDestroy = [z](Probe&) { z->Destroy(); };
    y->AddComponent<Probe>("y");
    z->AddComponent<Probe>("z");
    // No step follows, so y is still pending when the closing brace destroys the engine.
    y->Destroy();
  }
  for (const char* t : {"x", "y", "z"}) EXPECT_EQ(test::Count(std::string(t) + ":OnDestroy"), 1) << t;
  EXPECT_FALSE(Engine::HasCurrent());
}

}  // namespace
}  // namespace engine
