#pragma once
// Every generated asset, registered under the path the game loads it by.
#include <string>
#include <vector>

namespace eng {
class App;
class AssetLibrary;
}  // namespace eng

namespace game {

// Boats, upgrades, figures and props, then the world's own assets.
void register_content_assets(eng::AssetLibrary& library);
// The model paths registered here (the world's paths not included).
const std::vector<std::string>& model_asset_paths();

// The music, the sound effects and the start-up film take too long to make at a start, so
// the build makes them once (see write_generated_assets) and the game reads the files. Their
// providers only render when a generating run allows it; otherwise a missing film is simply
// skipped and a missing sound stays silent.
void allow_generation(bool on);
// Writes the music, the sound effects and the film under dir (as assets/audio/...,
// assets/video/...) through `app`, which needs a GL context for the film. 0 on success, 1 on
// failure (logged).
int write_generated_assets(eng::App& app, const std::string& dir);

}  // namespace game
