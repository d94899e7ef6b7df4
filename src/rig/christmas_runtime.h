#pragma once
// Rod 6 poses the whole angler from its baked clips. An interrupted inspection plays back to
// rest at double speed instead of snapping; while the player reels the right hand goes to
// the knob and follows it round; the line runs through six guides on six segments of its
// own; the rod's snow parts bloom in the gift and music-box inspections; and it ticks the
// rod's snow and the music box's sleigh.
#include <array>
#include <vector>

#include "data/baked_clips.h"
#include "engine/scene/math3d.h"
#include "rig/rod_runtime.h"

namespace eng {
class Node3D;
class MeshInstance3D;
}  // namespace eng

namespace game {

class FishingLine;
class ChristmasMotion;
class ChristmasSleigh;
class ChristmasSnow;

class ChristmasRuntime : public RodRuntime {
  public:
    static constexpr std::array<int, 6> GUIDE_IDS = {0, 2, 5, 8, 10, 11};
    static constexpr float KNOB_RATE = 3.5f;  // engagement a second

    void bind(CastingRig& rig);
    void animate(CastingRig& rig, const FishingSession& session, bool reeling, bool lift,
                 float delta) override;
    void update_lines(CastingRig& rig) override;
    void deactivate() override;
    void begin_return() override;
    void reset_body() override;

    // The cast-clip time the eased phases aim for.
    static float pose_target(const FishingSession& session, bool lift);
    // Whether a "SnowFX" part shows for that action clip at that time.
    static bool snow_parts_shown(int clip, float seconds);

    const eng::Node3D* bound_rod = nullptr;
    std::vector<eng::Node3D*> locals;
    std::vector<eng::MeshInstance3D*> morphs;
    std::array<eng::Node3D*, 6> guides{};
    std::array<FishingLine*, 6> lines{};
    eng::Node3D* body_root = nullptr;
    eng::Transform3D body_home;
    eng::Node3D* knob = nullptr;
    ChristmasSnow* snow = nullptr;
    ChristmasSleigh* sleigh = nullptr;
    BakedFrame current_pose;
    BakedFrame return_pose;  // the frame at the interruption, kept while return_from is set
    float return_time = 0.0f;
    int return_clip = -1;
    int active_clip = 4;
    float active_time = 0.0f;
    float pose_time = 0.0f;
    bool cast_audio_started = false;
    float reel_engagement = 0.0f;
    eng::Transform3D crank_rest, rotor_rest;
    glm::vec3 knob_rest{0.0f};

  private:
    void reel(CastingRig& rig, const FishingSession& session, const ChristmasMotion& motion,
              bool reeling, float delta);
    std::vector<bool> snow_;
    bool made_lines_ = false;
    BakedFrame frame_, reel_frame_;
};

}  // namespace game
