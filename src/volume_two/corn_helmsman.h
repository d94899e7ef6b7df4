#pragma once
// The helmsman of Old Corn's own boat on the second volume's trip: builds "CornOwnBoat" in the
// world, keeps it in formation beside the player, takes a fishing berth at the order water,
// plans around islands on an 8 m grid, wraps with the world and remembers the boat's pose in
// the volume's record. No frame update of its own: the companion steps it every frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {
class KinematicBody3D;
class Label3D;
class Node3D;
class PhysicsWorld;
}  // namespace eng

namespace game {

class VolumeTwo;
class World;

// The driver's speed law, apart so that its figures can be checked on their own.
namespace corn_helm {
// Cruising speed behind a player sailing at `player_speed`, with `turn` radians still to turn.
double cruise_speed(double player_speed, double turn);
// The most the boat may make toward a waypoint `distance` away when it must stop there.
double braking_cap(double distance);
// What the search keeps between runs so that it allocates nothing once warm.
struct GridScratch {
    std::vector<float> cost;
    std::vector<int> came_from;
    std::vector<uint8_t> closed;
};
// A* over a grid of cols × rows cells (index j × cols + i; `blocked` non-zero for a blocked
// cell, the two ends counting as free): side steps cost 1, diagonal ones √2 and only past two
// free side cells. The shortest chain of cells, both ends included, into `chain`.
bool grid_search(const std::vector<uint8_t>& blocked, int cols, int rows, int from, int goal,
                 std::vector<int>& chain, GridScratch& scratch);
}  // namespace corn_helm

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
    eng::Label3D* nameplate = nullptr;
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

  private:
    // The islands, docks and moored ships are there from the load on: a field over the whole
    // sea says of every 4 m node whether the probe sphere near it surely meets them, surely
    // misses them, or must ask the collision world. Only the boats that move are asked live.
    enum Cell : uint8_t { FREE = 0, BLOCKED = 1, EDGE = 2 };
    struct Mover {
        uint32_t id = 0;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    // How far a moving boat's shapes reach from its centre, kept per body.
    struct Reach {
        const eng::PhysicsWorld* world = nullptr;
        uint32_t id = 0;
        float radius = 0.0f;
    };
    eng::PhysicsWorld* physics() const;
    float mover_reach(const eng::PhysicsWorld* pw, const eng::KinematicBody3D& b) const;
    void build_field();
    void gather_movers() const;
    bool point_free(const glm::vec3& point) const;
    bool field_clears(const glm::vec3& from, const glm::vec3& motion, float margin) const;
    bool sweep_piece(eng::PhysicsWorld* pw, const glm::vec3& from, double heading, const glm::vec3& motion,
                     float margin) const;
    bool sweep_clear(const glm::vec3& from, double heading, const glm::vec3& motion,
                     float margin) const;
    bool line_out(glm::vec3& rig, glm::vec3& bob) const;
    bool player_fishes() const;
    bool at_order_water() const;
    bool rescue_holds() const;
    glm::vec3 player_offset(float left, float ahead) const;
    glm::vec3 formation_target(bool homeward) const;
    glm::vec3 position() const;
    void place(const glm::vec3& point, double h);
    void rock();
    bool plan_grid(const glm::vec3& start, const glm::vec3& target);

    double heading_ = 3.14159265358979;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    mutable bool field_ready_ = false;
    int field_n_ = 0;
    mutable size_t field_bodies_ = 0;
    std::vector<uint8_t> field_;
    mutable std::vector<Mover> movers_;
    mutable std::vector<Reach> reaches_;
    // Outside the driver's step every probe looks at the boats afresh.
    bool in_step_ = false;
    // Kept between plans so the search allocates nothing in the frame.
    std::vector<uint8_t> blocked_;
    corn_helm::GridScratch search_;
};

}  // namespace game
