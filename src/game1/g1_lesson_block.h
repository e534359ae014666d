// A piece of the game 1 lesson board: a numbered tile coloured like game 1's board or queue pieces.
#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Text;
}

// Board pieces take colour c = number (number + 10 when negative) from `colors[abs(c mod 20)]`;
// queue pieces (`m_isLife`) take `colors[(number + 2) mod 20]` and read "+1", "-2". Every pointer
// handler is optional: a piece without one lets the pointer through.
class G1LessonBlock : public engine::Component, public engine::PointerHandler {
 public:
  using Handler = std::function<void(G1LessonBlock*)>;
  using PointerCallback = std::function<void(G1LessonBlock*, const engine::PointerEvent&)>;

  // Properties: "colors" (20 "#RRGGBB"), "fontSizes" (by character count, the last for longer
  // texts), "m_isLife" (a queue piece), "txt_number" (path of the number text, default "txt").
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "G1LessonBlock"; }

  void setNum(int n);
  int Number() const { return number; }
  int ColorIndex(int n) const;
  engine::Color GetCurrentColor() const { return colour_; }
  // Takes `colour` and hides the number: what is left of a piece that has landed.
  void Dissolve(const engine::Color& colour);

  bool Interactable() const override;
  bool WantsClicks() const override { return static_cast<bool>(OnClickHandle); }
  bool WantsDrags() const override { return static_cast<bool>(OnDragHandle); }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnClick(const engine::PointerEvent& e) override;
  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;

  Handler OnClickHandle;
  PointerCallback OnDownHandle, OnUpHandle, OnBegainDragHandle, OnDragHandle, OnEndDragHandle;

  int number = 1;
  bool m_isLife = false;
  std::vector<engine::Color> colors;
  std::vector<float> fontSizes;
  engine::Text* txt_number = nullptr;

 private:
  std::string textPath_ = "txt";
  engine::Color colour_ = engine::Color::White();
};
