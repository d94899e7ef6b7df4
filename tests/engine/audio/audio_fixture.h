#pragma once
// Shared helpers for the sound tests: the mixer runs in manual mode, so each test pulls
// exactly the audio it wants and reads it back from a capture tap.
#include <memory>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_stream.h"

namespace audio_test {

// A sine tone, mono or stereo (same on both channels).
std::shared_ptr<eng::AudioStream> tone(double seconds, double hz = 440.0, float amp = 0.5f,
                                       int channels = 1, int rate = 48000);

struct Levels {
    double left = 0.0;
    double right = 0.0;
    size_t frames = 0;
};
Levels rms(const std::vector<eng::StereoFrame>& frames, size_t from = 0, size_t count = SIZE_MAX);

// Renders `seconds` of the mix; returns what the tap saw (before the master gain) and
// fills *out with what the speakers would get.
std::vector<eng::StereoFrame> render(double seconds, std::vector<float>* out = nullptr);

}  // namespace audio_test
