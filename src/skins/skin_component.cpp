// The per-element skin applier and its shared palette of roles.
#include "skins/skin_component.h"

#include <nlohmann/json.hpp>

#include "core/global_event_handle.h"
#include "core/gm.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "engine/text.h"

namespace {

// One bad entry rejects the whole list. An entry that is not a string is turned into nullopt so
// that it reaches the same throw as a string FromHex cannot read. An empty array is accepted and
// gives an empty vector.
std::vector<engine::Color> ReadColours(const nlohmann::json& j, const char* key) {
  std::vector<engine::Color> out;
  for (const auto& c : j) {
    auto colour = c.is_string() ? engine::Color::FromHex(c.get<std::string>()) : std::nullopt;
    if (!colour) throw engine::props::Error(key, "must be a list of colours \"#RRGGBB\" or \"#RRGGBBAA\"");
    out.push_back(*colour);
  }
  return out;
}

std::vector<std::string> ReadTexts(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  for (const auto& s : j) {
    if (!s.is_string()) throw engine::props::Error(key, "must be a list of sprite paths");
    out.push_back(s.get<std::string>());
  }
  return out;
}

// The list under `key` in the element's own properties, else under `paletteKey` in its role.
const nlohmann::json* Pick(const nlohmann::json& props, const char* key, const nlohmann::json* role,
                           const char* paletteKey) {
  // Only the presence of the key counts, so the element's own list wins even when it is empty:
  // "m_colors": [] hides the role's colours and leaves Transiform with none to apply.
  if (auto it = props.find(key); it != props.end()) {
    if (!it->is_array()) throw engine::props::Error(key, "must be a list");
    return &*it;
  }
  // Null means that neither place gives the list. Load then leaves the member as it was, so a
  // missing list is not an error, while one of the wrong type is.
  if (!role) return nullptr;
  auto it = role->find(paletteKey);
  if (it == role->end()) return nullptr;
  if (!it->is_array()) throw engine::props::Error("m_palette", std::string("role has a \"") + paletteKey + "\" that is not a list");
  return &*it;
}

// The role `name` of the shared palette, named by the property `key`.
const nlohmann::json& Role(const std::string& name, const char* key) {
  if (!engine::Engine::HasCurrent()) throw engine::props::Error(key, "needs the game's resources");
  const nlohmann::json& palette = engine::Engine::Current().GetResources().LoadJson(SkinComponent::kPalette);
  auto it = palette.find(name);
  if (it == palette.end() || !it->is_object())
    throw engine::props::Error(key, "names no role of " + std::string(SkinComponent::kPalette) + ": \"" + name + "\"");
  return *it;
}

// Texts and tints take the skin's hue; the node keeps its alpha, so fades and template alphas stay.
void Tint(engine::Node* node, const engine::Color& c) { node->SetColor(c.WithAlpha(node->Alpha())); }

}  // namespace

void SkinComponent::Load(const nlohmann::json& props) {
  m_isFont = engine::props::Bool(props, "m_isFont", m_isFont);
  m_isColor = engine::props::Bool(props, "m_isColor", m_isColor);
  m_isSprite = engine::props::Bool(props, "m_isSprite", m_isSprite);

  // The role is looked up only when a name is given, so an element that brings its own lists can
  // load without a current engine. A name that is given must exist, even if the element's own
  // lists cover everything the role offers.
  const std::string name = engine::props::String(props, "m_palette", "");
  const nlohmann::json* role = name.empty() ? nullptr : &Role(name, "m_palette");
  if (auto* j = Pick(props, "m_colors", role, "colors")) m_colors = ReadColours(*j, "m_colors");
  if (auto* j = Pick(props, "m_colorsBottom", role, "bottoms")) m_colorsBottom = ReadColours(*j, "m_colorsBottom");
  if (auto* j = Pick(props, "m_borderColors", role, "borders")) m_borderColors = ReadColours(*j, "m_borderColors");
  if (auto* j = Pick(props, "m_sprites", role, "sprites")) m_sprites = ReadTexts(*j, "m_sprites");
}

// Stricter than Load: a role with a missing or empty "colors" list throws here, so callers can
// rely on at least one colour. They still have to check the skin index against the size, because
// the number of entries is not checked.
std::vector<engine::Color> SkinComponent::PaletteColours(const std::string& role, const char* key) {
  const nlohmann::json& r = Role(role, key);
  auto it = r.find("colors");
  if (it == r.end() || !it->is_array() || it->empty())
    throw engine::props::Error(key, "role \"" + role + "\" has no colours");
  return ReadColours(*it, key);
}

void SkinComponent::Awake() {
  // A broken sprite of either skin shows when the element is created, not when the skin changes.
  if (m_isSprite && engine::Engine::HasCurrent())
    for (const std::string& sprite : m_sprites) engine::Engine::Current().GetResources().CheckSprite(sprite);
  // The event only reports later changes, so the skin already in use is applied by the direct call
  // that follows.
  event_ = GlobalEventHandle::DoTransiformSkin.Scoped([this] { Transiform(); });
  Transiform();
}

// The callback holds a raw `this`, so the subscription has to end before the component goes away.
void SkinComponent::OnDestroy() { event_.Reset(); }

void SkinComponent::Transiform() {
  engine::Node* node = GetNode();
  if (!node) return;
  const int s = GM::GetInstance().SkinID();
  // Skin ids count from 1 and the lists from 0, so skin 2 reads entry 1. Without this check an id
  // of 0 would become -1 and wrap to a huge size_t.
  if (s < 1) return;
  const size_t skin = static_cast<size_t>(s - 1);

  if (m_isFont) {
    // This leaves the whole method, not just the font step, so a component without colours does
    // not reach its sprite step either.
    if (m_colors.empty()) return;
    if (skin < m_colors.size() && node->GetComponent<engine::Text>()) Tint(node, m_colors[skin]);
  }
  if (m_isColor) {
    if (m_colors.empty()) return;
    ApplyColor(skin);
  }
  if (m_isSprite) {
    if (m_sprites.empty()) return;
    if (auto* image = node->GetComponent<engine::Image>(); image && skin < m_sprites.size())
      image->SetSprite(m_sprites[skin]);
  }
}

void SkinComponent::ApplyColor(size_t skin) {
  if (skin >= m_colors.size()) return;
  engine::Node* node = GetNode();
  const engine::Color& colour = m_colors[skin];
  auto* rect = node->GetComponent<engine::RoundedRect>();
  // A node with no picture of its own is tinted too: the scene's colour fills the window's bars.
  if (node->GetComponent<engine::Image>() || !rect) Tint(node, colour);
  if (!rect) return;
  // Work on a copy of the current style, so the settings not touched below, and the border colour
  // when this skin has none listed, carry over unchanged.
  engine::RoundedRectStyle style = rect->Style();
  style.fill = colour;
  // Set on every change, in both directions: with one bottom colour listed, skin 1 gets a gradient
  // and a switch to skin 2 turns it off again instead of keeping skin 1's lower colour.
  style.gradient = skin < m_colorsBottom.size();
  if (style.gradient) style.fillBottom = m_colorsBottom[skin];
  if (skin < m_borderColors.size()) style.borderColor = m_borderColors[skin];
  rect->SetStyle(style);
}
