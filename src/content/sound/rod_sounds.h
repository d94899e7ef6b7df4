#pragma once
// The special rods' sounds: the henglan rod's inspections, cast and seal guard, the frontier
// rod's ratchet inspection, full inspection and cast whoosh, and the dragon rod's roar.
#include <vector>

#include "content/sound/sound_recipe.h"

namespace game::rod_sounds {

std::vector<SoundRecipe> recipes();

}  // namespace game::rod_sounds
