#pragma once
// The world scene "fog_harbor": the fog harbour, the four outer regions, the sea, the sun,
// the boat and the camera. The world root loads it and builds its components on it.
//
// Root children: "Environment", "Sun", "Ocean", "Camera", "HUD", "Harbor", "Regions"
// (SunkenDistrict, IndustrialPort, FloodedTransit, RedReef), "LighthouseSweep" (with the spot
// "Beacon"), "LighthouseLight" and "Boat" (with "Visual" and "CollisionShape").
#include <memory>
#include <vector>

#include "engine/core/node.h"
#include "engine/scene/node3d.h"

namespace eng {
class AssetLibrary;
class MeshInstance3D;
class ShaderMaterial;
}  // namespace eng

namespace game {

inline constexpr const char* FOG_HARBOR_SCENE = "scenes/fog_harbor";
inline constexpr const char* HOME_ISLAND_MODEL = "assets/models/opening/home_coastal_life.glb";
inline constexpr const char* STARTER_BOAT_MODEL = "assets/models/trawler.glb";

// The boat's model comes from `library` (built here when the library has none).
std::unique_ptr<eng::Node> build_fog_harbor(eng::AssetLibrary& library);

// The branches, each filled under the given node.
void build_harbor(eng::Node3D* harbor);
void build_regions(eng::Node3D* regions);
// The home island's scenery in its own frame (centre at the origin).
std::unique_ptr<eng::Node3D> build_home_island_model();

// The sea: a square mesh centred on the origin, finer near the middle, with the sea shader.
std::unique_ptr<eng::MeshInstance3D> build_ocean(float half_size = 800.0f);
std::shared_ptr<eng::ShaderMaterial> make_ocean_material();

// The starter hull's collision outline: sixteen points in boat space.
std::vector<glm::vec3> starter_hull_points();

}  // namespace game
