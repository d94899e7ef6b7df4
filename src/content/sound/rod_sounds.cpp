#include "content/sound/rod_sounds.h"

#include <algorithm>
#include <cmath>

namespace game::rod_sounds {

namespace {

using synth::frames_for;
using synth::rustle;
using synth::Mode;
using synth::Stereo;

void finish(Stereo& s, float room, float peak, double tail = 0.04) {
    synth::finish_one_shot(s, room, 0.8, peak, tail);
}

// A struck piece of metal: plate modes (inharmonic), a hard narrow strike and its grit.
std::vector<float> metal(double hz, double decay, float grit, double seconds, uint64_t seed,
                         float bright = 1.0f) {
    auto hit = synth::strike(0.00018, grit, seed);
    return synth::resonate(hit,
                           {{hz, decay, 1.0f},
                            {hz * 2.32, decay * 0.8, 0.7f * bright},
                            {hz * 4.25, decay * 0.55, 0.5f * bright},
                            {hz * 6.63, decay * 0.4, 0.35f * bright},
                            {hz * 9.38, decay * 0.25, 0.2f * bright}},
                           frames_for(seconds));
}

// One pawl click of a reel: a tick rung through small parts.
std::vector<float> click(double hz, float bright, uint64_t seed) {
    auto hit = synth::strike(0.00022, 0.6f, seed);
    return synth::resonate(hit,
                           {{hz, 0.005, 0.5f}, {hz * 1.83, 0.004, 0.45f * bright},
                            {hz * 2.71, 0.003, 0.35f * bright}, {hz * 0.42, 0.01, 0.35f}},
                           frames_for(0.04));
}

// Air torn by a moving rod: noise through a band that rises to `peak_hz` at `peak_at` and
// falls away again.
std::vector<float> whoosh(double seconds, double from_hz, double peak_hz, double to_hz, double peak_at,
                          double q, uint64_t seed) {
    return synth::swept_noise(
        frames_for(seconds),
        [=](double t) {
            if (t < peak_at) return from_hz + (peak_hz - from_hz) * (t / peak_at);
            return peak_hz + (to_hz - peak_hz) * std::min(1.0, (t - peak_at) / (seconds - peak_at));
        },
        q,
        [=](double t) {
            double x = t < peak_at ? t / peak_at : 1.0 - (t - peak_at) / (seconds - peak_at);
            return float(std::pow(std::max(0.0, std::sin(0.5 * M_PI * x)), 2.2));
        },
        seed);
}

// A run of reel clicks between two times, the rate following `rate(t)` clicks a second.
void ratchet(Stereo& s, double from, double to, double hz, const std::function<double(double)>& rate,
             float amp, float pan, uint64_t seed) {
    synth::Noise rnd(seed);
    double t = from;
    int k = 0;
    while (t < to) {
        const float a = amp * float(0.8 + 0.2 * rnd.uniform());
        synth::mix_mono(s, click(hz * (1.0 + 0.03 * (rnd.uniform() - 0.5)), 0.8f, seed + uint64_t(k)),
                        frames_for(t), a, pan);
        t += 1.0 / std::max(1.0, rate(t));
        ++k;
    }
}

// Small bright chimes of the seal's light: five bursts of six, swept across the field.
void mote_chimes(Stereo& s, double start, float amp, uint64_t seed) {
    synth::Noise rnd(seed);
    for (int i = 0; i < 30; ++i) {
        const double at = start + 0.112 * (i / 6) + 0.009 * (i % 6) + 0.004 * rnd.uniform();
        const double hz = 2400.0 + 1500.0 * rnd.uniform() + 220.0 * (i / 6);
        const float pan = float(-0.8 + 1.6 * (i / 6) / 4.0 + 0.2 * (rnd.uniform() - 0.5));
        synth::mix_mono(s, metal(hz, 0.16, 0.05f, 0.5, seed + uint64_t(i), 0.4f), frames_for(at),
                        amp * float(0.6 + 0.4 * rnd.uniform()), pan);
    }
}

// The henglan rod's emblem: the rod raised to the eyes, the emblem tapped twice with a
// knuckle (a bright brass plate that rings a second), lowered again.
Stereo inspect_emblem() {
    Stereo s = synth::silence(3.2);
    synth::mix_mono(s, rustle(1.0, 0.09f, 101), 0, 1.0f, -0.2f);
    synth::mix_mono(s, metal(1180.0, 0.5, 0.25f, 1.6, 102), frames_for(1.15), 1.0f, 0.1f);
    synth::mix_mono(s, metal(1320.0, 0.4, 0.2f, 1.4, 103, 0.8f), frames_for(1.62), 0.55f, 0.15f);
    synth::mix_mono(s, rustle(0.8, 0.07f, 104), frames_for(2.35), 1.0f, 0.2f);
    finish(s, 0.18f, 0.8f);
    return s;
}

// The crank turned once: the bail's snap, then the pawl's clicks speeding up and slowing as
// the rotor goes round, over the hum of the gears.
Stereo inspect_reel() {
    Stereo s = synth::silence(3.4);
    synth::mix_mono(s, rustle(0.7, 0.06f, 111), 0, 1.0f, -0.1f);
    synth::mix_mono(s, metal(2100.0, 0.04, 0.4f, 0.2, 112), frames_for(0.72), 0.7f, -0.2f);
    ratchet(s, 0.8, 2.3, 3200.0, [](double t) { return 10.0 + 32.0 * std::sin(M_PI * (t - 0.8) / 1.5); },
            0.9f, 0.05f, 113);
    synth::mix_mono(s, synth::glide(frames_for(1.5), [](double t) { return 140.0 + 90.0 * std::sin(M_PI * t / 1.5); },
                                    [](double t) { return float(0.03 * std::sin(M_PI * t / 1.5)); },
                                    {1.0f, 0.5f, 0.35f, 0.2f}),
                    frames_for(0.8), 1.0f, 0.0f);
    synth::mix_mono(s, rustle(0.7, 0.05f, 114), frames_for(2.6), 1.0f, 0.1f);
    finish(s, 0.1f, 0.8f);
    return s;
}

// The rod held across both hands and flexed: the grip creaks, the blank swishes through a
// short arc twice, the seal's doors rattle in their seat.
Stereo inspect_support() {
    Stereo s = synth::silence(3.0);
    synth::mix_mono(s, rustle(0.9, 0.08f, 121), 0, 1.0f, -0.3f);
    auto creak = synth::swept_noise(frames_for(0.5), [](double t) { return 260.0 + 200.0 * t; }, 9.0,
                                    [](double t) { return float(0.5 * std::sin(M_PI * t / 0.5)); }, 122);
    synth::mix_mono(s, creak, frames_for(0.9), 0.6f, 0.0f);
    synth::mix_mono(s, whoosh(0.45, 300.0, 1400.0, 500.0, 0.2, 2.5, 123), frames_for(1.2), 0.35f, -0.4f);
    synth::mix_mono(s, whoosh(0.45, 320.0, 1300.0, 480.0, 0.22, 2.5, 124), frames_for(1.75), 0.3f, 0.4f);
    for (int i = 0; i < 3; ++i)
        synth::mix_mono(s, metal(3300.0 + 140.0 * i, 0.03, 0.4f, 0.15, 125 + uint64_t(i)),
                        frames_for(1.4 + 0.07 * i), 0.25f, 0.1f);
    synth::mix_mono(s, rustle(0.7, 0.06f, 129), frames_for(2.2), 1.0f, 0.2f);
    finish(s, 0.12f, 0.75f);
    return s;
}

// The seal inspection: the rod brought across, the latch thrown, the doors sliding apart,
// the stamp rising in a burst of chimes that sweep across, the shimmer held, the doors
// closing with a clack and the rod lowered.
Stereo inspect_full() {
    Stereo s = synth::silence(6.0);
    synth::mix_mono(s, rustle(1.4, 0.09f, 131), 0, 1.0f, -0.3f);
    synth::mix_mono(s, metal(2600.0, 0.05, 0.5f, 0.25, 132), frames_for(2.2), 0.8f, 0.0f);
    auto slide = synth::shaped_noise(frames_for(0.2), 2500.0, 9000.0,
                                     [](double t) { return float(0.12 * std::sin(M_PI * t / 0.2)); }, 133);
    synth::mix_mono(s, slide, frames_for(2.2), 1.0f, -0.3f);
    synth::mix_mono(s, slide, frames_for(2.21), 1.0f, 0.3f);
    synth::mix_mono(s, metal(620.0, 1.6, 0.15f, 3.0, 134), frames_for(2.375), 0.9f, 0.0f);
    mote_chimes(s, 2.375, 0.35f, 135);
    // The shimmer of the open seal: a soft band of high noise, slowly swept, until it closes.
    auto shimmer = synth::swept_noise(frames_for(1.6), [](double t) { return 5200.0 + 1400.0 * std::sin(3.0 * t); }, 6.0,
                                      [](double t) { return float(0.06 * std::sin(M_PI * t / 1.6)); }, 136);
    synth::mix_mono(s, shimmer, frames_for(2.5), 1.0f, 0.2f);
    synth::mix_mono(s, metal(1900.0, 0.08, 0.5f, 0.3, 137), frames_for(3.95), 0.7f, -0.15f);
    synth::mix_mono(s, metal(1950.0, 0.08, 0.5f, 0.3, 138), frames_for(4.02), 0.6f, 0.15f);
    synth::mix_mono(s, rustle(1.4, 0.08f, 139), frames_for(4.5), 1.0f, 0.3f);
    finish(s, 0.22f, 0.85f, 0.08);
    return s;
}

// The baked cast: the rod lifted and cocked back, the snap forward tearing the air from
// left to right, the seals flashing with a chime, the line hissing off the spool from
// 58/24 s and the tip's recoil swish, then the settle.
Stereo swing_full() {
    Stereo s = synth::silence(5.0);
    synth::mix_mono(s, rustle(1.6, 0.08f, 141), 0, 1.0f, -0.2f);
    synth::mix_mono(s, whoosh(0.9, 180.0, 700.0, 300.0, 0.6, 2.0, 142), frames_for(1.1), 0.25f, -0.5f);
    auto snap = whoosh(0.7, 300.0, 2600.0, 700.0, 0.3, 2.8, 143);
    synth::mix_mono(s, snap, frames_for(2.04), 0.8f, -0.6f);
    synth::mix_mono(s, snap, frames_for(2.1), 0.6f, 0.6f);
    synth::mix_mono(s, metal(1480.0, 0.5, 0.1f, 1.2, 144, 0.7f), frames_for(2.1), 0.35f, 0.0f);
    mote_chimes(s, 2.2, 0.12f, 145);
    // The line leaving the spool.
    synth::mix_mono(s, synth::shaped_noise(frames_for(1.2), 3000.0, 11000.0, [](double t) {
                        return float(0.09 * std::exp(-t / 0.35) * std::min(1.0, t / 0.02));
                    }, 146),
                    frames_for(58.0 / 24.0), 1.0f, 0.3f);
    ratchet(s, 58.0 / 24.0, 3.2, 3600.0, [](double t) { return 25.0 + 150.0 * std::exp(-(t - 2.4167) / 0.3); },
            0.35f, 0.25f, 147);
    synth::mix_mono(s, whoosh(0.35, 400.0, 1500.0, 500.0, 0.12, 2.5, 148), frames_for(2.62), 0.3f, 0.3f);
    synth::mix_mono(s, rustle(1.2, 0.05f, 149), frames_for(3.5), 1.0f, 0.1f);
    finish(s, 0.12f, 0.85f, 0.1);
    return s;
}

// The seal's guard taking the strain: a low bronze ward struck once, a bright ring over it and
// a breath of rushing water that falls away.
Stereo guard() {
    Stereo s = synth::silence(1.4);
    synth::mix_mono(s, metal(310.0, 0.55, 0.2f, 1.4, 151, 0.9f), 0, 1.0f, -0.1f);
    synth::mix_mono(s, metal(1240.0, 0.35, 0.1f, 1.2, 152, 0.6f), frames_for(0.012), 0.45f, 0.15f);
    synth::mix_mono(s, synth::swept_noise(frames_for(0.9), [](double t) { return 1800.0 - 1200.0 * t; }, 1.5,
                                          [](double t) { return float(0.12 * std::exp(-t / 0.3) * std::min(1.0, t / 0.03)); }, 153),
                    0, 1.0f, 0.0f);
    finish(s, 0.2f, 0.85f, 0.15);
    return s;
}

// The frontier rod's ratchet check: lever flicked, the rotor spun against the pawl, the lock
// clacking shut as the seal ring lights at 1.58 s.
Stereo frontier_inspect() {
    Stereo s = synth::silence(2.7);
    synth::mix_mono(s, rustle(0.9, 0.07f, 161), 0, 1.0f, -0.2f);
    synth::mix_mono(s, metal(2800.0, 0.03, 0.5f, 0.15, 162), frames_for(1.0), 0.7f, 0.0f);
    ratchet(s, 1.125, 1.58, 2700.0, [](double) { return 46.0; }, 0.8f, 0.1f, 163);
    synth::mix_mono(s, metal(940.0, 0.22, 0.45f, 0.7, 164), frames_for(1.58), 1.0f, 0.0f);
    synth::mix_mono(s, rustle(0.6, 0.05f, 165), frames_for(2.0), 1.0f, 0.2f);
    finish(s, 0.1f, 0.8f);
    return s;
}

// The frontier rod's whoosh: a hard, fast cut of the blank through the air.
std::vector<float> frontier_cut(uint64_t seed) {
    return whoosh(0.8, 250.0, 2200.0, 400.0, 0.22, 2.2, seed);
}

Stereo frontier_full() {
    Stereo s = synth::silence(5.5);
    synth::mix_mono(s, rustle(0.9, 0.07f, 171), 0, 1.0f, -0.2f);
    synth::mix_mono(s, metal(2800.0, 0.03, 0.5f, 0.15, 172), frames_for(1.0), 0.7f, 0.0f);
    ratchet(s, 1.125, 1.58, 2700.0, [](double) { return 46.0; }, 0.8f, 0.1f, 173);
    synth::mix_mono(s, metal(940.0, 0.22, 0.45f, 0.7, 174), frames_for(1.58), 1.0f, 0.0f);
    synth::mix_mono(s, rustle(0.8, 0.06f, 175), frames_for(2.0), 1.0f, -0.3f);
    synth::mix_mono(s, frontier_cut(176), frames_for(2.875), 0.8f, -0.5f);
    synth::mix_mono(s, frontier_cut(177), frames_for(2.92), 0.6f, 0.5f);
    synth::mix_mono(s, metal(1650.0, 0.45, 0.15f, 1.2, 178, 0.7f), frames_for(3.03), 0.4f, 0.0f);
    synth::mix_mono(s, rustle(1.0, 0.05f, 179), frames_for(4.2), 1.0f, 0.2f);
    finish(s, 0.14f, 0.85f, 0.08);
    return s;
}

Stereo frontier_swing() {
    Stereo s = synth::silence(0.9);
    synth::mix_mono(s, frontier_cut(181), 0, 1.0f, -0.3f);
    synth::mix_mono(s, frontier_cut(182), frames_for(0.02), 0.7f, 0.3f);
    finish(s, 0.06f, 0.8f, 0.05);
    return s;
}

// The spirit dragon's roar: a rough throat (a low pitch wavering and jittering, rich in
// harmonics, its level chopped by the growl) through the mouth's formants, breath over it
// and the rush of its flight.
Stereo dragon_roar() {
    const double seconds = 1.65;
    const size_t n = frames_for(seconds);
    synth::Noise rnd(191);
    std::vector<float> jitter(n / 480 + 2);
    for (float& j : jitter) j = float(rnd.uniform() - 0.5);
    auto env = [=](double t) { return std::min(1.0, t / 0.09) * std::pow(std::max(0.0, 1.0 - t / seconds), 1.3); };
    auto pitch = [&](double t) {
        const size_t k = std::min(jitter.size() - 1, size_t(t * 100.0));
        return 62.0 + 46.0 * std::sin(M_PI * std::min(1.0, t / 1.2)) + 9.0 * jitter[k] + 4.0 * std::sin(37.0 * t);
    };
    std::vector<float> harm;
    for (int h = 1; h <= 24; ++h) harm.push_back(1.0f / float(h));
    auto throat = synth::glide(n, pitch, [&](double t) { return float(0.6 * env(t)); }, harm);
    // The growl: the throat's level beats at about 28 a second, unevenly.
    double ph = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / synth::RATE;
        ph += (26.0 + 8.0 * std::sin(5.0 * t)) / synth::RATE;
        throat[i] *= float(0.55 + 0.45 * std::max(0.0, std::sin(2.0 * M_PI * ph)) + 0.15 * rnd.white());
    }
    std::vector<float> voice(n, 0.0f);
    const double formants[3][3] = {{520.0, 4.0, 1.0}, {1150.0, 5.0, 0.7}, {2450.0, 6.0, 0.35}};
    for (const auto& f : formants) {
        auto bp = synth::Biquad::bandpass(f[0], f[1]);
        for (size_t i = 0; i < n; ++i) voice[i] += float(f[2]) * bp.run(throat[i]);
    }
    auto low = synth::Biquad::lowpass(300.0);
    for (size_t i = 0; i < n; ++i) voice[i] += 0.5f * low.run(throat[i]);
    auto breath = synth::shaped_noise(n, 400.0, 5000.0, [&](double t) { return float(0.18 * env(t)); }, 192);
    Stereo s = synth::silence(seconds);
    synth::mix_mono(s, voice, 0, 1.0f, 0.0f);
    synth::mix_mono(s, breath, 0, 1.0f, 0.1f);
    synth::mix_mono(s, whoosh(1.4, 200.0, 1400.0, 300.0, 0.35, 1.8, 193), frames_for(0.05), 0.25f, -0.3f);
    synth::mix_mono(s, whoosh(1.4, 220.0, 1300.0, 280.0, 0.4, 1.8, 194), frames_for(0.08), 0.2f, 0.3f);
    finish(s, 0.16f, 0.9f, 0.12);
    return s;
}

}  // namespace

std::vector<SoundRecipe> recipes() {
    const std::string h = "assets/audio/henglan/", f = "assets/audio/frontier/";
    return {
        {h + "inspect_emblem.wav", 3.1, 3.3, false, inspect_emblem},
        {h + "inspect_reel.wav", 3.3, 3.5, false, inspect_reel},
        {h + "inspect_support.wav", 2.9, 3.1, false, inspect_support},
        {h + "inspect_full_stereo.wav", 5.9, 6.1, false, inspect_full},
        {h + "swing_full_stereo.wav", 4.9, 5.1, false, swing_full},
        {h + "guard.wav", 1.0, 1.8, false, guard},
        {f + "inspect_special.wav", 2.6, 2.8, false, frontier_inspect},
        {f + "frontier_full_sync.wav", 5.4, 5.6, false, frontier_full},
        {f + "swing_whoosh_only.wav", 0.6, 1.2, false, frontier_swing},
        {"assets/audio/loot/dragon_cast_roar.wav", 1.6, 1.7, false, dragon_roar},
    };
}

}  // namespace game::rod_sounds
