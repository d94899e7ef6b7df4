#pragma once
// The one sound-synthesis core every generated sound uses: 48 kHz stereo buffers,
// oscillators, envelopes, filtered noise, a struck-piano voice, a small room reverb, mixing,
// loop-seam helpers and WAV / Ogg Vorbis encoding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class AudioStream;
}

namespace game::synth {

inline constexpr int RATE = 48000;

// Interleaved-free stereo: one vector per side, same length.
struct Stereo {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
    void resize(size_t n) {
        left.resize(n, 0.0f);
        right.resize(n, 0.0f);
    }
};

size_t frames_for(double seconds);

// --- oscillators (phase in cycles) ------------------------------------------------------
float sine(double phase);
float triangle(double phase);
float saw(double phase);  // naive; fine for low, filtered uses

// --- envelopes ---------------------------------------------------------------------------
struct Adsr {
    double attack = 0.01, decay = 0.1, sustain = 0.7, release = 0.2;
    // Level at time t of a note held for `held` seconds.
    float at(double t, double held) const;
};

// --- noise and filters -------------------------------------------------------------------
class Noise {
  public:
    explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    float white();  // -1..1
    double uniform();  // 0..1

  private:
    uint64_t state_;
};

class OnePole {
  public:
    OnePole() = default;
    explicit OnePole(double cutoff_hz) { set_cutoff(cutoff_hz); }
    void set_cutoff(double hz);
    float lowpass(float x);
    float highpass(float x) { return x - lowpass(x); }

  private:
    float a_ = 1.0f, z_ = 0.0f;
};

// Band-limited noise between lo and hi (one-pole slopes), amplitude about `amp`.
std::vector<float> filtered_noise(size_t frames, double lo_hz, double hi_hz, float amp,
                                  uint64_t seed);

// --- piano -------------------------------------------------------------------------------
struct PianoNote {
    double start = 0.0;   // seconds
    double midi = 60.0;   // note number (69 = A 440)
    double held = 0.5;    // seconds until the damper falls
    float velocity = 0.5f;  // 0..1: loudness and brightness
    float pan = 0.0f;     // -1 left .. 1 right
};

// A struck string: inharmonic partials (stretched by the string's stiffness), each decaying
// in two stages at its own rate, a pair of slightly detuned strings that beat, the hammer's
// strike-point notch and thump, and a soft damper release.
void add_piano(Stereo& out, const PianoNote& note);

// --- mixing ------------------------------------------------------------------------------
void mix_mono(Stereo& dst, const std::vector<float>& src, size_t at, float gain, float pan);
void mix(Stereo& dst, const Stereo& src, size_t at, float gain);
// A gentle room: parallel combs into all-passes, `wet` of it mixed in.
void add_room(Stereo& s, float wet, double size = 1.0);
float peak(const Stereo& s);
void scale_to_peak(Stereo& s, float target);
void remove_dc(Stereo& s);

// --- loops -------------------------------------------------------------------------------
// Folds everything after `loop_frames` back onto the start and cuts there, so tails that
// ring past the loop point continue into the loop's beginning: no gap, no click.
void fold_loop_tail(Stereo& s, size_t loop_frames);
// The jump across the seam (last frame to first) against the largest step inside the loop.
float seam_step(const Stereo& s);
float max_step(const Stereo& s);
// Raised-cosine fades over the first / last frames.
void fade_in(Stereo& s, size_t frames);
void fade_out(Stereo& s, size_t frames);

// --- encoding ----------------------------------------------------------------------------
std::shared_ptr<eng::AudioStream> to_stream(const Stereo& s);
std::string to_wav(const Stereo& s);
std::string to_ogg(const Stereo& s, float quality = 0.5f);

}  // namespace game::synth
