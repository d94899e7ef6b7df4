/*
 * Renders the gull cries, the surf loop and the rain loop from gliding tones, filtered noise and
 * struck resonances, with fixed seeds for the noise. recipes() pairs an output path with the
 * function that renders it. The gull functions place cries in a mono buffer and hand it to
 * gull_finish. The surf and the rain build layers longer than their loop, close each layer into a
 * loop, and only then mix, remove the offset and scale.
 */
#include "content/sound/ambience_sounds.h"

#include <algorithm>
#include <cmath>

namespace game::ambience_sounds {

namespace {

using synth::frames_for;
using synth::Stereo;

// dst keeps its size: whatever would run past its end is dropped, and an `at` beyond the end adds
// nothing. The caller's buffer therefore fixes the length of the sound.
void add(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}

// The clamp holds the curve at 0 before the ramp and at 1 after it, so callers can pass any time,
// even a negative one, without testing for the ramp's ends.
float smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return float(x * x * (3.0 - 2.0 * x));
}

// --- gulls ---------------------------------------------------------------------------------

// One gull note: a nasal, harmonic-rich cry with a rough edge, sliding along `hz(t)`.
std::vector<float> cry(double seconds, const std::function<double(double)>& hz, double attack,
                       uint64_t seed) {
    const size_t n = frames_for(seconds);
    auto voice = synth::glide(
        n, hz,
        [=](double t) {
            // Rise and fall are multiplied. The second factor stays at 1 until the last 45% of the
            // note: a 0.78 s cry starts to fade at about 0.43 s and reaches zero at 0.78 s.
            float e = smooth(t / attack) * smooth((seconds - t) / (seconds * 0.45));
            // The syrinx's rasp: a fast flutter of the level.
            return e * float(0.75 + 0.25 * std::sin(2.0 * M_PI * 68.0 * t));
        },
        {0.6f, 1.0f, 0.8f, 0.55f, 0.4f, 0.25f, 0.15f, 0.1f});
    synth::Biquad nasal = synth::Biquad::bandpass(2300.0, 1.4);
    auto breath = synth::shaped_noise(n, 1800.0, 5000.0, [=](double t) {
        return 0.06f * smooth(t / attack) * smooth((seconds - t) / (seconds * 0.5));
    }, seed);
    // The filter carries state from sample to sample, so it must run once per frame and in order.
    // It reads the raw voice, because voice[i] is overwritten only after the whole sum is known.
    for (size_t i = 0; i < n; ++i) voice[i] = 0.5f * voice[i] + 1.2f * nasal.run(voice[i]) + breath[i];
    return voice;
}

// Scaling comes last because the room, the offset removal and the fades can all change the peak.
Stereo gull_finish(std::vector<float> w) {
    Stereo s = synth::from_mono(w);
    synth::add_room(s, 0.12f, 1.2);
    synth::remove_dc(s);
    synth::fade_in(s, frames_for(0.002));
    synth::fade_out(s, frames_for(0.04));
    synth::scale_to_peak(s, 0.8f);
    return s;
}

// A long "kee-ow": up quickly, then a slow fall.
Stereo gull_long() {
    std::vector<float> w(frames_for(0.95), 0.0f);
    add(w, cry(0.78, [](double t) {
        // Both branches give 1200 Hz at 0.11 s, so the pitch has no jump there. It climbs from 720
        // Hz and ends at 640 Hz.
        return t < 0.11 ? 720.0 + 480.0 * smooth(t / 0.11) : 1200.0 - 560.0 * smooth((t - 0.11) / 0.67);
    }, 0.03, 801), frames_for(0.02), 1.0f);
    return gull_finish(w);
}

// A laugh: four short barks, each a little lower.
Stereo gull_laugh() {
    std::vector<float> w(frames_for(1.05), 0.0f);
    for (int k = 0; k < 4; ++k) {
        // The tops are 1050, 990, 930 and 870 Hz, and each bark arches from 85% of its top up to
        // it and back. The barks start 0.22 s apart; the last begins at 0.68 s and ends at 0.83 s,
        // inside the 1.05 s buffer.
        const double top = 1050.0 - 60.0 * k;
        add(w, cry(0.15, [=](double t) { return top * (0.85 + 0.15 * std::sin(M_PI * t / 0.15)); }, 0.015,
                   811 + uint64_t(k)),
            frames_for(0.02 + 0.22 * k), 1.0f - 0.12f * float(k));
    }
    return gull_finish(w);
}

// Two quick "kyow"s.
Stereo gull_double() {
    std::vector<float> w(frames_for(0.95), 0.0f);
    for (int k = 0; k < 2; ++k) {
        add(w, cry(0.32, [=](double t) {
            // The peaks are 1250 and 1170 Hz, and each note ends 420 Hz below its peak. The second
            // starts at 0.47 s, after the first has ended at 0.34 s.
            double peak = 1250.0 - 80.0 * k;
            return t < 0.06 ? 820.0 + (peak - 820.0) * smooth(t / 0.06) : peak - 420.0 * smooth((t - 0.06) / 0.26);
        }, 0.02, 821 + uint64_t(k)), frames_for(0.02 + 0.45 * k), k == 0 ? 1.0f : 0.85f);
    }
    return gull_finish(w);
}

// --- surf ------------------------------------------------------------------------------------

constexpr double SHORE_LOOP_S = 18.0;
constexpr double RAIN_LOOP_S = 12.0;

// One wave on a rocky shore: the swell, the break, the wash running back through pebbles.
void add_wave(std::vector<float>& w, double t0, float size, uint64_t seed) {
    // The times below count from t0. The swell is at its fullest from 1.5 to 1.7 s and gone at 2.7
    // s, overlapping the break that starts at 1.2 s.
    const size_t at = frames_for(t0);
    const size_t len = frames_for(5.5);
    add(w, synth::shaped_noise(len, 50.0, 500.0, [=](double t) {
        return 0.7f * smooth(t / 1.5) * smooth((2.7 - t) / 1.0);
    }, seed), at, size);
    add(w, synth::shaped_noise(len, 220.0, 6500.0, [=](double t) {
        return synth::env_ad(t - 1.2, 0.2, 0.6);
    }, seed + 1), at, size);
    add(w, synth::shaped_noise(len, 1200.0, 10000.0, [=](double t) {
        return 0.45f * synth::env_ad(t - 1.45, 0.35, 1.3);
    }, seed + 2), at, size);
    // The boom of the water meeting rock.
    auto hit = synth::strike(0.03, 0.0f, seed + 3);
    add(w, synth::resonate(hit, {{55.0, 0.25, 0.5f}, {87.0, 0.18, 0.3f}}, frames_for(1.5)),
        at + frames_for(1.32), size);
    // Pebbles rattling as the wash drains away.
    synth::Noise rnd(seed + 4);
    for (int g = 0; g < 220; ++g) {
        // One draw sets both the time and the loudness, so the rattle swells and dies away as a
        // whole: u = 0.5 lands at 3.1 s, where the sine peaks, while u near 0 or 1 is almost
        // silent.
        const double u = rnd.uniform();
        const double t = 1.8 + 2.6 * u;
        const float a = float(0.43 * std::sin(M_PI * u) * (0.3 + 0.7 * rnd.uniform()));
        auto tick = synth::strike(0.00015, 0.8f, seed * 7 + uint64_t(g));
        add(w, synth::resonate(tick, {{1800.0 + 5000.0 * rnd.uniform(), 0.002 + 0.003 * rnd.uniform(), 1.0f}},
                               frames_for(0.02)),
            at + frames_for(t), a * size);
    }
}

Stereo shore_waves() {
    const size_t loop = frames_for(SHORE_LOOP_S);
    // The waves: anything that rings past the loop's end continues at its start.
    std::vector<float> waves(loop + frames_for(6.0), 0.0f);
    // The last wave starts at 13.4 s and its layers run for 5.5 s, to 18.9 s. The final 0.9 s
    // passes the 18 s loop and is folded onto the first wave, so the spare 6 s must stay longer
    // than any overrun.
    const double starts[] = {0.0, 4.7, 8.9, 13.4};
    const float sizes[] = {1.0f, 0.8f, 0.95f, 0.7f};
    for (int k = 0; k < 4; ++k) add_wave(waves, starts[k], sizes[k], 900 + uint64_t(k) * 10);
    Stereo ev = synth::from_mono(waves);
    synth::fold_loop_tail(ev, loop);
    // The steady murmur of the sea behind them.
    const size_t xfade = frames_for(0.5);
    Stereo bed;
    // Separate seeds make the two sides differ, which gives width behind the mono waves. The extra
    // xfade frames are the material for the crossfade.
    bed.left = synth::filtered_noise(loop + xfade, 40.0, 600.0, 0.5f, 950);
    bed.right = synth::filtered_noise(loop + xfade, 40.0, 600.0, 0.5f, 951);
    synth::crossfade_loop(bed, loop, xfade);
    synth::mix(ev, bed, 0, 1.0f);
    // There is no fade here, unlike in gull_finish: fading the ends would leave a dip at every
    // repeat.
    synth::remove_dc(ev);
    synth::scale_to_peak(ev, 0.7f);
    return ev;
}

// --- rain ------------------------------------------------------------------------------------

Stereo soft_rain() {
    const size_t loop = frames_for(RAIN_LOOP_S);
    const size_t xfade = frames_for(0.4);
    // A hush of countless far drops, different on either side.
    Stereo bed;
    {
        auto shared = synth::filtered_noise(loop + xfade, 700.0, 7000.0, 0.12f, 960);
        auto l = synth::filtered_noise(loop + xfade, 700.0, 7000.0, 0.12f, 961);
        auto r = synth::filtered_noise(loop + xfade, 700.0, 7000.0, 0.12f, 962);
        bed.resize(loop + xfade);
        for (size_t i = 0; i < bed.frames(); ++i) {
            // The shared part ties the sides together and the larger separate part spreads them,
            // with power weights of 0.25 against 0.64.
            bed.left[i] = 0.5f * shared[i] + 0.8f * l[i];
            bed.right[i] = 0.5f * shared[i] + 0.8f * r[i];
        }
        synth::crossfade_loop(bed, loop, xfade);
    }
    // Near drops on the deck and the water, each panned at random.
    Stereo drops;
    // A drop may start just before 12 s. The longest lasts 0.06 s, so 0.2 s of spare room holds
    // its end until the fold.
    drops.resize(loop + frames_for(0.2));
    synth::Noise rnd(963);
    const int ticks = int(RAIN_LOOP_S * 180.0);
    for (int k = 0; k < ticks; ++k) {
        const double t = rnd.uniform() * RAIN_LOOP_S;
        auto tick = synth::strike(0.00025, 0.2f, 1000 + uint64_t(k));
        auto v = synth::resonate(tick, {{2200.0 + 5500.0 * rnd.uniform(), 0.0015 + 0.002 * rnd.uniform(), 1.0f}},
                                 frames_for(0.015));
        // Multiplying two draws favours quiet drops: gains run from 0.1 to 0.34 but average about
        // 0.16.
        synth::mix_mono(drops, v, frames_for(t), float(0.1 + 0.24 * rnd.uniform() * rnd.uniform()),
                        float(rnd.uniform() * 1.8 - 0.9));
    }
    const int plinks = int(RAIN_LOOP_S * 14.0);
    for (int k = 0; k < plinks; ++k) {
        const double t = rnd.uniform() * RAIN_LOOP_S;
        std::vector<float> v(frames_for(0.06), 0.0f);
        synth::add_bubble(v, 0, 1100.0 + 2800.0 * rnd.uniform(), 0.006 + 0.006 * rnd.uniform(),
                          float(0.05 + 0.06 * rnd.uniform()), 0.5);
        synth::mix_mono(drops, v, frames_for(t), 1.0f, float(rnd.uniform() * 1.6 - 0.8));
    }
    // The drops must be folded before the mix, since the bed is already a closed loop.
    synth::fold_loop_tail(drops, loop);
    synth::mix(bed, drops, 0, 1.0f);
    synth::remove_dc(bed);
    synth::scale_to_peak(bed, 0.6f);
    return bed;
}

}  // namespace

// The table stores the functions themselves, so building it renders no sound.
std::vector<SoundRecipe> recipes() {
    const std::string dir = "assets/audio/coast/";
    return {
        {dir + "gull_0.wav", 0.6, 1.2, false, gull_long, true},
        {dir + "gull_1.wav", 0.6, 1.2, false, gull_laugh, true},
        {dir + "gull_2.wav", 0.6, 1.2, false, gull_double, true},
        // Positional at the nearest coast; the open-sea bed plays it too, flat.
        {dir + "shore_waves.wav", 15.0, 25.0, true, shore_waves, true},
        {dir + "soft_rain.wav", 8.0, 15.0, true, soft_rain},
    };
}

}  // namespace game::ambience_sounds
