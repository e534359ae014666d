// The main page: the game carousel with its card decorations, and the container of the game boards.
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/multicast.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class GameList;
class PageView;

// What a game board offers the game list. A game's board component fills in its entry when the
// board is created (GameList::Board(id)) and clears it when destroyed; unset entries are skipped.
struct BoardHandlers {
  // Restarts play on a board that is shown again; `value` is the level for game 3, 0 otherwise.
  std::function<void(int value)> StartNewGame;
  // The return button or the back key while this game is open; the game decides what leaving means.
  std::function<void(GameList* page)> OnClickReturnHandle;
};

class GameList : public engine::Component {
 public:
  // "Prefabs/G001", "Prefabs/G002", "Prefabs/G00301" for games 1-3; empty for any other id.
  static std::string BoardTemplate(int id);
  static BoardHandlers& Board(int id);
  static void ResetForTests();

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
  void PlayGuideAni();
  void StopGuideAni();
  void PlayRecordAni();

  // The carousel on the page (nullptr before Awake).
  PageView* GetPageView() const { return pageView_; }

  engine::Node* gamelist = nullptr;
  engine::Node* content = nullptr;
  std::map<int, engine::Node*> m_gameDict;
  engine::Node* m_video = nullptr;
  engine::Node* m_videoTimer = nullptr;
  engine::Node* m_btn_return = nullptr;
  engine::Node* m_maxNumber01 = nullptr;
  engine::Node* m_maxNumber02 = nullptr;
  engine::Node* m_maxNumber03 = nullptr;
  engine::Node* m_txt_maxScore01 = nullptr;
  engine::Node* m_txt_maxScore02 = nullptr;
  engine::Node* m_txt_maxScore03 = nullptr;
  engine::Node* m_node001 = nullptr;
  engine::Node* m_node002 = nullptr;
  engine::Node* m_arrow = nullptr;
  engine::Node* m_img_finger = nullptr;
  engine::Node* m_img_arrow = nullptr;
  int m_record_number = 0;
  engine::Vec2 m_savePage2Block;

 private:
  void PlayAdsTipAni();
  void StopAdsTipsAni();
  void OnBackKey();
  static bool RewardAvailable();
  static void SetLabel(engine::Node* label, const std::string& text);

  std::map<std::string, std::string> paths_;
  PageView* pageView_ = nullptr;
  engine::Vec2 fingerHome_;
  std::vector<Subscription> events_;
  engine::TweenPtr guideAni_, recordAni1_, recordAni2_, adsAni_, popAni_;
};
