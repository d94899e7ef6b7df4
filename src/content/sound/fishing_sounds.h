#pragma once
// The fishing view's sounds: the session's cues, the water of a hooked fish, the reel's
// click and the drag's buzz (each with two more takes).
#include <vector>

#include "content/sound/sound_spec.h"

namespace game::fishing_sounds {

std::vector<SoundSpec> specs();

}  // namespace game::fishing_sounds
