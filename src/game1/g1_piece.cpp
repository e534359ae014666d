// Shared parts of the game 1 piece views.
#include "game1/g1_piece.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"

namespace g1piece {

// Helpers for the game 1 piece views: fitted digits, a score pop-up, and a fade with its reset.
// The pop-up is destroyed when its own sequence ends, while FadeOut hands its sequence to the
// caller and leaves the piece transparent until Restore undoes it.
void SetDigits(engine::Text* label, const std::string& text, const std::vector<float>& sizes) {
  if (!label) return;
  label->SetText(text);
  // For an empty text or list the size() - 1 below would wrap round to a huge index.
  if (sizes.empty() || text.empty()) return;
  label->SetFontSize(sizes[std::min(text.size(), sizes.size()) - 1]);
}

void ShowScore(engine::Node* piece, const std::string& prefab, int value) {
  engine::Node* parent = piece->Parent();
  // Without a grandparent the pop-up goes on the parent; without a parent there is none.
  engine::Node* screen = parent && parent->Parent() ? parent->Parent() : parent;
  if (!screen || prefab.empty()) return;
  engine::Node* pop = engine::Instantiate(engine::Engine::Current().GetResources(), prefab, screen);
  // The pop-up hangs from a different node than the piece, so the place is converted through world
  // coordinates.
  const engine::Vec2 at = screen->WorldToLocal(piece->WorldPosition());
  pop->SetPosition(at);
  pop->SetScale(0.5f);
  if (engine::Node* txt = pop->Find("txt"))
    if (auto* label = txt->GetComponent<engine::Text>()) label->SetText("+" + std::to_string(value));
  auto seq = engine::Sequence::Create(pop);
  seq->Append(engine::Scale(pop, 1.2f, 0.2f));
  seq->Append(engine::Scale(pop, 1.0f, 0.1f));
  seq->AppendInterval(0.3f);
  seq->Append(engine::MoveY(pop, at.y + 30, 1.0f)->SetEase(engine::Ease::OutBack));
  // Starts once 0.2 + 0.1 + 0.3 seconds have passed, so the fade runs alongside the rise and both
  // end at 1.6.
  seq->Insert(0.6f, engine::FadeOpacity(pop, 0, 1.0f));
  seq->OnComplete([pop] { pop->Destroy(); });
}

engine::SequencePtr FadeOut(engine::Node* piece, engine::Node* text) {
  if (text) text->SetActive(false);
  auto seq = engine::Sequence::Create(piece);
  seq->Append(engine::FadeOpacity(piece, 0, kFadeSeconds));
  return seq;
}

void Restore(engine::Node* piece, engine::Node* tile, engine::Node* text) {
  piece->SetOpacity(1);
  if (tile) {
    tile->SetAlpha(1);
    tile->SetActive(true);
  }
  if (text) {
    text->SetAlpha(1);
    text->SetActive(true);
  }
}

}  // namespace g1piece
