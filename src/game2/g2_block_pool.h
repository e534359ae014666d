// Recycled game 2 piece views: freed views wait hidden in a queue instead of being destroyed.
#pragma once
#include <cstddef>
#include <deque>

namespace engine {
class Node;
}

class G2BlockPool {
 public:
  static constexpr const char* kBlockPrefab = "Prefabs/G00201";

  // A pooled view when there is one, otherwise a new one from kBlockPrefab; shown, initialised and
  // placed under `parent` with its local layout kept.
  engine::Node* CreateBlock(int number, int idx, engine::Node* parent);
  // Hides the view, stops its animations and taps, and queues it once.
  void FreeBlock(engine::Node* obj);

  // Pooled views live under their last parent; forget them all before that parent goes away.
  void Clear() { m_blockPool.clear(); }
  std::size_t Count() const { return m_blockPool.size(); }
  bool Contains(const engine::Node* obj) const;

 private:
  std::deque<engine::Node*> m_blockPool;
};
