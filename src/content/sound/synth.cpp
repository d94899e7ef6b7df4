/*
 * Synthesises sound effects, engine loops and piano notes as float sample buffers and converts
 * them to audio streams. Generators build or add into mono vectors, which from_mono and mix_mono
 * bring into a Stereo buffer. One-shots then go through finish_one_shot, while loops have their
 * seam closed by crossfade_loop or fold_loop_tail. Levels may pass 1 on the way, as samples are
 * clamped only in to_stream and to_mono_stream. Noise comes from seeded generators whose state
 * advances with each draw, so adding or removing a draw changes everything that generator yields
 * afterwards.
 */
#include "content/sound/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"

namespace game::synth {

namespace {
constexpr double TAU = 6.283185307179586;
}

// Rounds to the nearest frame and turns negative times into 0, so callers must cope with a length
// of zero.
size_t frames_for(double seconds) { return size_t(std::max(0.0, std::round(seconds * RATE))); }

// Phase is counted in cycles, not radians, here and in the other oscillators: 0.25 gives the
// crest.
float sine(double phase) { return float(std::sin(TAU * phase)); }

float triangle(double phase) {
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75.
    double p = phase - std::floor(phase);
    return float(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

float saw(double phase) {
    double p = phase - std::floor(phase);
    return float(2.0 * p - 1.0);
}

// The release starts from whatever level the note had reached, so a key let go during the attack
// doesn't jump. With attack 0.1, release 0.2 and held 0.05, the level at release is 0.5, and at t
// = 0.15 it has fallen to 0.25.
float Adsr::at(double t, double held) const {
    if (t < 0.0) return 0.0f;
    auto level_held = [&](double x) {
        if (x < attack) return attack > 0.0 ? x / attack : 1.0;
        x -= attack;
        if (x < decay) return 1.0 - (1.0 - sustain) * (decay > 0.0 ? x / decay : 1.0);
        return sustain;
    };
    if (t <= held) return float(level_held(t));
    double from = level_held(held);
    double r = t - held;
    // Tested before the division below, so a release of zero ends the note at once.
    if (release <= 0.0 || r >= release) return 0.0f;
    return float(from * (1.0 - r / release));
}

float Noise::white() { return float(uniform() * 2.0 - 1.0); }

double Noise::uniform() {
    // xorshift64*: quick and the same on every machine.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // Keeps the top 53 bits, which a double holds exactly, so the result lies in [0, 1) and never
    // reaches 1. The multiplication scrambles only the output; state_ keeps the unmultiplied
    // value.
    return double((state_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
}

void OnePole::set_cutoff(double hz) {
    // The clamp keeps the coefficient strictly between 0 and 1, so z_ always moves towards the
    // input and never overshoots it.
    a_ = float(1.0 - std::exp(-TAU * std::clamp(hz, 1.0, RATE * 0.49) / RATE));
}

float OnePole::lowpass(float x) {
    z_ += a_ * (x - z_);
    return z_;
}

// The lower edge is cut by one filter and the upper by two in a row, so the top falls away more
// steeply. amp scales the result; it doesn't set its peak.
std::vector<float> filtered_noise(size_t frames, double lo_hz, double hi_hz, float amp,
                                  uint64_t seed) {
    Noise n(seed);
    OnePole hp(lo_hz), lp1(hi_hz), lp2(hi_hz);
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        float x = n.white();
        x = hp.highpass(x);
        out[i] = lp2.lowpass(lp1.lowpass(x)) * amp * 2.0f;
    }
    return out;
}

namespace {
// Terms the three filter shapes below share. The clamps keep the angle between 0 and pi and q
// above zero, so alpha is positive and the a0 they divide by is always above 1.
struct Rbj {
    double cw, alpha;
    Rbj(double hz, double q) {
        double w = TAU * std::clamp(hz, 5.0, RATE * 0.45) / RATE;
        cw = std::cos(w);
        alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
    }
};
}  // namespace

// Every coefficient is divided by a0 here, so run needs no division. Steady input passes at gain
// 1, and the gain at hz equals q, so a q above 1 gives a resonant bump.
Biquad Biquad::lowpass(double hz, double q) {
    Rbj r(hz, q);
    Biquad b;
    double a0 = 1.0 + r.alpha;
    b.b0_ = (1.0 - r.cw) * 0.5 / a0;
    b.b1_ = (1.0 - r.cw) / a0;
    b.b2_ = b.b0_;
    b.a1_ = -2.0 * r.cw / a0;
    b.a2_ = (1.0 - r.alpha) / a0;
    return b;
}

// The middle coefficient's sign makes the three b values sum to zero, which blocks a steady offset
// completely.
Biquad Biquad::highpass(double hz, double q) {
    Rbj r(hz, q);
    Biquad b;
    double a0 = 1.0 + r.alpha;
    b.b0_ = (1.0 + r.cw) * 0.5 / a0;
    b.b1_ = -(1.0 + r.cw) / a0;
    b.b2_ = b.b0_;
    b.a1_ = -2.0 * r.cw / a0;
    b.a2_ = (1.0 - r.alpha) / a0;
    return b;
}

// The gain at the centre is 1 whatever the q, so a narrower band lets less noise through and
// sounds quieter rather than ringing louder.
Biquad Biquad::bandpass(double hz, double q) {
    Rbj r(hz, q);
    Biquad b;
    double a0 = 1.0 + r.alpha;
    b.b0_ = r.alpha / a0;
    b.b1_ = 0.0;
    b.b2_ = -r.alpha / a0;
    b.a1_ = -2.0 * r.cw / a0;
    b.a2_ = (1.0 - r.alpha) / a0;
    return b;
}

// Copies the coefficients alone. Assigning the whole new filter would also replace z1_ and z2_,
// and the break in the filter's memory would be heard as a click.
void Biquad::retune_bandpass(double hz, double q) {
    Biquad b = bandpass(hz, q);
    b0_ = b.b0_;
    b1_ = b.b1_;
    b2_ = b.b2_;
    a1_ = b.a1_;
    a2_ = b.a2_;
}

float Biquad::run(float x) {
    // Transposed direct form II: steady with the narrow, ringing settings.
    double y = b0_ * x + z1_;
    // Must come before the z2_ update, because it needs the value z2_ held from the previous
    // sample.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return float(y);
}

// A raised-cosine rise to 1, then an exponential fall in which decay is the time to drop to about
// 37%. With attack 0.01 and decay 0.1, t = 0.005 gives 0.5 and t = 0.11 gives 0.37. An attack of
// zero never reaches the division, since t is already above zero there.
float env_ad(double t, double attack, double decay) {
    if (t <= 0.0) return 0.0f;
    if (t < attack) return float(0.5 - 0.5 * std::cos(M_PI * t / attack));
    return float(std::exp(-(t - attack) / std::max(decay, 1e-4)));
}

// Runs the excitation through a separate two-pole resonator for each mode and sums the results. r
// is the loss per sample that brings a mode down to 1/e after its decay time.
std::vector<float> resonate(const std::vector<float>& excitation, const std::vector<Mode>& modes,
                            size_t frames) {
    std::vector<float> out(frames, 0.0f);
    for (const Mode& m : modes) {
        // Modes too close to the Nyquist limit are dropped, not clamped, so they don't pile up at
        // a wrong pitch.
        if (m.hz <= 0.0 || m.hz >= RATE * 0.45) continue;
        const double w = TAU * m.hz / RATE;
        const double r = std::exp(-1.0 / (std::max(m.decay, 1e-4) * RATE));
        const double c1 = 2.0 * r * std::cos(w), c2 = -r * r;
        // Zeros at DC and Nyquist: a unit impulse rings as amp·cos, and a wide pulse leaves
        // no offset behind.
        double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
        size_t quiet = 0;
        for (size_t i = 0; i < frames; ++i) {
            const double x = i < excitation.size() ? excitation[i] : 0.0;
            const double y = c1 * y1 + c2 * y2 + m.amp * 0.5 * (x - x2);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            out[i] += float(y);
            // Once the drive is over and the mode has died away, stop.
            if (i >= excitation.size() + 2) {
                // Counts samples in a row: a ringing mode passes through zero every half cycle, so
                // one tiny value doesn't mean it has died away.
                quiet = std::abs(y) < 1e-7 ? quiet + 1 : 0;
                if (quiet > 64) break;
            }
        }
    }
    return out;
}

// Makes an excitation for resonate: a raised-cosine pulse plus a noise burst, scaled by grit, that
// fades over 1.5 ms. The extra 4 ms of buffer lets the noise outlast a short pulse.
std::vector<float> strike(double width, float grit, uint64_t seed) {
    // At least two frames, because the pulse's first sample is zero: n = 2 gives 0 and 1, while n
    // = 1 would leave no pulse at all.
    const size_t n = std::max<size_t>(2, frames_for(width));
    std::vector<float> out(n + frames_for(0.004), 0.0f);
    Noise noise(seed);
    // Unit area: every mode below 1/width rings at its own level, higher ones less.
    const float top = 2.0f / float(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = top * float(0.5 - 0.5 * std::cos(TAU * double(i) / double(n)));
    for (size_t i = 0; i < out.size(); ++i) {
        double e = std::exp(-double(i) / (0.0015 * RATE));
        out[i] += top * grit * noise.white() * float(e);
    }
    return out;
}

// Adds a decaying sine whose pitch climbs to hz * (1 + rise) over three decay times and then
// holds. With hz 1000, decay 0.01 and rise 0.5 it reaches 1500 Hz at 30 ms of its 60. Whatever
// falls past the end of out is dropped.
void add_bubble(std::vector<float>& out, size_t at, double hz, double decay, float amp,
                double rise) {
    // After six decay times the level is about 0.25%, so the cut at the end goes unheard.
    const size_t len = frames_for(decay * 6.0);
    const size_t ramp = frames_for(0.0006);
    double phase = 0.0;
    for (size_t i = 0; i < len && at + i < out.size(); ++i) {
        const double t = double(i) / RATE;
        const double f = hz * (1.0 + rise * std::min(1.0, t / (decay * 3.0)));
        // Phase is accumulated step by step; computing it as f * t would bend the pitch wrongly
        // while f is changing.
        phase += f / RATE;
        double e = std::exp(-t / decay);
        if (i < ramp) e *= double(i) / double(ramp);
        out[at + i] += amp * float(e) * sine(phase);
    }
}

// The gain is applied after filtering, so the filters can't smear a sharp envelope. It is called
// once per frame with the time in seconds.
std::vector<float> shaped_noise(size_t frames, double lo_hz, double hi_hz,
                                const std::function<float(double)>& gain, uint64_t seed) {
    std::vector<float> out = filtered_noise(frames, lo_hz, hi_hz, 1.0f, seed);
    for (size_t i = 0; i < frames; ++i) out[i] *= gain(double(i) / RATE);
    return out;
}

std::vector<float> swept_noise(size_t frames, const std::function<double(double)>& hz, double q,
                               const std::function<float(double)>& gain, uint64_t seed) {
    std::vector<float> out(frames, 0.0f);
    Noise n(seed);
    Biquad bp;
    // Retuned every 32 frames, keeping its state, so the sweep stays smooth.
    for (size_t i = 0; i < frames; ++i) {
        // True for frame 0 as well, so the filter has its tuning before the first sample runs.
        // gain, unlike hz, is evaluated on every frame.
        if ((i & 31) == 0) bp.retune_bandpass(hz(double(i) / RATE), q);
        out[i] = bp.run(n.white()) * gain(double(i) / RATE);
    }
    return out;
}

// Builds the splash in its own buffer w, scales that so its peak is p.amp, then adds it to out.
// What out already holds therefore has no effect on the splash's level.
void add_splash(std::vector<float>& out, size_t at, const Splash& p, uint64_t seed) {
    // Without this the unsigned subtraction below would wrap round to a huge length.
    if (at >= out.size()) return;
    const double size = std::clamp(p.size, 0.1, 3.0);
    const size_t len = std::min(out.size() - at, frames_for(p.length + 0.1));
    // Drives the bubbles and then the droplets, so a change in the number of bubbles also alters
    // every droplet.
    Noise rnd(seed);
    // Slap and churn.
    const double slap_decay = 0.02 + 0.02 * size, body_decay = 0.06 + 0.09 * size;
    auto slap = shaped_noise(len, 250.0, 5200.0 / std::sqrt(size), [&](double t) {
        return env_ad(t, 0.0015, slap_decay);
    }, seed * 3 + 1);
    auto body = shaped_noise(len, 140.0, 1500.0 / std::sqrt(size), [&](double t) {
        return 0.8f * env_ad(t, 0.012, body_decay) * float(0.7 + 0.3 * std::sin(TAU * 23.0 * t));
    }, seed * 3 + 2);
    std::vector<float> w(len, 0.0f);
    for (size_t i = 0; i < len; ++i) w[i] = 1.3f * slap[i] + body[i];
    // Bubbles, dense at first.
    const int bubbles = int(18 + 30 * size * p.length);
    for (int b = 0; b < bubbles; ++b) {
        const double u = rnd.uniform();
        // Squaring u crowds the bubbles towards the start: with a length of 1, the middle draw of
        // 0.5 lands at 0.205 s, not 0.405.
        const double t = 0.005 + p.length * 0.8 * u * u;
        const double hz = (350.0 + 2300.0 * rnd.uniform()) / std::sqrt(size);
        const float a = float(0.22 * std::exp(-t / (0.45 * p.length)) * (0.4 + 0.6 * rnd.uniform()));
        add_bubble(w, frames_for(t), hz, 0.006 + 0.02 * rnd.uniform(), a, 0.2 + 0.5 * rnd.uniform());
    }
    // Droplets falling back a little later: short bright ticks.
    const int drops = int(6 + 14 * size);
    for (int d = 0; d < drops; ++d) {
        const double t = p.length * (0.15 + 0.75 * rnd.uniform());
        const double hz = 1400.0 + 2600.0 * rnd.uniform();
        const float a = float(0.08 * (0.3 + 0.7 * rnd.uniform()) * std::exp(-t / p.length));
        add_bubble(w, frames_for(t), hz, 0.003 + 0.004 * rnd.uniform(), a, 0.6);
    }
    float pk = 0.0f;
    for (float v : w) pk = std::max(pk, std::abs(v));
    // A silent buffer gets gain 0 in place of a division by zero.
    const float g = pk > 0.0f ? p.amp / pk : 0.0f;
    for (size_t i = 0; i < len; ++i) out[at + i] += w[i] * g;
}

// Sums sines at whole multiples of a moving pitch: harmonics[0] is the level of the fundamental,
// harmonics[1] of its octave, and so on. hz and gain are called with the time in seconds.
std::vector<float> glide(size_t frames, const std::function<double(double)>& hz,
                         const std::function<float(double)>& gain,
                         const std::vector<float>& harmonics) {
    std::vector<float> out(frames, 0.0f);
    double phase = 0.0;
    // A few milliseconds of fade at either end: the tone never starts or stops with a click.
    const size_t edge = std::min(frames / 2, frames_for(0.004));
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / RATE;
        const double f = hz(t);
        phase += f / RATE;
        // Dropping whole cycles keeps the phase small and precise, and harms no harmonic, since
        // each is a whole multiple of it.
        phase -= std::floor(phase);
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h) {
            // Later harmonics are higher still, so the rest can be skipped. This is checked per
            // frame, so harmonics drop out as the pitch climbs and return as it falls.
            if (f * double(h + 1) > RATE * 0.45) break;
            v += harmonics[h] * std::sin(TAU * phase * double(h + 1));
        }
        double g = gain(t);
        const size_t from_end = frames - 1 - i;
        if (i < edge) g *= 0.5 - 0.5 * std::cos(M_PI * double(i) / double(edge));
        if (from_end < edge) g *= 0.5 - 0.5 * std::cos(M_PI * double(from_end) / double(edge));
        out[i] = float(v * g);
    }
    return out;
}

// Works in two passes: the first lays firing pulses, knocks and the rasp's envelope on a timeline,
// the second runs them through resonant filters and sums the layers. It renders xfade frames more
// than the loop needs, and crossfade_loop blends that overhang into the start.
Stereo render_engine(const EngineModel& m, size_t loop_frames) {
    const size_t xfade = std::min(loop_frames / 4, frames_for(0.12));
    const size_t total = loop_frames + xfade;
    const double loop_s = double(loop_frames) / RATE;
    const int beat = std::max(1, m.beat);
    // Whole cycles in the loop, so the rhythm carries across the seam.
    const double cycles = std::max(1.0, std::round(loop_s * m.fire_hz / beat));
    // The firing rate is bent slightly to fit the loop. For a 2 s loop, fire_hz 24.7 and beat 2,
    // the 24.7 cycles round to 25, so the period is 2 / 50 = 0.04 s.
    const double period = loop_s / (cycles * beat);
    Noise rnd(m.seed);

    std::vector<float> pulses(total, 0.0f), knocks(total, 0.0f), rasp_env(total, 0.0f);
    const size_t width = std::max<size_t>(4, frames_for(m.pulse_width));
    const size_t knock_len = frames_for(0.012);
    for (int k = 0;; ++k) {
        // Jitter of up to 4% of a period either way at roughness 1. It is taken from the even grid
        // k * period, so it never accumulates into drift.
        const double t = k * period + (rnd.uniform() - 0.5) * m.roughness * 0.08 * period;
        // The first pulse may be jittered to before zero, and a negative time mustn't be converted
        // to size_t.
        const size_t at = size_t(std::max(0.0, t) * RATE);
        if (at >= total) break;
        // The first pulse of each beat is at full strength and the others at 0.72, which gives the
        // engine its uneven lope.
        const float strength = float((k % beat == 0 ? 1.0 : 0.72) *
                                     (1.0 + (rnd.uniform() - 0.5) * 2.0 * m.roughness));
        for (size_t i = 0; i < width && at + i < total; ++i)
            pulses[at + i] += strength * float(std::sin(M_PI * double(i) / double(width)));
        for (size_t i = 0; i < knock_len && at + i < total; ++i)
            knocks[at + i] += strength * rnd.white() * float(std::exp(-double(i) / (0.0025 * RATE)));
        // The two-stroke's port opening: a bright burst decaying over most of the period.
        const size_t per = frames_for(period);
        // Takes the larger value rather than the sum, so jittered pulses that overlap don't push
        // the envelope up.
        for (size_t i = 0; i < per && at + i < total; ++i)
            rasp_env[at + i] = std::max(rasp_env[at + i],
                                        strength * float(std::exp(-double(i) / (0.35 * double(per)))));
    }

    std::vector<float> mono(total, 0.0f);
    Biquad pipe = Biquad::bandpass(m.exhaust_hz, m.exhaust_q);
    Biquad pipe2 = Biquad::bandpass(m.exhaust_hz * 2.37, m.exhaust_q * 1.5);
    Biquad boom = Biquad::lowpass(m.body_hz * 1.6, 1.2);
    Biquad clatter1 = Biquad::bandpass(1900.0, 6.0), clatter2 = Biquad::bandpass(3300.0, 8.0);
    Biquad rasp_bp = Biquad::bandpass(m.exhaust_hz * 5.0, 1.2);
    OnePole water_lp(1200.0), water_hp(180.0), swell(0.7);
    Noise hiss(m.seed * 31 + 7);
    for (size_t i = 0; i < total; ++i) {
        const float p = pulses[i];
        float v = pipe.run(p) * 1.0f + pipe2.run(p) * 0.35f + boom.run(p) * 0.9f;
        const float kn = knocks[i];
        v += m.knock * (clatter1.run(kn) * 1.4f + clatter2.run(kn) * 0.9f);
        if (m.rasp > 0.0f) {
            // The saw runs three cycles per firing period, so the buzz stays locked to the
            // engine's rhythm.
            float buzz = rasp_bp.run(hiss.white() * 0.6f + saw(double(i) / RATE / period * 3.0) * 0.4f);
            v += m.rasp * buzz * rasp_env[i];
        }
        if (m.water > 0.0f) {
            float w = water_hp.highpass(water_lp.lowpass(hiss.white()));
            // Noise smoothed to below about 1 Hz makes the water's level wander slowly between 0.6
            // and the cap of 1.6.
            float mod = 0.6f + 0.8f * std::abs(swell.lowpass(hiss.white()) * 8.0f);
            v += m.water * w * std::min(mod, 1.6f);
        }
        mono[i] = v;
    }
    Stereo s = from_mono(mono);
    crossfade_loop(s, loop_frames, xfade);
    // Comes after the crossfade has cut the buffer, so the mean is that of the loop as played.
    remove_dc(s);
    return s;
}

// Adds one note to out by summing up to 16 partials, each as two slightly detuned strings, then a
// hammer thump, and shaping the whole with attack and damper. Since it adds, overlapping notes
// form chords.
void add_piano(Stereo& out, const PianoNote& note) {
    const double f0 = 440.0 * std::pow(2.0, (note.midi - 69.0) / 12.0);
    const double v = std::clamp(double(note.velocity), 0.0, 1.0);
    // Stiffer (more inharmonic) strings toward the treble.
    const double B = std::clamp(0.00012 * std::pow(2.0, (note.midi - 48.0) / 14.0), 0.00005, 0.004);
    // Bass strings ring long, treble ones short.
    const double tau1 = std::clamp(7.0 * std::pow(2.0, -(note.midi - 40.0) / 20.0), 0.9, 9.0);
    const double release = std::clamp(0.22 - (note.midi - 60.0) * 0.002, 0.12, 0.32);
    const double strike = 1.0 / 7.3;  // hammer point along the string
    // Seven release time constants after the key is let go, the damped string is down to about
    // 0.1%.
    const double ring_end = note.held + release * 7.0;
    const size_t start = frames_for(note.start);
    // The shortest of three limits: the damped end, four decay times, and the room left in out.
    // The comparison keeps the unsigned subtraction from wrapping when the note starts past the
    // end.
    const size_t len = std::min(frames_for(std::min(ring_end, note.held + tau1 * 4.0)) + 1,
                                out.frames() > start ? out.frames() - start : 0);
    if (len == 0) return;

    std::vector<float> voice(len, 0.0f);
    const int max_partials = 16;
    for (int n = 1; n <= max_partials; ++n) {
        // Stiffness pushes upper partials sharp: at midi 48, where B is 0.00012, the tenth lies
        // about 0.6% above ten times f0.
        const double fn = n * f0 * std::sqrt(1.0 + B * n * n);
        if (fn > 14000.0) break;
        // Brighter when struck harder; the strike point thins partials near its multiples.
        double amp = std::pow(double(n), -(1.9 - 0.9 * v)) *
                     (0.25 + 0.75 * std::abs(std::sin(M_PI * n * strike)));
        if (fn > 5000.0) amp *= 5000.0 / fn;
        const double tau = tau1 / (1.0 + 0.35 * (n - 1) + fn / 3000.0);
        const double fast = tau * 0.22;  // the prompt sound before the long aftersound
        const double cents = 0.9 + 0.15 * n;
        // The strings are tuned equally far below and above fn, so they beat slowly: the first
        // partial at 440 Hz gets 1.05 cents each way, about one beat every two seconds.
        for (int s = 0; s < 2; ++s) {
            const double f = fn * std::pow(2.0, (s == 0 ? -cents : cents) / 1200.0);
            const double w = TAU * f / RATE;
            const double cw = std::cos(w), sw = std::sin(w);
            // A rotating phasor stands in for a sine call per sample. The second string starts at
            // a phase offset that grows with n.
            double re = std::cos(0.3 * n * s), im = std::sin(0.3 * n * s);
            const double d_fast = std::exp(-1.0 / (fast * RATE));
            const double d_slow = std::exp(-1.0 / (tau * RATE));
            double e_fast = 0.65, e_slow = 0.35;
            const double a = amp * 0.5;
            for (size_t i = 0; i < len; ++i) {
                voice[i] += float(a * (e_fast + e_slow) * im);
                // Held in a temporary because the next line still needs the old re.
                const double nre = re * cw - im * sw;
                im = re * sw + im * cw;
                re = nre;
                e_fast *= d_fast;
                e_slow *= d_slow;
                if ((i & 1023) == 1023) {
                    // Keep the phasor on the unit circle over long notes.
                    double m = 1.0 / std::sqrt(re * re + im * im);
                    re *= m;
                    im *= m;
                    if (e_fast + e_slow < 1e-5) break;
                }
            }
        }
    }
    // Hammer thump: a few milliseconds of soft, low noise.
    {
        // Seeded from pitch and start time, so notes in a chord or a repeated note don't share one
        // identical thump.
        auto thump = filtered_noise(frames_for(0.02), 60.0, 900.0 + 1800.0 * v, 0.05f * float(v),
                                    uint64_t(note.midi * 977.0 + note.start * 1000.0));
        for (size_t i = 0; i < thump.size() && i < len; ++i) {
            double e = std::exp(-double(i) / (0.004 * RATE));
            voice[i] += float(thump[i] * e);
        }
    }
    // Felt attack, then the damper.
    const size_t attack = frames_for(0.0025);
    const size_t held = frames_for(note.held);
    const double d_rel = std::exp(-1.0 / (release * RATE));
    double rel = 1.0;
    const float gain = float(0.12 + 0.5 * v);
    for (size_t i = 0; i < len; ++i) {
        double g = 1.0;
        if (i < attack) g = 0.5 - 0.5 * std::cos(M_PI * double(i) / double(attack));
        // A key let go before the attack ends has both factors applied, so the level stays
        // continuous.
        if (i >= held) {
            rel *= d_rel;
            g *= rel;
        }
        voice[i] *= float(g) * gain;
    }
    mix_mono(out, voice, start, 1.0f, note.pan);
}

Stereo from_mono(const std::vector<float>& mono) {
    Stereo s;
    s.left = mono;
    s.right = mono;
    return s;
}

// Equal-power panning: the root of 2 makes the centre exactly gain on both sides, while hard left
// gives 1.41 and 0. dst never grows; samples beyond its end are dropped.
void mix_mono(Stereo& dst, const std::vector<float>& src, size_t at, float gain, float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const float gl = gain * float(std::cos((p + 1.0) * M_PI / 4.0)) * float(M_SQRT2);
    const float gr = gain * float(std::sin((p + 1.0) * M_PI / 4.0)) * float(M_SQRT2);
    for (size_t i = 0; i < src.size() && at + i < dst.frames(); ++i) {
        dst.left[at + i] += src[i] * gl;
        dst.right[at + i] += src[i] * gr;
    }
}

void mix(Stereo& dst, const Stereo& src, size_t at, float gain) {
    for (size_t i = 0; i < src.frames() && at + i < dst.frames(); ++i) {
        dst.left[at + i] += src.left[i] * gain;
        dst.right[at + i] += src.right[i] * gain;
    }
}

namespace {

// A delay line that feeds back on itself. The low-pass in the loop takes more off the highs on
// every pass, as soft walls do. The buffer must hold at least one frame, since run indexes it and
// takes a remainder by its size.
struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float feedback, damp, store = 0.0f;
    Comb(size_t n, float fb, float d) : buf(n, 0.0f), feedback(fb), damp(d) {}
    float run(float x) {
        float y = buf[pos];
        store = y * (1.0f - damp) + store * damp;
        buf[pos] = x + store * feedback;
        pos = (pos + 1) % buf.size();
        return y;
    }
};

// Answers an impulse with its negative at once, then with echoes of 1, 0.5, 0.25 and so on, one
// buffer length apart, which thickens the combs' output.
struct AllPass {
    std::vector<float> buf;
    size_t pos = 0;
    explicit AllPass(size_t n) : buf(n, 0.0f) {}
    float run(float x) {
        float b = buf[pos];
        float y = b - x;
        buf[pos] = x + b * 0.5f;
        pos = (pos + 1) % buf.size();
        return y;
    }
};

// Six combs side by side, then three all-pass stages in a row. size stretches only the combs and
// must leave each at least one frame. The output is as long as the input, so a reverb tail needs
// silence at the end of the buffer to ring into.
void room_side(const std::vector<float>& in, std::vector<float>& out, double size, int spread) {
    // Lengths in frames at 44100 Hz, rescaled to RATE below. They differ so that the echoes don't
    // fall together into one pitch.
    const int comb_len[] = {1557, 1617, 1491, 1422, 1277, 1356};
    const int ap_len[] = {556, 441, 341};
    std::vector<Comb> combs;
    for (int c : comb_len) combs.emplace_back(size_t((c + spread) * size * RATE / 44100.0), 0.8f, 0.3f);
    std::vector<AllPass> aps;
    for (int a : ap_len) aps.emplace_back(size_t((a + spread) * RATE / 44100.0));
    out.assign(in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i) {
        // Each comb can build a steady input up to 1 / (1 - 0.8) = 5 times, 30 for all six, so the
        // input is turned down first.
        float x = in[i] * 0.05f;
        float acc = 0.0f;
        for (auto& c : combs) acc += c.run(x);
        for (auto& a : aps) acc = a.run(acc);
        out[i] = acc;
    }
}

}  // namespace

// Both sides hear the same mono mix, but the right one's longer delays make the tails differ and
// spread the room. The dry sound drops by half of wet: 0.3 leaves it at 0.85.
void add_room(Stereo& s, float wet, double size) {
    std::vector<float> mono(s.frames());
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (s.left[i] + s.right[i]);
    std::vector<float> l, r;
    room_side(mono, l, size, 0);
    room_side(mono, r, size, 23);
    for (size_t i = 0; i < s.frames(); ++i) {
        s.left[i] = s.left[i] * (1.0f - wet * 0.5f) + l[i] * wet;
        s.right[i] = s.right[i] * (1.0f - wet * 0.5f) + r[i] * wet;
    }
}

float peak(const Stereo& s) {
    float p = 0.0f;
    for (size_t i = 0; i < s.frames(); ++i)
        p = std::max({p, std::abs(s.left[i]), std::abs(s.right[i])});
    return p;
}

// One gain for both channels keeps the stereo balance; silence is left as it is.
void scale_to_peak(Stereo& s, float target) {
    float p = peak(s);
    if (p <= 0.0f) return;
    float g = target / p;
    for (size_t i = 0; i < s.frames(); ++i) {
        s.left[i] *= g;
        s.right[i] *= g;
    }
}

void remove_dc(Stereo& s) {
    if (s.frames() == 0) return;
    // Summed in doubles, as a float total would lose small samples over a long buffer.
    double l = 0.0, r = 0.0;
    for (size_t i = 0; i < s.frames(); ++i) {
        l += s.left[i];
        r += s.right[i];
    }
    float ml = float(l / double(s.frames())), mr = float(r / double(s.frames()));
    for (size_t i = 0; i < s.frames(); ++i) {
        s.left[i] -= ml;
        s.right[i] -= mr;
    }
}

// Adds whatever rings past the loop's end onto its start, where it would be heard on the next
// round. It adds at full level, so it suits decaying tails; crossfade_loop suits continuous sound.
void fold_loop_tail(Stereo& s, size_t loop_frames) {
    if (loop_frames == 0 || s.frames() <= loop_frames) {
        s.resize(loop_frames);
        return;
    }
    for (size_t i = loop_frames; i < s.frames(); ++i) {
        // The remainder lets a tail longer than the loop wrap more than once: with a loop of 100,
        // frame 250 lands on 50.
        size_t j = (i - loop_frames) % loop_frames;
        s.left[j] += s.left[i];
        s.right[j] += s.right[i];
    }
    s.left.resize(loop_frames);
    s.right.resize(loop_frames);
}

// The jump heard when playback returns from the last frame to the first. max_step leaves this jump
// out, so comparing the two shows whether the seam stands out.
float seam_step(const Stereo& s) {
    if (s.frames() < 2) return 0.0f;
    size_t n = s.frames() - 1;
    return std::max(std::abs(s.left[0] - s.left[n]), std::abs(s.right[0] - s.right[n]));
}

float max_step(const Stereo& s) {
    float m = 0.0f;
    for (size_t i = 1; i < s.frames(); ++i)
        m = std::max({m, std::abs(s.left[i] - s.left[i - 1]), std::abs(s.right[i] - s.right[i - 1])});
    return m;
}

// The frames after loop_frames continue the loop's last frame naturally, so frame 0 is replaced by
// them entirely and the original start returns over xfade frames. A buffer shorter than
// loop_frames + xfade isn't blended, only cut or padded with zeros.
void crossfade_loop(Stereo& s, size_t loop_frames, size_t xfade) {
    if (s.frames() >= loop_frames + xfade) {
        for (size_t i = 0; i < xfade; ++i) {
            // Equal power: the two stretches are unrelated in detail.
            const double a = 0.5 * M_PI * double(i) / double(xfade);
            const float in = float(std::sin(a)), out = float(std::cos(a));
            s.left[i] = s.left[i] * in + s.left[loop_frames + i] * out;
            s.right[i] = s.right[i] * in + s.right[loop_frames + i] * out;
        }
    }
    s.left.resize(loop_frames, 0.0f);
    s.right.resize(loop_frames, 0.0f);
}

float rms(const Stereo& s) {
    if (s.frames() == 0) return 0.0f;
    double sum = 0.0;
    for (size_t i = 0; i < s.frames(); ++i)
        sum += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
    // The average runs over the samples of both channels, hence twice the frame count.
    return float(std::sqrt(sum / double(2 * s.frames())));
}

// The first frame becomes exactly zero. A fade longer than the sound is shortened to fit.
void fade_in(Stereo& s, size_t frames) {
    frames = std::min(frames, s.frames());
    for (size_t i = 0; i < frames; ++i) {
        float g = float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(frames)));
        s.left[i] *= g;
        s.right[i] *= g;
    }
}

// Mirrors fade_in from the end, so the last frame becomes exactly zero.
void fade_out(Stereo& s, size_t frames) {
    frames = std::min(frames, s.frames());
    const size_t n = s.frames();
    for (size_t i = 0; i < frames; ++i) {
        float g = float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(frames)));
        s.left[n - 1 - i] *= g;
        s.right[n - 1 - i] *= g;
    }
}

// Noise under a squared sine bell that is zero at both ends, broken into 5 ms steps of random
// level that give the crackle. For example, t = 0.012 reads grain[2].
std::vector<float> rustle(double seconds, float amp, uint64_t seed) {
    Noise rnd(seed);
    std::vector<float> grain(frames_for(seconds) / 240 + 2);
    for (float& g : grain) g = float(0.35 + 0.65 * rnd.uniform());
    return shaped_noise(frames_for(seconds), 350.0, 3800.0, [=](double t) {
        const double bell = std::sin(M_PI * std::clamp(t / seconds, 0.0, 1.0));
        // Limits the index to the last step, so rounding at the end can't read past grain.
        const size_t k = std::min(grain.size() - 1, size_t(t * 200.0));
        return float(amp * bell * bell * grain[k]);
    }, seed + 7);
}

// The mixing functions never lengthen their target, so the length chosen here is that of the
// finished sound.
Stereo silence(double seconds) {
    Stereo s;
    s.resize(frames_for(seconds));
    return s;
}

// The order matters. The room comes first so its tail is faded too, the offset goes before the
// fades because subtracting it later would lift the ends off zero, and scaling comes last because
// the other steps change the peak.
void finish_one_shot(Stereo& s, float room, double room_size, float peak, double tail) {
    if (room > 0.0f) add_room(s, room, room_size);
    remove_dc(s);
    fade_in(s, frames_for(0.003));
    fade_out(s, frames_for(tail));
    scale_to_peak(s, peak);
}

// Interleaves left and right. Clamping flattens whatever is beyond full scale, so loud mixes
// should be scaled beforehand.
std::shared_ptr<eng::AudioStream> to_stream(const Stereo& s) {
    std::vector<float> inter(s.frames() * 2);
    for (size_t i = 0; i < s.frames(); ++i) {
        inter[2 * i] = std::clamp(s.left[i], -1.0f, 1.0f);
        inter[2 * i + 1] = std::clamp(s.right[i], -1.0f, 1.0f);
    }
    return eng::AudioStream::from_samples(inter, 2, RATE);
}

// Averages the channels, so identical sides keep their level while opposite ones cancel.
std::shared_ptr<eng::AudioStream> to_mono_stream(const Stereo& s) {
    std::vector<float> mono(s.frames());
    for (size_t i = 0; i < s.frames(); ++i)
        mono[i] = std::clamp(0.5f * (s.left[i] + s.right[i]), -1.0f, 1.0f);
    return eng::AudioStream::from_samples(mono, 1, RATE);
}

// Both encoders go through to_stream, so files hold the same clamped samples as playback.
std::string to_wav(const Stereo& s) { return to_stream(s)->to_wav(); }

std::string to_ogg(const Stereo& s, float quality) { return to_stream(s)->to_ogg(quality); }

}  // namespace game::synth
