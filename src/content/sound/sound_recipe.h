#pragma once
// A generated sound effect: the path the game loads it by, how long it may be and whether
// it loops, and the code that makes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/sound/synth.h"
#include "engine/audio/audio_stream.h"

namespace game {

struct SoundRecipe {
    std::string path;
    double min_seconds = 0.0, max_seconds = 0.0;
    bool loop = false;  // loops must run seamlessly from their last frame to their first
    std::function<synth::Stereo()> render;
    bool positional = false;  // played from a point in the world: stored as one channel

    std::shared_ptr<eng::AudioStream> make() const {
        synth::Stereo s = render();
        return positional ? synth::to_mono_stream(s) : synth::to_stream(s);
    }
};

}  // namespace game
