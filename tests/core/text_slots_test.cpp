// Every text key in every language fits every template label that shows it, with the real fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/system.h"
#include "core/configs.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rounded_rect.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "platform/settings_store.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = ZORVANE_TEST_ASSETS;
const int kLanguages[] = {10, 40, 22, 30, 20, 28};

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// The limits for one kind of label, filled by Slots from the "roles" data. A role that leaves out
// "shrinks" there gets true, not the false given here.
struct Role {
  std::string name;
  float minSize = 0;
  int lines = 1;
  bool shrinks = false;
  float inset = 0;
  float apart = 0;  // the least space between the texts of two labels of this role shown together
};

// '*' matches within one path segment, "**/" any number of leading segments.
bool Glob(std::string_view pattern, std::string_view path) {
  // The pattern has to use up the whole path: once it is empty, characters left over in the path
  // mean no match.
  if (pattern.empty()) return path.empty();
  if (pattern.starts_with("**/")) {
    for (size_t i = 0; i <= path.size(); ++i)
      if ((i == 0 || path[i - 1] == '/') && Glob(pattern.substr(3), path.substr(i))) return true;
    return false;
  }
  if (pattern[0] == '*') {
    for (size_t i = 0; i <= path.size(); ++i) {
      if (Glob(pattern.substr(1), path.substr(i))) return true;
      if (i < path.size() && path[i] == '/') break;
    }
    return false;
  }
  return !path.empty() && pattern[0] == path[0] && Glob(pattern.substr(1), path.substr(1));
}

std::u32string Chars(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, and the mask below keeps its payload bits. For E3 81 82 the
    // length is 3: E3 leaves 3, 81 makes it 0xC1, and 82 makes it 0x3042. The input has to be
    // valid UTF-8, as continuation bytes are not checked.
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += len;
  }
  return out;
}

// Digits, hyphens and apostrophes count as letters, so "don't" and "3-4" have to stay on one line.
// 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
// letters.
bool IsLetter(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
         c == '\'' || c == 0x2019 || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
         (c >= 0x400 && c <= 0x4FF);
}
// 0x30FB, the middle dot, is left out because it separates katakana words, so a line may end after
// it.
bool IsKatakana(char32_t c) { return (c >= 0x30A1 && c <= 0x30FF && c != 0x30FB) || (c >= 0x31F0 && c <= 0x31FF); }
bool IsHiragana(char32_t c) { return c >= 0x3041 && c <= 0x309F; }
// 0x3005 is the mark that repeats the kanji before it, so it belongs to the same word.
bool IsHan(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || c == 0x3005; }
// Closing marks, small kana and the long-vowel mark never start a line.
bool StartsNoLine(char32_t c) {
  return std::u32string_view(U"。．，、：；！？」』）》〉】〕〗〙〛｝］’”…‥ー々・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ")
             .find(c) != std::u32string_view::npos;
}

// What is wrong with breaking a line between `before` and `after`, or "".
std::string BadBreak(char32_t before, char32_t after, bool japanese) {
  // A break after a space or a newline is fine whatever follows, so this comes before the rules on
  // pairs of characters.
  if (before == '\n' || before == ' ' || before == 0x3000) return "";
  if (IsLetter(before) && IsLetter(after)) return "splits a word";
  if (IsKatakana(before) && IsKatakana(after)) return "splits a katakana word";
  if (IsHiragana(before) && IsHiragana(after)) return "splits a kana run";
  // Only for Japanese: Chinese text is one long run of Han characters and has to break inside it.
  if (japanese && IsHan(before) && IsHan(after)) return "splits a kanji word";
  // Two hiragana have already returned above, so this catches an ending cut from its stem, such as
  // 食|べる. After a closing mark a new phrase begins, and hiragana may start the line.
  if (japanese && IsHiragana(after) && std::u32string_view(U"。．，、：；！？」』）》〉】").find(before) == std::u32string_view::npos)
    return "starts a line with a particle or an ending";
  if (StartsNoLine(after)) return "starts a line with a closing mark or small kana";
  return "";
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", std::round(v * 10) / 10);
  return buf;
}

// Puts args[0] in place of every "{0}", args[1] in place of every "{1}" and so on. An argument
// must not contain its own mark, because the search starts again from the front and would never
// end.
std::string Fill(std::string text, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), args[i]);
  }
  return text;
}

// The paths of a template's own labels: nodes standing for another template are checked there.
void OwnLabels(const json& node, const std::string& path, std::vector<std::string>& out) {
  for (const json& child : node.value("children", json::array())) {
    // The root's own name is not part of the path, because Slots looks the path up from the root
    // with Find.
    const std::string p = path.empty() ? child.value("name", "") : path + "/" + child.value("name", "");
    if (child.contains("template")) continue;
    for (const json& c : child.value("components", json::array()))
      if (c.value("type", "") == "Text") out.push_back(p);
    OwnLabels(child, p, out);
  }
}

// Loading only: the trees are checked before any component awakes, so no screen logic runs.
struct AwakeHeld {
  // Raising the counter for the life of the object, and lowering it in the destructor, restores it
  // even when reading a file throws.
  AwakeHeld() { ++engine::Node::buildDepth; }
  ~AwakeHeld() { --engine::Node::buildDepth; }
};

// A label to check: where it is, its role, and the keys shown in it.
struct Slot {
  // The template, a space and the label's path, the same form as the byCode keys, so the two can
  // be looked up against each other.
  std::string where;
  // Owned by the fixture's trees_, so a slot is usable only while that tree is kept.
  engine::Node* node = nullptr;
  // The index in trees_, by which ExpectApart tells labels of one template from those of another.
  size_t tree = 0;
  Role role;
  std::vector<std::string> keys;
  std::vector<std::string> args;
  bool languageFont = false;
};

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
    Configs::LoadLanguage();
  }
  ~TextSlotsTest() override {
    // The nodes and then the engine go before the services are reset. Left to the members' own
    // destruction they would outlive the reset, since that runs only after this body.
    trees_.clear();
    engine_.reset();
    app::ResetServices();
  }

  // Every own label of every template that shows a key, with its role; unassigned labels, stale
  // role patterns and code entries naming no label fail.
  std::vector<Slot> Slots(const json& data) {
    std::map<std::string, Role> roles;
    for (const auto& [name, r] : data.at("roles").items())
      roles[name] = {name, r.at("minSize").get<float>(), r.at("lines").get<int>(), r.value("shrinks", true),
                     r.value("inset", 0.0f), r.value("apart", 0.0f)};
    const json& patterns = data.at("labels");
    std::vector<bool> patternUsed(patterns.size(), false);
    std::map<std::string, std::vector<const json*>> byCode;
    // One label may have several entries. The map holds pointers into data, so data has to outlive
    // it.
    for (const json& e : data.at("byCode"))
      byCode[e.at("template").get<std::string>() + " " + e.at("label").get<std::string>()].push_back(&e);

    std::vector<Slot> slots;
    std::set<std::string> seen;
    AwakeHeld held;
    for (const char* folder : {"Prefabs", "Scenes"}) {
      for (const auto& file : fs::recursive_directory_iterator(kAssets / folder)) {
        if (file.path().extension() != ".json") continue;
        // The path from the assets folder with forward slashes and no extension, such as
        // "Prefabs/X" for Prefabs/X.json. The loader, the role patterns and the byCode entries all
        // use this form.
        const std::string tpl = fs::relative(file.path(), kAssets).replace_extension().generic_string();
        std::vector<std::string> labels;
        OwnLabels(ReadJson(file.path()), "", labels);
        if (labels.empty()) continue;
        trees_.push_back(folder == std::string("Scenes") ? engine::InstantiateScene(resources_, tpl)
                                                         : engine::Instantiate(resources_, tpl));
        for (const std::string& path : labels) {
          Slot slot;
          slot.where = tpl + " " + path;
          slot.node = trees_.back()->Find(path);
          slot.tree = trees_.size() - 1;
          // The label's own key comes first, and keys that code sets are added after it, so a
          // label may have both.
          if (auto* lang = slot.node->GetComponent<LanguageComponent>()) {
            slot.keys.push_back(lang->m_id);
            lang->Awake();  // follows the language from here on, as on screen
          }
          const auto code = byCode.find(slot.where);
          for (const json* e : code == byCode.end() ? std::vector<const json*>{} : code->second) {
            seen.insert(slot.where);
            // An entry either lists its keys or names a table and a column, in which case every
            // row of that table gives one key.
            if (e->contains("keys")) {
              for (const auto& k : e->at("keys")) slot.keys.push_back(k.get<std::string>());
            } else {
              for (const json& row : ReadJson(kAssets / (e->at("table").get<std::string>() + ".json")))
                slot.keys.push_back(row.at(e->at("column").get<std::string>()).get<std::string>());
            }
            // Keys add up over several entries for one label, but args and languageFont are
            // overwritten, so the last entry decides them.
            slot.args = e->value("args", std::vector<std::string>{});
            slot.languageFont = e->value("languageFont", false);
          }
          // This comes before the role search, so such a label needs no role and does not mark a
          // pattern as used.
          if (slot.keys.empty()) continue;  // numbers and texts made by code
          std::set<std::string> unique;
          // Keeps the first of equal keys and their order: A, B, A becomes A, B. A key is then
          // checked once per label and language.
          std::erase_if(slot.keys, [&](const std::string& k) { return !unique.insert(k).second; });
          std::string role;
          // The first matching pattern wins, so narrow patterns have to stand before broad ones. A
          // pattern that is hidden behind earlier ones stays unused and fails at the end.
          for (size_t i = 0; i < patterns.size() && role.empty(); ++i) {
            const std::string t = patterns[i][0], p = patterns[i][1];
            if ((t == "*" || t == tpl) && Glob(p, path)) role = patterns[i][2], patternUsed[i] = true;
          }
          if (role.empty() || !roles.count(role)) {
            ADD_FAILURE() << slot.where << " shows " << slot.keys[0] << " but has no role";
            continue;
          }
          slot.role = roles[role];
          slots.push_back(std::move(slot));
        }
      }
    }
    for (size_t i = 0; i < patterns.size(); ++i)
      EXPECT_TRUE(patternUsed[i]) << "no label with a key matches " << patterns[i].dump();
    for (const auto& [where, entries] : byCode) EXPECT_TRUE(seen.count(where)) << "no label " << where;
    return slots;
  }

  // The sibling drawn over the text on its line (an icon, a price pill, an arrow), or "": a later
  // sibling whose middle lies within the slot's height and which reaches into the text as drawn.
  static std::string Covers(const engine::Node& node, const engine::Text& text, const engine::Text::Fit& fit) {
    const engine::Node* parent = node.Parent();
    // The edges below are worked out in the parent's space without rotation or scale of the label,
    // so other labels are passed over.
    if (!parent || node.Rotation() != 0 || node.Scale().x != 1 || node.Scale().y != 1) return "";
    const float width = static_cast<float>(fit.layout.width);
    // The left edge of the text as placed for its width, not of the box, so a picture over an
    // empty part of the box does not count.
    const float left = node.Position().x + text.Place({width, 0}).x;
    const float bottom = node.Position().y + node.RectOrigin().y, top = bottom + node.Size().y;
    for (size_t i = static_cast<size_t>(node.SiblingIndex()) + 1; i < parent->ChildCount(); ++i) {
      const engine::Node* other = parent->Child(i);
      if (!other->ActiveSelf() || other->Rotation() != 0) continue;
      // Labels beside it hold numbers set in play; only pictures and shapes are known here.
      if (!other->GetComponent<engine::Image>() && !other->GetComponent<engine::RoundedRect>()) continue;
      const engine::Vec2 scale = other->Scale(), o = other->RectOrigin(), size = other->Size();
      const float x0 = other->Position().x + o.x * scale.x, x1 = x0 + size.x * scale.x;
      const float y0 = other->Position().y + o.y * scale.y, y1 = y0 + size.y * scale.y;
      const float middle = (y0 + y1) / 2;
      // With text from 100 to 180 and a box from 0 to 40 high, an icon from 170 to 200 with its
      // middle at 20 is a hit. Edges that only touch are not, as the comparisons are strict.
      if (left < x1 && x0 < left + width && bottom < middle && middle < top) return other->Name();
    }
    return "";
  }

  // The faults of one text in one slot, "" when it fits.
  std::string Check(const Slot& slot, engine::Text& text) {
    const std::string& font = text.Font();
    // The font can change with the language, so it is made ready for each text before anything is
    // measured.
    resources_.EnsureFont(font);
    const engine::Text::Fit fit = text.FitInBox(*fonts_, 1.0f);
    const engine::Vec2 box = slot.node->Size();
    // The inset counts on both sides: a box 200 wide with an inset of 10 leaves 180.
    const float width = box.x - 2 * slot.role.inset;
    std::string faults;
    auto fault = [&](const std::string& f) { faults += (faults.empty() ? "" : "; ") + f; };
    // One unit of leeway: in a width of 180 a text of 181 passes and one of 182 fails.
    if (fit.layout.width > width + 1 || fit.layout.height > box.y + 1)
      fault("overflows: " + std::to_string(fit.layout.width) + "x" + std::to_string(fit.layout.height) + " in " +
            std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(box.y)));
    if (fit.layout.lines > slot.role.lines)
      fault(std::to_string(fit.layout.lines) + " lines, the role allows " + std::to_string(slot.role.lines));
    if (fit.size < slot.role.minSize - 0.01f)
      fault("size " + Number(fit.size) + " below the role's " + Number(slot.role.minSize));
    // A text in a role that may not shrink is measured again at its full size, with the rest of
    // the style unchanged, so the message tells how much room it would need.
    if (!slot.role.shrinks && fit.size < text.FontSize() - 0.01f) {
      platform::TextStyle full = fit.style;
      full.pixelSize = text.FontSize();
      const platform::TextLayout need = fonts_->Measure(text.GetText(), full);
      fault("shrinks below its size " + Number(text.FontSize()) + ": needs " + std::to_string(need.width) + "x" +
            std::to_string(need.height) + " on " + std::to_string(need.lines) + " lines");
    }
    if (const std::string hit = Covers(*slot.node, text, fit); !hit.empty()) fault("runs into " + hit);
    const std::string& s = text.GetText();
    // Starts at 1 because the first line begins with the text and has no break before it.
    for (size_t i = 1; i < fit.layout.lineStarts.size(); ++i) {
      const size_t at = fit.layout.lineStarts[i];
      // Both halves need at least one character, since back() and front() below may not be called
      // on an empty string.
      if (at == 0 || at >= s.size()) continue;
      const std::u32string before = Chars(s.substr(0, at)), after = Chars(s.substr(at));
      const std::string why = BadBreak(before.back(), after.front(), fit.style.preferJapanese);
      if (!why.empty()) fault(why + " at \"" + s.substr(0, at) + "|" + s.substr(at) + "\"");
    }
    return faults;
  }

  // Labels of a role that stand side by side (the bottom bar) keep their texts apart, each showing
  // every key it may show.
  void ExpectApart(const std::vector<Slot>& slots, int lang) {
    struct Drawn {
      const Slot* slot;
      std::string text;
      float x0, y0, x1, y1;
    };
    std::vector<Drawn> drawn;
    for (const Slot& slot : slots) {
      // Zero means the role asks for no distance.
      if (slot.role.apart <= 0) continue;
      auto* text = slot.node->GetComponent<engine::Text>();
      // Each key gives its own rectangle, so the longest text of one label is also compared with
      // the longest of its neighbour.
      for (const std::string& key : slot.keys) {
        SetLabelKey(slot.node, key);
        const engine::Text::Fit fit = text->FitInBox(*fonts_, 1.0f);
        const engine::Vec2 size{static_cast<float>(fit.layout.width), static_cast<float>(fit.layout.height)};
        const engine::Vec2 a = slot.node->LocalToWorld(text->Place(size)),
                           b = slot.node->LocalToWorld(text->Place(size) + size);
        // The two corners may come out of LocalToWorld in either order, so they are sorted into
        // lowest and highest for the gap below.
        drawn.push_back({&slot, text->GetText(), std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                         std::max(a.y, b.y)});
      }
    }
    for (size_t i = 0; i < drawn.size(); ++i)
      for (size_t j = i + 1; j < drawn.size(); ++j) {
        const Drawn &a = drawn[i], &b = drawn[j];
        // Two texts of the same label are never shown together, and labels of different templates
        // or roles are not held to a distance.
        if (a.slot == b.slot || a.slot->tree != b.slot->tree || a.slot->role.name != b.slot->role.name) continue;
        // On each axis a positive value is free space and a negative one is overlap. The larger
        // counts, as being apart on one axis is enough: x from 0 to 100 and from 112 to 200, both
        // from 0 to 30 in y, gives 12 and -30, so 12.
        const float gap = std::max(std::max(a.x0, b.x0) - std::min(a.x1, b.x1), std::max(a.y0, b.y0) - std::min(a.y1, b.y1));
        EXPECT_GE(gap, a.slot->role.apart) << "[" << lang << "] \"" << a.text << "\" (" << a.slot->where << ") and \""
                                           << b.text << "\" (" << b.slot->node->Path() << ")";
      }
  }

  // Members are destroyed in reverse order, so fonts_ outlives resources_, which was given a bare
  // pointer to it, and store_ outlives engine_.
  std::unique_ptr<platform::TextRasterizer> fonts_ = platform::MakeTtfTextRasterizer();
  engine::Resources resources_{kAssets};
  std::unique_ptr<platform::SettingsStore> store_ = platform::MakeMemoryStore();
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::unique_ptr<engine::Node>> trees_;
};

TEST_F(TextSlotsTest, EveryKeyFitsEverySlotThatShowsItInEveryLanguage) {
  const json data = ReadJson(fs::path(ZORVANE_TEST_DATA) / "text_slots.json");
  const std::vector<Slot> slots = Slots(data);
  // A floor on the count, so that a walk or a data file that yields few labels fails instead of
  // passing with little checked.
  ASSERT_GT(slots.size(), 100u);
  Language& language = Language::GetInstance();
  int checked = 0;
  for (int lang : kLanguages) {
    language.Set(lang);
    for (const Slot& slot : slots) {
      auto* text = slot.node->GetComponent<engine::Text>();
      ASSERT_NE(text, nullptr) << slot.where;
      for (const std::string& key : slot.keys) {
        // The key has to be set first, because Fill works on the text it puts into the label,
        // marks included. Text and font both have to be in place before Check measures them.
        SetLabelKey(slot.node, key);
        if (!slot.args.empty()) text->SetText(Fill(text->GetText(), slot.args));
        if (slot.languageFont) text->SetFont(language.GetFont());
        ++checked;
        const std::string faults = Check(slot, *text);
        if (!faults.empty())
          ADD_FAILURE() << slot.where << " [" << lang << "] " << key << " \"" << text->GetText() << "\": " << faults;
      }
    }
    // Runs while this language is still set, and after the loop above, because it puts its own
    // keys into the labels.
    ExpectApart(slots, lang);
  }
  EXPECT_GT(checked, 1000);
}

// The fit every slot is checked with: the label's own size when it fits, else the largest size
// that fits inside the padding, never below the minimum.
TEST_F(TextSlotsTest, ShrinkingTakesTheLargestSizeThatFitsInsideThePadding) {
  struct Case {
    const char* text;
    float padding;
    float expected;  // 0: smaller than 30, the largest that fits
  };
  // The order matters: the third case is compared with the size that the second one leaves in
  // unpadded.
  const Case cases[] = {{"Free", 0, 30}, {"Swipe to choose a game", 0, 0}, {"Swipe to choose a game", 20, 0},
                        {"Swipe to choose a game, then tap the card to play it", 20, 16}};
  float unpadded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " padding " + std::to_string(c.padding));
    // In these brace lists, items that are all pairs headed by a string become a JSON object and
    // others an array. The extra braces round the component make "components" a list of one.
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
    // One size more has to be too wide, which shows that the size found is the largest that fits
    // and not just one that does.
    larger.pixelSize = fit.size + 1;
    EXPECT_GT(fonts_->Measure(c.text, larger).width, room + 1);
    if (c.padding == 0) unpadded = fit.size;
    else EXPECT_LT(fit.size, unpadded);
  }
}

}  // namespace
