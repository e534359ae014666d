// The main page: the game carousel with its card decorations, and the container of the game boards.
#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "ads/video_button.h"
#include "core/multicast.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class GameCard;
class PageView;

// The boards are the registered games' (shell/game.h); the cards are the GameCard components on
// the carousel's strip, in page order.
class GameList : public engine::Component {
 public:
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  static void DeclareHandlers(engine::Handlers<GameList>& h);
  const char* TypeName() const override { return "GameList"; }

  void Init();
  void InitEvent();
  void LoadGame(int id, int value, bool isPageIn);
  void OnClickStartGame(int id);
  void OnClickReturn();
  void OnClickAds();
  void RefreshRecord(int id);
  void RefreshMaxScore(const std::vector<std::string>& array);
  void OnRefreshAdsTimer(const std::string& timer, bool isWatch);
  void HideTopBtn();
  void ShowTopBtn();
  // While a board's guide dims the screen, the buttons over the boards sit under the board (and
  // its mask), out of reach; false puts them back on top.
  void KeepTopButtonsUnderBoard(bool under);
  void PlayGuideAni();
  void StopGuideAni();
  void PlayRecordAni();

  // The carousel on the page (nullptr before Awake).
  PageView* GetPageView() const { return pageView_; }
  // The game the carousel's page `page` opens; 0 for none.
  int GameOnPage(int page);
  // The cards in page order.
  const std::vector<GameCard*>& Cards();

  engine::Node* gamelist = nullptr;
  engine::Node* content = nullptr;
  std::map<int, engine::Node*> m_gameDict;
  engine::Node* m_video = nullptr;
  engine::Node* m_videoTimer = nullptr;
  engine::Node* m_btn_return = nullptr;
  engine::Node* m_img_finger = nullptr;
  engine::Node* m_img_arrow = nullptr;

 private:
  void PlayAdsTipAni();
  void StopAdsTipsAni();
  void OnBackKey();

  std::map<std::string, std::string> paths_;
  PageView* pageView_ = nullptr;
  engine::Vec2 fingerHome_;
  std::vector<Subscription> events_;
  std::vector<GameCard*> cards_;
  VideoButton video_;
  engine::TweenPtr guideAni_, popAni_;
};
