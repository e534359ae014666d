// Recycled board piece views of game 1.
#include "game1/g1_block_pool.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "engine/tween.h"

engine::Node* G1BlockPool::CreateBlock(int number, int idx, engine::Node* parent) {
  engine::Node* obj = nullptr;
  // A view marked for destruction with its old parent is still in memory until the frame ends.
  while (!m_pool.empty() && !obj) {
    engine::Node* pooled = m_pool.front();
    m_pool.pop_front();
    if (pooled && !pooled->IsDestroyed()) obj = pooled;
  }
  if (!obj) obj = engine::Instantiate(engine::Engine::Current().GetResources(), kBlockPrefab, parent);
  obj->SetActive(true);
  if (auto* view = obj->GetComponent<G1BlockView>()) view->Init(number, idx);
  if (parent && obj->Parent() != parent) obj->SetParent(parent, false);
  return obj;
}

void G1BlockPool::FreeBlock(engine::Node* obj) {
  if (!obj) return;
  obj->SetActive(false);
  engine::TweenManager::Current().KillTarget(obj);
  if (auto* view = obj->GetComponent<G1BlockView>()) {
    view->RemoveClick();
    view->StopFade();
  }
  if (!Contains(obj)) m_pool.push_back(obj);
}

bool G1BlockPool::Contains(const engine::Node* obj) const {
  return std::find(m_pool.begin(), m_pool.end(), obj) != m_pool.end();
}
