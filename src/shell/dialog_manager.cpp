// The dialog stack.
#include "shell/dialog_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/template_props.h"
#include "engine/templates.h"
#include "engine/tween.h"

// Lets the stack forget a mask that is freed without Close (its layer went away).
class DialogMaskGuard : public engine::Component {
 public:
  void OnDestroy() override {
    // Close also ends up here, but it has already popped the entry, so Forget then finds nothing
    // to remove.
    if (DialogManager* m = DialogManager::Instance) m->Forget(GetNode());
  }
  const char* TypeName() const override { return "DialogMaskGuard"; }
};

void DialogManager::ResetForTests() {
  Instance = nullptr;
  backFrame_ = 0;
  backTaken_ = false;
}

void DialogManager::Load(const nlohmann::json& props) {
  m_prefab_mask = engine::props::String(props, "m_prefab_mask", m_prefab_mask);
  parentPath_ = engine::props::String(props, "m_parent", parentPath_);
}

void DialogManager::Awake() {
  m_parent = parentPath_.empty() ? GetNode() : GetNode()->Find(parentPath_);
  if (!m_parent) throw engine::AssetError(GetNode()->Path(), "DialogManager: no dialog layer at \"" + parentPath_ + "\"");
  Instance = this;
  backFrame_ = 0;
  backTaken_ = false;
  backListener_ = engine::Engine::Current().GetInput().AddBackListener([] {
    backFrame_ = engine::Time::FrameCount() + 1;
    backTaken_ = false;
    return true;
  });
}

void DialogManager::OnDestroy() {
  if (backListener_ && engine::Engine::HasCurrent()) engine::Engine::Current().GetInput().RemoveBackListener(backListener_);
  backListener_ = 0;
  // Only the current instance clears the shared state, so an older manager destroyed late does not
  // wipe out its successor.
  if (Instance == this) ResetForTests();
}

void DialogManager::DeclareHandlers(engine::Handlers<DialogManager>& h) {
  h.Add("Close", [](DialogManager& d) { d.Close(); });
}

engine::Node* DialogManager::Create(const std::string& prefab) {
  return engine::Instantiate(engine::Engine::Current().GetResources(), prefab, m_parent);
}

engine::Node* DialogManager::CreateMask() {
  engine::Node* mask = engine::Instantiate(engine::Engine::Current().GetResources(), m_prefab_mask, m_parent);
  mask->SetPosition({0, 0});
  mask->AddComponent<DialogMaskGuard>();
  return mask;
}

// Does nothing for a null or destroyed view, or one without a parent.
void DialogManager::show(engine::Node* obj, bool isIgnoreBack) {
  if (!obj || obj->IsDestroyed() || !obj->Parent()) return;
  engine::Node* mask = CreateMask();
  obj->SetParent(mask, false);
  PopIn(mask, obj, isIgnoreBack);
}

engine::Node* DialogManager::ShowPrefab(const std::string& prefab, bool isIgnoreBack) {
  engine::Node* mask = CreateMask();
  engine::Node* obj = engine::Instantiate(engine::Engine::Current().GetResources(), prefab, mask);
  PopIn(mask, obj, isIgnoreBack);
  return obj;
}

// The view grows from 0.5 to 1.1, then settles at 1.0. The sequence belongs to the mask while the
// scale tweens act on the view, which is why Close kills the tweens of both.
void DialogManager::PopIn(engine::Node* mask, engine::Node* obj, bool isIgnoreBack) {
  obj->SetScale(0.5f);
  auto pop = engine::Sequence::Create(mask);
  pop->Append(engine::Scale(obj, 1.1f, 0.2f));
  pop->Append(engine::Scale(obj, 1.0f, 0.1f)->SetEase(engine::Ease::InOutBack));
  m_childs.push_back({mask, obj, isIgnoreBack});
  if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayEffect("sound_eff_popup");
}

void DialogManager::Close(std::function<void()> callfunc) {
  Prune();
  if (m_childs.empty()) return;
  // A copy, because pop_back would leave a reference dangling. The entry leaves the stack before
  // the mask is destroyed, so the stack is already up to date when callfunc runs and may open
  // another dialog.
  const DialogData top = m_childs.back();
  m_childs.pop_back();
  auto& tweens = engine::Engine::Current().Tweens();
  tweens.KillTarget(top.parent);
  tweens.KillTarget(top.child);
  top.parent->Destroy();
  if (callfunc) callfunc();
}

bool DialogManager::IsShow() {
  Prune();
  return !m_childs.empty();
}

bool DialogManager::isIgnoreBack() {
  Prune();
  return !m_childs.empty() && m_childs.back().isIgnoreBack;
}

// The view must be the content node itself, as ShowPrefab returns it; a node inside it matches
// nothing.
void DialogManager::SetBackAction(engine::Node* view, std::function<void()> action) {
  for (DialogData& d : m_childs)
    if (d.child == view) d.onBack = std::move(action);
}

std::function<void()> DialogManager::BackAction() {
  Prune();
  return m_childs.empty() ? nullptr : m_childs.back().onBack;
}

const std::vector<DialogData>& DialogManager::Dialogs() {
  Prune();
  return m_childs;
}

// Covers masks already marked destroyed but not yet freed. Forget, called from the mask's guard,
// removes the entry before its pointer would dangle, so reading d.parent here relies on that
// guard.
void DialogManager::Prune() {
  std::erase_if(m_childs, [](const DialogData& d) { return d.parent->IsDestroyed(); });
}

void DialogManager::Forget(engine::Node* mask) {
  std::erase_if(m_childs, [mask](const DialogData& d) { return d.parent == mask; });
}

// A key arriving in frame 100 sets backFrame_ to 101, so this holds during frame 101 until
// TakeBack succeeds and is false again in frame 102. Zero means no key has arrived since the last
// reset.
bool DialogManager::IsBackReleased() {
  return backFrame_ != 0 && !backTaken_ && engine::Time::FrameCount() == backFrame_;
}

// At most one caller per key press gets true; later ones in the same frame get false.
bool DialogManager::TakeBack() {
  if (!IsBackReleased()) return false;
  backTaken_ = true;
  return true;
}
