/*
 * Renders the knocks of a hull against wood, stone, metal and sand, and the cruise and boost
 * engine loops of four boats. The impact functions excite banks of resonances with a short strike,
 * layer the results with add and pass the mono buffer to finish. The engines are parameter sets
 * from hulls(), rendered by engine(). recipes() binds a take number or a model into each entry, so
 * the sounds are rendered only when an entry's function is called.
 */
#include "content/sound/boat_sounds.h"

#include <cmath>

namespace game::boat_sounds {

namespace {

using synth::frames_for;
using synth::Mode;
using synth::Stereo;

// Layers are summed into a buffer of fixed length, and anything past its end is cut. Callers can
// thus render a layer at full buffer length and still start it late.
void add(std::vector<float>& dst, const std::vector<float>& src, size_t at, float gain) {
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}

// The 0.8 ms fade-in is short enough to keep the knock's attack. Scaling comes last, so only the
// balance between a sound's layers matters, not their absolute gains.
Stereo finish(std::vector<float> mono, float room, float peak) {
    Stereo s = synth::from_mono(mono);
    if (room > 0.0f) synth::add_room(s, room, 0.8);
    synth::remove_dc(s);
    synth::fade_in(s, frames_for(0.0008));
    synth::fade_out(s, frames_for(0.03));
    synth::scale_to_peak(s, peak);
    return s;
}

// The hull's own answer to any blow: planks and frames, a hollow boom.
std::vector<Mode> hull_modes(double k) {
    // k moves the pitches alone; the other two values of each mode stay put. With k = 0.9 the
    // lowest mode drops from 92 to 82.8 Hz, like a heavier hull.
    return {{92.0 * k, 0.16, 1.0f},  {168.0 * k, 0.11, 0.7f}, {287.0 * k, 0.075, 0.55f},
            {431.0 * k, 0.05, 0.42f}, {655.0 * k, 0.035, 0.3f}, {1020.0 * k, 0.022, 0.2f}};
}

// Wood on wood: a quay's pile or a pier's plank, a round knock.
Stereo wood(int take) {
    // k multiplies the hull's pitches but divides the pile's. In take 2 the hull sinks to 82.8 Hz
    // while the pile's 520 Hz rises to about 578 Hz, so the takes differ by more than a plain
    // shift.
    const double k = take == 1 ? 1.0 : 0.9;
    const uint64_t seed = 200 + uint64_t(take);
    std::vector<float> w(frames_for(0.6), 0.0f);
    auto hit = synth::strike(0.003, 0.15f, seed);
    add(w, synth::resonate(hit, hull_modes(k), w.size()), 0, 1.0f);
    // The pile's own higher, drier ring.
    add(w, synth::resonate(hit, {{520.0 / k, 0.04, 0.5f}, {880.0 / k, 0.03, 0.35f}, {1370.0 / k, 0.02, 0.25f}},
                           w.size()),
        0, 0.6f);
    if (take == 2) {
        // A second, smaller bump as the hull bounces back.
        auto bump = synth::strike(0.004, 0.1f, seed + 5);
        // This layer is as long as w but starts at 0.09 s, so add keeps its first 0.51 s. The hull
        // answers at k = 0.945, slightly above the main blow.
        add(w, synth::resonate(bump, hull_modes(k * 1.05), w.size()), frames_for(0.09), 0.35f);
    }
    return finish(w, 0.12f, 0.9f);
}

// Hull on rock: a hard, gritty crack over the hull's boom, stones grinding after.
Stereo stone(int take) {
    const uint64_t seed = 300 + uint64_t(take);
    std::vector<float> w(frames_for(0.65), 0.0f);
    auto hit = synth::strike(0.0012, 0.7f, seed);
    // The gains of 16 and 36 count only against each other and the grit and noise below, whose
    // gains are near 3. Raising one shifts the balance, not the final peak of 0.9.
    add(w, synth::resonate(hit, hull_modes(take == 1 ? 0.95 : 0.85), w.size()), 0, 16.0f);
    add(w, synth::resonate(hit, {{1650.0, 0.012, 0.6f}, {2900.0, 0.008, 0.5f}, {4700.0, 0.005, 0.4f}},
                           w.size()),
        0, 36.0f);
    synth::Noise rnd(seed);
    // Grit: many tiny impacts as the hull scrapes over.
    const int grains = take == 1 ? 26 : 38;
    for (int g = 0; g < grains; ++g) {
        double u = rnd.uniform();
        // Squaring u crowds the grains towards the blow: half of them fall before 0.06 s, though
        // the last can come at 0.225 s.
        double t = 0.005 + 0.22 * u * u;
        // The factor 31 keeps the takes' grain seeds apart: take 1 uses 9331 to 9356, and take 2
        // starts at 9362. More than 31 grains in take 1 would make them overlap.
        auto tick = synth::strike(0.0002, 1.0f, seed * 31 + uint64_t(g));
        double hz = 1200.0 + 3800.0 * rnd.uniform();
        // Grains fade with time as well as varying at random: at 0.06 s the gain is 3 · e^-0.5,
        // about 1.8, times a factor from 0.4 to 1.
        add(w, synth::resonate(tick, {{hz, 0.004, 1.0f}}, frames_for(0.03)), frames_for(t),
            float(3.0 * std::exp(-t / 0.12) * (0.4 + 0.6 * rnd.uniform())));
    }
    add(w, synth::shaped_noise(w.size(), 400.0, 5000.0, [](double t) {
        return 2.5f * synth::env_ad(t, 0.004, 0.07);
    }, seed + 9), 0, 1.0f);
    return finish(w, 0.1f, 0.9f);
}

// Hull on iron: a ship's side or a buoy, a clang that rings on.
Stereo metal(int take) {
    // Only the iron is retuned between takes, its lowest mode going from 211 to about 238 Hz. The
    // hull below stays at 0.95 in both, since the same boat strikes a different object.
    const double k = take == 1 ? 1.0 : 1.13;
    const uint64_t seed = 400 + uint64_t(take);
    std::vector<float> w(frames_for(1.5), 0.0f);
    auto hit = synth::strike(0.0009, 0.3f, seed);
    // The same strike drives the iron and the hull, so both start on the same frame and are heard
    // as one blow. The 1.5 s buffer leaves room for the long low modes.
    add(w, synth::resonate(hit,
                           {{211.0 * k, 0.4, 0.6f}, {397.0 * k, 0.36, 0.5f}, {613.0 * k, 0.3, 0.45f},
                            {1013.0 * k, 0.3, 0.35f}, {1471.0 * k, 0.24, 0.25f}, {2233.0 * k, 0.16, 0.18f},
                            {3152.0 * k, 0.1, 0.12f}, {4470.0 * k, 0.06, 0.08f}},
                           w.size()),
        0, 0.8f);
    add(w, synth::resonate(hit, hull_modes(0.95), w.size()), 0, 0.5f);
    return finish(w, 0.15f, 0.85f);
}

// Hull on sand: a soft, dull thud and the hiss of grains sliding along the keel.
Stereo sand(int take) {
    const uint64_t seed = 500 + uint64_t(take);
    std::vector<float> w(frames_for(0.6), 0.0f);
    auto hit = synth::strike(0.012, 0.02f, seed);
    add(w, synth::resonate(hit, {{78.0, 0.09, 1.0f}, {142.0, 0.06, 0.6f}, {240.0, 0.04, 0.3f}}, w.size()),
        0, 1.0f);
    const double scrape = take == 1 ? 0.28 : 0.4;
    add(w, synth::shaped_noise(w.size(), 250.0, 2600.0, [=](double t) {
        // The product of the two sines makes an uneven flutter, equal to a mix of 24 and 38 Hz. It
        // keeps the level between 0.5 and 1, so the hiss never breaks off.
        float rough = float(0.75 + 0.25 * std::sin(2.0 * M_PI * 31.0 * t) * std::sin(2.0 * M_PI * 7.0 * t));
        return 0.4f * synth::env_ad(t, 0.02, scrape * 0.5) * rough;
    }, seed + 3), 0, 1.0f);
    return finish(w, 0.06f, 0.8f);
}

// id becomes part of the file names in recipes(), so it must be unique. It is a bare pointer that
// the struct does not own; the string literals used here live for the whole program.
struct Hull {
    const char* id;
    synth::EngineModel cruise, boost;
};

// Firing rates, pipes and character per hull: the starter boat an old single-cylinder
// diesel, the swift an outboard two-stroke, the mule a heavy four-cylinder, the tide a
// smooth three-cylinder.
std::vector<Hull> hulls() {
    // Each boost model starts as a copy of its cruise model and overrides only what changes. A
    // value set on c therefore reaches both, as exhaust_q and body_hz do, and the copy must come
    // after c is complete.
    std::vector<Hull> out;
    {
        synth::EngineModel c;
        c.fire_hz = 11.0;
        c.beat = 1;
        c.exhaust_hz = 140.0;
        c.exhaust_q = 4.0;
        c.body_hz = 55.0;
        c.pulse_width = 0.007;
        c.knock = 0.35f;
        c.roughness = 0.18f;
        c.water = 0.06f;
        c.seed = 601;
        synth::EngineModel b = c;
        b.fire_hz = 15.5;
        b.exhaust_hz = 165.0;
        b.pulse_width = 0.0055;
        b.knock = 0.45f;
        b.roughness = 0.22f;
        b.water = 0.09f;
        b.seed = 602;
        out.push_back({"starter", c, b});
    }
    {
        synth::EngineModel c;
        c.fire_hz = 48.0;
        c.beat = 1;
        c.exhaust_hz = 260.0;
        c.exhaust_q = 2.5;
        c.body_hz = 90.0;
        c.pulse_width = 0.0025;
        c.knock = 0.04f;
        // The other hulls leave rasp at the model's default. Here it also rises in boost, while
        // knock and pulse_width carry over unchanged.
        c.rasp = 0.5f;
        c.roughness = 0.1f;
        c.water = 0.08f;
        c.seed = 611;
        synth::EngineModel b = c;
        b.fire_hz = 68.0;
        b.exhaust_hz = 310.0;
        b.rasp = 0.75f;
        b.water = 0.12f;
        b.seed = 612;
        out.push_back({"swift", c, b});
    }
    {
        synth::EngineModel c;
        c.fire_hz = 26.0;
        c.beat = 4;
        c.exhaust_hz = 95.0;
        c.exhaust_q = 3.0;
        c.body_hz = 45.0;
        c.pulse_width = 0.006;
        c.knock = 0.25f;
        c.roughness = 0.12f;
        c.water = 0.08f;
        c.seed = 621;
        synth::EngineModel b = c;
        // The heavy engine gains the least speed: 26 to 34 is a factor of 1.31, against about 1.41
        // for the starter.
        b.fire_hz = 34.0;
        b.exhaust_hz = 110.0;
        b.knock = 0.32f;
        b.water = 0.12f;
        b.seed = 622;
        out.push_back({"mule", c, b});
    }
    {
        synth::EngineModel c;
        c.fire_hz = 32.0;
        c.beat = 3;
        c.exhaust_hz = 180.0;
        c.exhaust_q = 3.5;
        c.body_hz = 65.0;
        c.pulse_width = 0.0045;
        c.knock = 0.16f;
        c.roughness = 0.08f;
        c.water = 0.07f;
        c.seed = 631;
        synth::EngineModel b = c;
        b.fire_hz = 43.0;
        b.exhaust_hz = 205.0;
        b.knock = 0.22f;
        b.water = 0.11f;
        b.seed = 632;
        out.push_back({"tide", c, b});
    }
    return out;
}

constexpr double ENGINE_LOOP_S = 2.4;

// This bypasses finish, whose fades would leave a gap at each repeat of the loop. Cruise and boost
// get the same peak, so they differ in character rather than in peak level.
Stereo engine(const synth::EngineModel& m) {
    Stereo s = synth::render_engine(m, frames_for(ENGINE_LOOP_S));
    synth::scale_to_peak(s, 0.7f);
    return s;
}

}  // namespace

std::vector<SoundRecipe> recipes() {
    std::vector<SoundRecipe> out;
    const std::string loot = "assets/audio/loot/impact_";
    // Each take is captured by value, as the entry's function runs after the loop variable is
    // gone. The names come out as impact_wood_1.wav, impact_wood_2.wav and so on.
    for (int take : {1, 2}) {
        const std::string n = "_" + std::to_string(take) + ".wav";
        out.push_back({loot + "wood" + n, 0.3, 0.8, false, [take] { return wood(take); }});
        out.push_back({loot + "stone" + n, 0.3, 0.8, false, [take] { return stone(take); }});
        out.push_back({loot + "metal" + n, 0.8, 1.6, false, [take] { return metal(take); }});
        out.push_back({loot + "sand" + n, 0.3, 0.8, false, [take] { return sand(take); }});
    }
    for (const Hull& h : hulls()) {
        const std::string base = std::string("assets/audio/engines/") + h.id;
        // The models are copied because h refers into the temporary vector from hulls(), which is
        // destroyed when the loop ends. Capturing h by reference would leave the stored functions
        // reading freed memory.
        synth::EngineModel c = h.cruise, b = h.boost;
        out.push_back({base + "_cruise.wav", 2.0, 3.0, true, [c] { return engine(c); }, true});
        out.push_back({base + "_boost.wav", 2.0, 3.0, true, [b] { return engine(b); }, true});
    }
    return out;
}

}  // namespace game::boat_sounds
