// Recycled board piece views of game 1: freed views wait hidden in a queue instead of being destroyed.
#pragma once
#include <cstddef>
#include <deque>

namespace engine {
class Node;
}

// What the pool asks of the component on a board piece's root node; the board piece view implements it.
class G1BlockView {
 public:
  virtual ~G1BlockView() = default;
  virtual void Init(int number, int idx) = 0;
  virtual void RemoveClick() = 0;
  virtual void StopFade() = 0;
};

class G1BlockPool {
 public:
  static constexpr const char* kBlockPrefab = "Prefabs/G00101";

  // A pooled view when there is one, otherwise a new one from kBlockPrefab; shown, initialised and
  // placed under `parent` with its local layout kept.
  engine::Node* CreateBlock(int number, int idx, engine::Node* parent);
  // Hides the view, stops its animations, tap handler and fade, and queues it once.
  void FreeBlock(engine::Node* obj);

  // Pooled views live under their last parent; forget them all before that parent goes away.
  void Clear() { m_pool.clear(); }
  std::size_t Count() const { return m_pool.size(); }
  bool Contains(const engine::Node* obj) const;

 private:
  std::deque<engine::Node*> m_pool;
};
