// What the two game 1 piece views share: cell geometry, template palettes, fitted digits, the score pop-up.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/tween.h"
#include "game1/game1_data_loader.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace g1piece {

constexpr float kCell = 120;
constexpr float kFirstCell = -240;  // centre of row and column 0: the board is centred on its container
constexpr int kColours = 20;        // both palettes repeat every 20 numbers
constexpr float kMoveSeconds = 0.3f;  // a piece sliding to its cell: falls and entries
constexpr float kStepSeconds = 0.1f;  // a merging piece's slide to the next cell of its path
constexpr float kFadeSeconds = 0.8f;
constexpr const char* kScorePrefab = "Prefabs/effect/eff_score";

// Centre of cell (row, col) in the board container, row 0 at the bottom; rows 5+ lie above it.
inline engine::Vec2 CellPosition(int row, int col) { return {col * kCell + kFirstCell, row * kCell + kFirstCell}; }
inline engine::Vec2 CellPosition(int index) {
  return CellPosition(Game1DataLoader::GetRow(index), Game1DataLoader::GetCol(index));
}

// Shows `text` on the label, sized for the number of characters.
void SetDigits(engine::Text* label, const std::string& text, const std::vector<float>& sizes);

// "+<value>" rising from the piece on its grandparent (the screen), then gone.
void ShowScore(engine::Node* piece, const std::string& prefab, int value);

// The piece's tile and text fade to nothing over kFadeSeconds, the text hidden first.
engine::SequencePtr FadeOut(engine::Node* piece, engine::Node* text);
// Tile and text back to fully opaque and shown.
void Restore(engine::Node* piece, engine::Node* tile, engine::Node* text);

}  // namespace g1piece
