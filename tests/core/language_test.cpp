// Localisation: the language chosen at start, text columns and fallbacks, fonts, and bound labels.
#include "core/language.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/configs.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "app/system.h"
#include "temp_assets_fixture.h"

namespace {

// The gaps are deliberate. Row one has a traditional text that differs from the simplified one, so
// a test can tell which column was read; row two lacks Portuguese and the traditional column, so
// missing text can be tested.
constexpr const char* kTexts = R"([
  {"ID": "TXT_NO_10001", "L_ZH_CN": "开始", "L_ZH_TW": "開始", "L_EN": "Start", "L_ID": "Mulai",
   "L_HI": "Shuru", "L_PT": "Iniciar", "L_JP": "スタート", "L_RU": "Старт"},
  {"ID": "TXT_NO_10002", "L_ZH_CN": "设置", "L_EN": "Settings", "L_RU": "Настройки"}
])";

// Runs the language service against a small text table in a temporary assets folder, with the
// store and device language under the test's control.
class LanguageTest : public core_test::TempAssetsTest {
 protected:
  // The services are shared by the whole process, so they are reset on the way in as well as out,
  // and the table is written before a test can load it.
  LanguageTest() {
    Reset();
    WriteFile("Config/Language.json", kTexts);
  }
  // The label goes first because its LanguageComponent unregisters from Language when destroyed,
  // so the service must still be there. Left to the member's own destruction, that would happen
  // after Reset.
  ~LanguageTest() override {
    label_.reset();
    Reset();
  }
  static void Reset() { app::ResetServices(); }

  // A run of the game: the engine, the text table, then the language on first use.
  Language& Start() {
    // The device language and the stored choice must be set before this call, since the starting
    // language is settled here. The table is loaded before GetInstance.
    Engine();
    Configs::LoadLanguage();
    return Language::GetInstance();
  }

  // A label built from a template the way screens are, with the given LanguageComponent properties.
  engine::Text* MakeLabel(nlohmann::json props) {
    // Component types have to be registered before Build meets their names in the template.
    engine::RegisterBuiltinComponents();
    app::InstallSystem();
    // props is a copy, so it can be completed here. Passing {} gives a null value, which turns
    // into an object on this first assignment.
    props["type"] = "LanguageComponent";
    // LanguageComponent is listed ahead of Text, so these labels also show that it finds a Text
    // created after it. The "?" is a marker that a bound label must replace.
    nlohmann::json doc = {{"name", "label"},
                          {"components", nlohmann::json::array({props, {{"type", "Text"}, {"text", "?"}}})}};
    label_ = engine::Build(*resources_, doc, "inline");
    // The returned pointer belongs to the tree under label_ and dies with it, or when MakeLabel
    // builds another label.
    return label_->GetComponent<engine::Text>();
  }

  std::unique_ptr<engine::Node> label_;
};

TEST_F(LanguageTest, StartingLanguage) {
  struct Case {
    const char* name;
    int device;
    int stored;  // -1: nothing stored
    int id;
    const char* text;
    const char* font;
  };
  // The id can differ from the input: 6 becomes 40, whether it comes from the device or the store.
  // A stored 99 gives 10 even on device 22, so an unknown choice falls back to English and not to
  // the device. Id 41 is kept as it is, though its text comes from the simplified column.
  const Case cases[] = {
      {"Chinese device", 6, -1, 40, "开始", "font/font_common"},
      {"Russian device", 30, -1, 30, "Старт", "font/font_ru"},
      {"Japanese device", 22, -1, 22, "スタート", "font/font_common"},
      {"simplified Chinese device", 40, -1, 40, "开始", "font/font_common"},
      {"other device", 1, -1, 10, "Start", "font/font_common"},
      {"stored English on a Russian device", 30, 10, 10, "Start", "font/font_common"},
      {"stored Chinese", 10, 6, 40, "开始", "font/font_common"},
      {"stored Russian", 10, 30, 30, "Старт", "font/font_ru"},
      // Choices the dialog offers survive the restart.
      {"stored Indonesian", 10, 20, 20, "Mulai", "font/font_common"},
      {"stored Portuguese", 10, 28, 28, "Iniciar", "font/font_common"},
      {"stored traditional Chinese", 10, 41, 41, "开始", "font/font_common"},
      {"stored unknown", 22, 99, 10, "Start", "font/font_common"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Reset();
    // Clears the value stored by the case before, so that -1 really means an absent key and the
    // device language decides.
    store_->DeleteAll();
    deviceLanguage_ = c.device;
    if (c.stored >= 0) store_->SetInt("LocalData_LanguageId", c.stored);
    Language& language = Start();
    EXPECT_EQ(language.Id(), c.id);
    EXPECT_EQ(language.GetText("TXT_NO_10001"), c.text);
    EXPECT_EQ(language.GetFont(), c.font);
    // The flag is static on Text and outlives a language, so the cases after the Japanese one also
    // prove that it is switched off again.
    EXPECT_EQ(engine::Text::PreferJapanese(), c.id == 22);
    // Starting never rewrites the stored choice.
    EXPECT_EQ(store_->GetInt("LocalData_LanguageId", -1), c.stored);
  }
}

// Text under a key read as a number counts as nothing stored, so device 30 wins. That differs from
// a stored number that is unknown, which gives 10.
TEST_F(LanguageTest, StoredValueOfAnotherKindReadsAsTheDeviceLanguage) {
  store_->SetString("LocalData_LanguageId", "thirty");
  deviceLanguage_ = 30;
  EXPECT_EQ(Start().Id(), 30);
}

TEST_F(LanguageTest, MissingKeysAndEmptyColumns) {
  Language& language = Start();
  // An unknown key comes back inside the error text, which makes it visible on screen; the empty
  // key follows the same rule with nothing after the prefix.
  EXPECT_EQ(language.GetText("TXT_NO_99999"), "ERROR NO TXT_NO_99999");
  EXPECT_EQ(language.GetText(""), "ERROR NO ");
  // Row two has no Portuguese text. The result is empty, with no error text and no fallback to its
  // English "Settings".
  language.Set(28);
  EXPECT_EQ(language.GetText("TXT_NO_10002"), "");  // the row exists, its column is empty
}

TEST_F(LanguageTest, TraditionalChineseReadsTheSimplifiedColumn) {
  Language& language = Start();
  language.Set(41);
  EXPECT_EQ(language.GetText("TXT_NO_10001"), "开始");
  // Row two has no traditional column at all, so this text can come from the simplified one alone.
  EXPECT_EQ(language.GetText("TXT_NO_10002"), "设置");
}

TEST_F(LanguageTest, SetStoresNotifiesAndSwitchesFont) {
  Language& language = Start();
  int told = 0;
  // The handle is needed to unregister later. Two changes are heard, 30 and 22; the change to 10
  // comes after RemoveEvent, so the count stays at 2.
  const auto listener = language.AddEvent([&] { ++told; });
  language.Set(30);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(store_->GetInt("LocalData_LanguageId"), 30);
  EXPECT_EQ(language.GetFont(), "font/font_ru");
  language.Set(22);
  EXPECT_TRUE(engine::Text::PreferJapanese());
  EXPECT_EQ(language.GetFont(), "font/font_common");
  language.RemoveEvent(listener);
  language.Set(10);
  EXPECT_EQ(told, 2);
  EXPECT_FALSE(engine::Text::PreferJapanese());

  // The next run starts in the chosen language.
  language.Set(20);
  Restart();
  // Without dropping the instance, GetInstance would return the object that already holds 20 in
  // memory, and the test would not prove that the choice was read back from the store.
  Language::ResetForTests();
  EXPECT_EQ(Start().GetText("TXT_NO_10001"), "Mulai");
}

TEST_F(LanguageTest, LabelShowsItsKeyWithSuffix) {
  Start();
  engine::Text* text = MakeLabel({{"m_suffix", ":"}});
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "Start:");  // the default key is TXT_NO_10001
  EXPECT_FLOAT_EQ(text->LineSpacing(), 1.0f);  // the default spacing leaves lines as they are

  auto* component = label_->GetComponent<LanguageComponent>();
  // SetText takes a key, not the text to show. The suffix is added after the lookup, so it follows
  // the error text as well.
  component->SetText("TXT_NO_10002");
  EXPECT_EQ(text->GetText(), "Settings:");
  component->SetText("TXT_NO_404");
  EXPECT_EQ(text->GetText(), "ERROR NO TXT_NO_404:");
}

TEST_F(LanguageTest, BoundLabelsFollowTheLanguageWithFontAndSpacing) {
  Language& language = Start();
  engine::Text* text =
      MakeLabel({{"m_id", "TXT_NO_10002"}, {"m_linespace_ru", 1.3}, {"m_linespace_default", 1.1}});
  EXPECT_EQ(text->GetText(), "Settings");
  EXPECT_FLOAT_EQ(text->LineSpacing(), 1.1f);

  // Listeners run inside Set, so the label can be checked at once with no frame in between.
  // Russian takes its own spacing of 1.3, and the other languages here use the default of 1.1.
  language.Set(30);
  EXPECT_EQ(text->GetText(), "Настройки");
  EXPECT_EQ(text->Font(), "font/font_ru");
  EXPECT_FLOAT_EQ(text->LineSpacing(), 1.3f);

  language.Set(6);
  EXPECT_EQ(text->GetText(), "设置");
  EXPECT_EQ(text->Font(), "font/font_common");
  EXPECT_FLOAT_EQ(text->LineSpacing(), 1.1f);
}

TEST_F(LanguageTest, ZeroSpacingLeavesTheLabelsOwn) {
  Language& language = Start();
  // The 2 given for m_linespace_en does not show: English goes by m_linespace_default, and a zero
  // there means the label's spacing is left alone.
  engine::Text* text = MakeLabel({{"m_linespace_ru", 0}, {"m_linespace_default", 0}, {"m_linespace_en", 2}});
  EXPECT_FLOAT_EQ(text->LineSpacing(), 1.0f);
  // 0.8 differs from the initial 1.0, so a language change that wrote a spacing of its own would
  // be noticed.
  text->SetLineSpacing(0.8f);
  language.Set(30);
  EXPECT_FLOAT_EQ(text->LineSpacing(), 0.8f);
  language.Set(10);
  EXPECT_FLOAT_EQ(text->LineSpacing(), 0.8f);
}

// A label registers one listener when built and removes it when destroyed. The last Set would
// otherwise call into a freed component.
TEST_F(LanguageTest, DestroyedLabelIsNoLongerTold) {
  Language& language = Start();
  MakeLabel({});
  EXPECT_EQ(language.ListenerCount(), 1u);
  label_.reset();
  EXPECT_EQ(language.ListenerCount(), 0u);
  language.Set(30);
}

// On a node without Text the component keeps the key it is given but has nothing to write to. The
// closing Set has no check after it: it passes by not touching the null m_text.
TEST_F(LanguageTest, LabelWithoutTextIsLeftAlone) {
  Start();
  engine::RegisterBuiltinComponents();
  label_ = std::make_unique<engine::Node>("bare");
  auto* component = label_->AddComponent<LanguageComponent>();
  EXPECT_EQ(component->m_text, nullptr);
  component->SetText("TXT_NO_10002");
  EXPECT_EQ(component->m_id, "TXT_NO_10002");
  Language::GetInstance().Set(30);
}

}  // namespace
