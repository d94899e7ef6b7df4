#pragma once
// A resident at its dock: it walks up and down the front of its post, and when the boat comes
// near it walks to the spot of its walkway nearest the boat, turns to it, waves and calls a
// two-line greeting. The behaviour lives as a child of the resident's model and moves it.
#include <array>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/math3d.h"
#include "engine/scene/node3d.h"

namespace eng {
class Label3D;
}

namespace game {

class DockResident : public eng::Node {
  public:
    enum class Welcome { PATROL, APPROACH, GREET, WAIT };

    static constexpr std::array<const char*, 6> PEOPLE = {
        "家园码头 · 老渔夫老玉米", "橘香街岛 · 医护vu",      "铁锚港 · 船匠老铜",
        "青岬渡口 · 渡口邮差阿轨", "珊瑚灯岛 · 守灯人梅婆", "雾港码头 · 补网人阿苇"};
    static const std::array<const char*, 6> GREETINGS;
    // The role and name of resident `index` (its entry after the last " · "), "" for none.
    static std::string name(int index);
    static const char* const REMEMBERED;

    static constexpr float GREET_RANGE = 26.0f;
    static constexpr float LEAVE_RANGE = 34.0f;
    static constexpr float WALK_END = 1.38f;       // the walkway runs ±this along the post's x
    static constexpr float ARRIVED = 0.06f;
    static constexpr float APPROACH_SPEED = 0.85f;
    static constexpr double COOLDOWN = 30.0;
    static constexpr double GREET_SECONDS = 5.0;
    static constexpr float LABEL_HEIGHT = 3.05f;
    // The legs' length and swing: the step phase advances with the ground covered, so a
    // planted foot moves back exactly as fast as the body moves on.
    static constexpr float LEG_LENGTH = 0.8f;
    static constexpr float SWING = 0.28f;

    struct Host {
        std::function<glm::vec3()> boat;        // the boat's world position
        std::function<bool()> menu;             // the title menu holds the world
        std::function<bool()> modal;            // a modal panel is open
        std::function<bool()> available;        // no modal, not fishing, chart collapsed
        std::function<std::string(int)> memory; // the trip log's line for this resident, or ""
    };

    explicit DockResident(std::string name = "DockResident") : eng::Node(std::move(name)) {}

    // `body` is the resident's model (this node's parent), `post` the post it belongs to.
    void setup(eng::Node3D& body, eng::Node3D& post, int index, Host host);
    // The trip log comes later in the build than the residents.
    void set_memory(std::function<std::string(int)> memory) { host_.memory = std::move(memory); }
    void physics_process(double dt) override { tick(dt); }
    void tick(double delta);

    static double walk_speed(int index) { return 0.32 + 0.024 * index; }
    static double first_pause(int index) { return 0.6 + 0.31 * index; }
    static double leg_pause(int index) { return 1.5 + 0.35 * index; }

    // --- state, read by tests and the conversation prompt ---
    int index = 0;
    glm::vec3 local_point{0.65f, 0.09f, 2.45f};
    float direction = -1.0f;
    double pause_time = 0.0;
    Welcome welcome = Welcome::PATROL;
    double welcome_time = 0.0;
    double greet_cooldown = 0.0;
    bool visit_greeted = false;
    double walk_blend = 0.0, gait = 0.0, wave_blend = 0.0;
    float facing = 0.0f;  // yaw in the post's frame; 0 looks along +z
    eng::Label3D* label = nullptr;
    eng::Node3D* body() const { return body_; }
    // The shop post this resident belongs to.
    eng::Node3D* post() const { return post_; }
    // The limb named so, or null when the model lacks it.
    eng::Node3D* limb(int i) const { return limbs_[size_t(i)].node; }
    static constexpr std::array<const char*, 4> LIMBS = {"LegL", "LegR", "ArmL", "ArmR"};

  private:
    struct Limb {
        eng::Node3D* node = nullptr;
        eng::Transform3D rest;
        bool leg = false, right = false;
    };
    void pose_limbs(double delta, bool walking);
    eng::Node3D* body_ = nullptr;
    eng::Node3D* post_ = nullptr;
    Host host_;
    std::array<Limb, 4> limbs_{};
    // The limbs stand at rest as last posed: with no walk and no wave they need no posing again.
    bool limbs_rested_ = false;
};

}  // namespace game
