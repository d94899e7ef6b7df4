#pragma once
// The boat's voices: a hull knock for each material it can hit (two takes each) and the
// cruise and boost loops of each hull's engine.
#include <vector>

#include "content/sound/sound_recipe.h"

namespace game::boat_sounds {

std::vector<SoundRecipe> recipes();

}  // namespace game::boat_sounds
