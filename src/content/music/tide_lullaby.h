#pragma once
// "Tide lullaby": the background piano piece, a gentle waltz in F major, 28 bars at 72 beats
// a minute (70 s) that loops seamlessly.
#include <cstddef>
#include <string>

#include "content/sound/synth.h"

namespace game::tide_lullaby {

inline constexpr const char* PATH = "assets/audio/tide_lullaby.ogg";
inline constexpr int BARS = 28;
inline constexpr int BEATS_PER_BAR = 3;
inline constexpr double BPM = 72.0;

// Frames of one pass of the loop.
size_t loop_frames();
// The piece, exactly one loop long, with the tails of its last bars folded onto its start.
synth::Stereo render();

}  // namespace game::tide_lullaby
