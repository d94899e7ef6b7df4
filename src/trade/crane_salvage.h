#pragma once
// The 8-second lift: the boat's salvage crane swings out, lowers its hook, winches the chest out
// of the water, carries it over the deck and sets it down.
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/math3d.h"
#include "engine/scene/node3d.h"

namespace eng {
class Camera3D;
class MeshInstance3D;
}  // namespace eng

namespace game {

class World;

class CraneSalvage : public eng::Node3D {
  public:
    static constexpr double DURATION = 8.0;

    // The stage word the lock panel shows at a time of the lift.
    static const char* stage_word(double t);
    // Where the hook takes a chest given in the boat's frame: beside the hull on the +x side
    // when it lies under the hull's footprint.
    static glm::vec3 pickup_point(glm::vec3 local, float beam, float bow, float stern);

    CraneSalvage();

    World* world = nullptr;
    // The deck pose of a chest in the boat visual's frame; the deck attachment (with its sound).
    std::function<eng::Transform3D()> deck_pose;
    std::function<void(eng::Node3D*)> attach_to_deck;
    std::function<void(const std::string&)> play_sound;
    // Whether the controller's lift is still running (for an interrupted finish).
    std::function<bool()> interrupted;
    std::string message;

    eng::Node3D* crane = nullptr;
    eng::Node3D* boom = nullptr;
    eng::Node3D* cache = nullptr;
    eng::Node* former_parent = nullptr;
    eng::Transform3D former{};
    glm::vec3 origin{0.0f};
    glm::vec3 pickup{0.0f};  // boat frame
    bool active = false;
    bool splashed = false;
    bool on_deck = false;
    int splashes = 0;
    int landings = 0;
    eng::MeshInstance3D* hook = nullptr;

    void begin(eng::Node3D* chest);
    void tick(double t);
    void finish();
    glm::vec3 rope_origin() const;
    glm::vec3 hook_position() const;

  private:
    glm::vec3 crane_scale_{1.0f};
};

}  // namespace game
