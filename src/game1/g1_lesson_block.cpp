// Pieces of the game 1 lesson board.
#include "game1/g1_lesson_block.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "engine/text.h"

// Shows a number on a coloured tile and passes pointer events to optional callbacks. Load reads
// the palette and font sizes, Awake finds the text and applies the starting number, and setNum
// then updates number, text, size and fill together. Dissolve recolours the tile and hides the
// text but leaves number as it was; the next setNum shows the text again.
void G1LessonBlock::Load(const nlohmann::json& props) {
  m_isLife = engine::props::Bool(props, "m_isLife", m_isLife);
  textPath_ = engine::props::String(props, "txt_number", textPath_);
  if (props.contains("colors")) {
    colors = engine::props::ColourList(props, "colors");
    if (colors.empty()) throw engine::props::Error("colors", "must be a list of colours");
  }
  if (props.contains("fontSizes")) fontSizes = engine::props::NumberList(props, "fontSizes");
}

void G1LessonBlock::Awake() {
  engine::Node* t = GetNode()->Find(textPath_);
  txt_number = t ? t->GetComponent<engine::Text>() : nullptr;
  if (!txt_number) throw engine::AssetError(GetNode()->Path(), "a lesson piece needs its number text \"" + textPath_ + "\"");
  setNum(number);
}

int G1LessonBlock::ColorIndex(int n) const {
  if (colors.empty()) return -1;
  const int count = static_cast<int>(colors.size());
  // A C++ remainder can be negative, so 20 is added before the second one: -5 gives -3, then 17.
  // The last remainder keeps the index inside a palette shorter than 20.
  if (m_isLife) return (((n + 2) % 20) + 20) % 20 % count;
  // -3 becomes 7 and 12 stays 12; -13 becomes -3, which abs below turns into 3.
  const int c = n < 0 ? n + 10 : n;
  return std::abs(c % 20) % count;
}

void G1LessonBlock::setNum(int n) {
  number = n;
  std::string text = std::to_string(std::abs(n));
  if (m_isLife) text = (n > 0 ? "+" : "-") + text;
  else if (n < 0) text = "-" + text;
  if (txt_number) {
    txt_number->GetNode()->SetActive(true);
    txt_number->SetText(text);
    // With three sizes, "+1" takes the second and a four-character text the third. The text holds
    // at least one digit, so the index can't drop below zero.
    if (!fontSizes.empty()) txt_number->SetFontSize(fontSizes[std::min(text.size(), fontSizes.size()) - 1]);
  }
  // An empty palette gives -1, and the piece keeps the colour it had.
  if (int i = ColorIndex(n); i >= 0) colour_ = colors[static_cast<size_t>(i)];
  if (auto* tile = GetNode()->GetComponent<engine::RoundedRect>())
    tile->SetFill(colour_);
}

void G1LessonBlock::Dissolve(const engine::Color& colour) {
  colour_ = colour;
  if (auto* tile = GetNode()->GetComponent<engine::RoundedRect>())
    tile->SetFill(colour);
  if (txt_number) txt_number->GetNode()->SetActive(false);
}

bool G1LessonBlock::Interactable() const {
  return OnClickHandle || OnDownHandle || OnUpHandle || OnBegainDragHandle || OnDragHandle || OnEndDragHandle;
}

void G1LessonBlock::OnPointerDown(const engine::PointerEvent& e) {
  if (OnDownHandle) OnDownHandle(this, e);
}

void G1LessonBlock::OnPointerUp(const engine::PointerEvent& e) {
  if (OnUpHandle) OnUpHandle(this, e);
}

void G1LessonBlock::OnClick(const engine::PointerEvent&) {
  if (OnClickHandle) OnClickHandle(this);
}

void G1LessonBlock::OnBeginDrag(const engine::PointerEvent& e) {
  if (OnBegainDragHandle) OnBegainDragHandle(this, e);
}

void G1LessonBlock::OnDrag(const engine::PointerEvent& e) {
  if (OnDragHandle) OnDragHandle(this, e);
}

void G1LessonBlock::OnEndDrag(const engine::PointerEvent& e) {
  if (OnEndDragHandle) OnEndDragHandle(this, e);
}
