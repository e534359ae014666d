// The main screen: page switching, the top bar (level, experience, gems, video) and the bottom bar.
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "ads/video_button.h"
#include "core/multicast.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/math.h"

namespace engine {
class Node;
}

class GameList;
class OverlayNumber;
class PageView;

class MainScene : public engine::Component {
 public:
  // Page name -> template path under "Prefabs/"; "main" is the game list view already placed in
  // the scene. The games add their own pages (shell/game.h).
  static std::vector<std::pair<std::string, std::string>> PageTable();

  static MainScene* GetInstance() { return instance_; }
  static void ResetForTests();

  // Template properties: a node path for each field below, under the same name.
  void Load(const nlohmann::json& props) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  static void DeclareHandlers(engine::Handlers<MainScene>& h);
  const char* TypeName() const override { return "MainScene"; }

  void LoadData();
  void InitUI();
  void InitEvent();
  void DestroyEvent();
  void RunSplash();

  void onClickBottom(const std::string& type);
  void OnClickPageButton(const std::string& name, int value);
  void OnDoClickBottomButton();
  // `game` 0: the game of the carousel's current page.
  void OnClickStartGame(int value, int game = 0);
  void OnClickSetting();
  void onClickAds();
  void OnClickFacebook();
  void OnClickMail();
  void ClearLocalData();

  void LoadDiamondUI();
  void LoadExpUI();
  void OnGetDiamond(int num, bool isPlayAni);
  void OnConsumeGEM(int num);
  void OnAddExp(bool isLevelUp);
  void ShowLevelUp();
  void OnDoUseProps(bool isDel, const std::vector<engine::Node*>& objs);
  void OnRefreshAdsTimer(const std::string& timer, bool isWatch);

  void PlayGEMAni(std::function<void()> callback);
  void PlayGENTipAni();
  void PlayAdsTipAni();
  void StopAdsTipsAni();
  void DoPageOutAni();
  void DoPageInAni();
  void HideOther();
  // A page that goes away for good is built afresh the next time it is asked for.
  void ForgetPage(engine::Node* view);

  // Where a moving button rests when hidden; its home when `key` does not move.
  engine::Vec2 HiddenPosition(const std::string& key) const;
  // The experience bar's fill, 0..1.
  float ExpFill() const { return expFill_; }

  std::map<std::string, engine::Node*> nodes;
  std::string curBtnType = "main";
  engine::Node* txt_lv = nullptr;
  engine::Node* img_exp = nullptr;
  engine::Node* icon_gem = nullptr;
  engine::Node* icon_ads = nullptr;
  engine::Node* txt_ads_timer = nullptr;
  engine::Node* txt_diamond = nullptr;
  engine::Node* panel_cotent = nullptr;
  engine::Node* panel_handle = nullptr;
  engine::Node* panel_top = nullptr;
  engine::Node* panel_maxTop = nullptr;
  engine::Node* m_btn_achiev = nullptr;
  engine::Node* m_btn_task = nullptr;
  engine::Node* m_btn_activity = nullptr;
  engine::Node* m_btn_start = nullptr;
  engine::Node* m_btn_skin = nullptr;
  engine::Node* m_btn_video = nullptr;
  engine::Node* m_txt_videoTimer = nullptr;
  engine::Node* m_img_buttons = nullptr;
  engine::Node* gamelist = nullptr;
  engine::Node* content = nullptr;
  PageView* gameview = nullptr;
  GameList* gameContral = nullptr;
  std::map<std::string, engine::Vec2> m_nodesPositions;
  engine::Node* m_splash = nullptr;

 private:
  struct Mover {
    const char* key;
    engine::Node* MainScene::*node;
    bool vertical;
    float offset;
  };
  static const Mover kMovers[4];

  engine::Node* Resolve(const char* field) const;
  OverlayNumber* DiamondLabel() const;
  void PlayEffect(const char* name) const;
  void StopGuideAni();
  void SetExpFill(float fill);

  std::map<std::string, std::string> paths_;
  std::vector<Subscription> events_;
  VideoButton video_;
  float expWidth_ = 0;  // the experience bar's width when full
  float expFill_ = 0;
  static inline MainScene* instance_ = nullptr;
};
