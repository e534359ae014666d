// A number tile on the game cards: a rounded tile coloured by its number, the number drawn on it.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class Text;
}

// Colours follow the game's own pieces: game 1 repeats its palette every 20 numbers, game 2 takes
// the entry of the number's power of two. The palette and font sizes come from the template.
class CardBlock : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  const char* TypeName() const override { return "CardBlock"; }

  void setNum(int number);
  int Number() const { return number; }
  // The palette entry used for `number`.
  int ColorIndex(int number) const;

  int number = 0;
  int game = 1;
  std::vector<engine::Color> colors;
  std::vector<float> fontSizes;
  engine::Text* txt_number = nullptr;

 private:
  std::string textPath_ = "txt";
};
