#pragma once
// The fishing view's sounds: the session's cues, the water of a hooked fish, the reel's
// click and the drag's buzz (each with two more takes).
#include <vector>

#include "content/sound/sound_recipe.h"

namespace game::fishing_sounds {

std::vector<SoundRecipe> recipes();

}  // namespace game::fishing_sounds
