// A game 2 piece: a power of two on its coloured tile; pooled on the board, also shown on the card and the dialogs.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {
class Button;
class Node;
class Text;
}  // namespace engine

// Template properties: "colors" (entry k for 2^k; entry 0 unused), "textColors" (the number's
// colour by the same entry; white past its end), "fontSizes" (by the length of the text shown), node paths "img_block", "txt_number", "img_glow" (optional: the shine of the
// biggest numbers, from "glowFrom"), and the score pop-up template "prefabScore".
class G2Block : public engine::Component {
 public:
  static constexpr float kMoveSeconds = 0.3f;  // a piece closing up its column
  static constexpr float kStepSeconds = 0.1f;  // a merging piece's step towards the target
  static constexpr float kFadeSeconds = 0.8f;
  static constexpr float kScoreRise = 30;
  static constexpr const char* kScorePrefab = "Prefabs/effect/eff_score";

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "G2Block"; }

  int Number() const { return number; }
  void Number(int value) { number = value; }
  int Index() const { return index; }
  void Index(int value) { index = value; }

  void Init(int number, int idx);
  void setNum(int number);
  void SetPosition(int index);
  void SetPosition(int row, int col);
  // The centre of a cell in the board's local coordinates.
  static engine::Vec2 GetToPosition(int index);
  static engine::Vec2 GetToPosition(int row, int col);
  engine::Color GetCurrentColor() const;
  // Slides to the cell in kMoveSeconds and takes it as its index.
  engine::TweenPtr Move(int index);
  // After `time`, slides to the cell in kStepSeconds and then goes back to the play screen's pool.
  engine::TweenPtr DelayMove(int index, float time);
  // "+10 x log2(number)" rising from the piece over the board's parent.
  void ShowScore();
  engine::SequencePtr FadeOut();
  engine::SequencePtr FadeIn();
  void HideNumber();
  // Taps reach OnClick while a prop is chosen; RemoveClick takes them away again.
  void AddClickListener();
  void RemoveClick();
  void OnClick();

  // The palette entry of a number: its exponent (1 for 0 and odd numbers), at most the last entry.
  static int ColorIndex(int number, int colours);
  // What the tile says: the number, or 1K, 2K, ... from 1024, 1M from 2^20.
  static std::string Caption(int number);
  // The points an absorbed piece of this number scores.
  static int ScoreOf(int number);

  int number = 2;
  int index = -1;
  std::vector<engine::Color> colors;
  std::vector<engine::Color> textColors;
  engine::Node* img_block = nullptr;
  engine::Node* txt_number = nullptr;
  engine::Node* img_glow = nullptr;
  std::string prefabScore = kScorePrefab;
  std::vector<float> fontSizes;
  int glowFrom = 2048;

 private:
  engine::Text* Label() const;
  engine::Button* GetButton() const;
  std::string blockPath_ = "img_block", textPath_ = "txt_number", glowPath_;
};
