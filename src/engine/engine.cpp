// The frame step, scene switching and the draw traversal.
#include "engine/engine.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "engine/component.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "engine/tween.h"

namespace engine {

namespace {
void DrawNode(Node* n, DrawList& list) {
  if (!n->ActiveSelf() || n->IsDestroyed() || n->Opacity() <= 0.0f) return;
  for (auto& c : n->Components())
    if (c->Enabled()) c->Draw(list);
  for (size_t i = 0; i < n->ChildCount(); ++i) DrawNode(n->Child(i), list);
  for (auto it = n->Components().rbegin(); it != n->Components().rend(); ++it)
    if ((*it)->Enabled()) (*it)->DrawAfterChildren(list);
}

void CollectUpdates(Node* n, std::vector<Component*>& out) {
  if (!n->ActiveSelf() || n->IsDestroyed()) return;
  for (auto& c : n->Components())
    if (c->Enabled()) out.push_back(c.get());
  for (size_t i = 0; i < n->ChildCount(); ++i) CollectUpdates(n->Child(i), out);
}
}  // namespace

Engine::Engine(Resources& resources, Services services)
    : resources_(resources), services_(std::move(services)), tweens_(std::make_unique<TweenManager>()) {
  if (current_) throw std::logic_error("only one engine may run at a time");
  current_ = this;
  TweenManager::SetCurrent(tweens_.get());
  Node::pendingDestroy = &pendingDestroy_;
  Node::onMarkedDestroyed = [](Node* n) {
    Engine& e = Engine::Current();
    e.tweens_->KillTarget(n);
    e.input_.Forget(n);
  };
  Time::delta_ = 0;
  Time::realtime_ = 0;
  Time::frames_ = 0;
}

Engine::~Engine() {
  loads_.clear();
  // Marked first, so destroy handlers that destroy other nodes of the scene queue nothing.
  if (scene_) scene_->MarkDestroyedRecursive();
  scene_.reset();
  pendingDestroy_.clear();
  tweens_->KillAll();
  Node::onMarkedDestroyed = nullptr;
  Node::pendingDestroy = nullptr;
  TweenManager::SetCurrent(nullptr);
  current_ = nullptr;
}

Engine& Engine::Current() {
  if (!current_) throw std::logic_error("no engine is running");
  return *current_;
}

bool Engine::HasCurrent() { return current_ != nullptr; }

Node* Engine::LoadScene(const std::string& name) {
  AsyncOperation op;
  op.scene_ = name;
  op.root_ = InstantiateScene(resources_, "Scenes/" + name);
  ActivateLoaded(op);
  return scene_.get();
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = name;
  op->allowSceneActivation = true;
  loads_.push_back(op);
  return op;
}

void Engine::ActivateLoaded(AsyncOperation& op) {
  if (scene_) {
    scene_->MarkDestroyedRecursive();
    // The old scene goes now; its handlers run before the new scene starts.
    std::unique_ptr<Node> old = std::move(scene_);
    std::erase_if(pendingDestroy_, [&](Node* n) { return n == old.get() || old->IsAncestorOf(n); });
    old.reset();
  }
  scene_ = std::move(op.root_);
  sceneName_ = op.scene_;
  op.progress_ = 1;
  op.done_ = true;
  input_.SetRoots({scene_.get()});
  Node::MarkStructureChanged();
}

void Engine::Step(float dt) {
  Time::delta_ = dt;
  Time::realtime_ += dt;
  ++Time::frames_;

  // A pending load is built on its first frame, and shown once activation is allowed.
  const auto pending = loads_;  // activation may start new loads
  for (auto& op : pending) {
    if (!op->root_ && !op->done_) {
      ++Node::buildDepth;  // awake when shown, like a scene that is activated
      try {
        op->root_ = InstantiateScene(resources_, "Scenes/" + op->scene_);
      } catch (...) {
        --Node::buildDepth;
        throw;
      }
      --Node::buildDepth;
      op->progress_ = 0.9f;
      continue;
    }
    if (op->root_ && op->allowSceneActivation) {
      ActivateLoaded(*op);
      Node::AwakeTree(scene_.get());
    }
  }
  std::erase_if(loads_, [](auto& op) { return op->done_; });

  UpdateTree(dt);
  tweens_->Update(dt);
  CollectDestroyed();
}

void Engine::UpdateTree(float dt) {
  if (!scene_) return;
  Node* const scene = scene_.get();
  // The same nodes and components as last frame: the same list.
  if (Node::Structure() != collected_ || scene != collectedScene_) {
    updateList_.clear();
    CollectUpdates(scene, updateList_);
    collected_ = Node::Structure();
    collectedScene_ = scene;
  }
  // Starts first (components added during this pass start next frame), then updates. A handler
  // that loads another scene frees the rest of the list: the old scene's frame ends there.
  for (Component* c : updateList_) {
    if (scene_.get() != scene) return;
    if (c->GetNode()->IsDestroyed() || !c->awoken_ || c->started_) continue;
    c->started_ = true;
    c->Start();
  }
  for (Component* c : updateList_) {
    if (scene_.get() != scene) return;
    if (c->GetNode()->IsDestroyed() || !c->started_ || !c->Enabled() || !c->GetNode()->ActiveInHierarchy()) continue;
    c->Update(dt);
  }
}

void Engine::CollectDestroyed() {
  while (!pendingDestroy_.empty()) {
    std::vector<Node*> batch;
    batch.swap(pendingDestroy_);
    // Free only the highest pending nodes; their subtrees go with them.
    std::unordered_set<Node*> set(batch.begin(), batch.end());
    std::vector<Node*> tops;
    for (Node* n : batch) {
      bool covered = false;
      for (Node* p = n->Parent(); p && !covered; p = p->Parent()) covered = set.count(p) > 0;
      if (!covered) tops.push_back(n);
    }
    for (Node* n : tops) {
      if (n == scene_.get()) continue;  // the scene root goes with its scene
      n->DestroyNow();
    }
  }
}

void Engine::BroadcastPause(bool paused) {
  if (!scene_) return;
  std::vector<Component*> all;
  CollectUpdates(scene_.get(), all);
  for (Component* c : all)
    if (!c->GetNode()->IsDestroyed()) c->OnApplicationPause(paused);
}

void Engine::BroadcastQuit() {
  if (!scene_) return;
  std::vector<Component*> all;
  CollectUpdates(scene_.get(), all);
  for (Component* c : all)
    if (!c->GetNode()->IsDestroyed()) c->OnApplicationQuit();
}

void Engine::Ready(Node* tree) {
  platform::Renderer* renderer = resources_.GetRenderer();
  if (!renderer || !tree) return;
  DrawList list(CanvasView::Fit(renderer->PixelWidth(), renderer->PixelHeight()), &resources_);
  DrawNode(tree, list);
}

void Engine::Draw(DrawList& list, Node* overlay) {
  // Letterboxed: a window of another shape shows plain bars beside the canvas, not the pages
  // and carousel cards waiting off its edges.
  constexpr Vec2 half{CanvasView::kWidth / 2, CanvasView::kHeight / 2};
  list.PushClip({-half.x, -half.y}, half);
  if (scene_) DrawNode(scene_.get(), list);
  if (overlay) DrawNode(overlay, list);
  list.PopClip();
  drawnRevision_ = Node::Revision();
}

}  // namespace engine
