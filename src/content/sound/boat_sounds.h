#pragma once
// The boat's voices: a hull knock for each material it can hit (two takes each) and the
// cruise and boost loops of each hull's engine.
#include <vector>

#include "content/sound/sound_spec.h"

namespace game::boat_sounds {

std::vector<SoundSpec> specs();

}  // namespace game::boat_sounds
