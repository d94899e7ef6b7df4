#pragma once
// The counter's sounds: coins as a reward, coins coming in and going out, and the hammer of
// a repair.
#include <vector>

#include "content/sound/sound_spec.h"

namespace game::trade_sounds {

std::vector<SoundSpec> specs();

}  // namespace game::trade_sounds
