#pragma once
// Everything between the sea and the sky dome: solid cloud clusters over the five regions,
// a ring of horizon clouds that travels with the boat, the low sea-fog volumes, the
// cloud-break sun shafts, the boat's mist and spray motes and, on touch devices, a cheap
// screen haze. Owns the sky controller. Clouds drift through their lives, seeded so that the
// layout is the same in every run. The fog volumes only show with volumetric fog, which the
// game keeps off: they exist as nodes with their parameters.
//
// The effect update (atmosphere_effects.cpp) eases every weather- and darkness-dependent value
// toward the conditions the world root gives: sea state, rain on the sea, sky clarity, fog,
// cloud colour, mist, shafts, the lighthouses' darkness and the searchlight.
#include <array>
#include <cstdint>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"
#include "sea/night_sky.h"

namespace eng {
class Mesh;
class MeshInstance3D;
class Particles3D;
class ShaderMaterial;
class SpotLight3D;
class StandardMaterial;
class Texture;
}  // namespace eng

namespace game {

class World;
struct DaylightChange;

class Atmosphere : public eng::Node3D {
  public:
    static constexpr unsigned CLOUD_SEED = 713;
    static constexpr int REGION_CLUSTERS = 7, HORIZON_CLUSTERS = 24;
    static constexpr int NOISE_SIZE = 256;
    static constexpr int MOTES = 220;
    static constexpr double EFFECT_RATE = 0.55;     // per second
    static constexpr double ECONOMY_STEP = 0.1;     // seconds between effect updates
    static constexpr double JUMP_DISTANCE = 90.0;   // a boat move this far restarts the motes
    static constexpr double SEARCH_DAY = 3.5, SEARCH_NIGHT = 4.5;
    static constexpr std::array<double, 4> VOLUME_DENSITY = {0.0035, 0.0015, 0.0018, 0.0065};
    static constexpr std::array<double, 4> SEA_MIST_DENSITY = {0.032, 0.008, 0.01, 0.07};
    static constexpr std::array<double, 4> CLOUD_OPACITY = {0.68, 0.42, 0.72, 0.76};
    static constexpr std::array<double, 4> SEA_STATE = {0.45, 0.2, 0.95, 0.38};
    static constexpr std::array<double, 4> FOG_DENSITY = {0.0018, 0.00042, 0.001, 0.0036};
    static constexpr std::array<double, 4> HAZE_DENSITY = {0.011, 0.004, 0.009, 0.016};

    struct Cloud {
        eng::MeshInstance3D* node = nullptr;
        glm::vec3 origin{0.0f};
        double lifetime = 240.0;
        double age = 0.0;
        glm::vec3 wind{0.0f};
        // The mesh's bounds, kept with the cloud so the step does not reach into its mesh.
        const eng::Mesh* bounds_of = nullptr;
        eng::Aabb bounds;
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
    // Two cloud-break shafts per region, in creation order, and where each one rests.
    std::vector<eng::SpotLight3D*> sun_shafts;
    std::vector<glm::vec3> shaft_bases;
    eng::Particles3D* spray_motes = nullptr;
    std::shared_ptr<eng::ShaderMaterial> mote_material, haze_material;
    std::shared_ptr<eng::Texture> noise_texture;
    eng::MeshInstance3D* screen_haze = nullptr;  // touch devices only
    eng::SpotLight3D* beacon = nullptr;          // the lighthouses' first beam
    eng::SpotLight3D* searchlight = nullptr;

    // Conditions of the effect update and the values it eases.
    int weather_index = 0;
    double darkness = 0.0;
    bool is_night = false;
    double rain_amount = 0.0;
    double sea_state = 0.3;
    double effect_clock = 0.0;
    double fog_sky_affect = 0.0;
    // The fog's light as the daylight last set it: the dusk warmth is mixed from it, so it
    // holds between daylight applications instead of creeping further each frame.
    glm::vec3 fog_light_base{0.0f};
    bool fog_light_known = false;
    double fog_density = 0.0;  // as the game's weather tables give it (exponential)
    double volumetric_sky_affect = 0.0, volumetric_density = 0.0;
    glm::vec3 volumetric_emission{0.0f};
    double boat_mist_density = 0.025;
    std::vector<double> low_fog_density;
    std::vector<double> shaft_energy;
    double dusk = 0.0;  // sunset glow seen through the sky's clarity, of the last update
    // The touch layout (motes off, screen haze on) and battery saver; read at setup.
    bool touch = false;
    bool economy = false;
    // Milliseconds since start for the shaft pulse; tests may set it.
    std::function<double()> clock_ms;

    void setup(World& world);
    void process(double dt) override;
    // The frame's upkeep (also callable with zero time).
    void update(double dt);
    void shift_world(const glm::vec3& displacement);
    void update_sky_origin();

    // The effect update: conditions first, then one easing step by `weight` (clamped 0..1).
    void set_daylight(int weather, double amount);
    // Each daylight application of the world: the sky, the sea's twilight and the effects.
    void follow_daylight(const DaylightChange& change);
    void set_conditions(int weather, bool night, bool instant = false);
    void update_effects(double weight);
    // Shows the sun shafts exactly above quality tier 0.
    void apply_quality(int tier);
    // The quality tier and the atmosphere setting, kept from the settings as they change.
    int quality_tier = 2;
    bool look_atmosphere = true;

    // Seamless fractal noise, 4 octaves, the same for a seed in every run (grey RGBA).
    static std::vector<uint8_t> noise_pixels(unsigned seed, int size, double frequency);
    // Effect weight for the seconds gathered since the last update.
    static double effect_weight(double seconds) { return 1.0 - std::exp(-EFFECT_RATE * seconds); }

    static void update_cloud(Cloud& c, double dt);
    // How much of a cluster shows to an eye at `eye`, 0 to 1: its life, and a cluster the eye
    // comes close to or looks down on fades out whole (from inside one it is a flat wall cut
    // by the near plane, from above a solid blot lying on the water). The renderer draws the
    // cluster opaque at 1 and blends it below.
    // `curved`: the cluster bends with the world about `origin` (the boat).
    static double cloud_presence(const Cloud& c, const glm::vec3& eye, const glm::vec3& origin,
                                 bool curved);
    // The same, with the cluster's place in the world (`placed`) already known.
    static double cloud_presence(const Cloud& c, const eng::Transform3D& placed, const glm::vec3& eye,
                                 const glm::vec3& origin, bool curved);
    static double cloud_life(double age, double lifetime);
    static double lens_scale(double fov_degrees);

  private:
    Cloud& build_cluster(eng::Node3D& parent, const glm::vec3& centre);
    void build_shafts(const glm::vec3& region_centre);
    void build_motes();
    void build_screen_haze();
    void place_boat_pieces();
    void effect_cadence(double dt);
    double uniform(double a, double b);
    World* world_ = nullptr;
    std::mt19937 rng_{CLOUD_SEED};
    double ms_ = 0.0;
};

}  // namespace game
