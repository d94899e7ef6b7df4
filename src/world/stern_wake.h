#pragma once
// The foam wake behind the stern: one centre trail or two side trails per hull, as strong as
// the boat is fast; the foam stays on the water where it was laid.
#include <array>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"

namespace eng {
class KinematicBody3D;
class Particles3D;
}  // namespace eng

namespace game {

class SternWake : public eng::Node3D {
  public:
    struct Profile {
        std::string_view hull;
        float width;   // half-width of the emission strip, m
        float spread;  // degrees
        float life;    // s
        float size;
        float twin;  // side offset of each trail; 0 = one trail on the centreline
        int amount;
    };
    static const std::array<Profile, 4> PROFILES;
    // The profile of a hull (the starter's for an unknown one).
    static const Profile& profile(std::string_view hull);
    // Share of each emitter's particles at a quality tier (0 low .. 2 high).
    static float tier_share(int tier);
    static constexpr float MODEL_SCALE = 1.65f;

    SternWake();

    eng::KinematicBody3D* boat = nullptr;
    eng::Particles3D* foam = nullptr;
    eng::Particles3D* twin = nullptr;
    glm::vec3 previous_position{0.0f};
    float flow = 0.0f;
    std::string hull_id;
    int quality_tier = 1;

    void setup(eng::KinematicBody3D* vessel);
    void configure_hull(const std::string& id);
    void clear_trail();
    void shift_world(const glm::vec3& displacement);
    // The per-frame update (process() runs it).
    void update(double delta);
    void process(double delta) override { update(delta); }

    // Where a trail is laid, in the boat's frame (side −1 or +1).
    static glm::vec3 emission_point(std::string_view hull, int side);

  private:
    std::string active_hull() const;
    float catalog_speed() const;
    void apply_amounts();
    int applied_tier_ = -1;
};

}  // namespace game
