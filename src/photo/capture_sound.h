#pragma once
// The recording's sound: the master mix captured at the device's rate, cut into blocks of
// 1/24 s at 48 kHz, one per video frame, so the picture and the sound always last as long as
// the recording clock.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace game {

class CaptureSound {
  public:
    static constexpr int BLOCK_SAMPLES = 2000;  // stereo samples per video frame
    static constexpr int OUTPUT_RATE = 48000;
    // How far the captured sound may run ahead of the recording clock (the device mixes a
    // little ahead of what is heard) before the excess counts as sound the clock never saw.
    static constexpr double LEAD_SECONDS = 0.2;

    // Forgets everything and reads sound at `rate` samples a second from now on.
    void reset(double rate);
    // Takes captured sound in, while `elapsed` seconds of recording clock have run. Sound
    // beyond what that clock accounts for (a pause left it in the capture buffer) is dropped,
    // oldest first, so the sound after it stays in step with the picture.
    void take(const std::vector<eng::StereoFrame>& frames, double elapsed);
    // The next block: 2000 stereo samples, 16-bit little-endian, left first, 8000 bytes; a
    // shortage is silence at the block's end. `gain` is the master level (0 when muted).
    std::string pcm_frame(float gain);

    double capture_rate() const { return capture_rate_; }
    const std::vector<eng::StereoFrame>& sound() const { return sound_; }
    double cursor() const { return cursor_; }
    // Captured samples dropped as unaccounted for.
    uint64_t dropped() const { return dropped_; }

    // Video frames owed after `elapsed` seconds with `written` frames in the file: at least
    // one for a picture just drawn, so a screenshot during a recording always shows in it.
    static int frames_due(double elapsed, int written);
    // The master level as a factor: 0 when muted, else 10^(dB / 20).
    static float master_gain(float volume_db, bool muted);

  private:
    std::vector<eng::StereoFrame> sound_;
    double cursor_ = 0.0;
    double capture_rate_ = OUTPUT_RATE;
    uint64_t taken_ = 0;  // samples taken in since the reset
    uint64_t dropped_ = 0;
};

}  // namespace game
