#pragma once
// The counter's sounds: coins as a reward, coins coming in and going out, and the hammer of
// a repair.
#include <vector>

#include "content/sound/sound_recipe.h"

namespace game::trade_sounds {

std::vector<SoundRecipe> recipes();

}  // namespace game::trade_sounds
