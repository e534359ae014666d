// A game 1 board piece.
#include "game1/g1_block.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/image.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "engine/text.h"
#include "game1/g1_piece.h"
#include "game1/game1_data_loader.h"
#include "game1/game1_manager.h"

// Draws one number as a coloured tile with an optional crown and passes taps on it to the play
// screen. Load reads the template properties, Awake finds and checks the nodes they name, and
// setNum then uses those nodes and lists without checking again, so it must not run before Awake.
// Init prepares a new or recycled view for a cell. The cell index and the place on screen are
// separate state: SetPosition changes just the place, while Init and Move change both.
void G1Block::Load(const nlohmann::json& props) {
  colors = engine::props::ColourList(props, "colors");
  boxSprite = engine::props::TextList(props, "boxSprite");
  fontSizes = engine::props::NumberList(props, "fontSizes");
  prefabScore = engine::props::String(props, "prefabScore", g1piece::kScorePrefab);
  blockPath_ = engine::props::String(props, "img_block", blockPath_);
  textPath_ = engine::props::String(props, "txt_number", textPath_);
  maskPath_ = engine::props::String(props, "img_mask", maskPath_);
}

// Throws when the tile, the label or the 20 colours are missing, because setNum reads them
// unchecked. The crown node is optional, so its pictures are counted only when it exists. The last
// call draws the current number, which is 1 until something sets it.
void G1Block::Awake() {
  img_block = GetNode()->Find(blockPath_);
  txt_number = GetNode()->Find(textPath_);
  img_mask = GetNode()->Find(maskPath_);
  if (!img_block || !img_block->GetComponent<engine::RoundedRect>())
    throw engine::AssetError(GetNode()->Path(), "a game 1 piece needs its tile \"" + blockPath_ + "\"");
  if (!Label()) throw engine::AssetError(GetNode()->Path(), "a game 1 piece needs its number \"" + textPath_ + "\"");
  if (colors.size() != g1piece::kColours) throw engine::AssetError(GetNode()->Path(), "a game 1 piece needs 20 colours");
  if (img_mask && boxSprite.size() != kCrowns)
    throw engine::AssetError(GetNode()->Path(), "a game 1 piece needs 4 crown pictures");
  setNum(number);
}

engine::Text* G1Block::Label() const { return txt_number ? txt_number->GetComponent<engine::Text>() : nullptr; }

engine::Button* G1Block::GetButton() const { return GetNode()->GetComponent<engine::Button>(); }

// A C++ remainder keeps the sign of its left operand, so abs brings the result into 0-19. For
// example 23 gives 3, -3 is shifted to 7 and gives 7, and -12 is shifted to -2 and gives 2.
int G1Block::ColorIndex(int n) {
  const int c = n < 0 ? n + kNegativeShift : n;
  return std::abs(c % g1piece::kColours);
}

// For example 7 is no multiple of 5 and gives -1, 15 / 5 = 3 gives picture 1, and 40 / 5 = 8 falls
// to the default, picture 3.
int G1Block::CrownIndex(int n) {
  if (n % kCrownStep != 0) return -1;
  switch (n / kCrownStep) {
    case 1: return -1;
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    default: return 3;
  }
}

void G1Block::Init(int n, int idx) {
  index = idx;
  setNum(n);
  SetPosition(idx);
  GetNode()->SetScale(1);
  if (engine::Button* button = GetButton()) {
    // A recycled view may still carry a listener; without this a single tap would call OnClick
    // twice.
    button->RemoveAllListeners();
    button->AddListener([this] { OnClick(); });
  }
  g1piece::Restore(GetNode(), img_block, txt_number);
}

void G1Block::setNum(int n) {
  number = n;
  g1piece::SetDigits(Label(), std::to_string(n), fontSizes);
  const engine::Color colour = colors[static_cast<size_t>(ColorIndex(n))];
  img_block->GetComponent<engine::RoundedRect>()->SetFill(colour);
  if (!img_mask) return;
  // Hidden before the test, so that a view going from 10 to 11 loses its old crown.
  img_mask->SetActive(false);
  const int crown = CrownIndex(n);
  if (crown < 0) return;
  img_mask->SetColor(colour);
  engine::Node* picture = img_mask->Find("crown");
  if (auto* image = (picture ? picture : img_mask)->GetComponent<engine::Image>())
    image->SetSprite(boxSprite[static_cast<size_t>(crown)]);
  img_mask->SetActive(true);
}

void G1Block::SetPosition(int idx) { GetNode()->SetPosition(GetToPosition(idx)); }

void G1Block::SetPosition(int row, int col) { GetNode()->SetPosition(GetToPosition(row, col)); }

engine::Vec2 G1Block::GetToPosition(int idx) { return g1piece::CellPosition(idx); }

engine::Vec2 G1Block::GetToPosition(int row, int col) { return g1piece::CellPosition(row, col); }

engine::TweenPtr G1Block::Move(int idx) {
  index = idx;
  return engine::Move(GetNode(), GetToPosition(idx), g1piece::kMoveSeconds);
}

// Unlike Move, this leaves index as it was. The screen is looked up when the slide ends, not when
// it starts, because it may be gone by then.
engine::TweenPtr G1Block::DelayMove(int idx, float time) {
  engine::Node* node = GetNode();
  return engine::Move(node, GetToPosition(idx), g1piece::kStepSeconds)->SetDelay(time)->OnComplete([node] {
    if (Game1Manager* screen = Game1Manager::GetInstance()) screen->FreeBlock(node);
  });
}

void G1Block::ShowScore() { g1piece::ShowScore(GetNode(), prefabScore, number * Game1DataLoader::kScorePerNumber); }

engine::SequencePtr G1Block::FadeOut() { return g1piece::FadeOut(GetNode(), txt_number); }

void G1Block::StopFade() { engine::Engine::Current().Tweens().KillTarget(GetNode()); }

engine::Color G1Block::GetCurrentColor() const { return img_block->GetComponent<engine::RoundedRect>()->Style().fill; }

void G1Block::ShowSymbol() {
  const std::string text = number > 0 ? "+" + std::to_string(number) : "-" + std::to_string(std::abs(number));
  g1piece::SetDigits(Label(), text, fontSizes);
}

void G1Block::OnClick() {
  Game1DataLoader* model = Game1DataLoader::GetInstance();
  // The checks come before the sound, so a tap made while the model is busy or the game is over
  // stays silent.
  if (!model || !model->IsIdle() || model->IsGameOver()) return;
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_click_1");
  if (Game1Manager* screen = Game1Manager::GetInstance()) screen->DoClickBlock.Invoke(GetNode());
}

void G1Block::RemoveClick() {
  if (engine::Button* button = GetButton()) button->RemoveAllListeners();
}
