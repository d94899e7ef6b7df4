#pragma once
// Window and lamp surfaces of the settlements and the boat made emissive, warm light pools
// at their fixtures, all following the day's darkness; scheduled lamps burn only while
// lamps are on (at night, in mist or in dense fog).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"

namespace eng {
class MeshInstance3D;
class OmniLight3D;
class StandardMaterial;
}  // namespace eng

namespace game {

class SettlementLighting : public eng::Node3D {
  public:
    static constexpr float POOL_MIN_HEIGHT = 1.6f;
    static constexpr float POOL_SPACING = 7.0f;
    static constexpr float FADE_BEGIN = 110.0f, FADE_LENGTH = 35.0f;

    // An emissive material kept by this component, with its marks.
    struct Lamp {
        std::shared_ptr<eng::StandardMaterial> material;
        bool scheduled = false;
        bool vessel = false;
    };
    struct Pool {
        eng::OmniLight3D* light = nullptr;
        float night_energy = 0.0f;
        bool scheduled = false;
        bool beacon = false;
    };

    SettlementLighting();

    // Lights the branches "Harbor" and "Regions" of the world and the boat's visual.
    void setup(eng::Node3D& world, eng::Node3D* boat_visual);
    void set_darkness(double darkness, bool lamps_on = false);
    // A new hull model (null for the starter): its window, glass and lamp surfaces.
    void register_fleet(eng::Node3D* model);

    // A mesh's label: its name in lower case with underscores read as blanks.
    static std::string label_of(std::string_view name);
    static bool has_window_word(const std::string& label);
    static bool has_lamp_word(const std::string& label);
    // One world-space centre per connected group of the mesh's triangles.
    static std::vector<glm::vec3> fixture_centres(const eng::MeshInstance3D& mesh);

    std::vector<Pool> lights;
    std::vector<Lamp> windows;
    std::vector<Lamp> beacon_glass;
    std::vector<Lamp> fleet_windows;
    double current_darkness = 0.0;
    bool lamps_active = false;

    const Pool* beacon_pool() const;

  private:
    void light_branch(eng::Node3D& branch, bool boat, bool harbor);
    Pool& add_pool(eng::Node3D& parent, const glm::vec3& at, float reach, float energy);
    static void apply_lamp(const Lamp& lamp, double darkness, bool lamps_on);
};

}  // namespace game
