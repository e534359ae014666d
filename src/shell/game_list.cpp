// The main page: carousel, card decorations, swipe hint, board creation and the buttons over a board.
#include "shell/game_list.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "ads/ads_control.h"
#include "core/audio_manager.h"
#include "core/configs.h"
#include "core/global_event_handle.h"
#include "core/gm.h"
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
#include "rewards/achive_data.h"
#include "shell/card_block.h"
#include "shell/page_view.h"
#include "shell/utils.h"
#include "shell/video_button.h"

namespace {

// Template properties naming the page's nodes, with the paths the shipped template uses.
const std::pair<const char*, const char*> kPaths[] = {
    {"gamelist", "carousel"},
    {"content", "content"},
    {"m_video", "top/btn_video"},
    {"m_videoTimer", "top/txt_timer"},
    {"m_btn_return", "top/btn_return"},
    {"m_maxNumber01", "carousel/viewport/strip/card_g1/card/record/m_node001/block"},
    {"m_maxNumber02", "carousel/viewport/strip/card_g2/card/record/block"},
    {"m_maxNumber03", "carousel/viewport/strip/card_g2/card/record/m_node002/block"},
    {"m_txt_maxScore01", "carousel/viewport/strip/card_g1/card/record/txt_score"},
    {"m_txt_maxScore02", "carousel/viewport/strip/card_g2/card/record/txt_score"},
    {"m_txt_maxScore03", "carousel/viewport/strip/card_g3/card/record/txt_score"},
    {"m_node001", "carousel/viewport/strip/card_g1/card/record/m_node001"},
    {"m_node002", "carousel/viewport/strip/card_g2/card/record/m_node002"},
    {"m_arrow", "carousel/viewport/strip/card_g2/card/record/arrow"},
    {"m_img_finger", "carousel/guide/finger"},
    {"m_img_arrow", "carousel/guide/arrow"},
};

constexpr int kBestBlockGame1 = 3;  // achievement kinds tracking the best block of games 1 and 2
constexpr int kBestBlockGame2 = 6;

void KillTween(engine::TweenPtr& t) {
  if (t) t->Kill();
  t.reset();
}

std::map<int, BoardHandlers>& Boards() {
  static std::map<int, BoardHandlers> boards;
  return boards;
}

}  // namespace

std::string GameList::BoardTemplate(int id) {
  switch (id) {
    case 1: return "Prefabs/G001";
    case 2: return "Prefabs/G002";
    case 3: return "Prefabs/G00301";
    default: return "";
  }
}

BoardHandlers& GameList::Board(int id) { return Boards()[id]; }

void GameList::ResetForTests() { Boards().clear(); }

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
  m_maxNumber01 = find("m_maxNumber01");
  m_maxNumber02 = find("m_maxNumber02");
  m_maxNumber03 = find("m_maxNumber03");
  m_txt_maxScore01 = find("m_txt_maxScore01");
  m_txt_maxScore02 = find("m_txt_maxScore02");
  m_txt_maxScore03 = find("m_txt_maxScore03");
  m_node001 = find("m_node001");
  m_node002 = find("m_node002");
  m_arrow = find("m_arrow");
  m_img_finger = find("m_img_finger");
  m_img_arrow = find("m_img_arrow");
  for (engine::Node* block : {m_maxNumber01, m_maxNumber02, m_maxNumber03})
    if (!block->GetComponent<CardBlock>()) throw engine::AssetError(block->Path(), "a best block needs a CardBlock");
  pageView_ = gamelist->GetComponentInChildren<PageView>();
  if (!pageView_) throw engine::AssetError(gamelist->Path(), "the carousel needs a PageView");
  fingerHome_ = m_img_finger->Position();
}

void GameList::Start() {
  m_savePage2Block = m_node002->Position();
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
  KillTween(recordAni1_);
  KillTween(recordAni2_);
  KillTween(adsAni_);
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
  LoadGame(gm.GetSavedGameID(), gm.GetScore(3), false);
  RefreshRecord(kBestBlockGame1);
  RefreshMaxScore({std::to_string(gm.GetScoreRecord(1)), std::to_string(gm.GetScoreRecord(2)),
                   std::to_string(gm.GetScoreRecord(3))});
}

void GameList::LoadGame(int id, int value, bool isPageIn) {
  PlayRecordAni();
  if (RewardAvailable()) {
    if (auto* key = m_videoTimer->GetComponent<LanguageComponent>()) key->SetText("TXT_NO_50037");
    PlayAdsTipAni();
  }
  if (content->ActiveSelf()) ShowTopBtn();
  else HideTopBtn();
  if (id == 0) return;

  for (auto& [game, board] : m_gameDict) board->SetActive(false);
  if (auto it = m_gameDict.find(id); it != m_gameDict.end()) {
    it->second->SetActive(true);
    if (auto& start = Board(id).StartNewGame) start(value);
  } else {
    const std::string path = BoardTemplate(id);
    engine::Resources& resources = engine::Engine::Current().GetResources();
    // A game whose board is not shipped yet opens nothing rather than failing.
    if (path.empty() || !resources.Exists(path)) return;
    engine::Node* board = engine::Instantiate(resources, path, content);
    if (id == 3 && value != 0)
      if (auto& start = Board(3).StartNewGame) start(value);
    m_gameDict[id] = board;
  }

  if (isPageIn) {
    KillTween(popAni_);
    content->SetScale(0.3f);
    auto seq = engine::Sequence::Create();
    seq->Append(engine::Scale(content, 1.1f, 0.3f));
    seq->Append(engine::Scale(content, 1.0f, 0.1f));
    popAni_ = seq->SetTarget(content);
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
    if (auto& handler = Board(id).OnClickReturnHandle) {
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

void GameList::OnClickAds() {
  if (!RewardAvailable()) return;
  AdsControl::GetInstance()->ShowRewardVideo();
  GM::GetInstance().AddDiamond(5, true);
}

void GameList::RefreshRecord(int id) {
  if (id != kBestBlockGame1 && id != kBestBlockGame2) return;
  AchiveData& achive = AchiveData::GetInstance();
  const int best1 = achive.Get(kBestBlockGame1).value;
  m_maxNumber01->GetComponent<CardBlock>()->setNum(best1 < 6 ? 5 : best1);
  const int best2 = achive.Get(kBestBlockGame2).value;
  m_record_number = best2 < 65 ? 64 : best2;
  m_maxNumber02->GetComponent<CardBlock>()->setNum(m_record_number);
  m_maxNumber03->GetComponent<CardBlock>()->setNum(m_record_number);
}

void GameList::RefreshMaxScore(const std::vector<std::string>& array) {
  auto at = [&array](size_t i) { return i < array.size() ? array[i] : std::string("0"); };
  SetLabel(m_txt_maxScore01, at(0));
  SetLabel(m_txt_maxScore02, at(1));
  const LevelModel* level = Configs::TG00301.Find(at(2));
  SetLabel(m_txt_maxScore03, std::to_string(level ? level->Level : 0) + "/300");
}

void GameList::OnRefreshAdsTimer(const std::string& timer, bool isWatch) {
  if (!content->ActiveInHierarchy()) return;
  if (RewardAvailable()) {
    if (auto* key = m_videoTimer->GetComponent<LanguageComponent>()) key->SetText("TXT_NO_50037");
  } else {
    SetLabel(m_videoTimer, timer);
  }
  if (isWatch) PlayAdsTipAni();
  else StopAdsTipsAni();
}

void GameList::HideTopBtn() {
  for (engine::Node* n : {m_video, m_videoTimer, m_btn_return}) n->SetActive(false);
}

void GameList::ShowTopBtn() {
  for (engine::Node* n : {m_video, m_videoTimer, m_btn_return}) n->SetActive(true);
}

void GameList::PlayGuideAni() {
  KillTween(guideAni_);
  const engine::Vec2 p = fingerHome_;
  engine::Node* finger = m_img_finger;
  finger->SetPosition(p);
  auto seq = engine::Sequence::Create();
  seq->Append(engine::Move(finger, p + engine::Vec2{200, 0}, 1.5f));
  seq->AppendCallback([finger, p] { finger->SetPosition(p); });
  guideAni_ = seq->SetLoops(-1)->SetTarget(finger);
  finger->SetActive(true);
  m_img_arrow->SetActive(true);
}

void GameList::StopGuideAni() {
  KillTween(guideAni_);
  m_img_finger->SetActive(false);
  m_img_arrow->SetActive(false);
}

void GameList::PlayRecordAni() {
  using engine::Ease;
  KillTween(recordAni1_);
  KillTween(recordAni2_);
  m_node001->SetRotation(0);
  m_node002->SetPosition(m_savePage2Block);
  m_maxNumber03->SetOpacity(1);
  m_maxNumber03->SetScale(1);
  m_maxNumber02->SetScale(1);
  m_arrow->SetAlpha(1);
  if (!gamelist->ActiveSelf()) return;  // nothing runs behind a board

  auto tilt = engine::Sequence::Create();
  tilt->Append(engine::Rotate(m_node001, 5, 0.5f)->SetEase(Ease::Linear));
  tilt->Append(engine::Rotate(m_node001, -5, 1.0f)->SetEase(Ease::Linear));
  tilt->Append(engine::Rotate(m_node001, 0, 0.5f)->SetEase(Ease::Linear));
  recordAni1_ = tilt->SetLoops(-1)->SetTarget(m_node001);

  // Two equal blocks merge: the arrow blinks, the lower block slides onto the upper one and
  // bursts into it while the upper one takes the hit.
  engine::Node* mover = m_node002;
  engine::Node* moving = m_maxNumber03;
  engine::Node* arrow = m_arrow;
  const engine::Vec2 home = m_savePage2Block;
  const engine::Vec2 onto = mover->Parent()->WorldToLocal(m_maxNumber02->WorldPosition());
  auto merge = engine::Sequence::Create();
  merge->AppendCallback([mover, moving, arrow, home] {
    mover->SetPosition(home);
    moving->SetOpacity(1);
    moving->SetScale(1);
    arrow->SetAlpha(1);
  });
  for (float alpha : {0.5f, 1.0f, 0.5f, 1.0f, 0.0f}) merge->Append(engine::Fade(arrow, alpha, 0.5f));
  merge->Append(engine::Move(mover, onto, 0.5f));
  merge->Insert(3.0f, engine::FadeOpacity(moving, 0, 0.5f));
  merge->Insert(3.0f, engine::Scale(moving, 1.5f, 0.5f));
  merge->Insert(3.0f, engine::Scale(m_maxNumber02, 1.15f, 0.2f)->SetEase(Ease::OutBack));
  merge->Insert(3.2f, engine::Scale(m_maxNumber02, 1.0f, 0.3f));
  merge->AppendInterval(1.0f);
  recordAni2_ = merge->SetLoops(-1)->SetTarget(mover);
}

void GameList::PlayAdsTipAni() { adsAni_ = PlayVideoButtonTip(m_video); }

void GameList::StopAdsTipsAni() {
  StopVideoButtonTip(m_video);
  adsAni_.reset();
}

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

bool GameList::RewardAvailable() {
  AdsControl* ads = AdsControl::GetInstance();
  return ads && ads->GetRewardAvailable();
}

void GameList::SetLabel(engine::Node* label, const std::string& text) {
  if (auto* t = label->GetComponent<engine::Text>()) t->SetText(text);
}
