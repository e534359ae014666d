// Shared pieces of the achievement and task pages.
#include "rewards/reward_page.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/gm.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "engine/tween.h"

namespace reward_page {

namespace {

// Gives the reward pages stateless helpers: template path lookup, the staggered row entrance,
// progress bars, button shading and the look of a row. They act directly on the nodes passed in
// and pass over null ones. EntranceAni needs resting heights measured beforehand, since it moves
// the rows away from them.
engine::TweenManager& Tweens() { return engine::Engine::Current().Tweens(); }

}  // namespace

engine::Node* Resolve(engine::Node* root, const std::string& path, const char* owner) {
  if (path.empty() || !root) return nullptr;
  engine::Node* n = root->Find(path);
  if (!n) throw engine::AssetError(root->Path(), std::string(owner) + ": no node at \"" + path + "\"");
  return n;
}

void EntranceAni(const std::vector<engine::Node*>& bodies, const std::vector<float>& homes) {
  for (size_t i = 0; i < bodies.size() && i < homes.size(); ++i) {
    engine::Node* body = bodies[i];
    if (!body) continue;
    // A page reopened mid-slide would otherwise have the old sequence moving and showing the same
    // body against the new one.
    Tweens().KillTarget(body);
    body->SetPosition({body->Position().x, kEntranceY});
    body->SetActive(false);
    auto slide = engine::Sequence::Create(body);
    // Row 3 waits 3 x 0.05 = 0.15 s, then slides for 0.2 s and lands at 0.35 s.
    slide->AppendInterval(kEntranceStagger * static_cast<float>(i));
    slide->AppendCallback([body] { body->SetActive(true); });
    slide->Append(engine::MoveY(body, homes[i], kEntranceSeconds));
  }
}

void SetProgress(engine::Node* bar, float fill, float fullWidth) {
  if (!bar) return;
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (auto* image = bar->GetComponent<engine::Image>()) {
    image->SetFillAmount(fill);
    return;
  }
  const float h = bar->Size().y;
  bar->SetActive(fill > 0);
  // With height 20, full width 200 and fill 0.05, the width is max(20, 10) = 20, so the rounded
  // ends keep their shape.
  bar->SetSize({std::max(h, fullWidth * fill), h});
}

void SetButtonColour(engine::Node* button, const engine::Color& c) {
  if (!button) return;
  // Black and white take c's alpha, so the blend changes the shade and leaves the transparency
  // alone.
  const engine::Color side = engine::Lerp(c, engine::Color::Black().WithAlpha(c.a), 0.14f);
  const engine::Color top = engine::Lerp(c, engine::Color::White().WithAlpha(c.a), 0.2f);
  engine::Node* face = button->Find("face");
  if (auto* rect = button->GetComponent<engine::RoundedRect>()) {
    // Without a face child the button's own rectangle has to carry the lit gradient.
    if (face) rect->SetFill(side);
    else rect->SetFillGradient(top, c);
  }
  if (face)
    if (auto* rect = face->GetComponent<engine::RoundedRect>()) rect->SetFillGradient(top, c);
}

RowLook RowLook::Read(const nlohmann::json& props) {
  RowLook look;
  // The key is tested first so that an absent colour stays empty, not white, and Apply leaves the
  // template's fill.
  if (props.contains("badgeColor")) look.badge = engine::props::Colour(props, "badgeColor", engine::Color::White());
  if (props.contains("badgeColor2")) look.badge2 = engine::props::Colour(props, "badgeColor2", engine::Color::White());
  look.icon = engine::props::String(props, "icon", "");
  return look;
}

void RowLook::Apply(engine::Node* row) const {
  if (!row) return;
  // Skin 2 without a second colour falls back to the first.
  const std::optional<engine::Color>& fill = GM::GetInstance().SkinID() == 2 && badge2 ? badge2 : badge;
  if (engine::Node* node = row->Find("card/badge"); node && fill)
    if (auto* rect = node->GetComponent<engine::RoundedRect>()) rect->SetFill(*fill);
  if (engine::Node* node = row->Find("card/badge/img_icon"); node && !icon.empty())
    if (auto* image = node->GetComponent<engine::Image>()) image->SetSprite(icon);
}

}  // namespace reward_page
