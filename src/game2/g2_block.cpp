// A game 2 piece.
#include "game2/g2_block.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/rounded_rect.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"
#include "game2/g2_board_generator.h"
#include "game2/game2_manager.h"

namespace {

// Shows one number as a tile. Load takes the template's settings and Awake then finds the nodes
// they name, so the other methods use those nodes without checking. setNum derives caption, font
// size, tile colour, ink and glow together, and Init calls it when a recycled view is put to new
// use. The motions return their tween or sequence for the caller to chain on; DelayMove already
// uses its completion to hand the piece back to the screen. Taps get through only between
// AddClickListener and RemoveClick, and go on to the model.
constexpr float kCell = G2BoardGenerator::CONSTANT_CELL_WIDTH;
// The board is centred on its node's origin, so half its size is taken off to get from the corner
// to local coordinates.
constexpr float kHalfWidth = G2BoardGenerator::kCols * G2BoardGenerator::CONSTANT_CELL_WIDTH / 2;    // 275
constexpr float kHalfHeight = G2BoardGenerator::kRows * G2BoardGenerator::CONSTANT_CELL_HEIGHT / 2;  // 385

}  // namespace

void G2Block::Load(const nlohmann::json& props) {
  colors = engine::props::ColourList(props, "colors");
  if (props.contains("textColors")) textColors = engine::props::ColourList(props, "textColors");
  fontSizes = engine::props::NumberList(props, "fontSizes");
  // The current value is passed as the fallback, so a property left out keeps the default from the
  // class.
  prefabScore = engine::props::String(props, "prefabScore", prefabScore);
  blockPath_ = engine::props::String(props, "img_block", blockPath_);
  textPath_ = engine::props::String(props, "txt_number", textPath_);
  glowPath_ = engine::props::String(props, "img_glow", glowPath_);
  glowFrom = engine::props::Int(props, "glowFrom", glowFrom);
}

void G2Block::Awake() {
  img_block = GetNode()->Find(blockPath_);
  txt_number = GetNode()->Find(textPath_);
  img_glow = glowPath_.empty() ? nullptr : GetNode()->Find(glowPath_);
  if (!img_block || !img_block->GetComponent<engine::RoundedRect>())
    throw engine::AssetError(GetNode()->Path(), "a game 2 piece needs its tile \"" + blockPath_ + "\"");
  if (!Label()) throw engine::AssetError(GetNode()->Path(), "a game 2 piece needs its number \"" + textPath_ + "\"");
  // Entry 0 is unused and the number 2 takes entry 1, so two colours are the least that ColorIndex
  // can work with.
  if (colors.size() < 2) throw engine::AssetError(GetNode()->Path(), "a game 2 piece needs colours from 2 up");
  // An empty path means a piece without a glow, but a path that leads nowhere is an error in the
  // template.
  if (!glowPath_.empty() && !img_glow) throw engine::AssetError(GetNode()->Path(), "no glow at \"" + glowPath_ + "\"");
  // Board pieces are tapped only while a prop is chosen.
  if (engine::Button* button = GetButton()) button->SetEnabled(false);
  setNum(number);
}

engine::Text* G2Block::Label() const { return txt_number ? txt_number->GetComponent<engine::Text>() : nullptr; }

engine::Button* G2Block::GetButton() const { return GetNode()->GetComponent<engine::Button>(); }

int G2Block::ColorIndex(int n, int colours) {
  // With 12 colours, 8 takes entry 3, while 4096 with exponent 12 is held at entry 11.
  const int k = G2BoardGenerator::IsPower(n) ? G2BoardGenerator::Power(n) : 1;
  return std::min(k, colours - 1);
}

std::string G2Block::Caption(int n) {
  constexpr int kKilo = 1 << 10, kMega = 1 << 20;
  // Millions are tested first, since 2^20 is also a multiple of 1024 and would read 1024K. Only
  // exact multiples are shortened: 2048 becomes 2K, but 1500 stays as it is.
  if (n >= kMega && n % kMega == 0) return std::to_string(n / kMega) + "M";
  if (n >= kKilo && n % kKilo == 0) return std::to_string(n / kKilo) + "K";
  return std::to_string(n);
}

int G2Block::ScoreOf(int n) { return G2BoardGenerator::kScorePerPower * G2BoardGenerator::Power(n); }

void G2Block::Init(int n, int idx) {
  index = idx;
  setNum(n);
  SetPosition(idx);
  engine::Node* node = GetNode();
  // A recycled view may come back shrunk, turned or faded out with its number hidden, so
  // everything an animation can change is put back.
  node->SetScale(1);
  node->SetRotation(0);
  node->SetOpacity(1);
  txt_number->SetActive(true);
  RemoveClick();
}

void G2Block::setNum(int n) {
  number = n;
  engine::Text* label = Label();
  const std::string text = Caption(n);
  label->SetText(text);
  // Sizes go by text length: three characters take the third entry, and a text longer than the
  // list takes the last. A caption has at least one character, so the index cannot fall below 0.
  if (!fontSizes.empty()) label->SetFontSize(fontSizes[std::min(text.size(), fontSizes.size()) - 1]);
  const auto k = static_cast<size_t>(ColorIndex(n, static_cast<int>(colors.size())));
  img_block->GetComponent<engine::RoundedRect>()->SetFill(colors[k]);
  // Pale tiles take a dark number; the text's alpha is left to fades.
  engine::Color ink = k < textColors.size() ? textColors[k] : engine::Color::White();
  ink.a = txt_number->GetColor().a;
  txt_number->SetColor(ink);
  // Set both ways, because a recycled view may have shown a bigger number before.
  if (img_glow) img_glow->SetActive(n >= glowFrom);
}

void G2Block::SetPosition(int idx) { GetNode()->SetPosition(GetToPosition(idx)); }

void G2Block::SetPosition(int row, int col) { GetNode()->SetPosition(GetToPosition(row, col)); }

engine::Vec2 G2Block::GetToPosition(int idx) {
  return GetToPosition(G2BoardGenerator::GetRow(idx), G2BoardGenerator::GetCol(idx));
}

engine::Vec2 G2Block::GetToPosition(int row, int col) {
  // Gives the cell's centre: column 0 lies half a cell in from the left edge. The width serves
  // both axes, which relies on square cells, and nothing is checked, so a row beyond the board
  // gives a place beyond it.
  return {col * kCell + kCell / 2 - kHalfWidth, row * kCell + kCell / 2 - kHalfHeight};
}

engine::Color G2Block::GetCurrentColor() const { return img_block->GetComponent<engine::RoundedRect>()->Style().fill; }

engine::TweenPtr G2Block::Move(int idx) {
  // The index changes at the start of the slide, so during the motion the piece already counts as
  // being in its new cell.
  index = idx;
  return engine::Move(GetNode(), GetToPosition(idx), kMoveSeconds);
}

engine::TweenPtr G2Block::DelayMove(int idx, float time) {
  engine::Node* node = GetNode();
  // The index stays as it was, since the piece is about to vanish into another. The screen is
  // looked up on arrival because it may be gone by then.
  return engine::Move(node, GetToPosition(idx), kStepSeconds)->SetDelay(time)->OnComplete([node] {
    if (Game2Manager* screen = Game2Manager::GetInstance()) screen->FreeBlock(node);
  });
}

void G2Block::ShowScore() {
  engine::Node* parent = GetNode()->Parent();
  // The pop-up goes one level above the board, so it stays visible when the piece itself is freed
  // and hidden.
  engine::Node* over = parent && parent->Parent() ? parent->Parent() : parent;
  if (!over || prefabScore.empty()) return;
  engine::Node* pop = engine::Instantiate(engine::Engine::Current().GetResources(), prefabScore, over);
  const engine::Vec2 at = over->WorldToLocal(GetNode()->WorldPosition());
  pop->SetPosition(at);
  if (engine::Node* txt = pop->Find("txt"))
    if (auto* label = txt->GetComponent<engine::Text>()) label->SetText("+" + std::to_string(ScoreOf(number)));
  auto seq = engine::Sequence::Create(pop);
  // The rise takes a full second and the fade is laid over its second half, so both end together
  // and the pop-up can be destroyed.
  seq->Append(engine::MoveY(pop, at.y + kScoreRise, 1.0f)->SetEase(engine::Ease::OutBack));
  seq->Insert(0.5f, engine::FadeOpacity(pop, 0, 0.5f));
  seq->OnComplete([pop] { pop->Destroy(); });
}

engine::SequencePtr G2Block::FadeOut() {
  HideNumber();
  engine::Node* node = GetNode();
  auto seq = engine::Sequence::Create(node);
  seq->Append(engine::FadeOpacity(node, 0, kFadeSeconds));
  return seq;
}

engine::SequencePtr G2Block::FadeIn() {
  txt_number->SetActive(true);
  engine::Node* node = GetNode();
  auto seq = engine::Sequence::Create(node);
  // This fade has no duration; the opacity is also set directly so that the piece shows at once,
  // and the sequence is there for the caller to chain on.
  seq->Append(engine::FadeOpacity(node, 1, 0));
  node->SetOpacity(1);
  return seq;
}

void G2Block::HideNumber() { txt_number->SetActive(false); }

void G2Block::AddClickListener() {
  engine::Button* button = GetButton();
  if (!button) return;
  // Clearing first leaves one listener however often this is called; two would handle a single tap
  // twice.
  button->RemoveAllListeners();
  button->AddListener([this] { OnClick(); });
  button->SetEnabled(true);
}

void G2Block::RemoveClick() {
  if (engine::Button* button = GetButton()) {
    button->RemoveAllListeners();
    button->SetEnabled(false);
  }
}

void G2Block::OnClick() {
  G2BoardGenerator* model = G2BoardGenerator::GetInstance();
  // A tap counts only while the model is paused for choosing a target and no step is running.
  if (!model || model->IsPlaying() || !model->IsPuase()) return;
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_click_1");
  model->DoClickBlock.Invoke(GetNode());
}
