// Recolours or re-pictures one interface element for the skin in use, and again on every skin change.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/multicast.h"
#include "engine/component.h"
#include "engine/math.h"

// Template properties (lists are per skin, skin 1 first):
//   "m_isFont"   recolour the node's Text (the node colour, so it also tints a picture on the node);
//   "m_isColor"  recolour the node's Image (its tint) and/or RoundedRect (its fill, alpha included);
//   text and tint colours keep the node's own alpha, so fades and template alphas survive;
//   "m_isSprite" replace the node's Image sprite;
//   "m_colors", "m_sprites" as above; for a RoundedRect also "m_colorsBottom" (a vertical
//   gradient down to that colour) and "m_borderColors";
//   "m_palette": a role of the shared two-skin palette ("Skins/palette"), which supplies any of
//   these lists that the element does not give itself.
// A node may carry several of these (say one for its text and one for its panel).
class SkinComponent : public engine::Component {
 public:
  static constexpr const char* kPalette = "Skins/palette";

  void Load(const nlohmann::json& props) override;
  // Checks the sprites, applies the skin in use and follows DoTransiformSkin until destroyed.
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "SkinComponent"; }

  // Applies entry (skin - 1) of the lists; a skin beyond a list leaves that part as it is.
  void Transiform();

  // The colours of palette role `role`, one per skin, Daylight first, for components that colour
  // their own parts; an unknown role or one without colours is an error of the property `key`.
  static std::vector<engine::Color> PaletteColours(const std::string& role, const char* key);

  bool m_isFont = false;
  bool m_isColor = false;
  bool m_isSprite = false;
  std::vector<engine::Color> m_colors;
  std::vector<std::string> m_sprites;
  std::vector<engine::Color> m_colorsBottom;
  std::vector<engine::Color> m_borderColors;

 private:
  void ApplyColor(size_t skin);
  Subscription event_;
};
