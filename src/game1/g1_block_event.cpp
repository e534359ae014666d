// A game 1 queue piece.
#include "game1/g1_block_event.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "game1/g1_piece.h"
#include "game1/game1_data_loader.h"

// Shows a signed amount on a coloured tile and forwards pointer events to whoever filled in the
// handler fields; it decides nothing about where a piece may land. Load and Awake must have run
// before setNum, which indexes the colours and uses the tile without checks. Dragging starts out
// disabled, so the owner has to call DisableDrag(false) as well as set the handlers before a drag
// gets through.
void G1BlockEvent::Load(const nlohmann::json& props) {
  colors = engine::props::ColourList(props, "colors");
  fontSizes = engine::props::NumberList(props, "fontSizes");
  prefabScore = engine::props::String(props, "prefabScore", g1piece::kScorePrefab);
  blockPath_ = engine::props::String(props, "img_block", blockPath_);
  textPath_ = engine::props::String(props, "txt_number", textPath_);
}

// Checks once what setNum, FadeOut and GetCurrentColor later take for granted: a tile with a
// RoundedRect, a label and exactly 20 colours. Drawing the current number comes last, since it
// needs all three.
void G1BlockEvent::Awake() {
  img_block = GetNode()->Find(blockPath_);
  txt_number = GetNode()->Find(textPath_);
  if (!img_block || !img_block->GetComponent<engine::RoundedRect>())
    throw engine::AssetError(GetNode()->Path(), "a game 1 queue piece needs its tile \"" + blockPath_ + "\"");
  if (!Label()) throw engine::AssetError(GetNode()->Path(), "a game 1 queue piece needs its number \"" + textPath_ + "\"");
  if (colors.size() != g1piece::kColours)
    throw engine::AssetError(GetNode()->Path(), "a game 1 queue piece needs 20 colours");
  setNum(number);
}

engine::Text* G1BlockEvent::Label() const { return txt_number ? txt_number->GetComponent<engine::Text>() : nullptr; }

// Two above the amount, so that -2 is the first entry.
int G1BlockEvent::ColorIndex(int n) { return (((n + 2) % g1piece::kColours) + g1piece::kColours) % g1piece::kColours; }

// The sign is written by hand, so abs is needed to keep to_string from adding a second minus: -2
// becomes "-" followed by "2".
std::string G1BlockEvent::Symbol(int n) { return n > 0 ? "+" + std::to_string(n) : "-" + std::to_string(std::abs(n)); }

void G1BlockEvent::Init(int n, int idx) {
  index = idx;
  setNum(n);
  SetPosition(idx);
  GetNode()->SetScale(1);
  g1piece::Restore(GetNode(), img_block, txt_number);
}

// Also sets the tile back to its palette colour after FadeOut has painted it with another one.
void G1BlockEvent::setNum(int n) {
  number = n;
  img_block->GetComponent<engine::RoundedRect>()->SetFill(colors[static_cast<size_t>(ColorIndex(n))]);
  g1piece::SetDigits(Label(), Symbol(n), fontSizes);
}

void G1BlockEvent::SetPosition(int idx) { GetNode()->SetPosition(GetToPosition(idx)); }

void G1BlockEvent::SetPosition(int row, int col) { GetNode()->SetPosition(GetToPosition(row, col)); }

engine::Vec2 G1BlockEvent::GetToPosition(int idx) { return g1piece::CellPosition(idx); }

engine::Vec2 G1BlockEvent::GetToPosition(int row, int col) { return g1piece::CellPosition(row, col); }

engine::TweenPtr G1BlockEvent::Move(int idx) {
  index = idx;
  return engine::Move(GetNode(), GetToPosition(idx), g1piece::kMoveSeconds);
}

// The piece keeps its old index during the slide. The callback holds the node and not this
// component, and destroys the whole node on arrival, so callers must not keep a pointer to the
// view past that moment.
engine::TweenPtr G1BlockEvent::DelayMove(int idx, float time) {
  engine::Node* node = GetNode();
  return engine::Move(node, GetToPosition(idx), g1piece::kStepSeconds)->SetDelay(time)->OnComplete([node] {
    node->Destroy();
  });
}

void G1BlockEvent::ShowScore() { g1piece::ShowScore(GetNode(), prefabScore, number * Game1DataLoader::kScorePerNumber); }

// The colour is set before the fade starts, so the piece vanishes in the colour passed in, and
// GetCurrentColor returns that colour from here on.
engine::SequencePtr G1BlockEvent::FadeOut(const engine::Color& color) {
  img_block->GetComponent<engine::RoundedRect>()->SetFill(color);
  return g1piece::FadeOut(GetNode(), txt_number);
}

void G1BlockEvent::StopFade() { engine::Engine::Current().Tweens().KillTarget(GetNode()); }

engine::Color G1BlockEvent::GetCurrentColor() const {
  return img_block->GetComponent<engine::RoundedRect>()->Style().fill;
}

void G1BlockEvent::ShowSymbol() { g1piece::SetDigits(Label(), Symbol(number), fontSizes); }

// Not held back by m_disableDrag, so the owner still learns of a press on a piece that cannot be
// dragged.
void G1BlockEvent::OnPointerDown(const engine::PointerEvent& e) {
  if (OnDownHandle) OnDownHandle(this, e);
}

// The flag is read at the moment of release: if dragging is disabled between press and release,
// OnUpHandle is not called, so an owner that keeps drag state must reset it itself.
void G1BlockEvent::OnPointerUp(const engine::PointerEvent& e) {
  if (!m_disableDrag && OnUpHandle) OnUpHandle(this, e);
}

void G1BlockEvent::OnBeginDrag(const engine::PointerEvent& e) {
  if (!m_disableDrag && OnBegainDragHandle) OnBegainDragHandle(this, e);
}

void G1BlockEvent::OnDrag(const engine::PointerEvent& e) {
  if (!m_disableDrag && OnDragHandle) OnDragHandle(this, e);
}

void G1BlockEvent::OnEndDrag(const engine::PointerEvent& e) {
  if (!m_disableDrag && OnEndDragHandle) OnEndDragHandle(this, e);
}
