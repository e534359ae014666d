// A game 3 piece: end point or path bar.
#include "game3/g3_line.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/labels.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "game3/g3_block.h"
#include "platform/settings_store.h"

namespace {

// Draws one board piece from its type, colour, direction and cell size. Awake resolves the three
// nodes that later calls use unchecked. The setters store a value and redraw: ReloadBlock works
// out the block's size and offset, and RefreshSymbol alone decides whether the mark shows.
// SetContentSize does not move the piece, so the cell size must be set before Init or SetPosition,
// which compute the place from it.
platform::SettingsStore* Store() { return engine::Engine::Current().GetServices().store; }

}  // namespace

// With no settings store the symbols are on, and SetSymbolsOn changes nothing.
bool G3Line::SymbolsOn() {
  platform::SettingsStore* store = Store();
  return !store || store->GetInt(kSymbolsKey, 1) != 0;
}

// Only stores the choice; pieces already drawn follow at their next RefreshSymbol.
void G3Line::SetSymbolsOn(bool on) {
  if (platform::SettingsStore* store = Store()) store->SetInt(kSymbolsKey, on ? 1 : 0);
}

void G3Line::Load(const nlohmann::json& props) {
  colors = engine::props::ColourList(props, "colors");
  m_symbols = engine::props::TextList(props, "m_symbols");
  m_symbolColors = engine::props::ColourList(props, "m_symbolColors");
  dotScale_ = engine::props::Float(props, "m_dotScale", dotScale_);
  barScale_ = engine::props::Float(props, "m_barScale", barScale_);
  blockPath_ = engine::props::String(props, "img_block", blockPath_);
  starPath_ = engine::props::String(props, "img_star", starPath_);
  symbolPath_ = engine::props::String(props, "img_symbol", symbolPath_);
}

void G3Line::Awake() {
  img_block = GetNode()->Find(blockPath_);
  img_star = GetNode()->Find(starPath_);
  img_symbol = GetNode()->Find(symbolPath_);
  if (!img_block || !img_star || !img_symbol)
    throw engine::AssetError(GetNode()->Path(), "a game 3 piece needs \"" + blockPath_ + "\", \"" + starPath_ + "\" and \"" + symbolPath_ + "\"");
  // Slot takes a remainder by colors.size() - 1, which would be zero with a single colour.
  if (colors.size() < 2) throw engine::AssetError(GetNode()->Path(), "a game 3 piece needs its colours");
}

// Colour 0 is "none"; colours past the end of the list repeat it from colour 1.
size_t G3Line::Slot(int c) const {
  if (c <= 0) return 0;
  // With four entries, colours 1 to 3 use slots 1 to 3 and colour 4 wraps to 1 + 3 % 3 = 1, never
  // back to the "none" slot.
  return 1 + static_cast<size_t>(c - 1) % (colors.size() - 1);
}

// Resets direction, scale and star as well, so a piece used before carries nothing over. The cell
// size is kept.
void G3Line::Init(int idx, int c, Node_type t) {
  index = idx;
  color = c;
  type = t;
  direction = Direction::NONE;
  GetNode()->SetScale(1);
  SetPosition(idx);
  SetColor(c);
  SetType(t);
  HideStar();
}

void G3Line::SetContentSize(float x, float y) {
  width = x;
  height = y;
  GetNode()->SetSize({x, y});
  ReloadBlock();
}

void G3Line::SetPosition(int idx) {
  const G3BoardGenerator* model = G3BoardGenerator::GetInstance();
  if (!model) return;
  SetPosition(model->GetRow(idx), model->GetCol(idx));
}

void G3Line::SetPosition(int row, int col) { GetNode()->SetPosition(G3Block::CellPosition(row, col, width, height)); }

void G3Line::SetType(Node_type t) {
  type = t;
  ReloadBlock();
}

void G3Line::SetColor(int c) {
  color = c;
  img_block->SetColor(colors[Slot(c)]);
  // Symbols and their colours wrap by their own list lengths, independently of the block colours.
  // Colour 0 keeps the old mark.
  if (c > 0 && !m_symbols.empty()) {
    const size_t k = static_cast<size_t>(c - 1);
    SetLabel(img_symbol, m_symbols[k % m_symbols.size()]);
    if (!m_symbolColors.empty()) img_symbol->SetColor(m_symbolColors[k % m_symbolColors.size()]);
  }
  RefreshSymbol();
}

void G3Line::SetDirection(Direction d) {
  direction = d;
  ReloadBlock();
}

// A bar reaches from the previous cell's centre to this one's; its round ends overlap at the joints.
void G3Line::ReloadBlock() {
  const float w = width, h = height;
  img_block->SetActive(type != Node_type::NONE);
  if (type == Node_type::TARGET) {
    const float d = std::min(w, h) * dotScale_;
    img_block->SetSize({d, d});
    img_block->SetPosition({0, 0});
  } else if (type == Node_type::SEGMENT) {
    // The bar is one cell long plus its thickness, shifted half a cell back. In a 100 by 100 cell
    // at scale 0.36, t is 36 and an UP bar is 136 long, centred at -50: it spans -118 to 18, half
    // a thickness past both the previous centre at -100 and this one at 0.
    const float t = std::min(w, h) * barScale_;
    switch (direction) {
      case Direction::UP:
        img_block->SetSize({t, h + t});
        img_block->SetPosition({0, -0.5f * h});
        break;
      case Direction::DOWN:
        img_block->SetSize({t, h + t});
        img_block->SetPosition({0, 0.5f * h});
        break;
      case Direction::RIGHT:
        img_block->SetSize({w + t, t});
        img_block->SetPosition({-0.5f * w, 0});
        break;
      case Direction::LEFT:
        img_block->SetSize({w + t, t});
        img_block->SetPosition({0.5f * w, 0});
        break;
      default:
        // With no direction there is no previous cell to reach, so only a t by t stub is drawn at
        // the centre.
        img_block->SetSize({t, t});
        img_block->SetPosition({0, 0});
        break;
    }
  }
  if (auto* text = img_symbol->GetComponent<engine::Text>()) text->SetFontSize(std::max(10.0f, std::min(w, h) * 0.36f));
  img_star->SetSize({std::min(w, h) * 0.5f, std::min(w, h) * 0.5f});
  RefreshSymbol();
}

void G3Line::RefreshSymbol() {
  // The star replaces the symbol, so whatever toggles the star must call this afterwards, as
  // ShowStar and HideStar do.
  img_symbol->SetActive(type == Node_type::TARGET && !img_star->ActiveSelf() && SymbolsOn());
}

void G3Line::ShowStar() {
  img_star->SetActive(true);
  RefreshSymbol();
}

void G3Line::HideStar() {
  img_star->SetActive(false);
  RefreshSymbol();
}

bool G3Line::StarShown() const { return img_star->ActiveSelf(); }

engine::Vec2 G3Line::GetPosition() const { return GetNode()->Position(); }
