#pragma once
// The voyage's background: three gull calls, the surf on a rocky shore (also the open-sea
// bed, played lower and slower) and soft rain; the surf and the rain loop seamlessly.
#include <vector>

#include "content/sound/sound_recipe.h"

namespace game::ambience_sounds {

std::vector<SoundRecipe> recipes();

}  // namespace game::ambience_sounds
