// A game 1 piece on the board: its number tile with the crown of multiples of 5, tapped to play there.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween.h"
#include "game1/g1_block_pool.h"

namespace engine {
class Button;
class Node;
class Text;
}  // namespace engine

// Template properties: "colors" (20), "boxSprite" (4 crown pictures), "fontSizes" (by digit count),
// node paths "img_block", "txt_number", "img_mask" and the pop-up template "prefabScore".
class G1Block : public engine::Component, public G1BlockView {
 public:
  static constexpr std::size_t kCrowns = 4;
  static constexpr int kCrownStep = 5;       // crowns sit on multiples of 5
  static constexpr int kNegativeShift = 10;  // a negative number takes the colour 10 above it

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "G1Block"; }

  int Number() const { return number; }
  void Number(int value) { number = value; }
  int Index() const { return index; }
  void Index(int value) { index = value; }

  void Init(int number, int idx) override;
  void setNum(int number);
  void SetPosition(int index);
  void SetPosition(int row, int col);
  static engine::Vec2 GetToPosition(int index);
  static engine::Vec2 GetToPosition(int row, int col);
  // Slides to the cell in g1piece::kMoveSeconds and takes it as its index.
  engine::TweenPtr Move(int index);
  // After `time`, slides to the cell in g1piece::kStepSeconds and then goes back to the play screen's pool.
  engine::TweenPtr DelayMove(int index, float time);
  void ShowScore();
  engine::SequencePtr FadeOut();
  void StopFade() override;
  engine::Color GetCurrentColor() const;
  void ShowSymbol();
  void OnClick();
  void RemoveClick() override;

  // Palette entry of a number: colours repeat every 20, negatives are shifted by 10.
  static int ColorIndex(int number);
  // Crown picture of a number (0-3), or -1 for none: 10, 15, 20 the first three, 25 up the fourth.
  static int CrownIndex(int number);

  int number = 1;
  int index = -1;
  std::vector<std::string> boxSprite;
  std::vector<engine::Color> colors;
  engine::Node* img_block = nullptr;
  engine::Node* txt_number = nullptr;
  std::string prefabScore;
  engine::Node* img_mask = nullptr;
  std::vector<float> fontSizes;

 private:
  engine::Text* Label() const;
  engine::Button* GetButton() const;
  std::string blockPath_ = "img_block", textPath_ = "txt_number", maskPath_ = "img_mask";
};
