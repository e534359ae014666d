// A game 1 piece in the queue: a signed amount on a tile, dragged from its slot onto the board.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

// Template properties as for G1Block: "colors" (20), "fontSizes", "img_block", "txt_number", "prefabScore".
class G1BlockEvent : public engine::Component, public engine::PointerHandler {
 public:
  using Handler = std::function<void(G1BlockEvent* view, const engine::PointerEvent& event)>;

  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "G1BlockEvent"; }

  int Number() const { return number; }
  void Number(int value) { number = value; }
  int Index() const { return index; }
  void Index(int value) { index = value; }
  bool DisableDrag() const { return m_disableDrag; }
  void DisableDrag(bool value) { m_disableDrag = value; }

  void Init(int number, int idx);
  void setNum(int number);
  void SetPosition(int index);
  void SetPosition(int row, int col);
  static engine::Vec2 GetToPosition(int index);
  static engine::Vec2 GetToPosition(int row, int col);
  engine::TweenPtr Move(int index);
  // After `time`, slides to the cell in g1piece::kStepSeconds and is destroyed (queue views are not pooled).
  engine::TweenPtr DelayMove(int index, float time);
  void ShowScore();
  // Takes `color`, hides the text and fades to nothing in g1piece::kFadeSeconds.
  engine::SequencePtr FadeOut(const engine::Color& color);
  void StopFade();
  engine::Color GetCurrentColor() const;
  void ShowSymbol();

  // Palette entry of an amount: -2 is entry 0, -1 entry 1, +1 entry 3, and so on every 20.
  static int ColorIndex(int number);
  // "+1", "-2".
  static std::string Symbol(int number);

  // Pointer input: a press always reaches OnDownHandle; the rest only while dragging is allowed.
  bool WantsClicks() const override { return false; }
  bool WantsDrags() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;

  int number = 1;
  int index = -1;
  std::vector<engine::Color> colors;
  engine::Node* img_block = nullptr;
  engine::Node* txt_number = nullptr;
  std::string prefabScore;
  bool m_disableDrag = true;
  Handler OnDragHandle, OnBegainDragHandle, OnEndDragHandle, OnDownHandle, OnUpHandle;
  std::vector<float> fontSizes;

 private:
  engine::Text* Label() const;
  std::string blockPath_ = "img_block", textPath_ = "txt_number";
};
