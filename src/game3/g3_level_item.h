// A game 3 level button: its number, open or closed.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"

namespace engine {
// Pairs a level's number, index, key and open state with the nodes that show them. The fields are
// public, but a direct write shows only once UpdateUI runs, which Init and the setters call
// themselves.
class Node;
}

// Properties: "m_colors" (button colour open, closed), node paths "m_text", "m_image", "lock".
class G3LevelItem : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  static void DeclareHandlers(engine::Handlers<G3LevelItem>& h);
  const char* TypeName() const override { return "G3LevelItem"; }

  void Init(int num, int idx, const std::string& key);
  void SetNumber(int num);
  void SetCheckpointStatus(bool activity);
  void UpdateUI();
  void OnClick();

  int Number() const { return number; }
  int Index() const { return index; }
  const std::string& Key() const { return key; }
  bool IsOpen() const { return activity; }

  engine::Node* m_text = nullptr;
  engine::Node* m_image = nullptr;
  std::vector<engine::Color> m_colors;
  int number = 0;
  int index = 0;
  std::string key;
  // Starts closed, so taps do nothing until SetCheckpointStatus(true).
  bool activity = false;

 private:
  std::string textPath_ = "face/txt", imagePath_ = "face", lockPath_ = "face/lock";
  // May stay null: unlike the text and image, the lock node is optional.
  engine::Node* lock_ = nullptr;
};
