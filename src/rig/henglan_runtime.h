#pragma once
// Rod 5 poses the whole angler from its baked clips: the inspections, the cast, and an eased
// time into the swing clip for every other phase; it moves the seal parts and guides, bends
// the tip, turns the crank, runs the line through its five guides and drives its effect.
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

class HenglanRuntime : public RodRuntime {
  public:
    static constexpr std::array<int, 5> GUIDE_IDS = {0, 2, 5, 8, 11};

    void bind(CastingRig& rig);
    void animate(CastingRig& rig, const FishingSession& session, bool reeling, bool lift,
                 float delta) override;
    void update_lines(CastingRig& rig) override;
    void deactivate() override;
    void reset_body() override;

    // The swing time the eased phases aim for.
    static float pose_target(const FishingSession& session, bool lift);

    eng::Node3D* body_root = nullptr;
    eng::Transform3D body_home;
    FishingLine* extra_line = nullptr;
    std::array<eng::Node3D*, 5> guides{};
    std::array<eng::Node3D*, 4> mechanism{};
    std::vector<eng::MeshInstance3D*> morphs;
    float pose_time = 0.0f;
    bool bound = false;
    // This tick's frame, kept so a tick allocates nothing.
    BakedFrame frame;
};

}  // namespace game
