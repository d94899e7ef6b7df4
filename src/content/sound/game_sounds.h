#pragma once
// Every generated sound effect of the game (fishing, boat, trade, ambience), registered by
// path. Together they take about half a second to make (the surf and the rain loops alone a
// tenth), too much for the moment the world or the fishing view first asks for them, so the
// build writes them once (write_all) and the game reads the files; the providers only
// render in a generating run.
#include <functional>
#include <string>
#include <vector>

#include "content/sound/sound_recipe.h"

namespace eng {
class AssetLibrary;
}

namespace game::game_sounds {

const std::vector<SoundRecipe>& all();
// Into the sound registry of `library`. `allowed` is asked at each load: false makes the
// provider build nothing.
void register_sounds(eng::AssetLibrary& library, std::function<bool()> allowed);
// Writes every sound as WAV under dir at its path. Empty on success, else an English reason.
std::string write_all(const std::string& dir);

}  // namespace game::game_sounds
