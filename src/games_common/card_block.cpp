// Number tiles of the game cards.
#include "games_common/card_block.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "engine/text.h"

// Draws a number on a tile, with the font size chosen by digit count and the fill by a palette
// index. Load takes the template's values, Awake finds the text and draws the initial number, and
// setNum redraws it, so setNum must not run before Awake.
void CardBlock::Load(const nlohmann::json& props) {
  game = engine::props::Int(props, "game", game);
  if (game != 1 && game != 2) throw engine::props::Error("game", "must be 1 or 2");
  textPath_ = engine::props::String(props, "txt_number", textPath_);
  if (props.contains("colors")) colors = engine::props::ColourList(props, "colors");
  if (props.contains("fontSizes")) fontSizes = engine::props::NumberList(props, "fontSizes");
}

void CardBlock::Awake() {
  engine::Node* t = GetNode()->Find(textPath_);
  txt_number = t ? t->GetComponent<engine::Text>() : nullptr;
  if (!txt_number) throw engine::AssetError(GetNode()->Path(), "a card block needs its number text \"" + textPath_ + "\"");
  setNum(number);
}

int CardBlock::ColorIndex(int n) const {
  if (colors.empty()) return -1;
  const int count = static_cast<int>(colors.size());
  if (game == 1) {
    // With 20 colours, 23 takes entry 3 and -3 takes entry 7.
    const int c = n < 0 ? n + 10 : n;
    return std::abs(c % 20) % count;
  }
  // Anything but a positive power of two keeps entry 1. 8 takes entry 3, and powers beyond the
  // palette take its last entry.
  int k = 1;
  if (n > 0 && (n & (n - 1)) == 0)
    for (k = 0; (1 << k) < n; ++k) {}
  if (k == 0) k = 1;  // the number 1 is not a piece; it shares the first entry
  return std::min(k, count - 1);
}

void CardBlock::setNum(int n) {
  number = n;
  txt_number->SetText(std::to_string(n));
  if (!fontSizes.empty()) {
    // The minus sign is not counted. With three sizes, a five-digit number uses the third.
    const size_t digits = std::to_string(n < 0 ? -n : n).size();
    txt_number->SetFontSize(fontSizes[std::min(digits, fontSizes.size()) - 1]);
  }
  if (int i = ColorIndex(n); i >= 0)
    if (auto* tile = GetNode()->GetComponent<engine::RoundedRect>()) tile->SetFill(colors[static_cast<size_t>(i)]);
}
