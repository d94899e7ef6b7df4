#pragma once
// Rod 6's flying sleigh: it crosses the view, rising and rocking, while the music box plays,
// and in the cast it swoops in from one side and rides above the float down to the water.
// Built once from its model and only shown, hidden and moved.
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "engine/scene/math3d.h"
#include "engine/scene/node3d.h"

namespace eng {
class MeshInstance3D;
}

namespace game {

class CastingRig;
class FishingSession;

class ChristmasSleigh : public eng::Node3D {
  public:
    static constexpr float MERGE_END = 0.65f;
    static constexpr float SCALE = 0.68f;
    // The music box's flight, in seconds of its inspection.
    static constexpr float BOX_FROM = 3.6f, BOX_SPAN = 17.2f;

    ChristmasSleigh();

    // The music-box flight: the runtime's action clip and time; casting in CAST without a return.
    void tick(CastingRig& rig, int action, float seconds, bool casting, float delta);
    // The cast flight, from the fishing view: the float, its launch point and its landing.
    void tick_cast(CastingRig& rig, const FishingSession& session, const glm::vec3& float_position,
                   const glm::vec3& launch_position, const glm::vec3& destination);
    void cancel();

    // Where the music-box flight has the sleigh at u (0..1), in the anchor's space.
    static glm::vec3 box_point(float u);
    // Where the cast flight has it: above the float, the entry offset fading out by MERGE_END.
    static glm::vec3 cast_point(float u, const glm::vec3& float_position, const glm::vec3& entry_offset);
    // The model's opacity at u of a flight.
    static float flight_fade(float u);

    // "", "musicbox" or "cast".
    const std::string& mode() const { return mode_; }
    float elapsed = 0.0f;
    float entry_side = 1.0f;
    glm::vec3 entry_offset{0.0f};
    eng::Rng rng;
    eng::Node3D* model = nullptr;
    std::vector<eng::Node3D*> legs;
    std::vector<eng::Transform3D> leg_rest;

  protected:
    void enter_tree() override;

  private:
    void load_model();
    void pose(float u, float elapsed_time);

    std::string mode_;
    eng::Transform3D anchor_;
    glm::vec3 direction_{1.0f, 0.0f, 0.0f};
    glm::vec3 previous_{0.0f};
    std::vector<eng::MeshInstance3D*> meshes_;
    bool loaded_ = false;
};

}  // namespace game
