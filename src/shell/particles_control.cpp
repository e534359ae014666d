// Bursts from the effect template and the choosable-block pulse.
#include "shell/particles_control.h"

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_tweens.h"
#include "engine/particles.h"
#include "engine/templates.h"

// Spawns short-lived burst effects from a template and runs a looping scale pulse over a stored
// list of blocks. A burst destroys its own node when its sequence ends, so nothing here keeps
// track of it. The pulse is a toggle: PlayChooseAllEffic stores the blocks and the type, and both
// it and StopChooseAllEffic go through SetEffct1, where isRunninig decides between starting and
// stopping.
void ParticlesControl::Awake() { psControl = this; }

void ParticlesControl::OnDestroy() {
  if (psControl == this) psControl = nullptr;
}

void ParticlesControl::PlayExplodeEffic(engine::Vec2 pos, const engine::Color& color) {
  engine::Node* parent = GetNode()->Parent() ? GetNode()->Parent() : GetNode();
  engine::Node* eff = engine::Instantiate(engine::Engine::Current().GetResources(), kEffectPrefab, parent);
  engine::ParticleBurst* burst = nullptr;
  if (engine::Node* child = eff->Find("child")) burst = child->GetComponent<engine::ParticleBurst>();
  if (burst) burst->SetColor(color);
  eff->SetActive(true);
  eff->SetWorldPosition(pos);
  if (burst) burst->Play();
  engine::Sequence::Create(eff)->AppendInterval(kEffectLifetime)->AppendCallback([eff] { eff->Destroy(); });
}

void ParticlesControl::PlayExplodeEffic(const std::vector<engine::Vec2>& poses, const std::vector<engine::Color>& colors) {
  // Testing before the decrement keeps the unsigned index from wrapping: two positions give 1,
  // then 0, and an empty list gives no pass.
  for (size_t i = poses.size(); i-- > 0;)
    PlayExplodeEffic(poses[i], i < colors.size() ? colors[i] : engine::Color::White());
}

void ParticlesControl::PlayChooseAllEffic(const std::vector<engine::Node*>& _blocks, int type) {
  blocks = _blocks;
  currentChooseType = type;
  if (type >= 1 && type <= 3) SetEffct1();
}

void ParticlesControl::StopChooseAllEffic() {
  if (currentChooseType >= 1 && currentChooseType <= 3) SetEffct1();
}

void ParticlesControl::SetEffct1() {
  if (!isRunninig) {
    for (engine::Node* block : blocks) {
      if (!block || block->IsDestroyed()) continue;
      auto loop = engine::Sequence::Create(block)
                      ->Append(engine::Scale(block, 0.95f, 0.5f))
                      ->Append(engine::Scale(block, 1.0f, 0.5f));
      loop->SetLoops(-1);
      m_actions.push_back(loop);
      // Pushed together with its loop, so that one index names the same block in both lists when
      // the pulse is stopped.
      pulsed_.push_back(block);
    }
    isRunninig = true;
    return;
  }
  for (size_t i = 0; i < m_actions.size(); ++i) {
    // A loop stays active exactly as long as its block lives: destroying a node kills its tweens.
    if (!m_actions[i]->IsActive()) continue;
    m_actions[i]->Kill();
    // A killed loop leaves the block somewhere between 0.95 and 1, so full size is restored by
    // hand.
    pulsed_[i]->SetScale(1.0f);
  }
  m_actions.clear();
  pulsed_.clear();
  isRunninig = false;
}
