#pragma once
// The crew walk: the angler comes out of the cabin through the hatch, walks to the stand on
// the bow and lifts the rod out of the foredeck rack; after fishing it sets the rod back and
// walks into the cabin. Fits the boat's visual with the hatch and the rack and keeps a parked
// copy of the current rod in the rack whenever the angler does not hold it.
//
// The world root creates one, calls setup() with a BoatCrewHost when it builds the fishing
// view, and then: prepare()/begin() when fishing starts, enter_tick() before the fishing
// view's step, finish() when fishing ends, return_tick() at the top of every main-loop step
// and pose_body() again after the boat moved while the rig is returning.
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "engine/scene/mesh_instance3d.h"
#include "rig/fishing_rig.h"

namespace game {

class CastingRig;
class FishingSession;

// What the crew walk needs of the world root.
struct BoatCrewHost {
    eng::Node3D* visual = nullptr;  // the boat's visual model
    CastingRig* rig = nullptr;      // the angler (the world root's fishing_rig)
    // The node the fishing view places and shows as its angler, when the rig rides on one
    // (its port); null when the rig itself is placed.
    eng::Node3D* mount = nullptr;
    std::function<int()> gear_level;
    std::function<bool()> fishing;
    // Empty while there is no trade controller (the early build).
    std::function<bool()> deck_chest_present;
    // The fishing view's session, or null.
    std::function<const FishingSession*()> session;
    // The fleet's cabin remodel, which opens the cabin of the visual.
    std::function<void(eng::Node3D&)> open_cabin;
};

class BoatCrew : public eng::Node, public CrewChoreography {
  public:
    static constexpr glm::vec3 MODEL_SCALE{1.65f, 1.5f, 1.65f};
    static constexpr glm::vec3 BERTH{0.0f, 0.65f * 1.5f, -2.35f * 1.65f};
    static constexpr glm::vec3 INSIDE{0.0f, 0.65f * 1.5f, -1.12f * 1.65f};
    static constexpr float RETURN_DURATION = 4.3f;
    static constexpr float WALK_START = 1.4f;
    static constexpr float WALK_END = 3.65f;
    static constexpr float PICKUP_START = 4.1f;
    static constexpr float PICKUP_END = 5.15f;
    static constexpr float POSE_END = 5.55f;
    static constexpr float DOOR_OPEN = 1.78f;

    BoatCrew();
    ~BoatCrew() override;

    void setup(const BoatCrewHost& host);
    eng::Transform3D deck_transform(const glm::vec3& point, float yaw = 0.0f) const;
    eng::Transform3D rack_transform() const;
    void update_parked_rod();
    bool owns_pose() const override;
    void prepare();
    void begin();
    void enter_tick(float delta);
    void finish(bool immediate);
    void return_tick(float delta);
    void pose_body() override;
    void pose_feet() {}

    // Quintic smootherstep from a to b.
    static float ramp(float a, float b, float t);
    // Where one foot is along the walk (0..1) and how high it is lifted, for the walk's
    // progress; side 0 is the left foot.
    static std::pair<float, float> foot_track(int side, float progress);

    BoatCrewHost host;
    CastingRig* rig = nullptr;
    eng::Node3D* door = nullptr;
    eng::Node3D* rack = nullptr;
    eng::Node3D* parked_rod = nullptr;
    int rack_gear = -1;
    float time = 0.0f;
    float return_time = -1.0f;
    glm::vec3 return_start{0.0f};
    eng::Transform3D return_rod;
    float return_door = 0.0f;
    bool return_early = false;
    float return_yaw = 0.0f;
    std::array<std::pair<eng::Node3D*, eng::Transform3D>, 4> feet{};
    std::array<eng::MeshInstance3D*, 2> shins{};
    float walk_progress = 0.0f;
    float pickup = 0.0f;
    float door_angle = 0.0f;

  private:
    std::weak_ptr<void> rig_life_;
    bool is_fishing() const;
    const FishingSession* session() const;
    bool in_intro() const;
    // What is shown and hidden as the angler: the mount, or the rig without one.
    eng::Node3D* figure() const;
    // The angler at the stand, where the fishing view puts it.
    void rest_at_berth();
    void set_door(float angle);
    void reset_feet();
    void pose_hand(int side, const glm::vec3& target, const glm::mat3& orientation, float opening,
                   float weight);
    void pose_leg(int side, const glm::vec3& foot, const glm::mat3& orientation, float lift,
                  float weight);
    void build_hatch();
};

}  // namespace game
