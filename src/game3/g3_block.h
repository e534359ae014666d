// A game 3 background cell: tinted by the colour of what covers it, in the current skin's palette.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Node;
}

class G3BoardGenerator;

// Properties: "colors" and "colors2" (palette by colour number for skin 1 and skin 2, entry 0 an
// empty cell), "m_gap" (the part of a cell left between two tiles), "m_radius" (the tile's corner
// as a part of its side), "img_block" (node path).
class G3Block : public engine::Component {
 public:
  // The centre of cell (row, col) in the board container, cells of w x h.
  static engine::Vec2 CellPosition(int row, int col, float w, float h);

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "G3Block"; }

  void Init(int idx, int color);
  void SetPosition(int index);
  void SetPosition(int row, int col);
  void SetColor(int color);
  void SetContentSize(float x, float y);

  int Index() const { return index; }
  int Row() const { return row; }
  int Col() const { return col; }
  int Color() const { return color; }
  float Width() const { return width; }
  float Height() const { return height; }

  engine::Node* img_block = nullptr;
  std::vector<engine::Color> colors;
  std::vector<engine::Color> colors2;
  int index = 0;
  int row = 0;
  int col = 0;
  int color = 0;
  float width = 0;
  float height = 0;

 private:
  std::string blockPath_ = "img_block";
  float gap_ = 0.07f;
  float radius_ = 0.2f;
};
