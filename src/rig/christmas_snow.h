#pragma once
// Rod 6's snow: at night 36 flakes climb the rod in a loose spiral and its materials glow;
// in the cast 64 flakes stream down the line from the tip to the float and sink away when it
// lands. Two instance sets of one star-shaped flake, updated in place every tick.
#include <array>
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/multimesh_instance3d.h"
#include "engine/scene/node3d.h"

namespace game {

class CastingRig;
class FishingSession;

class ChristmasSnow : public eng::Node3D {
  public:
    static constexpr int ORBIT_COUNT = 36;
    static constexpr int FLIGHT_COUNT = 64;

    ChristmasSnow();

    // The flakes round the rod and the rod's glow; the runtime's every tick.
    void tick_rod(const CastingRig& rig, float delta);
    // The flakes on the line (the main line's world points, none while it is hidden).
    void tick_line(const CastingRig& rig, const FishingSession& session,
                   const std::vector<glm::vec3>& points, float delta);
    void cancel();

    // The flake mesh: a flat six-armed star in its x-y plane, half a unit across its arms.
    static eng::SurfaceArrays flake_shape();
    // Where orbit flake i sits in rod space, its size and its alpha (0 when faded out).
    struct Flake {
        glm::vec3 at;
        float size;
        float alpha;
    };
    static Flake orbit_flake(int i, float clock, float bend, float strength);

    float clock = 0.0f;
    float strength = 0.0f;
    float fade = 0.0f;
    eng::MultiMeshInstance3D* orbit = nullptr;
    eng::MultiMeshInstance3D* flight = nullptr;
    const std::vector<std::shared_ptr<eng::StandardMaterial>>& glow_materials() const { return glow_; }
    const std::array<glm::vec3, FLIGHT_COUNT>& flight_positions() const { return flake_at_; }

  private:
    void bind(const CastingRig& rig);
    void clear_flight();

    const eng::Node3D* bound_rod_ = nullptr;
    std::vector<std::shared_ptr<eng::StandardMaterial>> glow_;
    std::vector<float> glow_share_;
    std::array<glm::vec3, FLIGHT_COUNT> flake_at_{};
    std::array<float, FLIGHT_COUNT> flake_size_{};
    bool flakes_known_ = false;
};

}  // namespace game
