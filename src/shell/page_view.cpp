// The game carousel: press, drag, release and tap on the viewport, snapping and card scaling.
#include "shell/page_view.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/global_event_handle.h"
#include "core/gm.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/grid_layout.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/tween.h"
#include "skins/skin_component.h"

// Turns touches on a viewport into movement of a strip of cards, then snaps the strip to one page.
// Start measures the cards, and the drag limits, the page lookup and the snap position all rest on
// those measurements. A touch runs through Press, DragStep and Release, and Release hands the
// chosen page to ScrollToPage, which moves the strip and updates the dots. While m_isMove is set,
// Update rescales the cards every frame.
void PageView::Load(const nlohmann::json& props) {
  m_scrollSpeed = engine::props::Float(props, "m_scrollSpeed", m_scrollSpeed);
  contentPath_ = engine::props::String(props, "m_content", contentPath_);
  pageIdx = engine::props::Int(props, "pageIdx", pageIdx);
  indicatorPath_ = engine::props::String(props, "indicator", indicatorPath_);
  dotSize_ = engine::props::Vector(props, "dotSize", dotSize_);
  currentDotSize_ = engine::props::Vector(props, "currentDotSize", currentDotSize_);
  dotSpacing_ = engine::props::Float(props, "dotSpacing", dotSpacing_);
  dotColour_ = engine::props::Colour(props, "dotColor", dotColour_);
  currentDotColour_ = engine::props::Colour(props, "currentDotColor", currentDotColour_);
  // Without a role the list stays empty, and DotColour then falls back to the fixed colour.
  if (const std::string role = engine::props::String(props, "dotPalette", ""); !role.empty())
    dotColours_ = SkinComponent::PaletteColours(role, "dotPalette");
  if (const std::string role = engine::props::String(props, "currentDotPalette", ""); !role.empty())
    currentDotColours_ = SkinComponent::PaletteColours(role, "currentDotPalette");
}

void PageView::Awake() {
  m_content = GetNode()->Find(contentPath_);
  m_grid = m_content ? m_content->GetComponent<engine::GridLayout>() : nullptr;
  if (!m_content || !m_grid)
    throw engine::AssetError(GetNode()->Path(), "the carousel needs its strip \"" + contentPath_ + "\" with a GridLayout");
  // The speed divides the distance in ScrollToPage, so it must be above zero.
  if (m_scrollSpeed <= 0) m_scrollSpeed = 800.0f;
  if (!indicatorPath_.empty()) {
    indicator_ = GetNode()->Find(indicatorPath_);
    if (!indicator_) throw engine::AssetError(GetNode()->Path(), "the carousel has no page dots \"" + indicatorPath_ + "\"");
    if (!dotColours_.empty() || !currentDotColours_.empty())
      skinEvent_ = GlobalEventHandle::DoTransiformSkin.Scoped([this] { RefreshIndicator(false); });
  }
}

void PageView::ReadGrid() {
  // The layout has to run first, because the cell width is read from a card it has sized. Inactive
  // and destroyed cards take no column.
  m_grid->Layout();
  columns_ = 0;
  cellWidth_ = 0;
  for (size_t i = 0; i < m_content->ChildCount(); ++i) {
    engine::Node* cell = m_content->Child(i);
    if (!cell->ActiveSelf() || cell->IsDestroyed()) continue;
    if (columns_++ == 0) cellWidth_ = cell->Size().x;  // the layout gives every cell its size
  }
}

void PageView::Start() {
  ReadGrid();
  // The margin on either side of the cards: a strip 1000 wide with three cells of 300 gives 50.
  // ReadGrid must come before this and before ScrollToPage, which clamps the page to the column
  // count.
  m_edge = (m_content->Size().x - cellWidth_ * static_cast<float>(columns_)) * 0.5f;
  ScrollToPage(pageIdx, nullptr, false);
}

void PageView::Update(float) {
  if (m_isMove) RefreshScale();
  // Runs every frame because the dots' widths may be in the middle of a tween.
  LayoutDots();
}

engine::Vec2 PageView::Local(engine::Vec2 canvas) const { return GetNode()->WorldToLocal(canvas); }

void PageView::OnPointerDown(const engine::PointerEvent& e) { Press(e.position); }

void PageView::OnDrag(const engine::PointerEvent& e) {
  if (!pressed_) return;
  dragged_ = true;
  // Both points are converted and then subtracted, which gives the movement in viewport units
  // rather than canvas units.
  DragStep(e.position, Local(e.position).x - Local(e.position - e.delta).x);
}

void PageView::OnEndDrag(const engine::PointerEvent& e) {
  if (!pressed_) return;
  const bool tap = !m_isDrag && GetNode()->ContainsWorldPoint(e.position);
  Release(e.position);
  if (tap) Tap();
}

void PageView::OnPointerUp(const engine::PointerEvent& e) {
  // After an engine drag the release comes through OnEndDrag, which follows this call.
  if (pressed_ && !dragged_) Release(e.position);
}

void PageView::OnClick(const engine::PointerEvent&) { Tap(); }

void PageView::Press(engine::Vec2 position) {
  // Stops a snap still under way, which would otherwise go on moving the strip against the finger.
  engine::Engine::Current().Tweens().KillTarget(m_content);
  m_startPosition = Local(position);
  m_isMove = true;
  m_isDrag = false;
  pressed_ = true;
  dragged_ = false;
}

void PageView::DragStep(engine::Vec2 position, float dx) {
  if ((Local(position) - m_startPosition).Length() > kDragDistance) m_isDrag = true;
  const float c = cellWidth_;
  // The strip positions that centre the first and the last card. With margin 50 and three cells of
  // 300 they are -200 and -800, the same values ScrollToPage computes for pages 0 and 2.
  const float x0 = -(m_edge + 0.5f * c);
  const float xN = -(m_edge + c * static_cast<float>(columns_) - 0.5f * c);
  engine::Vec2 p = m_content->Position();
  const float x = p.x + dx;
  // Beyond either end the strip creeps 2 units per step the way the finger goes, so dragging
  // back from the edge brings it back rather than pushing it further out.
  const float creep = dx > 0 ? kEdgeStep : dx < 0 ? -kEdgeStep : 0.0f;
  if (x > x0 || x < xN) p.x += creep;
  else p.x = x;
  m_content->SetPosition(p);
  if (OnDragHandle) OnDragHandle();
}

void PageView::Release(engine::Vec2 position) {
  pressed_ = false;
  const float d = Local(position).x - m_startPosition.x;
  const int last = std::max(0, columns_ - 1);
  int target;
  // A swipe of 120 units or more moves exactly one page from pageIdx, however far the strip went;
  // rightwards is the previous page. A shorter one settles on the card at the viewport's centre.
  if (d >= kPageSwipe) target = std::max(0, pageIdx - 1);
  else if (d <= -kPageSwipe) target = std::min(last, pageIdx + 1);
  else target = ConvertToIdx();
  ScrollToPage(target, nullptr, true);
  m_isDrag = false;
}

void PageView::Tap() {
  if (!m_isDrag && OnClickHandle) OnClickHandle(0);
}

int PageView::ConvertToIdx() const {
  const float s = m_content->Position().x;
  const float w = m_content->Size().x;
  const int last = std::max(0, columns_ - 1);
  // Also keeps a zero cell width out of the division below.
  if (s >= 0 || cellWidth_ <= 0) return 0;
  if (s <= -w) return last;
  // With margin 50 and cells of 300, a strip at -480 gives 430 / 300, rounded down to page 1,
  // whose centred position is -500.
  return std::clamp(static_cast<int>(std::floor(std::fabs(s + m_edge) / cellWidth_)), 0, last);
}

void PageView::ScrollToPage(int idx, std::function<void()> callFunc, bool isAni) {
  idx = std::clamp(idx, 0, std::max(0, columns_ - 1));
  m_isMove = true;
  const float t = -(m_edge + cellWidth_ * static_cast<float>(idx) + 0.5f * cellWidth_);
  // Set before the strip moves, so the dots, and a swipe made during the animation, already work
  // from the new page.
  pageIdx = idx;
  RefreshIndicator(isAni);
  if (!isAni) {
    // Nothing moves afterwards, so the cards are scaled once here rather than every frame.
    engine::Engine::Current().Tweens().KillTarget(m_content);
    m_content->SetPosition({t, m_content->Position().y});
    RefreshScale();
    m_isMove = false;
    if (callFunc) callFunc();
    return;
  }
  engine::Engine::Current().Tweens().KillTarget(m_content);
  const float s = m_content->Position().x;
  // The duration follows the distance: 300 units at speed 800 take 0.375 seconds. Update stops
  // scaling once m_isMove is false, so the cards get one last scaling at the final position.
  engine::MoveX(m_content, t, std::fabs(t - s) / m_scrollSpeed)->OnComplete([this, callFunc] {
    m_isMove = false;
    RefreshScale();
    if (callFunc) callFunc();
  });
}

void PageView::RefreshScale() {
  engine::Node* view = GetNode();
  const float h = view->Size().x * 0.5f;
  if (h <= 0) return;
  const float centre = view->RectOrigin().x + h;
  for (size_t i = 0; i < m_content->ChildCount(); ++i) {
    engine::Node* card = m_content->Child(i);
    if (!card->ActiveSelf() || card->IsDestroyed()) continue;
    // The distance is capped at half the viewport, so no card shrinks below 0.8. In a viewport 600
    // wide, a card 150 from the centre gets 1 - 0.2 * 150 / 300 = 0.9.
    const float d = std::min(std::fabs(view->WorldToLocal(card->WorldPosition()).x - centre), h);
    card->SetScale(1.0f - 0.2f * d / h);
  }
}

void PageView::RefreshIndicator(bool animate) {
  if (!indicator_) return;
  engine::TweenManager& tweens = engine::Engine::Current().Tweens();
  for (size_t i = 0; i < indicator_->ChildCount(); ++i) {
    engine::Node* dot = indicator_->Child(i);
    const bool current = static_cast<int>(i) == pageIdx;
    const engine::Vec2 size = current ? currentDotSize_ : dotSize_;
    const engine::Color colour =
        current ? DotColour(currentDotColours_, currentDotColour_) : DotColour(dotColours_, dotColour_);
    // An earlier size or colour tween on this dot would otherwise keep overwriting the new values.
    tweens.KillTarget(dot);
    if (!animate) {
      dot->SetSize(size);
      dot->SetColor(colour);
      LayoutDots();
      continue;
    }
    engine::ColorTo(dot, colour, 0.2f);
    engine::Tween::To([dot] { return dot->Size(); }, [dot](engine::Vec2 v) { if (!dot->IsDestroyed()) dot->SetSize(v); },
                      size, 0.2f, dot);
  }
}

engine::Color PageView::DotColour(const std::vector<engine::Color>& perSkin, const engine::Color& fixed) {
  const int skin = GM::GetInstance().SkinID();
  // Skin numbers start at 1, so skin 2 reads entry 1. A number outside the list gets the fixed
  // colour.
  return skin >= 1 && static_cast<size_t>(skin) <= perSkin.size() ? perSkin[static_cast<size_t>(skin - 1)] : fixed;
}

void PageView::LayoutDots() {
  if (!indicator_) return;
  float total = 0;
  // Widths 14, 36 and 14 with gaps of 10 total 84, so the row starts at -42 and the dots' centres
  // fall at -35, 0 and 35.
  for (size_t i = 0; i < indicator_->ChildCount(); ++i) total += indicator_->Child(i)->Size().x + (i ? dotSpacing_ : 0);
  float x = -total / 2;
  for (size_t i = 0; i < indicator_->ChildCount(); ++i) {
    engine::Node* dot = indicator_->Child(i);
    const float w = dot->Size().x;
    dot->SetPosition({x + w / 2, dot->Position().y});
    x += w + dotSpacing_;
  }
}
