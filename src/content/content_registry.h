#pragma once
// Every generated asset, registered under the path the game loads it by.
#include <string>
#include <vector>

namespace eng {
class AssetLibrary;
}

namespace game {

// Boats, upgrades, figures and props, then the world's own assets.
void register_content_assets(eng::AssetLibrary& library);
// The model paths registered here (the world's paths not included).
const std::vector<std::string>& model_asset_paths();

}  // namespace game
