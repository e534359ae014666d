// Every coloured element of a skinned template follows the skin, unless the test data lists it as
// fixed on purpose: a Midnight screen must not keep Daylight's ribbons, cards or texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/system.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/rounded_rect.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "shipped_assets.h"
#include "skins/skin_component.h"

namespace {

using engine::Color;
using engine::Node;

// '*' stands for any run of characters within one path segment, "**" for any run at all.
bool Glob(std::string_view p, std::string_view t) {
  if (p.empty()) return t.empty();
  if (p.substr(0, 2) == "**") {
    for (size_t i = 0; i <= t.size(); ++i)
      if (Glob(p.substr(2), t.substr(i))) return true;
    return false;
  }
  if (p[0] == '*') {
    for (size_t i = 0; i <= t.size(); ++i) {
      if (Glob(p.substr(1), t.substr(i))) return true;
      if (i < t.size() && t[i] == '/') break;
    }
    return false;
  }
  return !t.empty() && p[0] == t[0] && Glob(p.substr(1), t.substr(1));
}

std::string Hex(const Color& c) {
  const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  char out[10];
  std::snprintf(out, sizeof out, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return out;
}

bool White(const Color& c) { return c.r == 1 && c.g == 1 && c.b == 1; }

// A pattern of the test data and how often it matched.
struct Pattern {
  std::string text;
  int uses = 0;
};

// An entry of the test data: a template pattern, node patterns (for fixed elements, "" is the
// template's root) and why.
struct Entry {
  Pattern templ;
  std::vector<Pattern> nodes;
  std::string reason;
};

struct SkinData {
  std::vector<Entry> notSkinned, fixed;

  static SkinData Read(const std::string& file) {
    std::ifstream in(file);
    const nlohmann::json j = nlohmann::json::parse(in);
    SkinData d;
    for (const auto& e : j.at("notSkinned")) d.notSkinned.push_back({{e.at("template")}, {}, e.at("reason")});
    for (const auto& e : j.at("fixed")) {
      Entry entry{{e.at("template")}, {}, e.at("reason")};
      for (const auto& node : e.at("nodes")) entry.nodes.push_back({node});
      EXPECT_FALSE(entry.reason.empty()) << entry.templ.text;
      d.fixed.push_back(std::move(entry));
    }
    return d;
  }
};

// What a node's skin components cover, counting only lists that give both skins.
struct Cover {
  bool font = false, colour = false, border = false, sprite = false;

  explicit Cover(const Node* n) {
    for (const auto& c : n->Components()) {
      const auto* s = dynamic_cast<const SkinComponent*>(c.get());
      if (!s) continue;
      font |= s->m_isFont && s->m_colors.size() >= 2;
      colour |= s->m_isColor && s->m_colors.size() >= 2;
      border |= s->m_isColor && s->m_borderColors.size() >= 2;
      sprite |= s->m_isSprite && s->m_sprites.size() >= 2;
    }
  }
};

class Walker {
 public:
  Walker(std::vector<Entry>& fixed, std::set<std::string> skinPictures)
      : fixed_(fixed), skinPictures_(std::move(skinPictures)) {}

  std::vector<std::string> problems;

  void Template(const std::string& templ, const nlohmann::json& doc, const Node* root) {
    templ_ = templ;
    stack_.clear();
    Walk(doc, root, "");
  }

 private:
  struct Frame {
    const Node* node;
    std::string path;
  };

  // Nested templates are skipped here: their own file is walked by itself. Their children come
  // first, before the ones the referring node adds.
  void Walk(const nlohmann::json& j, const Node* n, const std::string& path) {
    stack_.push_back({n, path});
    FollowPageDots(j, n);
    Check(n, path);
    const nlohmann::json children = j.value("children", nlohmann::json::array());
    const size_t skip = n->ChildCount() - children.size();
    for (size_t i = 0; i < children.size(); ++i) {
      const Node* child = n->Child(skip + i);
      Walk(children[i], child, path.empty() ? child->Name() : path + "/" + child->Name());
    }
    stack_.pop_back();
  }

  // A PageView colours its dots itself, from the palette when it names both roles.
  void FollowPageDots(const nlohmann::json& j, const Node* n) {
    for (const auto& c : j.value("components", nlohmann::json::array())) {
      if (c.value("type", "") != "PageView" || !c.contains("indicator")) continue;
      if (!c.contains("dotPalette") || !c.contains("currentDotPalette")) continue;
      if (const Node* dots = n->Find(c["indicator"].get<std::string>()))
        for (size_t i = 0; i < dots->ChildCount(); ++i) byCode_.insert(dots->Child(i));
    }
  }

  Pattern* Fixed(const std::string& path) {
    for (Entry& e : fixed_)
      if (Glob(e.templ.text, templ_))
        for (Pattern& node : e.nodes)
          if (Glob(node.text, path)) return &node;
    return nullptr;
  }

  static bool Draws(const Node* n) {
    if (const auto* rect = n->GetComponent<engine::RoundedRect>()) {
      const auto& s = rect->Style();
      if (s.fill.a > 0 || (s.border > 0 && s.borderColor.a > 0)) return true;
    }
    if (const auto* image = n->GetComponent<engine::Image>()) return !image->Sprite().empty() || n->Alpha() > 0;
    return false;
  }

  // A white label or glyph is fine on a surface that follows the skin or is fixed on purpose, as
  // the white text of a coloured button is; the nearest drawn node at or above it is that surface.
  bool OnSkinnedSurface() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
      if (!Draws(it->node)) continue;
      const Cover cover(it->node);
      return cover.colour || cover.sprite || byCode_.count(it->node) || Fixed(it->path);
    }
    return false;
  }

  void Check(const Node* n, const std::string& path) {
    const Cover cover(n);
    if (byCode_.count(n)) return;
    std::vector<std::string> found;
    const Color colour = n->GetColor();
    if (n->GetComponent<engine::Text>() && colour.a > 0 && !cover.font && !(White(colour) && OnSkinnedSurface()))
      found.push_back("Text in " + Hex(colour) + " has no m_isFont");
    if (const auto* image = n->GetComponent<engine::Image>()) {
      const std::string& sprite = image->Sprite();
      if (skinPictures_.count(sprite) && !cover.sprite) found.push_back("picture " + sprite + " has no m_isSprite");
      const bool tinted = colour.a > 0 && (sprite.empty() || !White(colour));
      if (tinted && !cover.colour) found.push_back("Image tinted " + Hex(colour) + " has no m_isColor");
    }
    if (const auto* rect = n->GetComponent<engine::RoundedRect>()) {
      const auto& s = rect->Style();
      const bool border = s.border > 0 && s.borderColor.a > 0;
      if ((s.fill.a > 0 || border) && !cover.colour)
        found.push_back("RoundedRect " + Hex(s.fill) + " has no m_isColor");
      else if (border && !cover.border)
        found.push_back("RoundedRect border " + Hex(s.borderColor) + " has no m_borderColors");
    }
    if (found.empty()) return;
    if (Pattern* fixed = Fixed(path)) {
      ++fixed->uses;
      return;
    }
    for (const std::string& f : found) problems.push_back(templ_ + " " + (path.empty() ? "(root)" : path) + ": " + f);
  }

  std::vector<Entry>& fixed_;
  std::set<std::string> skinPictures_;
  std::set<const Node*> byCode_;
  std::string templ_;
  std::vector<Frame> stack_;
};

TEST(SkinCoverage, EveryColouredElementOfASkinnedTemplateFollowsTheSkinOrIsFixedOnPurpose) {
  engine::RegisterBuiltinComponents();
  app::InstallSystem();
  engine::Resources resources(ZORVANE_TEST_ASSETS);
  engine::Engine engine(resources, {});  // skin components read the palette as they load
  shipped_assets::AwakeHeld held;

  SkinData data = SkinData::Read(std::string(ZORVANE_TEST_DATA) + "/skin_fixed.json");
  std::set<std::string> skinPictures;  // pictures that have a twin in the other skin
  for (const auto& [name, role] : resources.LoadJson(SkinComponent::kPalette).items())
    if (role.is_object() && role.contains("sprites"))
      for (const auto& sprite : role["sprites"]) skinPictures.insert(sprite.get<std::string>());
  ASSERT_FALSE(skinPictures.empty());

  Walker walker(data.fixed, skinPictures);
  std::vector<std::string> templates = shipped_assets::TemplatePaths("Prefabs");
  for (const std::string& scene : shipped_assets::TemplatePaths("Scenes")) templates.push_back(scene);
  for (const std::string& templ : templates) {
    bool skinned = true;
    for (Entry& e : data.notSkinned)
      if (Glob(e.templ.text, templ)) skinned = false, ++e.templ.uses;
    if (!skinned) continue;
    std::unique_ptr<Node> root = engine::Instantiate(resources, templ);
    walker.Template(templ, resources.LoadJson(templ), root.get());
  }

  std::string list;
  for (const std::string& p : walker.problems) list += "\n  " + p;
  EXPECT_TRUE(walker.problems.empty()) << "coloured elements that keep their Daylight colour in Midnight:" << list;
  // An entry that no longer matches anything hides nothing and goes.
  for (const Entry& e : data.notSkinned) EXPECT_GT(e.templ.uses, 0) << "not skinned, but no such template: " << e.templ.text;
  for (const Entry& e : data.fixed)
    for (const Pattern& node : e.nodes)
      EXPECT_GT(node.uses, 0) << "fixed, but nothing to excuse: " << e.templ.text << " " << node.text;
}

}  // namespace
