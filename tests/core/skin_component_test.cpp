// The per-element skin applier: texts, tints, panel fills and sprites for the skin in use, the
// shared palette, the skin change, and elements with missing lists or gone before the change.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/errors.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/rounded_rect.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "rewards_fixture.h"
#include "app/system.h"
#include "skins/skin_component.h"

namespace {

using engine::Color;

// An 8x8 picture of one square. The same text goes into every texture file, so the tests tell
// sprites apart by path and not by content.
constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8"><rect width="8" height="8"/></svg>)";

Color Hex(const char* hex) { return *Color::FromHex(hex); }

// Builds element trees from JSON text against a small palette and three pictures in the temp
// assets folder. The two static helpers dereference the component they look up, so they fit only
// nodes that have a RoundedRect or an Image.
class SkinComponentTest : public rewards_test::StoreTest {
 protected:
  // The order matters: the files go first, then the engine that reads them, then the component
  // types that Build looks up by name, and GM last. The base constructor has already reset the
  // singletons, so GM starts without a skin chosen by an earlier test.
  SkinComponentTest() {
    for (const char* name : {"day", "night", "plain"}) WriteFile("Textures/" + std::string(name) + ".svg", kSvg);
    // In every list the first entry is for skin 1 and the second for skin 2, so "text" gives
    // #2D3142 and then #EEF0FF. Only "panel" has bottoms and borders, which lets the tests compare
    // a gradient with a flat fill.
    WriteFile("Skins/palette.json", R"({
      "panel": {"colors": ["#FFFFFF", "#242A52"], "bottoms": ["#FFFBF7", "#1F2448"], "borders": ["#FBE6D4", "#343B6B"]},
      "text": {"colors": ["#2D3142", "#EEF0FF"]},
      "background": {"sprites": ["Textures/day", "Textures/night"]}
    })");
    // Called for its side effect: it also creates resources_, which Build dereferences.
    Engine();
    engine::RegisterBuiltinComponents();
    app::InstallSystem();
    GM::GetInstance().Init();
  }

  // The base fixture makes only the Config folder, so parent folders are created here. The stream
  // is a temporary that closes at the end of its statement, so the content is on disk before the
  // next step reads it.
  void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << content;
  }

  // The caller owns the returned root, and node pointers found in the tree are valid only while
  // that root lives.
  std::unique_ptr<engine::Node> Build(const std::string& json) {
    return engine::Build(*resources_, nlohmann::json::parse(json), "test");
  }

  static Color Fill(engine::Node* n) { return n->GetComponent<engine::RoundedRect>()->Style().fill; }
  static const std::string& Sprite(engine::Node* n) { return n->GetComponent<engine::Image>()->Sprite(); }
};

TEST_F(SkinComponentTest, FollowsTheSkinInUseAtCreationAndOnEveryChange) {
  // The starting values differ from the expected ones, so a component that did nothing would be
  // noticed. The label's second colour ends in CC, an alpha of 0.8, while the node has 0.5;
  // expecting 0.5 shows that the list's alpha is not used. "panel" starts flat and "flat" starts
  // with a fillBottom, so the gradient has to be switched on in one and off in the other.
  auto root = Build(R"({"name": "root", "children": [
    {"name": "label", "color": "#000000", "alpha": 0.5, "components": [{"type": "Text"},
      {"type": "SkinComponent", "m_isFont": true, "m_colors": ["#2D3142", "#EEF0FFCC"]}]},
    {"name": "tint", "components": [{"type": "Image"},
      {"type": "SkinComponent", "m_isColor": true, "m_colors": ["#C9CCD8", "#4A5080"]}]},
    {"name": "panel", "components": [{"type": "RoundedRect", "fill": "#123456"},
      {"type": "SkinComponent", "m_isColor": true, "m_palette": "panel"}]},
    {"name": "flat", "components": [{"type": "RoundedRect", "fill": "#123456", "fillBottom": "#654321"},
      {"type": "SkinComponent", "m_isColor": true, "m_colors": ["#FF6B6B", "#FF4FA3"]}]},
    {"name": "bg", "components": [{"type": "Image", "sprite": "Textures/plain"},
      {"type": "SkinComponent", "m_isSprite": true, "m_palette": "background"}]},
    {"name": "bars", "components": [
      {"type": "SkinComponent", "m_isColor": true, "m_colors": ["#FFE1D6", "#2A1B4D"]}]}
  ]})");
  engine::Node* label = root->Find("label");
  engine::Node* tint = root->Find("tint");
  engine::Node* panel = root->Find("panel");
  engine::Node* flat = root->Find("flat");
  engine::Node* bg = root->Find("bg");
  engine::Node* bars = root->Find("bars");

  // Checks all six elements for skin s, where 1 means the first entry of each list and any other
  // value the second.
  auto expectSkin = [&](int s) {
    SCOPED_TRACE("skin " + std::to_string(s));
    // The hue follows the skin, the label's own alpha stays.
    EXPECT_EQ(label->GetColor(), Hex(s == 1 ? "#2D3142" : "#EEF0FF").WithAlpha(0.5f));
    EXPECT_EQ(tint->GetColor(), Hex(s == 1 ? "#C9CCD8" : "#4A5080"));
    const engine::RoundedRectStyle& style = panel->GetComponent<engine::RoundedRect>()->Style();
    EXPECT_EQ(style.fill, Hex(s == 1 ? "#FFFFFF" : "#242A52"));
    EXPECT_TRUE(style.gradient);
    EXPECT_EQ(style.fillBottom, Hex(s == 1 ? "#FFFBF7" : "#1F2448"));
    EXPECT_EQ(style.borderColor, Hex(s == 1 ? "#FBE6D4" : "#343B6B"));
    // Without bottoms the panel is flat in both skins.
    EXPECT_EQ(Fill(flat), Hex(s == 1 ? "#FF6B6B" : "#FF4FA3"));
    EXPECT_FALSE(flat->GetComponent<engine::RoundedRect>()->Style().gradient);
    EXPECT_EQ(Sprite(bg), s == 1 ? "Textures/day" : "Textures/night");
    // A node without a picture (a scene, whose colour fills the window beside the canvas).
    EXPECT_EQ(bars->GetColor(), Hex(s == 1 ? "#FFE1D6" : "#2A1B4D"));
  };
  // No skin has been set yet, so this also pins skin 1 as the default on an empty store. Going to
  // 2 and back to 1 catches anything a change would lose for good, such as the label's alpha or
  // the panel's gradient.
  expectSkin(1);
  GM::GetInstance().SetLocalSkinID(2);
  expectSkin(2);
  GM::GetInstance().SetLocalSkinID(1);
  expectSkin(1);
}

TEST_F(SkinComponentTest, MissingListsStopOrSkipAsTheFlagsSay) {
  // Set before the tree is built, so the components must pick the second entry when they are
  // created, without any change to react to.
  GM::GetInstance().SetLocalSkinID(2);
  // Each child lacks one thing its flags ask for: font colours, sprites, the entry for skin 2, or
  // a Text component.
  auto root = Build(R"({"name": "root", "children": [
    {"name": "noFontColours", "color": "#010203", "components": [{"type": "Text"}, {"type": "Image", "sprite": "Textures/plain"},
      {"type": "SkinComponent", "m_isFont": true, "m_isSprite": true, "m_sprites": ["Textures/day", "Textures/night"]}]},
    {"name": "noSprites", "components": [{"type": "Image", "sprite": "Textures/plain"},
      {"type": "SkinComponent", "m_isColor": true, "m_isSprite": true, "m_colors": ["#111111", "#222222"]}]},
    {"name": "shortList", "color": "#010203", "components": [{"type": "Text"},
      {"type": "SkinComponent", "m_isFont": true, "m_colors": ["#111111"]}]},
    {"name": "noText", "color": "#010203", "components": [{"type": "Image"},
      {"type": "SkinComponent", "m_isFont": true, "m_colors": ["#111111", "#222222"]}]}
  ]})");
  // m_isFont without colours ends the whole step, so the sprite is left too.
  EXPECT_EQ(root->Find("noFontColours")->GetColor(), Hex("#010203"));
  EXPECT_EQ(Sprite(root->Find("noFontColours")), "Textures/plain");
  // Missing sprites skip only the picture. The colour step still ran and took the second entry.
  EXPECT_EQ(root->Find("noSprites")->GetColor(), Hex("#222222"));
  EXPECT_EQ(Sprite(root->Find("noSprites")), "Textures/plain");
  // A skin beyond the list, or a text flag on a node without text, changes nothing.
  EXPECT_EQ(root->Find("shortList")->GetColor(), Hex("#010203"));
  EXPECT_EQ(root->Find("noText")->GetColor(), Hex("#010203"));
}

TEST_F(SkinComponentTest, OwnListsOverrideThePaletteAndBadPropertiesNameTheProblem) {
  auto root = Build(R"({"name": "label", "components": [{"type": "Text"},
    {"type": "SkinComponent", "m_isFont": true, "m_palette": "text", "m_colors": ["#ABCDEF", "#FEDCBA"]}]})");
  // Skin 1 is in use, so the "text" role would have given #2D3142. Getting #ABCDEF shows that the
  // element's own list won.
  EXPECT_EQ(root->GetColor(), Hex("#ABCDEF"));

  // One fault in each: an unknown role, a colour that is not hex, a plain string where a list
  // belongs, and a sprite without a file.
  const char* bad[] = {
      R"({"name": "x", "components": [{"type": "SkinComponent", "m_palette": "nope"}]})",
      R"({"name": "x", "components": [{"type": "SkinComponent", "m_colors": ["red"]}]})",
      R"({"name": "x", "components": [{"type": "SkinComponent", "m_colors": "#FFFFFF"}]})",
      R"({"name": "x", "components": [{"type": "Image"}, {"type": "SkinComponent", "m_isSprite": true, "m_sprites": ["Textures/missing"]}]})",
  };
  // The texts are valid JSON, so the exception has to come from building the tree and not from
  // parsing. The failing text is printed to tell the cases apart.
  for (const char* json : bad) EXPECT_THROW(Build(json), engine::AssetError) << json;
}

TEST_F(SkinComponentTest, AnElementGoneBeforeTheChangeIsLeftAlone) {
  auto root = Build(R"({"name": "root", "children": [
    {"name": "a", "components": [{"type": "Text"}, {"type": "SkinComponent", "m_isFont": true, "m_palette": "text"}]}]})");
  auto other = Build(R"({"name": "b", "components": [{"type": "Text"}, {"type": "SkinComponent", "m_isFont": true, "m_palette": "text"}]})");
  // Destroys the element and its component before the skin changes. A handler still registered for
  // it would then run on freed memory.
  root.reset();
  GM::GetInstance().SetLocalSkinID(2);
  // The surviving element did change, so the announcement really went out after the other one was
  // gone.
  EXPECT_EQ(other->GetColor(), Hex("#EEF0FF"));
}

// Every role of the shipped palette gives both skins, with colours that read and sprites that exist.
TEST(SkinPalette, EveryRoleCoversBothSkins) {
  const std::filesystem::path assets = ZORVANE_TEST_ASSETS;
  std::ifstream in(assets / "Skins" / "palette.json");
  // A missing or empty file makes the parse throw, which fails the test here.
  const nlohmann::json palette = nlohmann::json::parse(in);
  int roles = 0;
  for (const auto& [name, role] : palette.items()) {
    // Top-level entries that are not objects are no roles, so they are neither checked nor
    // counted.
    if (!role.is_object()) continue;
    ++roles;
    for (const auto& [key, list] : role.items()) {
      SCOPED_TRACE(name + "." + key);
      ASSERT_TRUE(list.is_array());
      // One entry for each skin. With a single entry, an element would keep its old look in skin
      // 2.
      EXPECT_EQ(list.size(), 2u);
      for (const auto& entry : list) {
        const std::string v = entry.get<std::string>();
        // Sprite entries are asset paths without the extension, so "Textures/day" stands for
        // Textures/day.svg. Every other list must hold colours.
        if (key == "sprites") EXPECT_TRUE(std::filesystem::exists(assets / (v + ".svg"))) << v;
        else EXPECT_TRUE(Color::FromHex(v).has_value()) << v;
      }
    }
  }
  // Keeps the test from passing on a nearly empty palette, where the loops above would have little
  // or nothing to check.
  EXPECT_GT(roles, 10);
}

}  // namespace
