// The main page: carousel, card decorations, swipe hint, board creation and the buttons over a board.
#include "shell/game_list.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
#include "core/labels.h"
#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/resources.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "engine/tween.h"
#include "shell/game.h"
#include "shell/game_card.h"
#include "shell/page_view.h"
#include "shell/utils.h"

namespace {

// Template properties naming the page's nodes, with the paths the shipped template uses.
const std::pair<const char*, const char*> kPaths[] = {
    {"gamelist", "carousel"},
    {"content", "content"},
    {"m_video", "top/btn_video"},
    {"m_videoTimer", "top/txt_timer"},
    {"m_btn_return", "top/btn_return"},
    {"m_img_finger", "carousel/guide/finger"},
    {"m_img_arrow", "carousel/guide/arrow"},
};

void KillTween(engine::TweenPtr& t) {
  if (t) t->Kill();
  t.reset();
}

}  // namespace

void GameList::Load(const nlohmann::json& props) {
  for (auto [field, path] : kPaths) paths_[field] = engine::props::String(props, field, path);
}

void GameList::Awake() {
  if (paths_.empty()) Load(nlohmann::json::object());
  auto find = [this](const char* field) {
    engine::Node* n = GetNode()->Find(paths_[field]);
    if (!n) throw engine::AssetError(GetNode()->Path(), std::string("the game list has no node \"") + paths_[field] + "\" for " + field);
    return n;
  };
  gamelist = find("gamelist");
  content = find("content");
  m_video = find("m_video");
  m_videoTimer = find("m_videoTimer");
  m_btn_return = find("m_btn_return");
  m_img_finger = find("m_img_finger");
  m_img_arrow = find("m_img_arrow");
  pageView_ = gamelist->GetComponentInChildren<PageView>();
  if (!pageView_) throw engine::AssetError(gamelist->Path(), "the carousel needs a PageView");
  fingerHome_ = m_img_finger->Position();
  video_.Bind(m_video, m_videoTimer);
}

// The carousel finds its strip when it awakes, after this page: the cards are looked up on first use.
const std::vector<GameCard*>& GameList::Cards() {
  if (cards_.empty() && pageView_ && pageView_->m_content) {
    engine::Node* strip = pageView_->m_content;
    for (size_t i = 0; i < strip->ChildCount(); ++i)
      if (auto* card = strip->Child(i)->GetComponent<GameCard>()) cards_.push_back(card);
  }
  return cards_;
}

int GameList::GameOnPage(int page) {
  const auto& cards = Cards();
  if (page < 0 || page >= static_cast<int>(cards.size())) return 0;
  return cards[static_cast<size_t>(page)]->game;
}

void GameList::Start() {
  Init();
  PlayRecordAni();
  InitEvent();
  GM& gm = GM::GetInstance();
  if (gm.isFirstGame()) {
    gm.SetFristGame();
    pageView_->OnDragHandle = [this] { StopGuideAni(); };
    PlayGuideAni();
  }
}

void GameList::OnDestroy() {
  // Every subscription goes with the page, not only DoGoHome: the others would call a dead page.
  events_.clear();
  KillTween(guideAni_);
  KillTween(popAni_);
}

void GameList::InitEvent() {
  events_.clear();
  events_.push_back(GlobalEventHandle::DoGoHome.Scoped([this] { Init(); }));
  events_.push_back(GlobalEventHandle::OnRefreshAchiveHandle.Scoped([this](int id) { RefreshRecord(id); }));
  events_.push_back(GlobalEventHandle::OnRefreshMaxScoreHandle.Scoped(
      [this](const std::vector<std::string>& array) { RefreshMaxScore(array); }));
  events_.push_back(GlobalEventHandle::AdsHandle.Scoped(
      [this](const std::string& timer, bool isWatch) { OnRefreshAdsTimer(timer, isWatch); }));
}

void GameList::Init() {
  GM& gm = GM::GetInstance();
  const bool saved = gm.isSavedGame();
  gamelist->SetActive(!saved);
  content->SetActive(saved);
  // A game with levels reopens at its stored one; the others ignore the value.
  LoadGame(gm.GetSavedGameID(), gm.GetScore(gm.GetSavedGameID()), false);
  for (GameCard* card : Cards()) card->Refresh();
}

void GameList::LoadGame(int id, int value, bool isPageIn) {
  PlayRecordAni();
  video_.ShowReady();
  if (content->ActiveSelf()) ShowTopBtn();
  else HideTopBtn();
  if (id == 0) return;

  for (auto& [game, board] : m_gameDict) board->SetActive(false);
  if (auto it = m_gameDict.find(id); it != m_gameDict.end()) {
    it->second->SetActive(true);
    if (auto& start = Games::Board(id).StartNewGame) start(value);
  } else {
    const Game* game = Games::Find(id);
    engine::Resources& resources = engine::Engine::Current().GetResources();
    // A game whose board is not shipped yet opens nothing rather than failing.
    if (!game || game->boardTemplate.empty() || !resources.Exists(game->boardTemplate)) return;
    engine::Node* board = engine::Instantiate(resources, game->boardTemplate, content);
    if (game->opensAtLevel && value != 0)
      if (auto& start = Games::Board(id).StartNewGame) start(value);
    m_gameDict[id] = board;
  }

  if (isPageIn) {
    KillTween(popAni_);
    content->SetScale(0.3f);
    auto seq = engine::Sequence::Create(content);
    seq->Append(engine::Scale(content, 1.1f, 0.3f));
    seq->Append(engine::Scale(content, 1.0f, 0.1f));
    popAni_ = seq;
  }
}

void GameList::OnClickStartGame(int id) {
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_button");
  gamelist->SetActive(false);
  content->SetActive(true);
  LoadGame(id, 0, true);
  GM::GetInstance().GameId(id);
}

void GameList::OnClickReturn() {
  GM& gm = GM::GetInstance();
  const int id = gm.GameId();
  if (id != 0) {
    if (auto& handler = Games::Board(id).OnClickReturnHandle) {
      handler(this);
      return;
    }
    // No board has claimed the button (its game is not built in): leave rather than trap the
    // player, and forget a saved game that nothing could resume.
    gm.SetSavedGameID(0);
  }
  HideTopBtn();
  GlobalEventHandle::EmitDoGoHome();
  GlobalEventHandle::EmitClickPageButtonHandle("main", 0);
}

// The same free-gem video as the main screen's button: under its cool-down, paid only once
// watched to the end.
void GameList::OnClickAds() { VideoButton::OnClickAds(); }

// Each card reads what it shows from the stores, so any record refreshes them all.
void GameList::RefreshRecord(int) {
  for (GameCard* card : Cards()) card->Refresh();
}

void GameList::RefreshMaxScore(const std::vector<std::string>&) {
  for (GameCard* card : Cards()) card->Refresh();
}

void GameList::OnRefreshAdsTimer(const std::string& timer, bool isWatch) {
  if (!content->ActiveInHierarchy()) return;
  video_.OnRefreshAdsTimer(timer, isWatch);
}

void GameList::HideTopBtn() {
  for (engine::Node* n : {m_video, m_videoTimer, m_btn_return}) n->SetActive(false);
}

void GameList::ShowTopBtn() {
  for (engine::Node* n : {m_video, m_videoTimer, m_btn_return}) n->SetActive(true);
}

void GameList::KeepTopButtonsUnderBoard(bool under) {
  if (GetNode()->IsDestroyed()) return;  // the page is going, its buttons perhaps already gone
  engine::Node* top = m_btn_return->Parent();
  if (!top || top->Parent() != content->Parent()) return;
  if (under && top->SiblingIndex() > content->SiblingIndex()) top->SetSiblingIndex(content->SiblingIndex());
  else if (!under) top->SetAsLastSibling();
}

void GameList::PlayGuideAni() {
  KillTween(guideAni_);
  const engine::Vec2 p = fingerHome_;
  engine::Node* finger = m_img_finger;
  finger->SetPosition(p);
  auto seq = engine::Sequence::Create(finger);
  seq->Append(engine::Move(finger, p + engine::Vec2{200, 0}, 1.5f));
  seq->AppendCallback([finger, p] { finger->SetPosition(p); });
  guideAni_ = seq->SetLoops(-1);
  finger->SetActive(true);
  m_img_arrow->SetActive(true);
}

void GameList::StopGuideAni() {
  KillTween(guideAni_);
  m_img_finger->SetActive(false);
  m_img_arrow->SetActive(false);
}

void GameList::PlayRecordAni() {
  // Nothing runs behind a board.
  const bool running = gamelist->ActiveSelf();
  for (GameCard* card : Cards()) card->PlayRecordAni(running);
}

void GameList::PlayAdsTipAni() { video_.PlayAdsTipAni(); }

void GameList::StopAdsTipsAni() { video_.StopAdsTipsAni(); }

void GameList::Update(float) {
  Utils::BackListener(GetNode(), [this] { OnBackKey(); });
}

void GameList::OnBackKey() {
  if (GM::GetInstance().GameId() != 0) {
    OnClickReturn();
    return;
  }
  Utils::ShowConfirmOrCancel([] { Utils::ExitGame(); }, nullptr, "TXT_NO_50052", true);
}

void GameList::DeclareHandlers(engine::Handlers<GameList>& h) {
  h.Add("OnClickReturn", &GameList::OnClickReturn);
  h.Add("OnClickAds", &GameList::OnClickAds);
  h.Add("OnClickStartGame", &GameList::OnClickStartGame);
}
