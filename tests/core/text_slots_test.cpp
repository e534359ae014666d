// Text fitting with the real fonts: the largest size that fits a label's box inside its padding.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/system.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "platform/settings_store.h"
#include "platform/text.h"

namespace {

using nlohmann::json;

const std::filesystem::path kAssets = ZORVANE_TEST_ASSETS;

class TextSlotsTest : public ::testing::Test {
 protected:
  TextSlotsTest() {
    app::ResetServices();
    engine::RegisterBuiltinComponents();
    app::InstallSystem();
    resources_.SetFonts(fonts_.get());
    engine::Services services;
    services.store = store_.get();
    engine_ = std::make_unique<engine::Engine>(resources_, services);
  }
  ~TextSlotsTest() override {
    trees_.clear();
    engine_.reset();
    app::ResetServices();
  }

  std::unique_ptr<platform::TextRasterizer> fonts_ = platform::MakeTtfTextRasterizer();
  engine::Resources resources_{kAssets};
  std::unique_ptr<platform::SettingsStore> store_ = platform::MakeMemoryStore();
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::unique_ptr<engine::Node>> trees_;
};

// The fit every slot is checked with: the label's own size when it fits, else the largest size
// that fits inside the padding, never below the minimum.
TEST_F(TextSlotsTest, ShrinkingTakesTheLargestSizeThatFitsInsideThePadding) {
  struct Case {
    const char* text;
    float padding;
    float expected;  // 0: smaller than 30, the largest that fits
  };
  const Case cases[] = {{"Free", 0, 30}, {"Swipe to choose a game", 0, 0}, {"Swipe to choose a game", 20, 0},
                        {"Swipe to choose a game, then tap the card to play it", 20, 16}};
  float unpadded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " padding " + std::to_string(c.padding));
    const json doc = {{"name", "label"},
                      {"size", {300, 40}},
                      {"components", {{{"type", "Text"}, {"text", c.text}, {"fontSize", 30}, {"minSize", 16},
                                       {"wrap", false}, {"padding", {c.padding, 0}}}}}};
    trees_.push_back(engine::Build(resources_, doc, "inline"));
    auto& text = *trees_.back()->GetComponent<engine::Text>();
    resources_.EnsureFont(text.Font());
    const engine::Text::Fit fit = text.FitInBox(*fonts_, 1.0f);
    const float room = 300 - 2 * c.padding;
    if (c.expected > 0) {
      EXPECT_EQ(fit.size, c.expected);
      continue;
    }
    EXPECT_LT(fit.size, 30);
    EXPECT_LE(fit.layout.width, room + 1);
    platform::TextStyle larger = fit.style;
    larger.pixelSize = fit.size + 1;
    EXPECT_GT(fonts_->Measure(c.text, larger).width, room + 1);
    if (c.padding == 0) unpadded = fit.size;
    else EXPECT_LT(fit.size, unpadded);
  }
}

}  // namespace
