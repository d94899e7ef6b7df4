#pragma once
// Every generated sound effect of the game (fishing, boat, trade, ambience), registered by
// path. Each is made on its first load and kept by the sound library's cache, so a start
// pays for none of them.
#include <vector>

#include "content/sound/sound_spec.h"

namespace game::game_sounds {

const std::vector<SoundSpec>& all();
void register_sounds();

}  // namespace game::game_sounds
