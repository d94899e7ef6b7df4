#pragma once
// The one sound-synthesis core every generated sound uses: 48 kHz stereo buffers,
// oscillators, envelopes, filtered noise, a struck-piano voice, a small room reverb, mixing,
// loop-seam helpers and WAV / Ogg Vorbis encoding.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Resonant two-pole filter (the usual biquad shapes); `q` sets how sharply it rings.
class Biquad {
  public:
    Biquad() = default;
    static Biquad lowpass(double hz, double q = 0.707);
    static Biquad highpass(double hz, double q = 0.707);
    static Biquad bandpass(double hz, double q);  // unity gain at hz
    // New band, same state: for sweeps.
    void retune_bandpass(double hz, double q);
    float run(float x);

  private:
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double z1_ = 0.0, z2_ = 0.0;
};

// Exponential attack-decay curve: 0 at t = 0, peak 1 near `attack`, e^-1 per `decay` after.
float env_ad(double t, double attack, double decay);

// --- struck bodies (modal synthesis) ------------------------------------------------------
// One resonance of a body: frequency, the time its ringing takes to fall by 1/e, level.
struct Mode {
    double hz = 440.0;
    double decay = 0.1;
    float amp = 1.0f;
};
// Drives every mode's resonator with `excitation` (a unit impulse, or any pulse of unit area
// shorter than the mode's period, rings each mode at about `amp`, dying away at its own
// rate) and sums them over `frames`.
std::vector<float> resonate(const std::vector<float>& excitation, const std::vector<Mode>& modes,
                            size_t frames);
// A strike of unit area: a raised-cosine pulse `width` seconds wide (soft mallets are wide
// and leave the high modes quiet, hard ones narrow) plus `grit`, the contact's noise
// relative to the pulse's peak.
std::vector<float> strike(double width, float grit, uint64_t seed);

// --- water ---------------------------------------------------------------------------------
// A bubble popping free: a sine at `hz` whose pitch rises by `rise` (fraction) over its
// life, decaying with `decay`; added into `out` from frame `at`.
void add_bubble(std::vector<float>& out, size_t at, double hz, double decay, float amp,
                double rise = 0.3);
// Noise shaped by a gain curve of time (seconds), filtered between lo and hi.
std::vector<float> shaped_noise(size_t frames, double lo_hz, double hi_hz,
                                const std::function<float(double)>& gain, uint64_t seed);

// Sleeve and glove against a grip: noise in bursts of grain, a few hundred hertz up to a few
// kilohertz, swelling over `seconds` to `amp`.
std::vector<float> rustle(double seconds, float amp, uint64_t seed);

// Noise through a resonant band whose centre follows `hz(t)`: whooshes, swishes, wind.
std::vector<float> swept_noise(size_t frames, const std::function<double(double)>& hz, double q,
                               const std::function<float(double)>& gain, uint64_t seed);

// Granular water: the slap of the surface, the churned body of the splash and a cloud of
// bubbles and falling droplets that thins out over `length` seconds. `size` 0.3 (a drop)
// to 2 (a big fish); peak about `amp`.
struct Splash {
    double size = 1.0;
    double length = 0.6;
    float amp = 1.0f;
};
void add_splash(std::vector<float>& out, size_t at, const Splash& p, uint64_t seed);

// --- voiced glides ---------------------------------------------------------------------------
// A phase-continuous tone whose pitch follows `hz(t)` and level `gain(t)`, with harmonics
// weighted by `harmonics` (first entry the fundamental); faded in and out over 4 ms.
std::vector<float> glide(size_t frames, const std::function<double(double)>& hz,
                         const std::function<float(double)>& gain,
                         const std::vector<float>& harmonics);

// --- engines -------------------------------------------------------------------------------
// A small marine engine: each firing is a pressure pulse rung through the exhaust and the
// hull, with cycle-to-cycle roughness, a diesel's knock and a two-stroke's rasp.
struct EngineModel {
    double fire_hz = 12.0;       // firings a second
    int beat = 1;                // firings per cycle; the first of each cycle is the strongest
    double exhaust_hz = 160.0;   // main pipe resonance
    double exhaust_q = 3.0;
    double body_hz = 60.0;       // hull boom
    double pulse_width = 0.006;  // seconds; short pulses sound harder
    float knock = 0.2f;          // diesel clatter on each firing (0..1)
    float rasp = 0.0f;           // two-stroke buzz: bright, continuous
    float roughness = 0.15f;     // random variation of each firing's strength and timing
    float water = 0.1f;          // wash and cooling-water splash under the engine
    uint64_t seed = 1;
};
// Exactly `loop_frames` long and seamless: whole firing cycles, the end crossfaded into the
// start. The same signal on both sides (it plays from a point in the world).
Stereo render_engine(const EngineModel& m, size_t loop_frames);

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
// Mono content onto both sides.
Stereo from_mono(const std::vector<float>& mono);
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
// Cuts to `loop_frames`, blending what followed that point (the signal's own continuation)
// into the first `xfade` frames, so the end runs on into the start. Needs loop + xfade
// frames of material; with less it only cuts.
void crossfade_loop(Stereo& s, size_t loop_frames, size_t xfade);
// Loudness over the whole sound (both sides).
float rms(const Stereo& s);
// Raised-cosine fades over the first / last frames.
void fade_in(Stereo& s, size_t frames);
void fade_out(Stereo& s, size_t frames);
// A silent sound of `seconds` to mix into.
Stereo silence(double seconds);
// A one-shot's last touch: `room` of a room of `room_size` (none at 0), no DC, a 3 ms fade in,
// a fade out over `tail` seconds and its peak brought to `peak`.
void finish_one_shot(Stereo& s, float room, double room_size, float peak, double tail);

// --- encoding ----------------------------------------------------------------------------
std::shared_ptr<eng::AudioStream> to_stream(const Stereo& s);
// Both sides averaged into one channel: for sounds played from a point in the world, which
// the mixer places itself.
std::shared_ptr<eng::AudioStream> to_mono_stream(const Stereo& s);
std::string to_wav(const Stereo& s);
std::string to_ogg(const Stereo& s, float quality = 0.5f);

}  // namespace game::synth
