#pragma once
// A swarm of 24 glowing motes spiralling up the shaft of the rod in hand, fading in and out
// as they climb; the caller gives how strong it should be and the swarm eases toward it.
#include <memory>

#include "engine/render/material.h"
#include "engine/scene/multimesh_instance3d.h"

namespace game {

class CastingRig;

class RodNightGlow : public eng::MultiMeshInstance3D {
  public:
    static constexpr int COUNT = 24;
    explicit RodNightGlow(std::string name = "RodNightGlow");

    // Settings, given before the glow enters the world.
    bool soft_glow = false;
    glm::vec3 tint{0.54f, 0.93f, 0.8f};
    glm::vec3 emission_tint{0.318f, 0.682f, 0.584f};  // #51ae95
    float particle_scale = 1.0f;
    float tip_limit = 1.0f;

    float strength = 0.0f;
    float clock = 0.0f;

    void enter_tree() override;
    void tick(const CastingRig& rig, float delta, float amount);
    // Hidden with no strength: its rod is not in hand.
    void stop();

  private:
    void build();
    bool built_ = false;
};

}  // namespace game
