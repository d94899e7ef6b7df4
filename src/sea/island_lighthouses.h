#pragma once
// Five lighthouse beacons that sweep the archipelago at night and in mist or fog: narrow
// turning spot lights with a scattering shaft cut short where the beam meets land, a glowing
// lens and a small fill light. Looking into a beam while fishing dims it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"

namespace eng {
class Camera3D;
class MeshInstance3D;
class OmniLight3D;
class ShaderMaterial;
class SpotLight3D;
class StandardMaterial;
}  // namespace eng

namespace game {

class World;
class SettlementLighting;

class IslandLighthouses : public eng::Node3D {
  public:
    static constexpr float SPOT_ANGLE = 9.0f;
    static constexpr float RANGE = 220.0f;
    static constexpr float TURN_RATE = 0.32f;
    static constexpr float PHASE_STEP = 1.1f;
    static constexpr float RAY_LENGTH = 190.0f;
    // The shaft shader's box is 68 m wide; its beam fades out 26-33 m off the axis.
    static constexpr float BEAM_HALF_WIDTH = 34.0f;
    // The hull reaches this many cone radii off the axis: the beam's glow across it falls
    // as exp(-4.5 r²), below 1e-5 there.
    static constexpr float BEAM_HULL_SPREAD = 1.6f;
    static constexpr float RAY_OFFSET = 1.6f;
    static constexpr float MIN_BEAM = 2.0f;
    static constexpr double RAY_INTERVAL = 0.25;
    static constexpr double SWITCH_ON_RATE = 1.4;
    // Every render layer but 2 (the angler, rod and line).
    static constexpr uint32_t BEAM_LAYERS = ((1u << 20) - 1) & ~(1u << 1);
    static const std::array<glm::vec2, 3> ISLAND_SITES;
    static constexpr glm::vec3 REEF_LAMP{-239.8f, 24.94f, 151.65f};
    static constexpr glm::vec3 HARBOR_BASE{-31.9f, 6.525f, -18.85f};

    IslandLighthouses();
    ~IslandLighthouses() override;

    // Builds the beacons over the world scene; false (with a log line) on missing content.
    bool setup(World& host, SettlementLighting* lighting = nullptr);
    void update_pose(double time);
    void update_beam_exposure(double delta);
    void set_darkness(double darkness, double weight);
    // One fixed step of the obstruction clock (rays four times a second).
    void obstruction_step(double delta);

    void process(double dt) override;
    void physics_process(double dt) override;

    static double exposure_target(bool night, int weather);
    // Half the width of the beam shaft's hull `along` metres from the lamp.
    static float beam_hull_half_width(float along);
    // The camera's dimming for a beam: 1 off-axis, 0.075 within the spot angle.
    static double glare_comfort(const glm::vec3& beam_origin, const glm::vec3& beam_forward,
                                const glm::vec3& camera);
    // How well the eye sees a lantern over the bent sea and through the fog, 0 to 1: the sight
    // line clears the sea everywhere between them (the world bent about `origin`) and the fog
    // of `fog_density` (the renderer's exponential-squared) lets the lamp through.
    static double lantern_sight(const glm::vec3& lantern, const glm::vec3& eye,
                                const glm::vec3& origin, float fog_density);
    // The share of the lantern in the camera's picture: 1 inside it, 0 a little outside.
    static double lantern_on_screen(const eng::Camera3D& camera, const glm::vec3& lantern);
    // The same through the camera's projection times view, worked out once for every lantern.
    static double lantern_on_screen(const glm::mat4& view_projection, const glm::vec3& lantern);

    double darkness_level = 0.0;
    double activation = 0.0;
    double obstruction_clock = 0.0;
    std::vector<eng::SpotLight3D*> beams;
    std::vector<eng::Node3D*> rigs;
    std::vector<glm::vec3> anchors;
    std::vector<eng::MeshInstance3D*> lenses;
    std::vector<eng::OmniLight3D*> fills;
    std::vector<eng::MeshInstance3D*> shafts;
    std::vector<std::shared_ptr<eng::ShaderMaterial>> shaft_materials;
    std::vector<std::shared_ptr<eng::StandardMaterial>> lens_materials;
    std::vector<double> comforts;
    std::vector<double> sights;  // each lantern's sight from the camera, eased
    std::vector<float> beam_lengths;
    std::shared_ptr<eng::StandardMaterial> glass;
    // The camera that looks while fishing (the fishing view's); null means none.
    std::function<eng::Camera3D*()> fishing_camera;

  private:
    void add_beacon(const glm::vec3& centre, float aperture, eng::SpotLight3D* existing);
    bool build_tower(int index, const glm::vec2& site, const glm::vec3& lamp0);
    World* host_ = nullptr;
    SettlementLighting* lighting_ = nullptr;
    // The harbour's own lighthouse light, found once; and what each beam's fog and comfort
    // notes last said, so a step that changes neither writes neither.
    eng::WeakRef<eng::OmniLight3D> harbour_light_;
    struct BeamNotes {
        double comfort = -1.0, fog = -1.0;
    };
    std::vector<BeamNotes> notes_;
};

}  // namespace game
