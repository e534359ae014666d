// The counting number label: one step per frame, never past the target.
#include "shell/overlay_number.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/node.h"
#include "engine/template_props.h"
#include "engine/text.h"

namespace {

std::string Grouped(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

void OverlayNumber::Load(const nlohmann::json& props) {
  m_formatString = engine::props::String(props, "m_formatString", m_formatString);
}

void OverlayNumber::Awake() { text_ = GetNode()->GetComponent<engine::Text>(); }

std::string OverlayNumber::Format(const std::string& format, std::int64_t value) {
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    const size_t open = format.find("{0", i);
    if (open == std::string::npos) break;
    const size_t close = format.find('}', open);
    if (close == std::string::npos) break;
    const std::string pattern = format.substr(open + 2, close - open - 2);
    if (!pattern.empty() && pattern[0] != ':') break;  // "{01}" and the like are not ours
    const bool group = pattern.find(',') != std::string::npos || pattern == ":N0";
    out += format.substr(i, open - i);
    out += group ? Grouped(value) : std::to_string(value);
    i = close + 1;
  }
  return out + format.substr(i);
}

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
