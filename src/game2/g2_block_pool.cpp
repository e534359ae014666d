// Recycled game 2 piece views.
#include "game2/g2_block_pool.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/templates.h"
#include "engine/tween.h"
#include "game2/g2_block.h"

// Hands out piece views from the front of a queue, skipping null or destroyed entries, and creates
// one only when the queue gives none; freed views join at the back.
engine::Node* G2BlockPool::CreateBlock(int number, int idx, engine::Node* parent) {
  engine::Node* obj = nullptr;
  // A view marked for destruction with its old parent is still in memory until the frame ends.
  while (!m_blockPool.empty() && !obj) {
    engine::Node* pooled = m_blockPool.front();
    m_blockPool.pop_front();
    if (pooled && !pooled->IsDestroyed()) obj = pooled;
  }
  if (!obj) obj = engine::Instantiate(engine::Engine::Current().GetResources(), kBlockPrefab, parent);
  obj->SetActive(true);
  if (parent && obj->Parent() != parent) obj->SetParent(parent, false);
  // Overwrites what the last use left behind, the tap listener included.
  if (auto* view = obj->GetComponent<G2Block>()) view->Init(number, idx);
  return obj;
}

void G2BlockPool::FreeBlock(engine::Node* obj) {
  if (!obj) return;
  obj->SetActive(false);
  // A tween left running would go on moving the view after it had been handed out again.
  engine::TweenManager::Current().KillTarget(obj);
  if (auto* view = obj->GetComponent<G2Block>()) view->RemoveClick();
  // Queued twice, one node would end up serving two cells.
  if (!Contains(obj)) m_blockPool.push_back(obj);
}

bool G2BlockPool::Contains(const engine::Node* obj) const {
  return std::find(m_blockPool.begin(), m_blockPool.end(), obj) != m_blockPool.end();
}
