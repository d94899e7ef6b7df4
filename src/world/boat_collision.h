#pragma once
// The boat's collision move through the world and what every contact does: classification by
// what was hit and what it is made of, hull damage with a permanent loss of capacity, the
// bounce, a short loss of drive, the hull recoil, the camera shake and the knock.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/node.h"
#include "engine/scene/math3d.h"

namespace eng {
class Camera3D;
}

namespace game {

class World;
class BoatImpactAudio;

// The strongest contact of the latest step that pressed into anything (read by the rescue).
struct ImpactContact {
    bool empty = true;
    std::string kind;      // "water" when empty
    std::string material;  // "wood", "stone", "metal" or "sand"
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};    // horizontal, unit, from the obstacle toward the boat
    glm::vec3 velocity{0.0f};  // the boat's velocity coming into the step
    bool has_collider = false;
    eng::WeakRef<eng::Node> collider;
    eng::Transform3D boat_pose;
};

class ImpactHandler : public eng::Node {
  public:
    ImpactHandler();

    double cooldown = 0.0;
    double last_damage = 0.0;
    BoatImpactAudio* audio = nullptr;
    ImpactContact last_contact;
    double reaction_age = 2.0;
    double reaction_strength = 0.0;
    glm::vec3 reaction_normal{0.0f};
    std::string reaction_material = "wood";
    std::string reaction_kind = "dock";
    double drive_recovery = 0.0;
    // After every collision that took hull points (the guides show their help card).
    std::function<void()> hull_damaged;

    // What the classification asks of components of other folders; set by their owners
    // (unset: no merchant out, no lighthouses, no trade posts).
    struct Landmarks {
        std::function<const eng::Node*()> merchant_body;
        std::function<const eng::Node*()> lighthouses;
        std::function<std::vector<const eng::Node*>()> trade_posts;
    };
    Landmarks landmarks;

    void move(World& world, const glm::vec3& incoming, double delta);
    void tick(double delta);
    double drive_factor() const { return drive_recovery > 0.0 ? 0.15 : 1.0; }
    void apply_camera(eng::Camera3D& camera, double shake) const;
    void reset(World& world);

    static double damage_for_speed(double normal_speed);
    static std::string contact_kind(const World& world, const eng::Node* collider);
    static std::string contact_material(const World& world, const eng::Node* collider);
    void remember_contact(World& world, eng::Node* collider, const glm::vec3& point,
                          const glm::vec3& normal, const glm::vec3& velocity);
    void react(World& world, double speed);
    double apply_damage(World& world, double strongest);
};

}  // namespace game
