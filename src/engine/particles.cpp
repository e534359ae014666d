// Particle bursts.
#include "engine/particles.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/draw.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/template_props.h"

namespace engine {

// Throws a burst of particles out of a node and fades them as they age. Load reads the settings,
// passing each current value as the fallback, Play replaces the particle list with a new burst,
// and Update moves the particles and drops those past their life. An empty list means nothing is
// playing, so Update and Draw return at once.
void ParticleBurst::Load(const nlohmann::json& j) {
  sprite_ = props::String(j, "sprite", sprite_);
  count_ = props::Int(j, "count", count_);
  speed_ = props::Vector(j, "speed", speed_);
  size_ = props::Vector(j, "particleSize", size_);
  life_ = props::Vector(j, "life", life_);
  gravity_ = props::Float(j, "gravity", gravity_);
  playOnStart_ = props::Bool(j, "playOnStart", playOnStart_);
  if (j.contains("colors")) {
    colors_ = props::ColourList(j, "colors");
    if (colors_.empty()) throw props::Error("colors", "must be a list of colours");
  }
}

void ParticleBurst::Start() {
  if (playOnStart_) Play();
}

void ParticleBurst::Play() {
  particles_.clear();
  for (int i = 0; i < count_; ++i) {
    Particle p;
    const float a = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    const float v = Random::Range(speed_.x, speed_.y);
    p.vel = {std::cos(a) * v, std::sin(a) * v};
    p.life = Random::Range(life_.x, life_.y);
    p.size = Random::Range(size_.x, size_.y);
    p.spin = Random::Range(-360.0f, 360.0f);
    // The cast picks the integer Range, whose upper bound is excluded, so the index stays below
    // the size. The list must not be empty, which is why Load rejects an empty one.
    p.color = colors_[Random::Range(0, static_cast<int>(colors_.size()))];
    particles_.push_back(p);
  }
  Node::MarkChanged();
}

void ParticleBurst::Update(float dt) {
  if (particles_.empty()) return;
  for (auto& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so the move already uses this step's gravity: -900 over
    // 0.1 s takes 90 off vel.y first.
    p.vel.y += gravity_ * dt;
    p.pos += p.vel * dt;
    p.angle += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  Node::MarkChanged();
}

void ParticleBurst::Draw(DrawList& list) {
  if (particles_.empty()) return;
  Node* n = GetNode();
  const Affine world = n->WorldTransform();
  const float opacity = n->WorldOpacity();
  const platform::Texture* tex = nullptr;
  if (!sprite_.empty() && list.GetResources()) {
    // One texture, sized for the largest particle, serves the whole burst: 24 units at a view
    // scale of 2 ask for 48 pixels.
    const int px = static_cast<int>(std::ceil(size_.y * list.View().scale));
    tex = list.GetResources()->Sprite(sprite_, px, px).texture;
  }
  for (auto& p : particles_) {
    Color c = p.color;
    // Fades linearly with age: 0.3 s into a life of 0.6 s, half the opacity is left.
    c.a *= opacity * (1 - p.age / p.life);
    const Affine m = world * Affine::Compose(p.pos, p.angle, {1, 1});
    list.Rect(tex, m, {-p.size / 2, -p.size / 2}, {p.size, p.size}, {0, 0}, {1, 1}, c);
  }
}

}  // namespace engine
