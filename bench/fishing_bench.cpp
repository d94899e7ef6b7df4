// The fishing session on the fixed tick: one fight step (the costliest step), one step of a
// whole played session, and a whole seeded fight from the hook to the result.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/scene_tree.h"
#include "fishing/fishing_session.h"

namespace {

constexpr double DT = eng::SceneTree::PHYSICS_DT;

// The view and the world root each listen to the phase; the view also to the feedback.
void listen(game::FishingSession& s, int& sink) {
    s.phase_changed.connect([&sink, &s] { sink += static_cast<int>(s.phase); });
    s.phase_changed.connect([&sink] { ++sink; });
    s.feedback.connect([&sink](game::FeedbackKind k) { sink += static_cast<int>(k); });
}

void start_fight(game::FishingSession& s, int species) {
    s.species_override = species;
    s.press();
    s.power = 0.7;
    s.release();
    s.change(game::Phase::HOOK);
    s.change(game::Phase::FIGHT);
}

// A careful angler: follows the fish, reels while the line is safe.
void angler_step(game::FishingSession& s) {
    const bool reel = s.tension < 0.7;
    s.tick(DT, reel, !reel && s.tension < 0.5, s.direction_hint);
}

void BM_FightStep(benchmark::State& state) {
    game::FishingSession s(2026);
    int sink = 0;
    listen(s, sink);
    s.gear = 2;
    s.shark_enabled = true;
    int species = 0;
    start_fight(s, species);
    for (auto _ : state) {
        angler_step(s);
        if (s.phase != game::Phase::FIGHT) {
            state.PauseTiming();
            s.change(game::Phase::READY);
            species = (species + 7) % 79;
            start_fight(s, species);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FightStep);

// Steps of whole casts: charge, cast (with its species draw), wait, bite, fight, landing, result.
void BM_SessionStep(benchmark::State& state) {
    game::FishingSession s(7);
    int sink = 0;
    listen(s, sink);
    s.gear = 3;
    s.shark_enabled = true;
    int hold = 0;
    for (auto _ : state) {
        switch (s.phase) {
            case game::Phase::READY:
                s.press();
                hold = 40;
                break;
            case game::Phase::CHARGE:
                if (--hold <= 0) s.release();
                break;
            case game::Phase::BITE:
                if (s.phase_time >= 0.5) s.press();
                break;
            case game::Phase::RESULT: s.finish_result(true); break;
            default: break;
        }
        if (s.phase == game::Phase::FIGHT) {
            angler_step(s);
        } else {
            s.tick(DT);
        }
    }
    benchmark::DoNotOptimize(sink);
    state.counters["journal"] = static_cast<double>(s.journal.size());
}
BENCHMARK(BM_SessionStep);

// One whole fight of a seeded session, hook to result; the seed moves on each iteration so the
// fights vary, and the run is the same every time.
void BM_SeededFight(benchmark::State& state) {
    uint64_t seed = 1;
    int64_t steps = 0;
    for (auto _ : state) {
        game::FishingSession s(seed++);
        int sink = 0;
        listen(s, sink);
        s.gear = static_cast<int>(seed % 7);
        s.shark_enabled = true;
        start_fight(s, static_cast<int>(seed % 79));
        while (s.phase != game::Phase::RESULT && s.phase != game::Phase::READY) {
            angler_step(s);
            ++steps;
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["steps_per_fight"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SeededFight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
