#pragma once
// The fog-lamp merchant: a cargo cutter that turns up at a random spot of open sea, glides in,
// lies at anchor as a floating shop, glides out and comes back later somewhere else. It is not
// saved; every world starts with it absent. Owned by the trade controller and run on its tick.
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/rng.h"
#include "engine/scene/node3d.h"

namespace eng {
class KinematicBody3D;
class Label3D;
class PhysicsWorld;
}  // namespace eng

namespace game {

class World;

class SeaMerchant : public eng::Node3D {
  public:
    static constexpr float NO_FISH_RADIUS = 10.0f;
    static constexpr float CAST_CLEARANCE = 1.0f;
    static constexpr double GLIDE_SECONDS = 10.0;
    static constexpr float BOAT_CLEARANCE = 10.0f;
    static constexpr float LINE_CLEARANCE = 9.0f;
    static constexpr float LEAVE_DISTANCE = 24.0f;
    static constexpr float ROUTE_RADIUS = 8.0f;
    static constexpr float SAFE_FRACTION = 0.999f;
    static constexpr int SPAWN_ATTEMPTS = 48;
    static constexpr const char* MODEL = "assets/models/merchant_cutter.glb";
    static constexpr const char* CAST_REFUSAL = "前方是行商船，请转向空旷海面再抛竿";
    static constexpr const char* FISH_REFUSAL = "行商船周围 10 米内禁止垂钓";
    static constexpr glm::vec3 ENTRY_OFFSET{24.0f, 0.0f, 8.0f};
    // The cutter's waterline outline in its own frame (x, z); the point at z −6.45 is the bow.
    static constexpr std::array<glm::vec2, 9> HULL = {{{-2.8f, 5.75f},
                                                       {2.8f, 5.75f},
                                                       {3.65f, 3.35f},
                                                       {3.65f, -3.55f},
                                                       {2.45f, -4.7f},
                                                       {0.0f, -6.45f},
                                                       {-2.45f, -4.7f},
                                                       {-3.65f, -3.55f},
                                                       {-3.65f, 3.35f}}};
    static constexpr float INF = std::numeric_limits<float>::infinity();

    // Horizontal distance from a point in the cutter's frame to the outline: 0 inside.
    static float outline_distance(glm::vec2 local);
    // The heading that points the bow along the arrival glide (atan2(24, 8)).
    static float arrival_heading();

    SeaMerchant();
    ~SeaMerchant() override;

    // What the merchant reads of the world beyond the world root.
    struct Host {
        // Map ids on sale (a copy is taken at each spawn).
        std::function<std::vector<std::string>()> map_stock;
        // True where the chart's near-shore zones lie.
        std::function<bool(const glm::vec3&)> nearshore;
        // Fishing with the line out: its two ends (rig and float); false otherwise.
        std::function<bool(glm::vec3&, glm::vec3&)> line_out;
        // Retextures a model with the trade kit and hangs its sign.
        std::function<void(eng::Node3D*)> dress_model;
    };

    World* world = nullptr;
    Host host;
    eng::Rng rng;

    std::string state = "absent";  // "absent", "arriving", "anchored" or "leaving"
    double timer = 0.0;
    double age = 0.0;
    glm::vec3 anchor{0.0f};
    glm::vec3 entry{0.0f};
    eng::KinematicBody3D* body = nullptr;
    std::vector<std::string> stock;
    float opacity = 0.0f;

    void setup(World* host_world, Host hooks);
    void update(double delta);
    bool spawn();
    // Puts the cutter at the outer end of a glide to `point` and starts the arrival.
    void arrive_at(const glm::vec3& point);
    bool absent() const { return state == "absent" || !body; }
    bool anchored() const { return state == "anchored" && body; }
    glm::vec3 position() const;
    bool safe_route(const glm::vec3& point) const;
    // One glide step: false when refused (the boat, the line or a collider in the way).
    bool move_to(glm::vec3 destination);
    float hull_distance(const glm::vec3& point) const;
    std::string cast_path_restriction(const glm::vec3& origin, const glm::vec3& destination) const;
    // The prompt caption over the cutter (null while absent).
    eng::Label3D* caption() const { return caption_; }
    // Removes the cutter at once; the next spawn is `next` seconds away.
    void remove(double next);

  private:
    bool candidate(const glm::vec3& point, const glm::vec3& boat) const;
    void apply_opacity();
    eng::PhysicsWorld* physics() const;
    eng::Node3D* model_ = nullptr;
    eng::Label3D* caption_ = nullptr;
};

}  // namespace game
