#pragma once
// The helmsman of Old Corn's own boat on the second volume's trip: builds "CornOwnBoat" in the
// world, keeps it in formation beside the player, takes a fishing berth at the order water,
// plans around islands on an 8 m grid, wraps with the world and remembers the boat's pose in
// the volume's record. No frame update of its own: the companion steps it every frame.
#include <vector>

#include <glm/vec3.hpp>

namespace eng {
class KinematicBody3D;
class Node3D;
}  // namespace eng

namespace game {

class VolumeTwo;
class World;

class CornHelmsman {
  public:
    // Corn's own berth, heading pi; not the player's home berth.
    static constexpr glm::vec3 BERTH{-64.0f, 0.0f, 55.0f};

    CornHelmsman();
    ~CornHelmsman();
    CornHelmsman(const CornHelmsman&) = delete;
    CornHelmsman& operator=(const CornHelmsman&) = delete;

    void setup(VolumeTwo& v);
    void restore();
    bool start(bool home = false);
    void stop();
    void set_visible(bool value);
    void remember();
    void tick(double delta);

    bool clear_point(const glm::vec3& point) const;
    bool clear_tackle(const glm::vec3& a, const glm::vec3& b) const;
    bool clear_segment(const glm::vec3& a, const glm::vec3& b) const;
    bool plan(const glm::vec3& target);
    glm::vec3 formation_target() const;
    bool lock_fishing_berth();

    // Read by the companion, the trip and the pages.
    VolumeTwo* volume = nullptr;
    World* world = nullptr;
    eng::KinematicBody3D* boat = nullptr;
    eng::Node3D* visual = nullptr;
    std::vector<glm::vec3> route;
    glm::vec3 destination{0.0f};
    bool active = false;
    double cooldown = 0.0;
    bool settled = false;
    bool berth_locked = false;
    glm::vec3 fishing_berth{0.0f};
    double fishing_heading = 0.0;
    glm::vec3 berth_origin{0.0f};
    bool parked = false;
    bool was_fishing = false;
};

}  // namespace game
