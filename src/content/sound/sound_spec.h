#pragma once
// A generated sound effect: the path the game loads it by, how long it may be and whether
// it loops, and the code that makes it.
#include <functional>
#include <string>
#include <vector>

#include "content/sound/synth.h"

namespace game {

struct SoundSpec {
    std::string path;
    double min_seconds = 0.0, max_seconds = 0.0;
    bool loop = false;  // loops must run seamlessly from their last frame to their first
    std::function<synth::Stereo()> render;
};

}  // namespace game
