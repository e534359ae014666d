// The main screen controller: start-up of the screen, page registry and switching, bars and events.
#include "shell/main_scene.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "ads/ads_manager.h"
#include "ads/ads_util.h"
#include "core/app_settings.h"
#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/global_timer.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "platform/settings_store.h"
#include "shell/toast_manager.h"
#include "shell/dialog_manager.h"
#include "shell/game.h"
#include "shell/game_list.h"
#include "shell/level_up.h"
#include "shell/overlay_number.h"
#include "shell/page_view.h"

namespace {

// A row ties a template property to the MainScene member it fills and to the path used when the
// property is absent. The pointer to member lets Awake set the nodes in one loop, so a new node
// needs only its declaration and a row.
struct Field {
  const char* name;
  engine::Node* MainScene::*member;
  const char* path;
};

// An empty path resolves to nullptr: gamelist and content start that way by default, and LoadData
// then takes them from the game list's controller. txt_ads_timer and m_txt_videoTimer share one
// default path, so they are the same node unless the template separates them.
const Field kFields[] = {
    {"txt_lv", &MainScene::txt_lv, "Canvas/panel_top/badge/txt_lv"},
    {"img_exp", &MainScene::img_exp, "Canvas/panel_top/exp_bar/img_exp"},
    {"icon_gem", &MainScene::icon_gem, "Canvas/panel_top/gem_pill/icon_gem"},
    {"icon_ads", &MainScene::icon_ads, "Canvas/panel_top/btn_video/icon_ads"},
    {"txt_ads_timer", &MainScene::txt_ads_timer, "Canvas/panel_top/txt_ads_timer"},
    {"txt_diamond", &MainScene::txt_diamond, "Canvas/panel_top/gem_pill/txt_diamond"},
    {"panel_cotent", &MainScene::panel_cotent, "Canvas/panel_content"},
    {"panel_handle", &MainScene::panel_handle, "Canvas/panel_handle"},
    {"panel_top", &MainScene::panel_top, "Canvas/panel_top"},
    {"panel_maxTop", &MainScene::panel_maxTop, "Canvas/panel_maxTop"},
    {"m_btn_achiev", &MainScene::m_btn_achiev, "Canvas/buttons/btn_achiev"},
    {"m_btn_task", &MainScene::m_btn_task, "Canvas/buttons/btn_task"},
    {"m_btn_activity", &MainScene::m_btn_activity, "Canvas/buttons/btn_activity"},
    {"m_btn_start", &MainScene::m_btn_start, "Canvas/buttons/btn_start"},
    {"m_btn_skin", &MainScene::m_btn_skin, "Canvas/buttons/btn_skin"},
    {"m_btn_video", &MainScene::m_btn_video, "Canvas/panel_top/btn_video"},
    {"m_txt_videoTimer", &MainScene::m_txt_videoTimer, "Canvas/panel_top/txt_ads_timer"},
    {"m_img_buttons", &MainScene::m_img_buttons, "Canvas/buttons"},
    {"gamelist", &MainScene::gamelist, ""},
    {"content", &MainScene::content, ""},
    {"m_splash", &MainScene::m_splash, "Canvas/splash"},
};

constexpr const char* kGemPrefab = "Prefabs/effect/eff_gem";
constexpr const char* kLevelUpPrefab = "Prefabs/LevelUp";
constexpr const char* kLevelUpEffect = "Prefabs/effect/eff_levelup";
// Also the start of PlayGEMAni's countdown, whose last landing runs the callback; at zero no gem
// would land and the callback would never run.
constexpr int kFlyingGems = 10;

engine::Resources& Res() { return engine::Engine::Current().GetResources(); }
engine::TweenManager& Tweens() { return engine::Engine::Current().Tweens(); }

// Searches depth-first below `root`, which is not tested itself. Among duplicates the first found
// wins, and a child's whole subtree is searched before its next sibling.
engine::Node* FindByName(engine::Node* root, const std::string& name) {
  if (!root) return nullptr;
  for (size_t i = 0; i < root->ChildCount(); ++i) {
    engine::Node* c = root->Child(i);
    if (c->Name() == name) return c;
    if (engine::Node* found = FindByName(c, name)) return found;
  }
  return nullptr;
}

}  // namespace

// The widgets that leave the screen while another page or a board is open. The key must match one
// LoadData stores in m_nodesPositions, or the row is skipped. The flag picks the vertical axis and
// the number is the offset from home: a skin button at home y 100 hides at y -200.
const MainScene::Mover MainScene::kMovers[4] = {
    {"buttons", &MainScene::m_img_buttons, false, -500},
    {"video", &MainScene::m_btn_video, false, 300},
    {"videoTime", &MainScene::m_txt_videoTimer, false, 300},
    {"skin", &MainScene::m_btn_skin, true, -300},
};

// Built afresh on each call, so games registered since the last one are included. The empty
// template of "main" marks a page that is never instantiated, because it is placed in the scene.
std::vector<std::pair<std::string, std::string>> MainScene::PageTable() {
  std::vector<std::pair<std::string, std::string>> table = {
      {"main", ""}, {"achive", "achive"}, {"task", "task"}, {"skin", "skin"}, {"activity", "activity"}, {"setting", "setting"},
  };
  // Game pages come after the fixed ones and onClickBottom takes the first match, so a game page
  // reusing a fixed name would not be opened.
  for (const Game& game : Games::All()) table.insert(table.end(), game.pages.begin(), game.pages.end());
  return table;
}

void MainScene::ResetForTests() { instance_ = nullptr; }

void MainScene::Load(const nlohmann::json& props) {
  for (const Field& f : kFields) paths_[f.name] = engine::props::String(props, f.name, f.path);
  // These two stay out of kFields because they lead to components, not to node members; LoadData
  // resolves them.
  paths_["gameview"] = engine::props::String(props, "gameview", "");
  paths_["gameContral"] = engine::props::String(props, "gameContral", "");
}

// An unknown field or an empty path gives nullptr, which the rest of the class treats as a widget
// this screen does not have.
engine::Node* MainScene::Resolve(const char* field) const {
  auto it = paths_.find(field);
  if (it == paths_.end() || it->second.empty()) return nullptr;
  return GetNode()->Find(it->second);
}

void MainScene::Awake() {
  for (const Field& f : kFields) this->*f.member = Resolve(f.name);
  if (txt_diamond && !txt_diamond->GetComponent<OverlayNumber>()) txt_diamond->AddComponent<OverlayNumber>();
  // The full width has to be taken before SetExpFill first resizes the bar; measured later, each
  // fill would be a fraction of the previous one.
  if (img_exp) expWidth_ = img_exp->Size().x;
  video_.Bind(icon_ads, txt_ads_timer);
  instance_ = this;
}

// The order matters: InitUI may hide the buttons, which needs the home positions LoadData stores,
// and InitEvent attaches to the carousel LoadData finds. LoadData itself waits for Start because
// the game list has no PageView before its own Awake.
void MainScene::Start() {
  LoadData();
  InitUI();
  InitEvent();
  RunSplash();
}

void MainScene::OnDestroy() {
  DestroyEvent();
  // A newer screen may already be the instance, and it must not be cleared by the old one going
  // away.
  if (instance_ == this) instance_ = nullptr;
}

void MainScene::LoadData() {
  // The game list page is placed in the scene; its controller and carousel are found through it.
  engine::Node* page = panel_cotent ? panel_cotent->Find("gamelist") : nullptr;
  // A path given in the template wins; otherwise the controller is taken from the "gamelist" page,
  // and the carousel from the controller or, failing that, from the page's children.
  if (engine::Node* n = Resolve("gameContral")) gameContral = n->GetComponent<GameList>();
  if (!gameContral && page) gameContral = page->GetComponent<GameList>();
  if (engine::Node* n = Resolve("gameview")) gameview = n->GetComponent<PageView>();
  if (!gameview && gameContral) gameview = gameContral->GetPageView();
  if (!gameview && page) gameview = page->GetComponentInChildren<PageView>();
  if (!gamelist && gameContral) gamelist = gameContral->gamelist;
  if (!content && gameContral) content = gameContral->content;

  nodes.clear();
  // A null entry is a page that is known but not created yet; onClickBottom creates it when it is
  // first opened.
  for (const auto& [name, tpl] : PageTable()) nodes[name] = nullptr;
  nodes["main"] = page;

  // Homes are recorded before anything slides away. DoPageInAni brings the widgets back to them,
  // so recording while one is hidden would make the hidden place its home.
  m_nodesPositions.clear();
  const std::pair<const char*, engine::Node*> homes[] = {
      {"buttons", m_img_buttons}, {"video", m_btn_video}, {"videoTime", m_txt_videoTimer}, {"skin", m_btn_skin},
      {"start", m_btn_start},     {"task", m_btn_task},   {"activity", m_btn_activity},    {"achiev", m_btn_achiev},
  };
  for (const auto& [key, node] : homes)
    if (node) m_nodesPositions[key] = node->Position();
}

// ClearLocalData calls this again on a running screen, so each step has to bear repeating, as
// PlayGENTipAni does by killing its earlier pulse.
void MainScene::InitUI() {
  if (AdsManager::GetInstance().IsWatch()) ShowVideoButtonTimer(txt_ads_timer, "", true);
  LoadDiamondUI();
  LoadExpUI();
  PlayGENTipAni();
  PlayAdsTipAni();
  // The game list resumes the saved board at once, so the buttons must not show for a frame.
  if (GM::GetInstance().isSavedGame()) HideOther();
}

void MainScene::InitEvent() {
  // Dropping the old subscriptions first keeps a second call from delivering each event twice.
  DestroyEvent();
  events_.push_back(GlobalEventHandle::GetDiamondHandle.Scoped([this](int n, bool ani) { OnGetDiamond(n, ani); }));
  events_.push_back(GlobalEventHandle::ConsumeDiamondHandle.Scoped([this](int n) { OnConsumeGEM(n); }));
  events_.push_back(GlobalEventHandle::AddExpHandle.Scoped([this](bool up) { OnAddExp(up); }));
  events_.push_back(GlobalEventHandle::DoClickBottom.Scoped([this] { OnDoClickBottomButton(); }));
  events_.push_back(GlobalEventHandle::OnClickPageButtonHandle.Scoped(
      [this](const std::string& name, int value) { OnClickPageButton(name, value); }));
  events_.push_back(GlobalEventHandle::DoUseProps.Scoped(
      [this](bool isDel, const std::vector<engine::Node*>& objs) { OnDoUseProps(isDel, objs); }));
  events_.push_back(GlobalEventHandle::AdsHandle.Scoped(
      [this](const std::string& timer, bool isWatch) { OnRefreshAdsTimer(timer, isWatch); }));
  if (gameview) gameview->OnClickHandle = [this](int value) { OnClickStartGame(value); };
}

void MainScene::DestroyEvent() { events_.clear(); }

// The music is muted until the splash has faded. Without a splash node it is unmuted at once,
// since no fade would ever do it.
void MainScene::RunSplash() {
  AudioManager* audio = AudioManager::GetInstance();
  if (audio) audio->SetBgMuted(true);
  if (!m_splash) {
    if (audio) audio->SetBgMuted(false);
    return;
  }
  m_splash->SetActive(true);
  m_splash->SetOpacity(1);
  engine::Node* splash = m_splash;
  // The audio manager is looked up again when the fade ends, half a second later, rather than kept
  // from the start of it.
  engine::FadeOpacity(splash, 0, 0.5f)->OnComplete([splash] {
    if (AudioManager* a = AudioManager::GetInstance()) a->SetBgMuted(false);
    splash->SetActive(false);
  });
}

void MainScene::StopGuideAni() {
  if (gameContral) gameContral->StopGuideAni();
}

// Opens the page `type`. The checks come before any change, so an unknown page or a missing
// template leaves the current page showing and curBtnType as it was.
void MainScene::onClickBottom(const std::string& type) {
  std::string prefab;
  auto page = nodes.find(type);
  // Only a page without a live node needs a template: one never opened, or one that ForgetPage has
  // cleared.
  if (type != curBtnType && (page == nodes.end() || !page->second)) {
    // Only the pages of the table can be opened.
    const auto table = PageTable();
    auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.first == type; });
    if (row == table.end() || row->second.empty()) return;
    prefab = "Prefabs/" + row->second;
    if (!Res().Exists(prefab)) {
      // A page of a game not in this build yet (game 3's levels) says so rather than nothing.
      ToastManager::Show("TXT_NO_70024", true);
      return;
    }
  }
  StopGuideAni();
  // Pressing the current page's own button does nothing, except on the main page with the carousel
  // showing: there the game list is refreshed and the widgets slide home.
  if (type == curBtnType) {
    if (type == "main" && gamelist && gamelist->ActiveInHierarchy()) {
      GlobalEventHandle::EmitDoGoHome();
      DoPageInAni();
    }
    return;
  }
  curBtnType = type;
  for (auto& [name, view] : nodes)
    if (view) view->SetActive(false);
  // A reference into the map, so a page created below is stored in its slot and merely shown the
  // next time.
  engine::Node*& view = nodes[type];
  if (!view) {
    view = engine::Instantiate(Res(), prefab, panel_cotent ? panel_cotent : GetNode());
    view->SetName(type);
  } else {
    view->SetActive(true);
  }
  // Returning to the main page while a game is open leaves the widgets hidden, because the board
  // is what shows there.
  if (type != "main") DoPageOutAni();
  else if (GM::GetInstance().GameId() == 0) DoPageInAni();
  PlayEffect("sound_eff_button");
}

// A name that is some game's request opens that game with `value`; otherwise it is taken as a page
// name and `value` is not used.
void MainScene::OnClickPageButton(const std::string& name, int value) {
  if (const Game* game = Games::ByRequest(name)) {
    // Boards live on the main page. If the old page's name stayed here, a later press of that
    // page's button would count as the current one and be ignored.
    curBtnType = "main";
    OnClickStartGame(value, game->id);
  } else {
    onClickBottom(name);
  }
}

void MainScene::OnDoClickBottomButton() { onClickBottom("main"); }

void MainScene::OnClickStartGame(int value, int game) {
  StopGuideAni();
  // Without a carousel the page is -1, for which GameOnPage returns 0, and the call ends below
  // without opening anything.
  const int page = gameview ? gameview->PageIdx() : -1;
  // A game's own request opens that game, wherever the carousel stands.
  const int id = game != 0 ? game : gameContral ? gameContral->GameOnPage(page) : 0;
  if (id == 0) return;
  const Game* entryGame = Games::Find(id);
  if (entryGame && entryGame->EntryPage) {
    // A non-empty name goes out as a page request and comes back through OnClickPageButton. The
    // board is not loaded this time, and `value` is not passed on.
    const std::string entry = entryGame->EntryPage(value);
    if (!entry.empty()) {
      GlobalEventHandle::EmitClickPageButtonHandle(entry, 0);
      return;
    }
  }
  // A game whose board is not in this build yet says so instead of opening an empty board.
  if (!entryGame || entryGame->boardTemplate.empty() || !Res().Exists(entryGame->boardTemplate)) {
    ToastManager::Show("TXT_NO_70024", true);
    // A request from another page (the lesson's "Game01") lands back on the game list.
    const bool wasHidden = !(nodes["main"] && nodes["main"]->ActiveSelf());
    for (auto& [name, view] : nodes)
      if (view) view->SetActive(name == "main");
    curBtnType = "main";
    if (wasHidden && GM::GetInstance().GameId() == 0) DoPageInAni();
    return;
  }
  // Both are switched before LoadGame, which reads them: it shows the buttons over the board only
  // while `content` is active, and runs the card loops only while `gamelist` is.
  if (gamelist) gamelist->SetActive(false);
  if (content) content->SetActive(true);
  if (gameContral) {
    gameContral->GetNode()->SetActive(true);
    gameContral->SetEnabled(true);
    gameContral->LoadGame(id, value, true);
  }
  DoPageOutAni();
  PlayEffect("sound_eff_button");
}

void MainScene::OnClickSetting() {
  DialogManager* dialogs = DialogManager::GetInstance();
  if (!dialogs || !Res().Exists("Prefabs/setting")) return;
  dialogs->show(dialogs->Create("Prefabs/setting"), false);
}

void MainScene::onClickAds() { VideoButton::OnClickAds(); }

void MainScene::OnClickFacebook() {
  auto& services = engine::Engine::Current().GetServices();
  // The service may be unset, in which case the button does nothing; the mail button follows the
  // same rule.
  if (services.openUrl) services.openUrl(AppSettings::Get().storePageAddress + AppSettings::Get().applicationId);
}

void MainScene::OnClickMail() {
  auto& services = engine::Engine::Current().GetServices();
  if (services.openUrl) services.openUrl("mailto:" + AppSettings::Get().feedbackMail + "?subject=" + "Zorvane");
}

// The store is emptied before GM initialises again, and the labels are redrawn last so that they
// show what GM holds after that.
void MainScene::ClearLocalData() {
  if (platform::SettingsStore* store = engine::Engine::Current().GetServices().store) store->DeleteAll();
  GM::GetInstance().Init();
  InitUI();
}

// A mobile system may end a paused app without a quit call, so both track calls are made here as
// well as in OnApplicationQuit.
void MainScene::OnApplicationPause(bool paused) {
  if (paused) {
    GlobalTimer::GetInstance().TrackMiniTime();
    GlobalTimer::GetInstance().TrackTotalTime();
    std::clog << "game paused\n";
  } else {
    AdsUtil::LoadRewardAds();
    std::clog << "game continues\n";
  }
}

void MainScene::OnApplicationQuit() {
  GlobalTimer::GetInstance().TrackMiniTime();
  GlobalTimer::GetInstance().TrackTotalTime();
  std::clog << "game quit\n";
}

void MainScene::DeclareHandlers(engine::Handlers<MainScene>& h) {
  h.Add("onClickBottom", &MainScene::onClickBottom);
  h.Add("OnClickSetting", &MainScene::OnClickSetting);
  h.Add("onClickAds", &MainScene::onClickAds);
  h.Add("OnClickFacebook", &MainScene::OnClickFacebook);
  h.Add("OnClickMail", &MainScene::OnClickMail);
  h.Add("ClearLocalData", &MainScene::ClearLocalData);
  h.Add("OnDoClickBottomButton", &MainScene::OnDoClickBottomButton);
  // The member takes a second argument for the game, which a template's button does not give; the
  // lambda leaves it at its default.
  h.Add("OnClickStartGame", [](MainScene& m, int value) { m.OnClickStartGame(value); });
}

OverlayNumber* MainScene::DiamondLabel() const { return txt_diamond ? txt_diamond->GetComponent<OverlayNumber>() : nullptr; }

void MainScene::PlayEffect(const char* name) const {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect(name);
}

void MainScene::LoadDiamondUI() {
  if (OverlayNumber* label = DiamondLabel()) label->SetStartNumber(GM::GetInstance().Diamond());
}

// With 30 points of a needed 120 the bar is a quarter full. The ratio is capped at 1, and a row
// that needs 0 points counts as full, which also avoids dividing by zero. A level without a row
// changes only the level label.
void MainScene::LoadExpUI() {
  GM& gm = GM::GetInstance();
  SetLabel(txt_lv, std::to_string(gm.Lv()));
  const TPlayer* row = Configs::TPlayers.Find(gm.Lv());
  if (!row) return;
  SetExpFill(row->Exp > 0 ? std::min(1.0f, static_cast<float>(gm.Exp()) / static_cast<float>(row->Exp)) : 1.0f);
}

void MainScene::SetExpFill(float fill) {
  expFill_ = std::clamp(fill, 0.0f, 1.0f);
  if (!img_exp) return;
  // An Image draws the fraction itself, so the node keeps its size; only a bar without one is
  // resized below.
  if (auto* image = img_exp->GetComponent<engine::Image>()) {
    image->SetFillAmount(expFill_);
    return;
  }
  // A rounded bar grows from its left end; it never gets narrower than it is tall, so a
  // little progress still reads as a bar and none hides it.
  const float h = img_exp->Size().y;
  img_exp->SetActive(expFill_ > 0);
  // With a full width of 200 and a height of 20, a fill of 0.5 gives 100, while 0.05 would give 10
  // and is raised to 20.
  img_exp->SetSize({std::max(h, expWidth_ * expFill_), h});
}

// The amount in the event is ignored: the label takes the whole balance from GM, so it does not
// depend on adding up single gains.
void MainScene::OnGetDiamond(int, bool isPlayAni) {
  OverlayNumber* label = DiamondLabel();
  if (isPlayAni) {
    const int balance = GM::GetInstance().Diamond();
    // The label changes only when the last gem reaches the icon, and is looked up again at that
    // moment.
    PlayGEMAni([this, balance] {
      if (OverlayNumber* l = DiamondLabel()) l->setNum(balance);
    });
  } else if (label) {
    label->setNum(GM::GetInstance().Diamond());
  }
  PlayEffect("sound_eff_coin");
}

void MainScene::OnConsumeGEM(int) {
  if (OverlayNumber* label = DiamondLabel()) label->setNum(GM::GetInstance().Diamond());
  PlayEffect("sound_eff_coin");
}

void MainScene::OnAddExp(bool isLevelUp) {
  LoadExpUI();
  if (isLevelUp) ShowLevelUp();
}

void MainScene::ShowLevelUp() {
  // The board is released by LevelUp::OnClickOK, so each way of closing the dialog has to run it.
  // With no game open the handler set is empty and nothing is held.
  if (auto& pause = Games::Board(GM::GetInstance().GameId()).Pause) pause(true);
  if (DialogManager* dialogs = DialogManager::GetInstance()) {
    engine::Node* view = dialogs->Create(kLevelUpPrefab);
    dialogs->show(view, false);
    // Closing it by the back key takes the reward as OK does, rather than losing the level's gems.
    if (auto* levelUp = view->GetComponent<LevelUp>()) dialogs->SetBackAction(view, [levelUp] { levelUp->OnClickOK(); });
  }
  engine::Node* eff = engine::Instantiate(Res(), kLevelUpEffect, GetNode());
  // The effect removes itself after five seconds, whether or not the dialog is still open.
  engine::Sequence::Create(eff)->AppendInterval(5.0f)->AppendCallback([eff] { eff->Destroy(); });
  PlayEffect("sound_eff_levelUp");
}

// Shows panel_handle with the given nodes moved onto it while a prop is armed. With `isDel` true
// it only hides the panel, and `objs` is not touched.
void MainScene::OnDoUseProps(bool isDel, const std::vector<engine::Node*>& objs) {
  if (!panel_handle) return;
  panel_handle->SetActive(!isDel);
  if (isDel) return;
  for (engine::Node* obj : objs)
    if (obj && !obj->IsDestroyed()) obj->SetParent(panel_handle, true);
  engine::Node* tips = FindByName(panel_handle, "txt_tips");
  if (!tips) return;
  // Each armed prop starts a new endless blink, so the old one must go or the two would both drive
  // the label's alpha. One blink lasts two seconds, from 1 to 0.5 and back.
  Tweens().KillTarget(tips);
  auto blink = engine::Sequence::Create(tips);
  blink->AppendCallback([tips] { tips->SetAlpha(1); });
  blink->Append(engine::Fade(tips, 0.5f, 1.0f));
  blink->Append(engine::Fade(tips, 1.0f, 1.0f));
  blink->SetLoops(-1);
  auto& tipKey = Games::Board(GM::GetInstance().GameId()).PropTipKey;
  const std::string key = tipKey ? tipKey() : "";
  if (!key.empty()) SetLabelKey(tips, key);
  else SetLabel(tips, "");  // not the tip of an earlier prop
  // A tip with nothing to say stays out of the way rather than showing an empty bar.
  auto* label = tips->GetComponent<engine::Text>();
  // Judged by the text actually set, so a key that yields an empty text hides the tip too. A node
  // without a Text component is shown.
  tips->SetActive(!label || !label->GetText().empty());
}

void MainScene::OnRefreshAdsTimer(const std::string& timer, bool isWatch) {
  // "Free" stands for the free-gem video being ready, so it shows exactly when the cool-down is over.
  video_.OnRefreshAdsTimer(timer, isWatch);
}

// Ten gems appear 0.01 seconds apart and fly for 0.8 seconds each, so the last starts at 0.09 and
// lands at about 0.89, when the callback runs.
void MainScene::PlayGEMAni(std::function<void()> callback) {
  if (!panel_maxTop || !icon_gem) {
    // With nowhere to fly from or to, the callback still has to run, or OnGetDiamond's label would
    // keep the old balance.
    if (callback) callback();
    return;
  }
  // Shared on the heap because the gems land long after this function has returned. Each landing
  // takes one off, and the one that reaches 0 runs the callback.
  auto left = std::make_shared<int>(kFlyingGems);
  auto spawn = engine::Sequence::Create(panel_maxTop);
  for (int i = 0; i < kFlyingGems; ++i) {
    spawn->InsertCallback(0.01f * static_cast<float>(i), [this, left, callback] {
      engine::Node* gem = engine::Instantiate(Res(), kGemPrefab, panel_maxTop);
      const int x = engine::Random::Range(-80, 80);
      const int y = engine::Random::Range(0, 80);
      gem->SetPosition({static_cast<float>(x), static_cast<float>(y)});
      gem->SetScale(0.8f);
      // The gem and the icon have different parents by default, so the flight aims at a world
      // position.
      engine::WorldMove(gem, icon_gem->WorldPosition(), 0.8f)
          ->SetEase(engine::Ease::InBack)
          ->OnComplete([gem, left, callback] {
            gem->Destroy();
            if (--*left == 0 && callback) callback();
          });
    });
  }
}

void MainScene::PlayGENTipAni() {
  if (!icon_gem) return;
  Tweens().KillTarget(icon_gem);
  // A pulse killed halfway would leave the icon enlarged, so the scale is put back before the new
  // two-second loop starts.
  icon_gem->SetScale(1.0f);
  auto pulse = engine::Sequence::Create(icon_gem);
  pulse->Append(engine::Scale(icon_gem, 1.1f, 1.0f)->SetEase(engine::Ease::Linear));
  pulse->Append(engine::Scale(icon_gem, 1.0f, 1.0f)->SetEase(engine::Ease::Linear));
  pulse->SetLoops(-1);
}

void MainScene::PlayAdsTipAni() { video_.PlayAdsTipAni(); }

void MainScene::StopAdsTipsAni() { video_.StopAdsTipsAni(); }

// The home position plus the widget's offset on its own axis: "buttons" with home (40, 10) gives
// (-460, 10). A key with a home but no row in kMovers gives the home itself, and one without a
// home gives a default Vec2, which is why the callers check first.
engine::Vec2 MainScene::HiddenPosition(const std::string& key) const {
  auto home = m_nodesPositions.find(key);
  if (home == m_nodesPositions.end()) return {};
  engine::Vec2 p = home->second;
  for (const Mover& m : kMovers) {
    if (key != m.key) continue;
    (m.vertical ? p.y : p.x) += m.offset;
  }
  return p;
}

// Takes the widgets off the screen with moves of zero length in time. A slide still running is
// killed first, or it would carry the widget back home.
void MainScene::DoPageOutAni() {
  for (const Mover& m : kMovers) {
    engine::Node* node = this->*m.node;
    if (!node || !m_nodesPositions.count(m.key)) continue;
    Tweens().KillTarget(node);
    const engine::Vec2 to = HiddenPosition(m.key);
    if (m.vertical) engine::MoveY(node, to.y, 0);
    else engine::MoveX(node, to.x, 0);
  }
}

void MainScene::DoPageInAni() {
  for (const Mover& m : kMovers) {
    engine::Node* node = this->*m.node;
    auto home = m_nodesPositions.find(m.key);
    if (!node || home == m_nodesPositions.end()) continue;
    Tweens().KillTarget(node);
    const float from = m.vertical ? node->Position().y : node->Position().x;
    const float to = m.vertical ? home->second.y : home->second.x;
    // The speed is a steady 1000 units a second from wherever the widget stands: "buttons" needs
    // 0.5 seconds for its 500 and "video" 0.3 for its 300. One already home takes no time, and one
    // caught halfway only the rest.
    const float seconds = std::fabs(to - from) / 1000.0f;
    if (m.vertical) engine::MoveY(node, to, seconds);
    else engine::MoveX(node, to, seconds);
  }
}

// Sets the positions directly instead of starting tweens, so the widgets are away within the same
// frame when a saved game is resumed.
void MainScene::HideOther() {
  for (const Mover& m : kMovers) {
    engine::Node* node = this->*m.node;
    if (!node || !m_nodesPositions.count(m.key)) continue;
    Tweens().KillTarget(node);
    node->SetPosition(HiddenPosition(m.key));
  }
}

// Needed when a page's node is destroyed: otherwise onClickBottom would go on using the dead
// pointer. The entry stays with a null node, so the next opening creates the page again.
void MainScene::ForgetPage(engine::Node* view) {
  for (auto& [name, page] : nodes)
    if (page == view) page = nullptr;
}
