#pragma once
// The voyage's background: three gull calls, the surf on a rocky shore (also the open-sea
// bed, played lower and slower) and soft rain; the surf and the rain loop seamlessly.
#include <vector>

#include "content/sound/sound_spec.h"

namespace game::ambience_sounds {

std::vector<SoundSpec> specs();

}  // namespace game::ambience_sounds
