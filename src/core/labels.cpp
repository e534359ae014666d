// Label texts and text keys.
#include "core/labels.h"

#include "core/language.h"
#include "engine/node.h"
#include "engine/text.h"

// Puts texts and formatted numbers on label nodes. A null node, or one without a Text component,
// is ignored. SetLabelKey prefers the node's LanguageComponent, handing it the key itself, and
// otherwise looks the text up once and passes it to SetLabel.
void SetLabel(engine::Node* node, const std::string& text) {
  if (!node) return;
  if (auto* t = node->GetComponent<engine::Text>()) t->SetText(text);
}

void SetLabelKey(engine::Node* node, const std::string& key) {
  if (!node) return;
  if (auto* lang = node->GetComponent<LanguageComponent>()) lang->SetText(key);
  else SetLabel(node, Language::GetInstance().GetText(key));
}

namespace {

std::string Grouped(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Works from the right so that earlier positions do not shift: 1234567 becomes 1234,567 and then
  // 1,234,567.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return value < 0 ? "-" + digits : digits;
}

}  // namespace

// Replaces each {0} placeholder with value, grouped if its pattern has a comma or is :N0. At an
// unclosed or unknown placeholder it stops and copies the rest unchanged.
std::string FormatNumber(const std::string& format, std::int64_t value) {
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

// 999 stays "999", while 1000 takes the grouped pattern and gives "1,000".
std::string ScoreText(std::int64_t value) { return FormatNumber(value < 1000 ? "{0}" : "{0:0,00}", value); }
