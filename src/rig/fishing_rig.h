#pragma once
// The skeleton of the first-person angler: instances the angler model, finds its named
// pieces, keeps its meshes by name, bends the rod blank, places guides and tip and solves
// both arms from shoulder to hand. A base: the game builds only the casting rig.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"

namespace game {

// Whoever may take over the whole pose after the rig's own update (the crew walk).
class CrewChoreography {
  public:
    virtual ~CrewChoreography() = default;
    virtual bool owns_pose() const = 0;
    virtual void pose_body() = 0;
};

class FishingRig : public eng::Node3D {
  public:
    static constexpr float ARM_BONE = 0.34f;

    explicit FishingRig(std::string name = "FishingRig") : eng::Node3D(std::move(name)) {}

    // Set by the creator before the rig enters the world.
    std::string model_scene = "assets/models/fishing_cast_kit.glb";
    eng::Node3D* model = nullptr;
    eng::Node3D* rod = nullptr;
    eng::Node3D* tip = nullptr;
    eng::Node3D* crank = nullptr;
    eng::Node3D* head = nullptr;
    std::map<std::string, eng::MeshInstance3D*> parts;
    bool active = false;
    // Written only by the crew walk: the angler walks back into the cabin.
    bool returning = false;
    float reel_phase = 0.0f;
    std::shared_ptr<eng::ShaderMaterial> blank_material;
    // The weather index of the world (2 is rain), when there is a world; the rain hood
    // reads it. Unset in the standalone view, where the hood never rises.
    std::function<int()> weather_source;

    // Start-up: runs once, when the rig enters the tree or when called directly (tests and
    // the crew walk's copies). False when the model could not be loaded.
    bool start();
    bool started() const { return started_; }
    void ready() override { start(); }

    virtual void pose(float time, float tension, bool reeling, float delta);
    virtual void update_attachments(float bend, float support_weight = 0.0f);
    virtual void pose_arm(const std::string& side, const glm::vec3& hand, float sign_value);
    virtual glm::vec3 shoulder_position(float sign_value) const;
    // Stretches a mesh centred on its origin between two world points along its longest axis.
    void fit_segment(eng::Node3D* mesh, const glm::vec3& start, const glm::vec3& finish);

    eng::MeshInstance3D* part(const std::string& name) const;

    // The elbow of a two-bone limb: the midpoint of shoulder and hand pushed along the pole
    // (made square to the span) by √max(min_sq, bone² − |span|²/4).
    static glm::vec3 solve_elbow(const glm::vec3& shoulder, const glm::vec3& hand,
                                 const glm::vec3& pole, float bone, float min_sq);
    // The shortest rotation taking unit vector `from` onto unit vector `to`.
    static glm::mat3 shortest_arc(const glm::vec3& from, const glm::vec3& to);

  protected:
    // Overridden by the casting rig, which runs this first and then its own build.
    virtual void build();
    void gather_parts(eng::Node* n);

  private:
    bool started_ = false;
};

// The first node of that name below `root`, depth first.
eng::Node3D* find_node3d(eng::Node* root, const std::string& name);

}  // namespace game
