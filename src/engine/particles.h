// A simple particle burst: sprites thrown out from the node's centre, falling and fading.
#pragma once
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class ParticleBurst : public Component {
 public:
  void Play();
  bool Playing() const { return !particles_.empty(); }
  // One start colour for every particle (a merge burst takes its block's colour).
  void SetColor(const Color& c) { colors_.assign(1, c); }
  void SetPlayOnStart(bool on) { playOnStart_ = on; }

  void Load(const nlohmann::json& props) override;
  void Start() override;
  void Update(float dt) override;
  void Draw(DrawList& list) override;
  const char* TypeName() const override { return "ParticleBurst"; }

 private:
  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1, size = 10, spin = 0, angle = 0;
    Color color;
  };
  std::string sprite_;
  int count_ = 16;
  Vec2 speed_{200, 500};
  Vec2 size_{12, 24};
  Vec2 life_{0.5f, 0.9f};
  float gravity_ = -900;
  std::vector<Color> colors_{Color::White()};
  bool playOnStart_ = true;
  std::vector<Particle> particles_;
};

}  // namespace engine
