#pragma once
// Registers the world's assets with the library under the paths the game loads them by.
namespace eng {
class AssetLibrary;
}

namespace game {

// "scenes/fog_harbor" (the scene's meshes as a packed scene, for export and inspection; the
// world root builds the live scene with build_fog_harbor) and
// "assets/models/opening/home_coastal_life.glb".
void register_world_assets(eng::AssetLibrary& library);

}  // namespace game
