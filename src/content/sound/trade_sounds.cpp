#include "content/sound/trade_sounds.h"

#include <cmath>

namespace game::trade_sounds {

namespace {

using synth::frames_for;
using synth::Stereo;

// One silver coin striking another: a thin disc's high, inharmonic ring.
std::vector<float> clink(double hz, double ring, uint64_t seed) {
    auto hit = synth::strike(0.00018, 0.25f, seed);
    return synth::resonate(hit,
                           {{hz, ring, 0.7f},
                            {hz * 1.59, ring * 0.8, 0.5f},
                            {hz * 2.14, ring * 0.6, 0.4f},
                            {hz * 2.92, ring * 0.45, 0.25f}},
                           frames_for(ring * 6.0));
}

// Coins landing on the wooden counter: a soft tap under the clinks.
std::vector<float> tap(uint64_t seed) {
    auto hit = synth::strike(0.0015, 0.1f, seed);
    return synth::resonate(hit, {{310.0, 0.03, 0.6f}, {720.0, 0.02, 0.4f}}, frames_for(0.15));
}

struct Clink {
    double at, hz, ring;
    float amp, pan;
};

Stereo coins_from(const std::vector<Clink>& clinks, double seconds, bool taps, uint64_t seed) {
    Stereo s;
    s.resize(frames_for(seconds));
    uint64_t k = seed;
    for (const Clink& c : clinks) {
        synth::mix_mono(s, clink(c.hz, c.ring, k++), frames_for(c.at), c.amp, c.pan);
        if (taps) synth::mix_mono(s, tap(k++), frames_for(c.at), c.amp * 0.4f, c.pan);
    }
    synth::add_room(s, 0.14f, 0.6);
    synth::remove_dc(s);
    synth::fade_out(s, frames_for(0.03));
    synth::scale_to_peak(s, 0.8f);
    return s;
}

// A handful of coins spilling out: quick, many, bright.
Stereo coins() {
    synth::Noise rnd(701);
    std::vector<Clink> c;
    double t = 0.0;
    for (int i = 0; i < 11; ++i) {
        c.push_back({t, 2600.0 + 1900.0 * rnd.uniform(), 0.05 + 0.06 * rnd.uniform(),
                     float(0.5 + 0.5 * rnd.uniform()) * float(std::exp(-t / 0.5)),
                     float(rnd.uniform() * 1.2 - 0.6)});
        t += 0.02 + 0.055 * rnd.uniform();
    }
    return coins_from(c, 0.85, true, 710);
}

// Income: coins dropping onto a pile, quickening and rising, a last bright one on top.
Stereo money_in() {
    synth::Noise rnd(721);
    std::vector<Clink> c;
    double t = 0.0;
    for (int i = 0; i < 7; ++i) {
        c.push_back({t, 2500.0 + 180.0 * i + 300.0 * rnd.uniform(), 0.06 + 0.03 * rnd.uniform(),
                     float(0.55 + 0.25 * rnd.uniform()), float(-0.3 + 0.1 * i)});
        t += 0.075 - 0.006 * i;
    }
    c.push_back({t + 0.02, 4200.0, 0.11, 0.9f, 0.2f});
    return coins_from(c, 0.95, true, 730);
}

// Payment: a few coins counted out onto the counter, one by one and falling in pitch.
Stereo money_out() {
    synth::Noise rnd(741);
    std::vector<Clink> c;
    for (int i = 0; i < 4; ++i)
        c.push_back({0.11 * i + 0.01 * rnd.uniform(), 3600.0 - 260.0 * i + 150.0 * rnd.uniform(),
                     0.05 + 0.02 * rnd.uniform(), float(0.8 - 0.08 * i), float(0.25 - 0.15 * i)});
    return coins_from(c, 0.65, true, 750);
}

// A hammer driving a nail into a plank: the wood's knock with the nail's ring on top.
Stereo repair() {
    std::vector<float> w(frames_for(0.32), 0.0f);
    auto hit = synth::strike(0.0012, 0.3f, 761);
    auto wood = synth::resonate(hit, {{235.0, 0.05, 1.0f}, {510.0, 0.035, 0.6f}, {905.0, 0.025, 0.4f},
                                      {1480.0, 0.015, 0.3f}},
                                w.size());
    auto nail = synth::resonate(hit, {{2750.0, 0.07, 0.35f}, {4130.0, 0.05, 0.25f}, {6020.0, 0.03, 0.12f}},
                                w.size());
    for (size_t i = 0; i < w.size(); ++i) w[i] = wood[i] + nail[i];
    Stereo s = synth::from_mono(w);
    synth::add_room(s, 0.1f, 0.6);
    synth::remove_dc(s);
    synth::fade_out(s, frames_for(0.03));
    synth::scale_to_peak(s, 0.85f);
    return s;
}

}  // namespace

std::vector<SoundRecipe> recipes() {
    const std::string dir = "assets/audio/loot/";
    return {
        {dir + "coins.wav", 0.5, 1.0, false, coins},
        {dir + "money_in.wav", 0.5, 1.0, false, money_in},
        {dir + "money_out.wav", 0.4, 0.8, false, money_out},
        // The repair plays 2.4 strikes a second: each shorter than the gap.
        {dir + "repair.wav", 0.2, 0.4, false, repair},
    };
}

}  // namespace game::trade_sounds
