// Localisation: language choice at start, text columns, fonts and live relabelling.
#include "core/language.h"

#include <nlohmann/json.hpp>

#include "core/configs.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "platform/settings_store.h"

namespace {

// Holds the current language number and turns text keys into strings: the row comes from
// Configs::TLanguages, the column from the language. The singleton picks its language and font on
// first use; Set then replaces both, stores the number and invokes the listeners. Each
// LanguageComponent subscribes in Awake and answers by writing text, font and line spacing to its
// Text again. It must drop the subscription before it dies, since the handler captures its
// pointer.
constexpr const char* kLanguageKey = "LocalData_LanguageId";
constexpr int kChinese = 6, kEnglish = 10, kIndonesian = 20, kJapanese = 22, kPortuguese = 28,
              kRussian = 30, kChineseSimplified = 40, kChineseTraditional = 41;

// The last choice made in the language dialog, or the device language when none is stored.
int StoredLanguage() {
  auto& services = engine::Engine::Current().GetServices();
  if (!services.store) return services.deviceLanguage;
  return services.store->GetInt(kLanguageKey, services.deviceLanguage);
}

const std::string& Column(const TLanguage& row, int language) {
  switch (language) {
    case kChinese:
    case kChineseSimplified:
    case kChineseTraditional:  // the traditional column is not maintained
      return row.L_ZH_CN;
    case kIndonesian: return row.L_ID;
    case kJapanese: return row.L_JP;
    case kPortuguese: return row.L_PT;
    case kRussian: return row.L_RU;
    // A number without a case of its own reads the English column, so an unexpected id still gives
    // text.
    default: return row.L_EN;
  }
}

}  // namespace

Language& Language::GetInstance() {
  if (!instance_) {
    instance_ = std::make_unique<Language>();
    instance_->Init();
  }
  return *instance_;
}

Language* Language::Existing() { return instance_.get(); }

void Language::ResetForTests() { instance_.reset(); }

void Language::Init() {
  const int stored = StoredLanguage();
  switch (stored) {
    // 6 becomes 40 in memory only; nothing is written back to the store here.
    case kChinese:
      m_id = kChineseSimplified;
      break;
    // Every language the dialog offers survives a restart.
    case kIndonesian:
    case kJapanese:
    case kPortuguese:
    case kRussian:
    case kChineseSimplified:
    case kChineseTraditional:
      m_id = stored;
      break;
    default:
      m_id = kEnglish;
  }
  LoadFont();
  engine::Text::SetPreferJapanese(m_id == kJapanese);
}

std::string Language::GetText(const std::string& id) const {
  const TLanguage* row = Configs::TLanguages.Find(id);
  if (!row) return "ERROR NO " + id;
  return Column(*row, m_id);
}

void Language::Set(int id) {
  m_id = id;
  LoadFont();
  engine::Text::SetPreferJapanese(m_id == kJapanese);
  // Stored before the listeners run, because LanguageComponent::Set chooses its line spacing by
  // the stored number; m_id and the font are already new by then for the same reason.
  if (auto* store = engine::Engine::Current().GetServices().store) store->SetInt(kLanguageKey, id);
  m_transformHandle.Invoke();
}

Language::EventId Language::AddEvent(std::function<void()> e) { return m_transformHandle.Subscribe(std::move(e)); }

void Language::RemoveEvent(EventId e) { m_transformHandle.Unsubscribe(e); }

void Language::LoadFont() { m_fonts = m_id == kRussian ? "font/font_ru" : "font/font_common"; }

LanguageComponent::~LanguageComponent() { Unsubscribe(); }

void LanguageComponent::Load(const nlohmann::json& props) {
  m_id = engine::props::String(props, "m_id", m_id);
  m_suffix = engine::props::String(props, "m_suffix", m_suffix);
  m_linespace_ru = engine::props::Float(props, "m_linespace_ru", m_linespace_ru);
  m_linespace_en = engine::props::Float(props, "m_linespace_en", m_linespace_en);
  m_linespace_default = engine::props::Float(props, "m_linespace_default", m_linespace_default);
}

void LanguageComponent::Awake() {
  m_text = GetNode()->GetComponent<engine::Text>();
  Set();
  // A nonzero event_ means already subscribed, so a repeated Awake cannot add a second handler.
  if (!event_) event_ = Language::GetInstance().AddEvent([this] { TransformLanuage(); });
}

void LanguageComponent::OnDestroy() { Unsubscribe(); }

void LanguageComponent::Unsubscribe() {
  if (!event_) return;
  // Existing does not create the singleton, so a component that outlives it will not start a new
  // one merely to unsubscribe.
  if (Language* language = Language::Existing()) language->RemoveEvent(event_);
  event_ = 0;
}

// Before Awake there is no Text yet, so only the key is kept and Awake shows it.
void LanguageComponent::SetText(const std::string& id) {
  m_id = id;
  Set();
}

void LanguageComponent::Set() {
  if (!m_text) return;
  Language& language = Language::GetInstance();
  m_text->SetText(language.GetText(m_id) + m_suffix);
  m_text->SetFont(language.GetFont());
  const float spacing = StoredLanguage() == kRussian ? m_linespace_ru : m_linespace_default;
  // 0 leaves the spacing the Text already has, which is the case for Russian unless the template
  // gives m_linespace_ru.
  if (spacing != 0) m_text->SetLineSpacing(spacing);
}
