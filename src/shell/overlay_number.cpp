// The counting number label: one step per frame, never past the target.
#include "shell/overlay_number.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/labels.h"
#include "engine/node.h"
#include "engine/template_props.h"
#include "engine/text.h"

// Counts a displayed number towards a target, one step per Update. setNum stores the target and
// DoScoll derives the step from the number now on show, so a new target in mid-count carries on
// from there. Equal startNumber and endNumber mean idle, which is how SetStartNumber and Reset
// jump without counting.
void OverlayNumber::Load(const nlohmann::json& props) {
  m_formatString = engine::props::String(props, "m_formatString", m_formatString);
}

void OverlayNumber::Awake() {
  text_ = GetNode()->GetComponent<engine::Text>();
  if (text_) text_->SetCounting(true);
}

std::string OverlayNumber::Format(const std::string& format, std::int64_t value) { return FormatNumber(format, value); }

void OverlayNumber::SetStartNumber(int number) {
  startNumber = endNumber = number;
  Show();
}

void OverlayNumber::setNum(int target) {
  if (!text_) return;
  endNumber = target;
  DoScoll();
}

void OverlayNumber::DoScoll() {
  // Widened first, as the difference of two 32-bit values can overflow 32 bits.
  const std::int64_t d = static_cast<std::int64_t>(endNumber) - startNumber;
  if (d == 0) return;
  // Ceiling of d / 30: integer division truncates, which is already the ceiling below zero.
  step = static_cast<std::int32_t>(d > 0 ? (d + 29) / 30 : d / 30);
}

void OverlayNumber::Reset() {
  startNumber = endNumber = 0;
  Show();
}

void OverlayNumber::Update(float) {
  if (startNumber == endNumber) return;
  std::int64_t next = static_cast<std::int64_t>(startNumber) + step;
  if (step >= 0 ? next > endNumber : next < endNumber) next = endNumber;
  startNumber = static_cast<std::int32_t>(next);
  Show();
}

void OverlayNumber::Show() {
  if (!text_) return;
  text_->SetText(Format(startNumber < 1000 ? "{0}" : m_formatString, startNumber));
}
