#pragma once
// Everything between the sea and the sky dome: solid cloud clusters over the five regions,
// a ring of horizon clouds that travels with the boat, the low sea-fog volumes and the boat's
// mist. Owns the sky controller. Clouds drift through their lives, seeded so that the layout
// is the same in every run. The fog volumes only show with volumetric fog, which the game
// keeps off: they exist as nodes with their parameters.
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"
#include "sea/night_sky.h"

namespace eng {
class MeshInstance3D;
class ShaderMaterial;
class StandardMaterial;
}  // namespace eng

namespace game {

class World;

class Atmosphere : public eng::Node3D {
  public:
    static constexpr unsigned CLOUD_SEED = 713;
    static constexpr int REGION_CLUSTERS = 7, HORIZON_CLUSTERS = 24;

    struct Cloud {
        eng::MeshInstance3D* node = nullptr;
        glm::vec3 origin{0.0f};
        double lifetime = 240.0;
        double age = 0.0;
        glm::vec3 wind{0.0f};
    };
    // A fog volume: a box with its own material, shown only under volumetric fog.
    struct FogVolume {
        eng::Node3D* node = nullptr;
        glm::vec3 size{0.0f};
        std::shared_ptr<eng::ShaderMaterial> material;
    };

    Atmosphere();
    ~Atmosphere() override;

    NightSky night_sky;
    std::shared_ptr<eng::StandardMaterial> cloud_material, cloud_shadow_material,
        cloud_accent_material;
    std::shared_ptr<eng::ShaderMaterial> solid_cloud, horizon_cloud, mist_material;
    std::vector<Cloud> clouds;  // 35 regional, then 24 horizon
    std::vector<FogVolume> low_fog;
    FogVolume sea_mist;
    eng::Node3D* horizon_ring = nullptr;

    void setup(World& world);
    void process(double dt) override;
    // The frame's upkeep (also callable with zero time).
    void update(double dt);
    void shift_world(const glm::vec3& displacement);
    void advance_sleep_clouds(double seconds);
    void update_sky_origin();

    static void update_cloud(Cloud& c, double dt);
    static double cloud_life(double age, double lifetime);
    static double lens_scale(double fov_degrees);

  private:
    Cloud& build_cluster(eng::Node3D& parent, const glm::vec3& centre);
    double uniform(double a, double b);
    World* world_ = nullptr;
    std::mt19937 rng_{CLOUD_SEED};
};

}  // namespace game
