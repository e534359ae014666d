// The end-of-game dialog the number games share: the highest number, a ten-second ring, one way to continue.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/tween.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

class Finish : public engine::Component {
 public:
  static constexpr const char* kPrefab = "Prefabs/finish";
  static constexpr float kSeconds = 10;  // the ring's run
  static constexpr int kPrice = 100;     // gems for a continue

  // The dialog cannot know the boards: each game's entry (shell/game.h) shows the number on its
  // own piece here, continues its game and opens its result panel.
  // Template properties: node paths "m_g00101" (game 1's piece), "m_g00201" (game 2's piece,
  // optional), "m_progress" (an Image), "m_btn_continue", "m_btn_coins", "m_btn_no", and the
  // title "m_txt_title" (optional) with "m_titles", its text key for each game id from 1.
  void Load(const nlohmann::json& props) override;
  // Chooses the offer, starts the ring and the buttons' entrance.
  void Awake() override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<Finish>& h);
  const char* TypeName() const override { return "Finish"; }

  int GameID() const { return m_gameID; }
  void GameID(int value) { m_gameID = value; }
  int Number() const { return m_number; }
  void Number(int value) { m_number = value; }

  // Right after creation, before the dialog is shown: the board is no longer resumed unless
  // the player continues, and the game's piece shows `number` (the other pieces hide).
  void Load(int gameId, int number);
  void OnClickAds();
  void OnClickCoin();
  void OnClickAgain();
  // Closes this dialog and opens the game's result panel.
  void ShowFinish();

  int m_gameID = 1;
  int m_number = 1;
  int m_type = 1;  // 1 video, 2 gems
  engine::Node* m_g00101 = nullptr;
  engine::Node* m_g00201 = nullptr;
  engine::Image* m_progress = nullptr;
  engine::Node* m_btn_continue = nullptr;
  engine::Node* m_btn_coins = nullptr;
  engine::Node* m_btn_no = nullptr;
  engine::Node* m_txt_title = nullptr;

  // The ring's run; paused while a video this dialog asked for is on screen.
  engine::TweenPtr Ring() const { return ring_; }

 private:
  void Pulse(engine::Node* button);
  // Game goes on where it ended; this dialog closes.
  void ContinueGame();
  // The piece of game `id` in this dialog; nullptr when it has none.
  engine::Node* Piece(int id) const;

  std::string g1Path_ = "m_g00101", g2Path_, progressPath_ = "m_progress";
  std::string continuePath_ = "m_btn_continue", coinsPath_ = "m_btn_coins", noPath_ = "m_btn_no";
  std::string titlePath_;
  std::vector<std::string> titles_;
  engine::TweenPtr ring_;
  bool done_ = false;          // continued or declined: nothing more may happen
  bool videoPending_ = false;  // a video asked for by this dialog has not reported yet
  std::shared_ptr<Finish*> self_ = std::make_shared<Finish*>(this);  // cleared when destroyed
};
