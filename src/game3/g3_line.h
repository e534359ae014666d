// A game 3 piece: an end point (a disc with its symbol, and a star once joined) or a path bar.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "game3/g3_board_generator.h"

namespace engine {
class Node;
}

// A path bar joins the centre of the previous cell to this one's, with round ends, so a chain of
// bars draws the path with rounded joints. Properties: "colors" (by colour number), "m_symbols" and
// "m_symbolColors" (the mark on each colour's end points and its colour), "m_dotScale" and
// "m_barScale" (disc and bar thickness as parts of a cell), node paths "img_block", "img_star",
// "img_symbol".
class G3Line : public engine::Component, public G3BoardTypes {
 public:
  // Whether end points carry their colour's symbol: a player setting, on unless turned off.
  static constexpr const char* kSymbolsKey = "LocalData_G003_Symbols";
  static bool SymbolsOn();
  static void SetSymbolsOn(bool on);

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "G3Line"; }

  void Init(int idx, int color, Node_type type);
  void SetContentSize(float x, float y);
  void SetPosition(int index);
  void SetPosition(int row, int col);
  void SetType(Node_type idx);
  void SetColor(int idx);
  void SetDirection(Direction diec);
  void ReloadBlock();
  void ShowStar();
  void HideStar();
  engine::Vec2 GetPosition() const;
  // Shows or hides the symbol after the setting changed.
  void RefreshSymbol();

  int Index() const { return index; }
  int Color() const { return color; }
  Node_type Type() const { return type; }
  Direction GetDirection() const { return direction; }
  float Width() const { return width; }
  float Height() const { return height; }
  bool StarShown() const;

  engine::Node* img_block = nullptr;
  engine::Node* img_star = nullptr;
  engine::Node* img_symbol = nullptr;
  std::vector<engine::Color> colors;
  std::vector<std::string> m_symbols;
  std::vector<engine::Color> m_symbolColors;
  int index = 0;
  int color = 0;
  Node_type type = Node_type::NONE;
  Direction direction = Direction::NONE;
  float width = 0;
  float height = 0;

 private:
  size_t Slot(int c) const;

  std::string blockPath_ = "img_block", starPath_ = "img_star", symbolPath_ = "img_symbol";
  float dotScale_ = 0.72f;
  float barScale_ = 0.36f;
};
