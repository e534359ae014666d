// Drawing pictures: plain, aspect-kept and filled (horizontal, vertical, radial).
#include "engine/image.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/draw.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace engine {

// Draws a node's rectangle as a sprite or a plain colour, whole or partly filled. The setters here
// store state and bump the shared revision, without which an idle screen would not be redrawn.
// Draw reads that state, leaves early when nothing would show and fetches a texture for the
// on-screen size. It then cuts rectangle and texture coordinates alike, so a partial fill crops
// the picture instead of squeezing it.
void Image::SetSprite(std::string path) {
  if (path == sprite_) return;
  sprite_ = std::move(path);
  Node::MarkChanged();
}

void Image::SetFillAmount(float amount) {
  // Clamping comes before the comparison, so 1.5 on a full picture counts as no change and causes
  // no redraw.
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  Node::MarkChanged();
}

void Image::SetFillMethod(FillMethod m) {
  fillMethod_ = m;
  Node::MarkChanged();
}

void Image::Load(const nlohmann::json& props) {
  sprite_ = props::String(props, "sprite", sprite_);
  fillAmount_ = props::Float(props, "fillAmount", fillAmount_);
  // The fallback here is "none", not the present method as with the other settings.
  const std::string method = props::String(props, "fillMethod", "none");
  if (method == "horizontal") fillMethod_ = FillMethod::Horizontal;
  else if (method == "vertical") fillMethod_ = FillMethod::Vertical;
  else if (method == "radial") fillMethod_ = FillMethod::Radial;
  else if (method == "none") fillMethod_ = FillMethod::None;
  else throw props::Error("fillMethod", "must be none, horizontal, vertical or radial");
  fillOrigin_ = props::Int(props, "fillOrigin", fillOrigin_);
  fillClockwise_ = props::Bool(props, "fillClockwise", fillClockwise_);
  preserveAspect_ = props::Bool(props, "preserveAspect", preserveAspect_);
  raycastTarget_ = props::Bool(props, "raycastTarget", raycastTarget_);
}

void Image::Awake() {
  if (!sprite_.empty() && Engine::HasCurrent()) Engine::Current().GetResources().CheckSprite(sprite_);
}

void Image::Draw(DrawList& list) {
  Node* n = GetNode();
  Color color = n->GetColor();
  // Alpha 0.5 under a parent of opacity 0.5 draws at 0.25.
  color.a *= n->WorldOpacity();
  if (color.a <= 0.0f || (fillMethod_ != FillMethod::None && fillAmount_ <= 0.0f)) return;

  Vec2 origin = n->RectOrigin(), size = n->Size();
  if (size.x <= 0 || size.y <= 0) return;
  const Affine world = n->WorldTransform();
  if (!list.Visible(world, origin, size)) return;
  const platform::Texture* texture = nullptr;
  if (!sprite_.empty() && list.GetResources()) {
    // Rasterise for the on-screen size; scales above 1 (pop-ins) get a sharper copy.
    const float s = list.View().scale * std::max(1.0f, std::round(n->WorldScaleFactor() * 4) / 4);
    // The world scale is rounded to quarters, 1.1 to 1 and 1.2 to 1.25, so a growing picture asks
    // for a few sizes and not a new one every frame.
    texture = list.GetResources()->Sprite(sprite_, static_cast<int>(std::ceil(size.x * s)),
                                          static_cast<int>(std::ceil(size.y * s))).texture;
    if (!texture) return;
  }
  if (preserveAspect_ && texture) {
    const float ta = static_cast<float>(texture->Width()) / texture->Height(), ra = size.x / size.y;
    // A texture of 200 by 100 in a node of 100 by 100 has ta = 2 and ra = 1, so it becomes 100 by
    // 50 and moves up by 25 to stay centred.
    const Vec2 fit = ta > ra ? Vec2{size.x, size.x / ta} : Vec2{size.y * ta, size.y};
    origin = origin + (size - fit) / 2;
    size = fit;
  }

  switch (fillMethod_) {
    case FillMethod::None:
      list.Rect(texture, world, origin, size, {0, 0}, {1, 1}, color);
      return;
    case FillMethod::Horizontal: {
      const float f = fillAmount_;
      if (fillOrigin_ == 1)
        list.Rect(texture, world, {origin.x + size.x * (1 - f), origin.y}, {size.x * f, size.y}, {1 - f, 0}, {1, 1}, color);
      else
        list.Rect(texture, world, origin, {size.x * f, size.y}, {0, 0}, {f, 1}, color);
      return;
    }
    case FillMethod::Vertical: {
      const float f = fillAmount_;
      // Texture v runs down while node y runs up, so a fill from the top takes v from 0 to f and
      // one from the bottom takes 1 - f to 1.
      if (fillOrigin_ == 1)
        list.Rect(texture, world, {origin.x, origin.y + size.y * (1 - f)}, {size.x, size.y * f}, {0, 0}, {1, f}, color);
      else
        list.Rect(texture, world, origin, {size.x, size.y * f}, {0, 1 - f}, {1, 1}, color);
      return;
    }
    case FillMethod::Radial: {
      // A fan from the centre, swept from the origin edge; rim points sit on the rectangle.
      const Vec2 c = origin + size / 2;
      // Origin 0 starts at 90 degrees, the top; each further step turns 90 degrees clockwise, so 1
      // starts at the right.
      const float start = std::numbers::pi_v<float> / 2 - fillOrigin_ * std::numbers::pi_v<float> / 2;
      const float sweep = 2 * std::numbers::pi_v<float> * fillAmount_ * (fillClockwise_ ? -1 : 1);
      // A quarter fill gives 16 + 1 = 17 rim points. The minimum of 2 keeps steps - 1 above zero
      // in the division below.
      const int steps = std::max(2, static_cast<int>(std::ceil(64 * fillAmount_)) + 1);
      std::vector<Vec2> rim, uv;
      for (int i = 0; i < steps; ++i) {
        const float a = start + sweep * i / (steps - 1);
        const float dx = std::cos(a), dy = std::sin(a);
        // The larger part is at least about 0.707, so this cannot divide by zero. At 45 degrees k
        // is about 1.414 and unit lands on the corner (0.5, 0.5).
        const float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));  // project the ray onto the square
        const Vec2 unit{dx * k * 0.5f, dy * k * 0.5f};
        const Vec2 local{c.x + unit.x * size.x, c.y + unit.y * size.y};
        rim.push_back(world.Apply(local));
        uv.push_back({0.5f + unit.x, 0.5f - unit.y});
      }
      list.Fan(texture, world.Apply(c), {0.5f, 0.5f}, rim, uv, color);
      return;
    }
  }
}

}  // namespace engine
