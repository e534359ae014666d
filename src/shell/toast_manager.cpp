// Notice labels: creation, stacking and the fade that removes them.
#include "shell/toast_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/language.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/text.h"

// Shows short notices stacked in one layer, the newest lowest, each fading out and destroying its
// own label. The static Show goes to the current Instance, turns a text key into text when asked,
// and calls Add, which puts the new label at the head of ToastList and sends every label to its
// new slot. The end of the text fade takes the label out of the list.
void Toast::Load(const nlohmann::json& props) {
  imagePath_ = engine::props::String(props, "image", imagePath_);
  textPath_ = engine::props::String(props, "text", textPath_);
}

void Toast::Awake() {
  image = imagePath_.empty() ? GetNode() : GetNode()->Find(imagePath_);
  engine::Node* t = GetNode()->Find(textPath_);
  text = t ? t->GetComponent<engine::Text>() : nullptr;
  if (!image || !text) throw engine::AssetError(GetNode()->Path(), "Toast needs its background and a Text at \"" + textPath_ + "\"");
}

void ToastManager::Show(const std::string& msg, bool isID) {
  if (!Instance) return;
  Instance->Add(isID ? Language::GetInstance().GetText(msg) : msg);
}

void ToastManager::Load(const nlohmann::json& props) {
  ToastPrefab = engine::props::String(props, "ToastPrefab", ToastPrefab);
  parentPath_ = engine::props::String(props, "m_parent", parentPath_);
}

void ToastManager::Awake() {
  m_parent = parentPath_.empty() ? GetNode() : GetNode()->Find(parentPath_);
  if (!m_parent) throw engine::AssetError(GetNode()->Path(), "ToastManager: no toast layer at \"" + parentPath_ + "\"");
  // Set last, so a manager whose layer was not found does not become the instance.
  Instance = this;
}

void ToastManager::OnDestroy() {
  // A newer manager may have taken over already, and its registration must survive this one's end.
  if (Instance == this) Instance = nullptr;
}

void ToastManager::Add(const std::string& message) {
  engine::Node* label = engine::Instantiate(engine::Engine::Current().GetResources(), ToastPrefab, m_parent);
  auto* toast = label->GetComponent<Toast>();
  if (!toast) throw engine::AssetError(ToastPrefab, "a notice label needs a Toast component");
  label->SetPosition({label->Position().x, 0});
  ToastList.insert(ToastList.begin(), label);

  toast->text->SetText(message);
  toast->text->SetFont(Language::GetInstance().GetFont());
  engine::Fade(toast->image, 0, kFadeSeconds)->SetDelay(kFadeDelay);
  // Runs 2.5 seconds after the label appears, 0.5 of delay and 2 of fade. Instance is looked up
  // again because the manager may be gone by then, and the label leaves the list before it is
  // destroyed, so that Add does not walk over a dead node.
  engine::Fade(toast->text->GetNode(), 0, kFadeSeconds)->SetDelay(kFadeDelay)->OnComplete([label] {
    if (ToastManager* m = Instance) m->Remove(label);
    label->Destroy();
  });

  for (size_t i = 0; i < ToastList.size(); ++i) {
    engine::Node* n = ToastList[i];
    auto* t = n->GetComponent<Toast>();
    // An unfinished move would pull the label towards its old slot against the new one.
    if (t->move) t->move->Kill();
    // The slot follows from the list index: with a height of 40 the newest label moves to 50 and
    // the one before it to 100.
    t->move = engine::MoveY(n, (n->Size().y + kGap) * static_cast<float>(i + 1), kMoveSeconds);
  }
}

void ToastManager::Remove(engine::Node* label) { std::erase(ToastList, label); }
