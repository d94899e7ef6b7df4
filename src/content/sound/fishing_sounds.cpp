#include "content/sound/fishing_sounds.h"

#include <algorithm>
#include <cmath>

namespace game::fishing_sounds {

namespace {

using synth::frames_for;
using synth::Mode;
using synth::Stereo;

constexpr float PEAK = 0.85f;

Stereo finish(std::vector<float> mono, float room, float peak = PEAK) {
    Stereo s = synth::from_mono(mono);
    if (room > 0.0f) synth::add_room(s, room, 0.7);
    synth::remove_dc(s);
    synth::fade_in(s, frames_for(0.001));
    synth::fade_out(s, frames_for(0.02));
    synth::scale_to_peak(s, peak);
    return s;
}

void add(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}

// One tooth of a ratchet snapping past its pawl: a hard tick rung through small metal parts
// and the plastic of the reel's body.
std::vector<float> ratchet_tick(double base_hz, float bright, uint64_t seed) {
    auto hit = synth::strike(0.00025, 0.5f, seed);
    return synth::resonate(hit,
                           {{base_hz, 0.006, 0.5f},
                            {base_hz * 1.83, 0.004, 0.45f * bright},
                            {base_hz * 2.71, 0.003, 0.35f * bright},
                            {base_hz * 0.42, 0.012, 0.35f}},
                           frames_for(0.04));
}

// "reel": one pawl click and its clack back, about a tenth of a second (the take's length
// paces the loop).
Stereo reel(double seconds, double hz, uint64_t seed) {
    std::vector<float> w(frames_for(seconds), 0.0f);
    add(w, ratchet_tick(hz, 1.0f, seed), 0, 1.0f);
    add(w, ratchet_tick(hz * 1.12, 0.7f, seed + 1), frames_for(0.028), 0.55f);
    // The spool turning underneath.
    add(w, synth::shaped_noise(w.size(), 900.0, 4000.0, [&](double t) {
        return 0.008f * synth::env_ad(t, 0.005, 0.012);
    }, seed + 2), 0, 1.0f);
    return finish(w, 0.0f, 0.8f);
}

// "run": the drag giving line under a running fish: the spool's ratchet spun so fast its
// clicks run together into a buzz, over the hiss of line tearing through the guides.
Stereo run(double clicks_per_s, double hz, uint64_t seed) {
    const double seconds = 0.7;
    std::vector<float> w(frames_for(seconds), 0.0f);
    synth::Noise rnd(seed);
    const double last = seconds - 0.1;
    auto swell = [&](double t) {
        return std::min(1.0, t / 0.04) * std::clamp((last - t) / 0.12, 0.0, 1.0);
    };
    double t = 0.004;
    int k = 0;
    while (t < last) {
        // The fish surges and the spool speeds up, then eases.
        const double rate = clicks_per_s * (0.8 + 0.35 * std::sin(M_PI * t / seconds));
        const float a = float((0.8 + 0.2 * rnd.uniform()) * swell(t));
        add(w, ratchet_tick(hz * (1.0 + 0.025 * (rnd.uniform() - 0.5)), 0.8f, seed + uint64_t(k)),
            frames_for(t), a);
        t += 1.0 / rate;
        ++k;
    }
    add(w, synth::shaped_noise(w.size(), 1800.0, 7000.0, [&](double x) {
        return 0.06f * float(swell(x));
    }, seed + 99), 0, 1.0f);
    // The spool's hum under the clicks, rising with the surge.
    add(w, synth::glide(w.size(), [&](double x) { return 190.0 + 60.0 * std::sin(M_PI * x / seconds); },
                        [&](double x) { return 0.05f * float(swell(x)); }, {1.0f, 0.6f, 0.3f}),
        0, 1.0f);
    return finish(w, 0.0f, 0.8f);
}

// A line going taut or loose: a low string twang that falls as it slackens.
std::vector<float> twang(double seconds, double from_hz, double to_hz, double decay) {
    return synth::glide(
        frames_for(seconds),
        [=](double t) { return to_hz + (from_hz - to_hz) * std::exp(-t / (decay * 0.6)); },
        [=](double t) { return synth::env_ad(t, 0.002, decay); },
        {1.0f, 0.5f, 0.33f, 0.2f, 0.12f, 0.08f});
}

std::vector<float> whoosh(double seconds, double from_hz, double peak_hz, double to_hz,
                          double peak_at, uint64_t seed) {
    return synth::swept_noise(
        frames_for(seconds),
        [=](double t) {
            if (t < peak_at) return from_hz + (peak_hz - from_hz) * (t / peak_at);
            return peak_hz + (to_hz - peak_hz) * std::min(1.0, (t - peak_at) / (seconds - peak_at));
        },
        2.5,
        [=](double t) {
            double x = t < peak_at ? t / peak_at : 1.0 - (t - peak_at) / (seconds - peak_at);
            return float(std::pow(std::max(0.0, std::sin(0.5 * M_PI * x)), 2.0));
        },
        seed);
}

Stereo bite() {
    std::vector<float> w(frames_for(0.45), 0.0f);
    // The float dips: a plop and a little ring of water.
    synth::add_bubble(w, frames_for(0.01), 520.0, 0.03, 0.6f, 0.9);
    synth::add_splash(w, frames_for(0.015), {0.35, 0.3, 0.45f}, 11);
    // The line ticks against the rod tip.
    add(w, ratchet_tick(2600.0, 0.6f, 12), 0, 2.0f);
    return finish(w, 0.12f);
}

// The strike: the rod whips up through the air, the line snaps tight with a short zip and
// the hooked fish jerks at the surface.
Stereo hook() {
    std::vector<float> w(frames_for(0.6), 0.0f);
    add(w, whoosh(0.17, 700.0, 4200.0, 1800.0, 0.085, 21), 0, 1.0f);
    // The rod's thin whistle inside the swish.
    add(w, synth::swept_noise(frames_for(0.15), [](double t) { return 1500.0 + 16000.0 * t; }, 9.0,
                              [](double t) { return float(std::pow(std::sin(M_PI * t / 0.15), 2.0)); },
                              23),
        frames_for(0.01), 0.5f);
    add(w, twang(0.16, 760.0, 640.0, 0.03), frames_for(0.085), 0.22f);
    synth::add_splash(w, frames_for(0.1), {0.75, 0.42, 0.7f}, 22);
    return finish(w, 0.1f);
}

// The line parts: a hard crack, the loose end whipping back through the air, fluttering as
// it falls slack, and a short dull twang of the rod tip springing back.
Stereo snap() {
    std::vector<float> w(frames_for(0.6), 0.0f);
    auto crack = synth::strike(0.00012, 1.5f, 31);
    add(w, synth::resonate(crack, {{3100.0, 0.006, 0.6f}, {5200.0, 0.004, 0.5f}, {1400.0, 0.01, 0.4f}},
                           frames_for(0.05)),
        0, 0.8f);
    add(w, synth::shaped_noise(frames_for(0.03), 1200.0, 12000.0, [](double t) {
        return synth::env_ad(t, 0.0003, 0.006);
    }, 32), 0, 0.5f);
    // The whip: a bright swish falling fast.
    add(w, whoosh(0.22, 6000.0, 4200.0, 700.0, 0.02, 33), frames_for(0.004), 1.4f);
    // The slack line flutters down.
    add(w, synth::shaped_noise(frames_for(0.34), 500.0, 3200.0, [&](double t) {
        const double flutter = 0.55 + 0.45 * std::sin(2.0 * M_PI * (34.0 - 40.0 * t) * t);
        return float(0.3 * synth::env_ad(t, 0.02, 0.09) * flutter);
    }, 35), frames_for(0.06), 1.6f);
    add(w, twang(0.3, 300.0, 150.0, 0.06), frames_for(0.006), 0.2f);
    return finish(w, 0.15f);
}

Stereo splash() {
    std::vector<float> w(frames_for(0.9), 0.0f);
    synth::add_splash(w, frames_for(0.005), {1.3, 0.8, 1.0f}, 41);
    return finish(w, 0.15f);
}

Stereo emerge() {
    std::vector<float> w(frames_for(0.85), 0.0f);
    // Water rushes up with the fish, sheets off it, and falls back as drops.
    add(w, whoosh(0.3, 250.0, 1500.0, 900.0, 0.22, 51), 0, 0.7f);
    synth::add_splash(w, frames_for(0.18), {0.9, 0.6, 0.8f}, 52);
    synth::Noise rnd(53);
    for (int d = 0; d < 14; ++d) {
        double t = 0.3 + 0.45 * rnd.uniform();
        synth::add_bubble(w, frames_for(t), 900.0 + 2200.0 * rnd.uniform(), 0.006, 0.12f, 0.5);
    }
    return finish(w, 0.12f);
}

Stereo cast() {
    std::vector<float> w(frames_for(0.8), 0.0f);
    add(w, whoosh(0.34, 350.0, 2300.0, 800.0, 0.16, 61), 0, 1.0f);
    // The spool spins out behind the lure, fast at first, then slowing.
    synth::Noise rnd(62);
    double t = 0.12;
    int k = 0;
    while (t < 0.62) {
        double rate = 160.0 * std::exp(-(t - 0.12) / 0.35) + 25.0;
        float a = float(1.3 * std::exp(-(t - 0.12) / 0.25));
        add(w, ratchet_tick(3400.0, 0.5f, 63 + uint64_t(k++)), frames_for(t), a);
        t += 1.0 / rate;
    }
    return finish(w, 0.08f);
}

// A chime of success over a little lift of water: two struck bar tones.
Stereo catch_cue() {
    std::vector<float> w(frames_for(1.2), 0.0f);
    synth::add_splash(w, 0, {0.5, 0.35, 0.4f}, 71);
    auto bar = [&](double hz, double at, float amp) {
        auto hit = synth::strike(0.0008, 0.05f, uint64_t(hz));
        add(w, synth::resonate(hit, {{hz, 0.26, 1.0f}, {hz * 2.76, 0.12, 0.35f}, {hz * 5.4, 0.05, 0.15f}},
                               frames_for(1.0)),
            frames_for(at), amp);
    };
    bar(784.0, 0.05, 6.0f);
    bar(1174.7, 0.17, 6.0f);
    bar(1568.0, 0.29, 4.5f);
    return finish(w, 0.2f);
}

Stereo escape() {
    std::vector<float> w(frames_for(0.85), 0.0f);
    synth::add_splash(w, 0, {0.8, 0.55, 0.8f}, 81);
    // The slack line sighs down.
    add(w, synth::glide(frames_for(0.6), [](double t) { return 520.0 * std::exp(-t * 1.2); },
                        [](double t) {
                            return 0.25f * synth::env_ad(t, 0.05, 0.25) * float(std::min(1.0, (0.6 - t) / 0.2));
                        },
                        {1.0f, 0.3f, 0.1f}),
        frames_for(0.12), 1.0f);
    return finish(w, 0.15f);
}

// A hooked fish thrashing at the surface: a run of slaps and churn. `size` sets the fish:
// bigger bodies hit deeper and longer, small ones patter.
Stereo struggle(double seconds, int slaps, double size, uint64_t seed) {
    std::vector<float> w(frames_for(seconds), 0.0f);
    synth::Noise rnd(seed);
    // Big slaps of the tail and body, unevenly spaced, with churn between them, to the end.
    const double span = seconds - 0.65;
    double t = 0.0;
    for (int k = 0; k < slaps && t < span; ++k) {
        const double s = size * (0.75 + 0.5 * rnd.uniform());
        const float amp = float((0.55 + 0.45 * rnd.uniform()) * (k == 0 ? 1.0 : 0.85));
        synth::add_splash(w, frames_for(t), {s, 0.3 + 0.15 * size + 0.15 * rnd.uniform(), amp},
                          seed * 17 + uint64_t(k));
        const double gap = span / slaps * (0.6 + 0.8 * rnd.uniform());
        const double mid = t + gap * (0.35 + 0.3 * rnd.uniform());
        if (mid < span)
            synth::add_splash(w, frames_for(mid), {0.4 * size, 0.3, 0.3f * amp}, seed * 17 + 100 + uint64_t(k));
        t += gap;
    }
    return finish(w, 0.12f);
}

}  // namespace

std::vector<SoundRecipe> recipes() {
    const std::string dir = "assets/audio/fishing/";
    return {
        {dir + "bite.wav", 0.3, 0.6, false, bite},
        {dir + "hook.wav", 0.4, 0.8, false, hook},
        {dir + "run.wav", 0.5, 0.9, false, [] { return run(150.0, 2300.0, 101); }},
        {dir + "run_1.wav", 0.5, 0.9, false, [] { return run(175.0, 2500.0, 111); }},
        {dir + "run_2.wav", 0.5, 0.9, false, [] { return run(130.0, 2100.0, 121); }},
        {dir + "snap.wav", 0.4, 0.8, false, snap},
        {dir + "splash.wav", 0.6, 1.2, false, splash},
        {dir + "emerge.wav", 0.6, 1.0, false, emerge},
        {dir + "cast.wav", 0.5, 1.0, false, cast},
        {dir + "catch.wav", 0.8, 1.4, false, catch_cue},
        {dir + "escape.wav", 0.6, 1.0, false, escape},
        {dir + "reel.wav", 0.06, 0.15, false, [] { return reel(0.1, 1800.0, 131); }},
        {dir + "reel_1.wav", 0.06, 0.15, false, [] { return reel(0.095, 2000.0, 141); }},
        {dir + "reel_2.wav", 0.06, 0.15, false, [] { return reel(0.11, 1650.0, 151); }},
        // A middling fish, a big one (played a little lower) and a small one (a little higher).
        {dir + "struggle_0.wav", 1.0, 2.0, false, [] { return struggle(1.5, 5, 1.0, 161); }},
        {dir + "struggle_1.wav", 1.0, 2.0, false, [] { return struggle(1.8, 5, 1.6, 171); }},
        {dir + "struggle_2.wav", 1.0, 2.0, false, [] { return struggle(1.2, 6, 0.6, 181); }},
    };
}

}  // namespace game::fishing_sounds
