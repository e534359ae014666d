// A number label that counts from the value it shows to a new target over about thirty frames.
#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/component.h"

namespace engine {
class Text;
}

class OverlayNumber : public engine::Component {
 public:
  // Template property "m_formatString": the format for values of 1000 and more.
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Update(float dt) override;
  const char* TypeName() const override { return "OverlayNumber"; }

  int StartNumber() const { return startNumber; }
  // Shows `number` at once, without counting.
  void SetStartNumber(int number);
  // Counts towards `endNumber`; nothing happens when the label has no text.
  void setNum(int endNumber);
  void DoScoll();
  void Reset();

  // "{0}" is the value; "{0:...}" with a "," or "N0" in the pattern groups thousands with ",".
  static std::string Format(const std::string& format, std::int64_t value);

  std::int32_t endNumber = 0;
  std::int32_t startNumber = 0;
  std::int32_t step = 0;
  std::string m_formatString = "{0}";

 private:
  void Show();
  engine::Text* text_ = nullptr;
};
