#include "content/sound/christmas_sounds.h"

#include <algorithm>
#include <cmath>

namespace game::christmas_sounds {

namespace {

using synth::frames_for;
using synth::rustle;
using synth::Mode;
using synth::Stereo;

double hz_of(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void finish(Stereo& s, float room, float peak, double tail = 0.05) {
    synth::finish_one_shot(s, room, 0.9, peak, tail);
}

// One steel tine of a music-box comb plucked by a pin: a clamped bar's fundamental with its
// far-off second mode (6.27 times up) bright at first and gone quickly, a touch of the
// octave from the comb's clamp, and the pin's tick. Lower tines ring longer.
std::vector<float> tine(double midi, float level, uint64_t seed) {
    const double f = hz_of(midi);
    const double ring = std::clamp(1.9 * std::sqrt(523.0 / f), 0.6, 2.6);
    std::vector<Mode> modes = {{f, ring, 1.0f}, {f * 2.0, ring * 0.35, 0.12f}};
    if (f * 6.27 < 18000.0) modes.push_back({f * 6.27, ring * 0.12, 0.45f});
    if (f * 17.55 < 18000.0) modes.push_back({f * 17.55, ring * 0.04, 0.2f});
    const double seconds = std::min(3.2, ring * 2.4);
    auto out = synth::resonate(synth::strike(0.00012, 0.15f, seed), modes, frames_for(seconds));
    for (float& x : out) x *= level;
    return out;
}

// One small sleigh bell: its shell's few inharmonic modes, high and short, struck by the
// loose pellet inside (which knocks twice or three times each shake).
std::vector<float> bell(double hz, float level, uint64_t seed) {
    auto hit = synth::strike(0.00008, 0.35f, seed);
    auto out = synth::resonate(hit,
                               {{hz, 0.16, 1.0f}, {hz * 1.59, 0.11, 0.6f}, {hz * 2.31, 0.08, 0.45f},
                                {hz * 3.13, 0.05, 0.3f}},
                               frames_for(0.45));
    for (float& x : out) x *= level;
    return out;
}

// A strap of bells shaken once at `at`: each bell rattles a few times within 60 ms.
void jingle(Stereo& s, double at, float level, synth::Noise& rnd, uint64_t seed) {
    static const double BELLS[8] = {2650.0, 2930.0, 3180.0, 3470.0, 3820.0, 4150.0, 4560.0, 5010.0};
    for (int b = 0; b < 8; ++b) {
        const int knocks = 1 + int(rnd.uniform() * 2.99);
        for (int k = 0; k < knocks; ++k) {
            const double t = at + 0.004 + rnd.uniform() * 0.055;
            const float l = level * float(0.35 + 0.65 * rnd.uniform()) * (k == 0 ? 1.0f : 0.55f);
            synth::mix_mono(s, bell(BELLS[b] * (1.0 + 0.004 * rnd.white()), l, seed + uint64_t(b * 7 + k)),
                            frames_for(t), 1.0f, float(-0.7 + 1.4 * (b / 7.0)));
        }
    }
}

// A ratchet tooth of the reel or the spring's key: a tiny dry tick.
std::vector<float> tick(double hz, uint64_t seed) {
    return synth::resonate(synth::strike(0.0002, 0.5f, seed),
                           {{hz, 0.004, 0.6f}, {hz * 1.9, 0.003, 0.4f}, {hz * 0.45, 0.008, 0.35f}},
                           frames_for(0.03));
}

// A run of celesta-like tines up a chord: the sparkle of snow appearing.
void sparkle(Stereo& s, double at, double step, const std::vector<double>& notes, float level, uint64_t seed) {
    for (size_t i = 0; i < notes.size(); ++i)
        synth::mix_mono(s, tine(notes[i], level * float(0.8 + 0.2 * (i % 2)), seed + i),
                        frames_for(at + step * double(i)), 1.0f, float(-0.5 + double(i) / double(notes.size())));
}

std::vector<float> whoosh(double seconds, double lo, double hi, double peak_at, float amp, uint64_t seed) {
    return synth::swept_noise(
        frames_for(seconds), [=](double t) { return lo + (hi - lo) * std::sin(M_PI * std::clamp(t / seconds, 0.0, 1.0)); },
        1.6,
        [=](double t) {
            const double x = t < peak_at ? t / peak_at : 1.0 - (t - peak_at) / (seconds - peak_at);
            return float(amp * std::pow(std::max(0.0, std::sin(0.5 * M_PI * x)), 2.0));
        },
        seed);
}

// The rod raised against the sky: the sleeve, the air over the blank, and a slow shimmer
// of high tines and the tip's bell as its outline turns.
Stereo silhouette() {
    Stereo s = synth::silence(3.6);
    synth::mix_mono(s, rustle(1.1, 0.22f, 301), 0, 1.0f, 0.1f);
    synth::mix_mono(s, whoosh(1.4, 300.0, 1600.0, 0.7, 0.2f, 302), frames_for(0.2), 1.0f, -0.2f);
    sparkle(s, 0.75, 0.11, {84, 88, 91, 96, 100, 103}, 0.32f, 310);
    sparkle(s, 1.9, 0.13, {103, 100, 96, 91}, 0.22f, 320);
    synth::Noise rnd(330);
    jingle(s, 1.2, 0.16f, rnd, 331);
    jingle(s, 2.05, 0.1f, rnd, 341);
    synth::mix_mono(s, rustle(1.0, 0.18f, 350), frames_for(2.6), 1.0f, 0.1f);
    finish(s, 0.22f, 0.8f, 0.25);
    return s;
}

// The reel turned twice: the hand to the knob, then the crank's ratchet and, this being a
// music-box reel, a tine plucked at each quarter turn, climbing a scale.
Stereo reel() {
    Stereo s = synth::silence(4.0);
    synth::mix_mono(s, rustle(0.9, 0.2f, 401), frames_for(0.2), 1.0f, 0.2f);
    const double from = 1.4, to = 3.0;
    const int ticks = 48;
    for (int i = 0; i < ticks; ++i) {
        const double t = from + (to - from) * double(i) / double(ticks);
        synth::mix_mono(s, tick(2300.0 + 300.0 * (i % 3), 410 + uint64_t(i)), frames_for(t), i % 4 == 0 ? 0.5f : 0.3f, 0.3f);
    }
    const double scale[8] = {72, 74, 76, 77, 79, 81, 83, 84};
    // The tines under the crank's quarter turns, the last of them rung out before the hand
    // comes back to the grip.
    for (int i = 0; i < 8; ++i)
        synth::mix_mono(s, tine(scale[i] + 12, 0.45f, 470 + uint64_t(i)), frames_for(from + 0.2 * i), 1.0f, -0.1f);
    synth::mix_mono(s, rustle(0.6, 0.16f, 480), frames_for(3.1), 1.0f, 0.2f);
    finish(s, 0.16f, 0.8f, 0.45);
    return s;
}

// The rod shaken so the bells on its tip ring: a shake every 0.16 s, stronger on the beat.
Stereo bells() {
    Stereo s = synth::silence(4.2);
    synth::mix_mono(s, rustle(0.8, 0.18f, 501), frames_for(0.05), 1.0f, 0.1f);
    synth::Noise rnd(510);
    for (int i = 0; i < 16; ++i) {
        const double t = 0.8 + 0.16 * double(i) + 0.01 * rnd.white();
        jingle(s, t, i % 2 == 0 ? 0.55f : 0.38f, rnd, 520 + uint64_t(i) * 16);
    }
    jingle(s, 3.45, 0.25f, rnd, 800);
    finish(s, 0.2f, 0.85f, 0.2);
    return s;
}

// The gift: ribbon and paper, the lid lifting with a soft pop as the snow blooms in a run
// of tines and bells, a held shimmer, then the lid closing and the rod lowered.
Stereo gift() {
    Stereo s = synth::silence(6.6);
    synth::mix_mono(s, rustle(1.4, 0.2f, 601), frames_for(0.1), 1.0f, 0.1f);
    synth::mix_mono(s, synth::shaped_noise(frames_for(0.8), 1200.0, 7000.0, [](double t) {
        return float(0.12 * std::sin(M_PI * std::clamp(t / 0.8, 0.0, 1.0)) * (0.6 + 0.4 * std::sin(60.0 * t)));
    }, 602), frames_for(1.6), 1.0f, -0.2f);
    // The lid: a hollow pop of the box.
    synth::mix_mono(s, synth::resonate(synth::strike(0.0012, 0.2f, 603), {{420.0, 0.05, 1.0f}, {980.0, 0.03, 0.4f}},
                                       frames_for(0.2)), frames_for(2.6), 0.5f, 0.0f);
    sparkle(s, 2.65, 0.07, {84, 88, 91, 96, 100, 103, 108}, 0.4f, 610);
    synth::Noise rnd(620);
    jingle(s, 2.7, 0.3f, rnd, 621);
    jingle(s, 3.05, 0.2f, rnd, 641);
    sparkle(s, 3.4, 0.18, {96, 100, 103, 100, 96}, 0.2f, 660);
    synth::mix_mono(s, synth::resonate(synth::strike(0.0015, 0.1f, 670), {{360.0, 0.04, 1.0f}, {850.0, 0.025, 0.3f}},
                                       frames_for(0.2)), frames_for(4.4), 0.35f, 0.0f);
    synth::mix_mono(s, rustle(1.3, 0.18f, 680), frames_for(4.9), 1.0f, 0.1f);
    finish(s, 0.24f, 0.82f, 0.3);
    return s;
}

// The cast: a piano run up a major chord as the line leaves, a ringing chord over the
// sleigh's ride down to the water, and its bells.
Stereo cast_piano() {
    Stereo s = synth::silence(2.8);
    const double run[8] = {60, 64, 67, 72, 76, 79, 84, 88};
    for (int i = 0; i < 8; ++i) {
        synth::PianoNote n;
        n.start = 0.06 * i;
        n.midi = run[i];
        n.held = 1.9 - 0.06 * i;
        n.velocity = 0.45f + 0.04f * float(i);
        n.pan = float(-0.6 + 1.2 * i / 7.0);
        synth::add_piano(s, n);
    }
    for (double m : {72.0, 76.0, 79.0, 84.0}) {
        synth::PianoNote n;
        n.start = 0.6;
        n.midi = m;
        n.held = 1.8;
        n.velocity = 0.4f;
        synth::add_piano(s, n);
    }
    synth::Noise rnd(701);
    for (int i = 0; i < 6; ++i) jingle(s, 0.5 + 0.27 * i, 0.12f * (1.0f - 0.12f * float(i)), rnd, 710 + uint64_t(i) * 16);
    synth::mix_mono(s, whoosh(1.2, 250.0, 1400.0, 0.4, 0.15f, 790), 0, 1.0f, 0.0f);
    finish(s, 0.25f, 0.85f, 0.5);
    return s;
}

// The music box: wound with a few clicks, then the sleigh-ride song on its comb, the
// melody high with a root and fifth below, slowing as the spring runs down at the end.
Stereo music_box() {
    Stereo s = synth::silence(25.6);
    for (int i = 0; i < 6; ++i)
        synth::mix_mono(s, tick(1800.0 + 200.0 * (i % 2), 900 + uint64_t(i)), frames_for(0.05 + 0.1 * i), 0.5f, 0.2f);
    uint64_t seed = 1000;
    for (const Note& n : music_box_melody()) {
        const float level = n.midi >= 84 ? 0.55f : 0.32f;
        const float pan = n.midi >= 84 ? 0.15f : -0.2f;
        synth::mix_mono(s, tine(n.midi, level, seed++), frames_for(n.start), 1.0f, pan);
    }
    // The box's own wood under the comb: a soft low resonance of the sum.
    Stereo body = s;
    auto bp = synth::Biquad::bandpass(620.0, 1.2);
    auto bp2 = synth::Biquad::bandpass(620.0, 1.2);
    for (size_t i = 0; i < body.frames(); ++i) {
        body.left[i] = bp.run(body.left[i]);
        body.right[i] = bp2.run(body.right[i]);
    }
    synth::mix(s, body, 0, 0.35f);
    finish(s, 0.2f, 0.8f, 0.4);
    return s;
}

}  // namespace

std::vector<Note> music_box_melody() {
    // Melody in beats (E E E-, E E E-, E G C. D, E---, F F F. F, F E E E E, E D D E, D- G-,
    // the same four bars again, then F F F. F, F E E E E, G G F D, C---), an octave up.
    struct Beat {
        int midi;
        double len;
    };
    const int C = 84, D = 86, E = 88, F = 89, G = 91;
    const std::vector<std::vector<Beat>> bars = {
        {{E, 1}, {E, 1}, {E, 2}}, {{E, 1}, {E, 1}, {E, 2}}, {{E, 1}, {G, 1}, {C, 1.5}, {D, 0.5}}, {{E, 4}},
        {{F, 1}, {F, 1}, {F, 1.5}, {F, 0.5}}, {{F, 1}, {E, 1}, {E, 1}, {E, 0.5}, {E, 0.5}},
        {{E, 1}, {D, 1}, {D, 1}, {E, 1}}, {{D, 2}, {G, 2}},
        {{E, 1}, {E, 1}, {E, 2}}, {{E, 1}, {E, 1}, {E, 2}}, {{E, 1}, {G, 1}, {C, 1.5}, {D, 0.5}}, {{E, 4}},
        {{F, 1}, {F, 1}, {F, 1.5}, {F, 0.5}}, {{F, 1}, {E, 1}, {E, 1}, {E, 0.5}, {E, 0.5}},
        {{G, 1}, {G, 1}, {F, 1}, {D, 1}}, {{C, 4}}};
    // Root and fifth under each bar (C C C C F C D G, C C C C F C G C).
    const int roots[16] = {60, 60, 60, 60, 65, 60, 62, 67, 60, 60, 60, 60, 65, 60, 67, 60};
    std::vector<Note> out;
    double t = MUSIC_BOX_START;
    for (size_t b = 0; b < bars.size(); ++b) {
        // The spring runs down over the last bar.
        const double beat = MUSIC_BOX_BEAT * (b == bars.size() - 1 ? 1.18 : b == bars.size() - 2 ? 1.08 : 1.0);
        const int root = roots[b];
        out.push_back({t, double(root), 2.0});
        out.push_back({t + 2.0 * beat, double(root + 7), 2.0});
        double at = t;
        for (const Beat& n : bars[b]) {
            out.push_back({at, double(n.midi), n.len});
            at += n.len * beat;
        }
        t += 4.0 * beat;
    }
    return out;
}

std::vector<SoundRecipe> recipes() {
    const std::string c = "assets/audio/christmas/";
    return {
        {c + "01_silhouette.wav", 3.5, 3.7, false, silhouette},
        {c + "02_reel.wav", 3.9, 4.1, false, reel},
        {c + "03_bells.wav", 4.1, 4.3, false, bells},
        {c + "04_gift.wav", 6.5, 6.7, false, gift},
        {c + "06_musicbox.wav", 25.4, 25.8, false, music_box},
        {c + "07_cast_piano.wav", 2.7, 2.9, false, cast_piano},
    };
}

}  // namespace game::christmas_sounds
