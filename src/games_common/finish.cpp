// The end-of-game dialog.
#include "games_common/finish.h"

#include <nlohmann/json.hpp>

#include "ads/ads_control.h"
#include "ads/ads_util.h"
#include "core/gm.h"
#include "core/labels.h"
#include "engine/button.h"
#include "engine/errors.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "shell/dialog_close.h"
#include "shell/game.h"
#include "shell/toast_manager.h"

// Offers one way to carry on a finished game, a video or gems, while a ring drains; when the ring
// runs out, the game counts as declined. Awake fixes the offer and starts the ring, then Load with
// a game id and number fills in the contents. Taps and the ring end in ContinueGame or ShowFinish,
// and done_ lets only the first of them act. What happens to the game itself comes from the
// callbacks in its registry entry.
void Finish::Load(const nlohmann::json& props) {
  g1Path_ = engine::props::String(props, "m_g00101", g1Path_);
  g2Path_ = engine::props::String(props, "m_g00201", g2Path_);
  progressPath_ = engine::props::String(props, "m_progress", progressPath_);
  continuePath_ = engine::props::String(props, "m_btn_continue", continuePath_);
  coinsPath_ = engine::props::String(props, "m_btn_coins", coinsPath_);
  noPath_ = engine::props::String(props, "m_btn_no", noPath_);
  titlePath_ = engine::props::String(props, "m_txt_title", titlePath_);
  titles_ = engine::props::TextList(props, "m_titles");
}

void Finish::Awake() {
  auto find = [this](const std::string& path) {
    engine::Node* n = GetNode()->Find(path);
    if (!n) throw engine::AssetError(kPrefab, "Finish: no node at \"" + path + "\"");
    return n;
  };
  m_g00101 = find(g1Path_);
  m_g00201 = g2Path_.empty() ? nullptr : find(g2Path_);
  // Pictures of a number here, not board cells to tap.
  for (engine::Node* piece : {m_g00101, m_g00201})
    if (auto* button = piece ? piece->GetComponent<engine::Button>() : nullptr) button->SetEnabled(false);
  m_progress = find(progressPath_)->GetComponent<engine::Image>();
  if (!m_progress) throw engine::AssetError(kPrefab, "Finish: \"" + progressPath_ + "\" needs an Image");
  m_btn_continue = find(continuePath_);
  m_btn_coins = find(coinsPath_);
  m_btn_no = find(noPath_);
  m_txt_title = titlePath_.empty() ? nullptr : find(titlePath_);

  // The offer is decided once, so a video that becomes ready later does not change it. Either kind
  // of loaded ad is enough for 1.
  m_type = AdsUtil::isRewardAdsLoaded() || AdsUtil::isRewardISAdsLoaded() ? 1 : 2;
  m_btn_continue->SetActive(false);
  m_btn_coins->SetActive(false);

  engine::Image* ring = m_progress;
  ring_ = engine::Tween::To([ring] { return ring->FillAmount(); }, [ring](float v) { ring->SetFillAmount(v); }, 0.0f,
                            kSeconds, ring->GetNode());
  // The callback holds the shared token instead of this. OnDestroy clears the pointer inside it,
  // so a late completion finds null and does nothing.
  ring_->SetEase(engine::Ease::Linear)->OnComplete([token = self_] {
    if (Finish* self = *token) self->OnClickAgain();
  });

  Pulse(m_type == 1 ? m_btn_continue : m_btn_coins);

  // The decline button starts at zero size and grows in only after two seconds.
  m_btn_no->SetScale(0);
  auto entrance = engine::Sequence::Create(m_btn_no);
  entrance->AppendInterval(2.0f)->Append(engine::Scale(m_btn_no, 1.0f, 0.2f));
}

void Finish::OnDestroy() {
  *self_ = nullptr;
  if (ring_) ring_->Kill();
}

void Finish::DeclareHandlers(engine::Handlers<Finish>& h) {
  h.Add("OnClickAds", &Finish::OnClickAds);
  h.Add("OnClickCoin", &Finish::OnClickCoin);
  h.Add("OnClickAgain", &Finish::OnClickAgain);
}

void Finish::Pulse(engine::Node* button) {
  button->SetActive(true);
  auto pulse = engine::Sequence::Create(button);
  // One beat takes two seconds, one up to 1.1 and one back to normal size.
  pulse->Append(engine::Scale(button, 1.1f, 1.0f))->Append(engine::Scale(button, 1.0f, 1.0f));
  pulse->SetLoops(-1);
}

void Finish::Load(int gameId, int number) {
  GM& gm = GM::GetInstance();
  // ContinueGame writes the game's id back if the player carries on.
  gm.SetSavedGameID(0);
  gm.SaveScore(gameId, 0);
  m_gameID = gameId;
  m_number = number;
  // Null for a game without a piece here. Then both pieces hide, and a ShowFinishNumber callback,
  // if the game has one, receives null.
  engine::Node* mine = Piece(gameId);
  for (engine::Node* piece : {m_g00101, m_g00201})
    if (piece) piece->SetActive(piece == mine);
  // Each game says in its own words why it ended.
  if (m_txt_title && gameId >= 1 && gameId <= static_cast<int>(titles_.size()))
    SetLabelKey(m_txt_title, titles_[static_cast<size_t>(gameId - 1)]);
  const Game* game = Games::Find(gameId);
  if (game && game->ShowFinishNumber) game->ShowFinishNumber(mine, number);
}

engine::Node* Finish::Piece(int id) const {
  switch (id) {
    case 1: return m_g00101;
    case 2: return m_g00201;
    default: return nullptr;
  }
}

// Whatever the video's outcome, the game goes on; the ring waits while the video is up, so
// it cannot decline behind the player's back.
void Finish::OnClickAds() {
  if (done_ || videoPending_) return;
  AdsControl* ads = AdsControl::GetInstance();
  // With no video ready the tap does nothing and the ring keeps running.
  if (!ads || !ads->GetRewardAvailable()) return;
  // Set before the request, so that a callback arriving at once still clears it afterwards.
  videoPending_ = true;
  if (ring_) ring_->Pause();
  ads->PlayDelegateRewardVideo([token = self_](bool) {
    if (Finish* self = *token) {
      self->videoPending_ = false;
      self->ContinueGame();
    }
  });
}

void Finish::OnClickCoin() {
  // ContinueGame sets done_ in the same call as the payment, so a second tap cannot pay twice.
  if (done_ || videoPending_) return;
  GM& gm = GM::GetInstance();
  // Too few gems leaves the dialog open and the ring running.
  if (!gm.isFullGEM(kPrice)) {
    ToastManager::Show("TXT_NO_50001", true);
    return;
  }
  gm.ConsumeGEM(kPrice);
  ContinueGame();
}

void Finish::ContinueGame() {
  if (done_) return;
  done_ = true;
  if (ring_) ring_->Kill();
  GM::GetInstance().SetSavedGameID(m_gameID);
  const Game* game = Games::Find(m_gameID);
  if (game && game->ContinueGame) game->ContinueGame();
  CloseDialogOf(GetNode());
}

void Finish::OnClickAgain() {
  // The ring's completion comes through here too, and is ignored like a tap while a video is
  // pending.
  if (done_ || videoPending_) return;
  ShowFinish();
}

void Finish::ShowFinish() {
  if (done_) return;
  done_ = true;
  if (ring_) ring_->Kill();
  // The dialog closes before the result panel opens, whereas ContinueGame lets the game go on
  // first. m_gameID is still read after this call, so the dialog must outlive it, until the end of
  // the frame.
  CloseDialogOf(GetNode());
  const Game* game = Games::Find(m_gameID);
  if (game && game->ShowResult) game->ShowResult();
}
