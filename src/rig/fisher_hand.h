#pragma once
// One detailed hand of the angler, taken from the arms model, with fingers that let go of
// the line ("Release") and open to hold the rod up ("Support").
#include <string>
#include <utility>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/scene/mesh_instance3d.h"

namespace game {

class FisherHand : public eng::Node3D {
  public:
    static constexpr const char* ARM_MODEL = "assets/models/stylized_fisher_arms.glb";

    explicit FisherHand(std::string name = "FisherHand") : eng::Node3D(std::move(name)) {}

    // Builds the hand (right when `left` is false). False when the model lacks it.
    bool setup(bool left);
    // Thumb and wrist for the grip of rods 5 and 6, or back; always from the rest pose.
    void set_henglan_grip(bool enabled);
    void set_opening(float amount);
    void set_support(float amount);
    // The wrist anchor in this node's space.
    glm::vec3 wrist_position() const;

    float mirror = 1.0f;
    eng::Node3D* hand_root = nullptr;
    eng::MeshInstance3D* mitten = nullptr;
    eng::MeshRef default_mitten;
    eng::Node3D* wrist_anchor = nullptr;
    std::vector<eng::MeshInstance3D*> deforming_parts;
    std::vector<std::pair<eng::Node3D*, glm::vec3>> contact_parts;

  private:
    void set_shape(const std::string& shape, float amount);
};

}  // namespace game
