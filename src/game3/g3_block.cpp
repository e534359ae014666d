// A game 3 background cell.
#include "game3/g3_block.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/gm.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "game3/g3_board_generator.h"

namespace {

// Places one tile on the board and tints it by colour number. Load reads the palettes and
// proportions, and Awake refuses a cell without its picture or with an empty palette, so SetColor
// can index without further checks. SetContentSize has to run before Init or SetPosition, because
// the position is worked out from the stored width and height and is not updated when the size
// changes.
constexpr int kSecondSkin = 2;

}  // namespace

// The board's left and top edges sit at -282 and 281 in the container.
engine::Vec2 G3Block::CellPosition(int row, int col, float w, float h) {
  // Rows count downwards while y grows upwards, hence the subtraction; the half cell leads to the
  // centre. With cells of 100, row 0 and column 0 give (-232, 231).
  return {-282 + w * (static_cast<float>(col) + 0.5f), 281 - h * (static_cast<float>(row) + 0.5f)};
}

void G3Block::Load(const nlohmann::json& props) {
  colors = engine::props::ColourList(props, "colors");
  colors2 = engine::props::ColourList(props, "colors2");
  gap_ = engine::props::Float(props, "m_gap", gap_);
  radius_ = engine::props::Float(props, "m_radius", radius_);
  blockPath_ = engine::props::String(props, "img_block", blockPath_);
}

void G3Block::Awake() {
  img_block = GetNode()->Find(blockPath_);
  if (!img_block) throw engine::AssetError(GetNode()->Path(), "a game 3 cell needs its picture \"" + blockPath_ + "\"");
  if (colors.empty() || colors2.empty()) throw engine::AssetError(GetNode()->Path(), "a game 3 cell needs both palettes");
}

void G3Block::Init(int idx, int c) {
  index = idx;
  color = c;
  SetPosition(idx);
  SetColor(c);
}

void G3Block::SetPosition(int idx) {
  const G3BoardGenerator* model = G3BoardGenerator::GetInstance();
  // Without a model the index cannot be split, so row, column and position stay as they were.
  if (!model) return;
  SetPosition(model->GetRow(idx), model->GetCol(idx));
}

void G3Block::SetPosition(int r, int c) {
  row = r;
  col = c;
  GetNode()->SetPosition(CellPosition(r, c, width, height));
}

// Colours past the end of a palette repeat it from colour 1.
void G3Block::SetColor(int c) {
  color = c;
  const auto& palette = GM::GetInstance().SkinID() == kSecondSkin ? colors2 : colors;
  size_t i = static_cast<size_t>(c < 0 ? 0 : c);
  // Entry 0 is left out of the repeat, so a covered cell never looks empty: with 5 entries, colour
  // 5 gives 1 and colour 6 gives 2. A negative number counts as 0.
  if (i >= palette.size()) i = palette.size() > 1 ? 1 + (i - 1) % (palette.size() - 1) : 0;
  img_block->SetColor(palette[i]);
}

void G3Block::SetContentSize(float x, float y) {
  width = x;
  height = y;
  GetNode()->SetSize({x, y});
  const engine::Vec2 tile{x * (1 - gap_), y * (1 - gap_)};
  img_block->SetSize(tile);
  // The corner keeps its proportion at every board size.
  if (auto* rect = img_block->GetComponent<engine::RoundedRect>()) {
    engine::RoundedRectStyle style = rect->Style();
    style.radius = std::min(tile.x, tile.y) * radius_;
    rect->SetStyle(style);
  }
}
