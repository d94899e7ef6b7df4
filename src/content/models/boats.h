#pragma once
// The four boat models and the three upgrade models, in model units (the world scales every
// boat by MODEL_SCALE). The bow faces -z, +x is starboard, the deck is at y 0.65.
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"

namespace game::boat_models {

inline const glm::vec3 MODEL_SCALE{1.65f, 1.5f, 1.65f};
constexpr float DECK_Y = 0.65f;
// Every cabin's forward wall sits here, so the one hatch and door fit every hull.
constexpr float CABIN_FRONT_Z = -1.59f;
constexpr float CABIN_TOP_Y = 2.035f;
inline const glm::vec3 INSIDE{0.0f, 0.65f, -1.12f};
inline const glm::vec3 BOW_STAND{0.0f, 0.65f, -2.35f};
inline const glm::vec3 ROD_RACK{0.32f, 0.65f, -2.48f};
inline const glm::vec3 STARTER_FUNNEL_TOP{0.6f, 3.16f, -0.32f};
inline const glm::vec3 TURBO_OUTLET{0.87f, 2.98f, 1.25f};  // and its mirror at -x

struct HullShape {
    const char* id;
    float beam, bow, stern;
    float nose;  // half width of the bow in the collision outline (broad catamaran bow)
};
// "starter", "swift", "mule", "tide"; null for anything else.
const HullShape* hull_shape(std::string_view id);
const std::vector<HullShape>& hulls();
// The 16 collision points (8 outline points at y -0.35 and 2.2), unscaled model units.
std::vector<glm::vec3> hull_points(const HullShape& hull);
// The salvage crane's mount on a hull.
glm::vec3 crane_mount(const HullShape& hull);

// The boat model of a hull id (null for an unknown id). The starter's root is "Visual".
std::unique_ptr<eng::Node3D> build_boat(std::string_view id);
// The boat's two lights, which glTF cannot carry: "CabinLight" (omni, inside the cabin) and
// "Searchlight" (spot, on the cabin roof, aimed ahead). Adds nothing that already exists.
void add_boat_lights(eng::Node3D& visual);
// "hull_reinforced" -> "ReinforcedHullPlates", "engine_turbo" -> "TurboExhaust",
// The boom's height on the stowed crane.
inline constexpr float CRANE_BOOM_HEIGHT = 1.3f;
// "salvage_crane" -> "SalvageCrane" (with "Boom", one unit along +x); null otherwise.
std::unique_ptr<eng::Node3D> build_upgrade(std::string_view id);

}  // namespace game::boat_models
