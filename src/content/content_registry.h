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
// providers only render when a generating run allows it; a start that finds them missing
// makes what it can behind the title (see GeneratedAssetMender).
// The switch is kept on the library the content was registered into.
void allow_generation(eng::AssetLibrary& library, bool on);
// Writes the music, the sound effects and the film under dir (as assets/audio/...,
// assets/video/...) through `app` (its tree's library), which needs a GL context for the
// film. 0 on success, 1 on failure (logged).
int write_generated_assets(eng::App& app, const std::string& dir);

// The asset paths write_generated_assets makes: the music, every sound effect, the film. The
// build's list of outputs (content/generated_assets.txt) must name the same.
const std::vector<std::string>& generated_asset_paths();
// Those of them for which `library` finds no file, or only an empty one.
std::vector<std::string> missing_generated_assets(const eng::AssetLibrary& library);
// The bytes of a generated sound or of the music, made now (about 0.5 s for all the sounds,
// 3.5 s for the music); "" for the film or a path that is not generated. Safe off the main
// thread.
std::string make_generated_sound(const std::string& path);

}  // namespace game
