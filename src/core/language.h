// Localisation: the current language and its font, text lookup by key, and labels bound to a key.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "core/multicast.h"
#include "engine/component.h"

namespace engine {
class Text;
}

// Languages are the platform's system-language numbers (6 Chinese, 10 English, 20 Indonesian,
// 22 Japanese, 28 Portuguese, 30 Russian, 40 simplified and 41 traditional Chinese).
class Language {
 public:
  using EventId = HandlerId;

  // Created and initialised on first use; needs a running engine.
  static Language& GetInstance();
  // The instance if one exists, without creating it.
  static Language* Existing();
  static void ResetForTests();

  // Reads the stored choice (default: the device language) and loads its font.
  void Init();
  int Id() const { return m_id; }
  // The text of `id` in the current language, or "ERROR NO " followed by `id`.
  std::string GetText(const std::string& id) const;
  const std::string& GetFont() const { return m_fonts; }
  // Switches language at once, stores the choice and tells every listener.
  void Set(int id);
  EventId AddEvent(std::function<void()> e);
  void RemoveEvent(EventId e);
  void LoadFont();
  std::size_t ListenerCount() const { return m_transformHandle.Count(); }

  int m_id = 10;
  std::string m_fonts;

 private:
  Multicast<> m_transformHandle;
  static inline std::unique_ptr<Language> instance_;
};

// Keeps the engine::Text on its node showing the text of `m_id` in the current language.
class LanguageComponent : public engine::Component {
 public:
  ~LanguageComponent() override;
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LanguageComponent"; }

  void SetText(const std::string& id);
  void Set();
  void TransformLanuage() { Set(); }

  engine::Text* m_text = nullptr;
  std::string m_id = "TXT_NO_10001";
  std::string m_suffix;
  float m_linespace_ru = 0;
  float m_linespace_en = 0;  // carried by templates, never applied
  // Our labels' spacing is a multiple of the face's line height, so the neutral default is 1.
  float m_linespace_default = 1.0f;

 private:
  void Unsubscribe();
  Language::EventId event_ = 0;
};
