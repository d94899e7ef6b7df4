#pragma once
// The dragon rod's spirit: a glowing head with a tail of 30 segments and 72 swirling sparks,
// flying 1.65 s from the rod tip along a weaving path with a roar, at the cast's release and
// at the climax of the rod's special inspection. It stays where it was launched in the world.
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/multimesh_instance3d.h"
#include "rig/rod_effect_voice.h"

namespace game {

class DragonRodEffect : public RodEffectNode {
  public:
    static constexpr const char* HEAD_MODEL = "assets/models/rods/dragon_spirit.glb";
    static constexpr const char* ROAR = "assets/audio/loot/dragon_cast_roar.wav";
    static constexpr float LIFETIME = 1.65f;
    static constexpr int TAIL = 30;
    static constexpr int SPARKS = 72;
    static constexpr double ROAR_DB = -7.0;
    static constexpr double FLOOR_DB = -80.0;

    DragonRodEffect();
    ~DragonRodEffect() override;

    void launch(const glm::vec3& point, const glm::vec3& direction, const glm::vec3& right);
    void tick(float delta);
    void cancel();

    // The weaving flight path at distance d along it and time t, in the world.
    glm::vec3 path(float d, float t) const;
    bool flying() const { return flying_; }
    float elapsed() const { return elapsed_; }
    const glm::vec3& across() const { return across_; }
    // The roar's level at the last launch.
    double roar_db() const;

    eng::Node3D* head = nullptr;
    eng::MultiMeshInstance3D* tail = nullptr;
    eng::MultiMeshInstance3D* sparks = nullptr;
    eng::AudioPlayer* roar = nullptr;
    std::shared_ptr<eng::StandardMaterial> material;

  protected:
    void enter_tree() override;
    void apply_levels() override {}

  private:
    bool flying_ = false;
    float elapsed_ = 0.0f;
    glm::vec3 origin_{0.0f}, forward_{0.0f, 0.0f, -1.0f}, across_{1.0f, 0.0f, 0.0f};
    std::vector<eng::MeshInstance3D*> head_meshes_;
    bool loaded_ = false;
};

}  // namespace game
