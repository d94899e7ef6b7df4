#include "content/sound/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"

namespace game::synth {

namespace {
constexpr double TAU = 6.283185307179586;
}

size_t frames_for(double seconds) { return size_t(std::max(0.0, std::round(seconds * RATE))); }

float sine(double phase) { return float(std::sin(TAU * phase)); }

float triangle(double phase) {
    double p = phase - std::floor(phase);
    return float(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

float saw(double phase) {
    double p = phase - std::floor(phase);
    return float(2.0 * p - 1.0);
}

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
    if (release <= 0.0 || r >= release) return 0.0f;
    return float(from * (1.0 - r / release));
}

float Noise::white() { return float(uniform() * 2.0 - 1.0); }

double Noise::uniform() {
    // xorshift64*: quick and the same on every machine.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return double((state_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
}

void OnePole::set_cutoff(double hz) {
    a_ = float(1.0 - std::exp(-TAU * std::clamp(hz, 1.0, RATE * 0.49) / RATE));
}

float OnePole::lowpass(float x) {
    z_ += a_ * (x - z_);
    return z_;
}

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

void add_piano(Stereo& out, const PianoNote& note) {
    const double f0 = 440.0 * std::pow(2.0, (note.midi - 69.0) / 12.0);
    const double v = std::clamp(double(note.velocity), 0.0, 1.0);
    // Stiffer (more inharmonic) strings toward the treble.
    const double B = std::clamp(0.00012 * std::pow(2.0, (note.midi - 48.0) / 14.0), 0.00005, 0.004);
    // Bass strings ring long, treble ones short.
    const double tau1 = std::clamp(7.0 * std::pow(2.0, -(note.midi - 40.0) / 20.0), 0.9, 9.0);
    const double release = std::clamp(0.22 - (note.midi - 60.0) * 0.002, 0.12, 0.32);
    const double strike = 1.0 / 7.3;  // hammer point along the string
    const double ring_end = note.held + release * 7.0;
    const size_t start = frames_for(note.start);
    const size_t len = std::min(frames_for(std::min(ring_end, note.held + tau1 * 4.0)) + 1,
                                out.frames() > start ? out.frames() - start : 0);
    if (len == 0) return;

    std::vector<float> voice(len, 0.0f);
    const int max_partials = 16;
    for (int n = 1; n <= max_partials; ++n) {
        const double fn = n * f0 * std::sqrt(1.0 + B * n * n);
        if (fn > 14000.0) break;
        // Brighter when struck harder; the strike point thins partials near its multiples.
        double amp = std::pow(double(n), -(1.9 - 0.9 * v)) *
                     (0.25 + 0.75 * std::abs(std::sin(M_PI * n * strike)));
        if (fn > 5000.0) amp *= 5000.0 / fn;
        const double tau = tau1 / (1.0 + 0.35 * (n - 1) + fn / 3000.0);
        const double fast = tau * 0.22;  // the prompt sound before the long aftersound
        const double cents = 0.9 + 0.15 * n;
        for (int s = 0; s < 2; ++s) {
            const double f = fn * std::pow(2.0, (s == 0 ? -cents : cents) / 1200.0);
            const double w = TAU * f / RATE;
            const double cw = std::cos(w), sw = std::sin(w);
            double re = std::cos(0.3 * n * s), im = std::sin(0.3 * n * s);
            const double d_fast = std::exp(-1.0 / (fast * RATE));
            const double d_slow = std::exp(-1.0 / (tau * RATE));
            double e_fast = 0.65, e_slow = 0.35;
            const double a = amp * 0.5;
            for (size_t i = 0; i < len; ++i) {
                voice[i] += float(a * (e_fast + e_slow) * im);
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
        if (i >= held) {
            rel *= d_rel;
            g *= rel;
        }
        voice[i] *= float(g) * gain;
    }
    mix_mono(out, voice, start, 1.0f, note.pan);
}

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

void room_side(const std::vector<float>& in, std::vector<float>& out, double size, int spread) {
    const int comb_len[] = {1557, 1617, 1491, 1422, 1277, 1356};
    const int ap_len[] = {556, 441, 341};
    std::vector<Comb> combs;
    for (int c : comb_len) combs.emplace_back(size_t((c + spread) * size * RATE / 44100.0), 0.8f, 0.3f);
    std::vector<AllPass> aps;
    for (int a : ap_len) aps.emplace_back(size_t((a + spread) * RATE / 44100.0));
    out.assign(in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i) {
        float x = in[i] * 0.05f;
        float acc = 0.0f;
        for (auto& c : combs) acc += c.run(x);
        for (auto& a : aps) acc = a.run(acc);
        out[i] = acc;
    }
}

}  // namespace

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

void fold_loop_tail(Stereo& s, size_t loop_frames) {
    if (loop_frames == 0 || s.frames() <= loop_frames) {
        s.resize(loop_frames);
        return;
    }
    for (size_t i = loop_frames; i < s.frames(); ++i) {
        size_t j = (i - loop_frames) % loop_frames;
        s.left[j] += s.left[i];
        s.right[j] += s.right[i];
    }
    s.left.resize(loop_frames);
    s.right.resize(loop_frames);
}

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

void fade_in(Stereo& s, size_t frames) {
    frames = std::min(frames, s.frames());
    for (size_t i = 0; i < frames; ++i) {
        float g = float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(frames)));
        s.left[i] *= g;
        s.right[i] *= g;
    }
}

void fade_out(Stereo& s, size_t frames) {
    frames = std::min(frames, s.frames());
    const size_t n = s.frames();
    for (size_t i = 0; i < frames; ++i) {
        float g = float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(frames)));
        s.left[n - 1 - i] *= g;
        s.right[n - 1 - i] *= g;
    }
}

std::shared_ptr<eng::AudioStream> to_stream(const Stereo& s) {
    std::vector<float> inter(s.frames() * 2);
    for (size_t i = 0; i < s.frames(); ++i) {
        inter[2 * i] = std::clamp(s.left[i], -1.0f, 1.0f);
        inter[2 * i + 1] = std::clamp(s.right[i], -1.0f, 1.0f);
    }
    return eng::AudioStream::from_samples(inter, 2, RATE);
}

std::string to_wav(const Stereo& s) { return to_stream(s)->to_wav(); }

std::string to_ogg(const Stereo& s, float quality) { return to_stream(s)->to_ogg(quality); }

}  // namespace game::synth
