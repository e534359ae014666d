// A picture on a node: a vector sprite or a plain colour, tinted, optionally partly filled.
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/node.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Component, public PointerHandler {
 public:
  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string path);
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: start angle 0 top, 1 right, 2 bottom, 3 left.
  void SetFillOrigin(int origin) { fillOrigin_ = origin; Node::MarkChanged(); }
  void SetFillClockwise(bool cw) { fillClockwise_ = cw; Node::MarkChanged(); }
  void SetPreserveAspect(bool keep) { preserveAspect_ = keep; Node::MarkChanged(); }
  // A raycast target takes the pointer (and so blocks what lies beneath), like a dimming mask.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  void Load(const nlohmann::json& props) override;
  // Checks the sprite when the picture is created, so a broken file shows before it is drawn.
  void Awake() override;
  void Draw(DrawList& list) override;
  const char* TypeName() const override { return "Image"; }
  bool Interactable() const override { return raycastTarget_; }
  bool WantsClicks() const override { return false; }

 private:
  std::string sprite_;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::None;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  bool raycastTarget_ = false;
};

}  // namespace engine
