// The game carousel: a viewport whose strip of cards follows swipes and snaps to one card at a time.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/multicast.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GridLayout;
class Node;
}  // namespace engine

// Sits on the viewport node. The strip (`m_content`, pivot at its left edge, centred on the
// viewport) holds the cards in a one-row GridLayout without spacing; its x position selects the page.
//
// Engine events map onto press / drag / release / tap like this:
// - press   = OnPointerDown (every touch, moved or not);
// - drag    = OnDrag, which starts once the engine sees 12 units of movement; only beyond 30
//             units from the press does the touch count as a drag (m_isDrag);
// - release = OnEndDrag after a drag, OnPointerUp for a touch that never reached 12 units;
// - tap     = the engine's OnClick for touches under 12 units; a touch that moved 12 to 30 units
//             gets no engine click, so its release over the viewport is the tap instead.
// Either way the tap is decided before the release clears m_isDrag, so one touch taps at most once.
//
// Page dots (optional): "indicator" (the node whose children are the dots), "dotSize",
// "currentDotSize", "dotSpacing", and their colours: "dotPalette" / "currentDotPalette" name palette
// roles and follow the skin; "dotColor" / "currentDotColor" are fixed colours used otherwise.
class PageView : public engine::Component, public engine::PointerHandler {
 public:
  static constexpr float kDragDistance = 30.0f;
  static constexpr float kPageSwipe = 120.0f;
  static constexpr float kEdgeStep = 2.0f;

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  const char* TypeName() const override { return "PageView"; }

  bool WantsDrags() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnClick(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;

  int PageIdx() const { return pageIdx; }
  void PageIdx(int value) { pageIdx = value; }

  void ScrollToPage(int idx, std::function<void()> callFunc, bool isAni);
  int ConvertToIdx() const;
  // Scales every card by its distance from the viewport centre (1.0 there, 0.8 half a viewport away).
  void RefreshScale();

  float m_scrollSpeed = 800.0f;
  engine::Node* m_content = nullptr;
  int pageIdx = 1;
  bool m_isMove = false;
  bool m_isDrag = false;
  engine::GridLayout* m_grid = nullptr;
  engine::Vec2 m_startPosition;
  float m_edge = 0;
  std::function<void()> OnDragHandle;
  std::function<void(int)> OnClickHandle;

  // The grid's cell width and column count, read from the laid-out cards.
  float CellWidth() const { return cellWidth_; }
  int Columns() const { return columns_; }

 private:
  void Press(engine::Vec2 position);
  void DragStep(engine::Vec2 position, float dx);
  void Release(engine::Vec2 position);
  void Tap();
  void ReadGrid();
  // The optional page dots: the current page's dot widens and takes the accent colour.
  void RefreshIndicator(bool animate);
  // A dot colour for the skin in use: the role's entry, or the fixed colour.
  static engine::Color DotColour(const std::vector<engine::Color>& perSkin, const engine::Color& fixed);
  // Keeps the dots in a centred row with even gaps while their widths change.
  void LayoutDots();
  // A canvas point in the viewport's own coordinates.
  engine::Vec2 Local(engine::Vec2 canvas) const;

  std::string contentPath_ = "strip";
  std::string indicatorPath_;
  engine::Node* indicator_ = nullptr;
  engine::Vec2 dotSize_{14, 14}, currentDotSize_{36, 14};
  float dotSpacing_ = 10;
  engine::Color dotColour_{0.18f, 0.19f, 0.26f, 0.2f}, currentDotColour_{1.0f, 0.42f, 0.42f, 1.0f};
  std::vector<engine::Color> dotColours_, currentDotColours_;  // per skin, from the palette
  Subscription skinEvent_;
  float cellWidth_ = 0;
  int columns_ = 0;
  bool pressed_ = false;
  bool dragged_ = false;  // the engine reported a drag for the current touch
};
