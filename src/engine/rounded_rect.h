// A rounded rectangle drawn by code: fill with an optional vertical gradient, border, soft drop
// shadow and a lighter top edge; rasterised at its exact pixel size, so it is crisp at any size.
#pragma once
#include <memory>

#include "engine/component.h"
#include "engine/math.h"
#include "platform/renderer.h"

namespace engine {

struct RoundedRectStyle {
  float radius = 24;           // canvas units; clamped to half the short side
  Color fill = Color::White();
  Color fillBottom = Color::White();
  bool gradient = false;       // fill at the top, fillBottom at the bottom
  float border = 0;            // canvas units, drawn inside the edge
  Color borderColor = Color::Black();
  Vec2 shadowOffset{0, -6};
  float shadowBlur = 0;        // canvas units; 0 = no shadow
  float shadowAlpha = 0.2f;
  float highlight = 0;         // strength of the lighter top edge, 0..1
  float highlightWidth = 3;    // canvas units

  friend bool operator==(const RoundedRectStyle&, const RoundedRectStyle&) = default;
};

class RoundedRect : public Component, public PointerHandler {
 public:
  const RoundedRectStyle& Style() const { return style_; }
  void SetStyle(const RoundedRectStyle& style);
  void SetFill(const Color& fill);
  void SetFillGradient(const Color& top, const Color& bottom);
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  void Load(const nlohmann::json& props) override;
  void Draw(DrawList& list) override;
  const char* TypeName() const override { return "RoundedRect"; }
  bool Interactable() const override { return raycastTarget_; }
  bool WantsClicks() const override { return false; }

 private:
  RoundedRectStyle style_;
  bool raycastTarget_ = false;
  // Shared by every rectangle of the same style and pixel size; drawn again when either changes.
  std::shared_ptr<platform::Texture> texture_;
  int drawnW_ = 0, drawnH_ = 0, drawnMargin_ = 0;
  RoundedRectStyle drawnStyle_;
  float margin_ = 0;  // canvas units of shadow room around the rectangle in the texture
};

// The bitmap of a rounded rectangle of w x h pixels plus `margin` pixels on every side.
platform::Bitmap RasterizeRoundedRect(const RoundedRectStyle& style, float pixelsPerUnit, int w, int h, int margin);

}  // namespace engine
