// Costs of the engine core that every frame pays: tree processing, input dispatch, signals.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/format.h"
#include "engine/core/json_util.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace {

// Node whose two callbacks do next to no work, so the tree benches mostly time the walk and the
// virtual calls. The callbacks move `acc` in opposite directions, so equal steps through both
// cancel out.
struct Busy : eng::Node {
    double acc = 0;
    Busy() : Node("Busy") {}
    void process(double dt) override { acc += dt; }
    void physics_process(double dt) override { acc -= dt; }
};

// A tree of about `n` nodes, ten children per level.
void build(eng::Node* parent, int& left) {
    // `left` is one budget shared by reference through the whole recursion, so it caps the nodes
    // of the entire tree, not those of one parent.
    for (int i = 0; i < 10 && left > 0; ++i) {
        --left;
        auto* c = parent->add_child<Busy>();
        if (left > 0 && i % 3 == 0) build(c, left);
    }
}

void BM_TreeFrame(benchmark::State& state) {
    eng::SceneTree tree;
    int left = int(state.range(0));
    build(tree.root(), left);
    for (auto _ : state) benchmark::DoNotOptimize(tree.advance(eng::SceneTree::PHYSICS_DT));
}
BENCHMARK(BM_TreeFrame)->Arg(500)->Arg(5000);

void BM_InputDispatch(benchmark::State& state) {
    eng::SceneTree tree;
    int left = int(state.range(0));
    build(tree.root(), left);
    for (auto _ : state) {
        // Built anew in each pass, so nothing a dispatch does to the event carries into the next;
        // its construction is timed too.
        auto ev = eng::InputEvent::mouse_motion({10, 10}, {1, 0});
        tree.dispatch_input(ev);
        tree.dispatch_unhandled(ev);
    }
}
BENCHMARK(BM_InputDispatch)->Arg(500)->Arg(5000);

void BM_SignalEmit(benchmark::State& state) {
    eng::Signal<int> sig;
    int sum = 0;
    // Eight slots share `sum`, so one emit(1) adds 8.
    for (int i = 0; i < 8; ++i) sig.connect([&](int v) { sum += v; });
    for (auto _ : state) sig.emit(1);
    // Reading the total keeps the slots' additions from being dropped as dead code.
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SignalEmit);

void BM_Format(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            eng::format("%s入舱 · %.2f kg · 估价 %d 银币", "金枪鱼", 12.345, 88));
}
BENCHMARK(BM_Format);

void BM_JsonRoundTrip(benchmark::State& state) {
    nlohmann::json doc;
    // Ids repeat after 40 entries, and `shiny` is true for 20 of the 999 (0, 50, up to 950).
    for (int i = 0; i < 999; ++i)
        doc["fish_hold"].push_back({{"id", "fish_" + std::to_string(i % 40)},
                                    {"weight", 1.5 + i * 0.01},
                                    {"quality", 0.5},
                                    {"shiny", i % 50 == 0}});
    // Only the dump and the parse into an empty document are timed, with the freeing of both
    // results; `doc` is built once beforehand.
    for (auto _ : state) {
        std::string text = eng::json_util::dump_pretty(doc);
        nlohmann::json back;
        benchmark::DoNotOptimize(eng::json_util::parse(text, back));
    }
}
BENCHMARK(BM_JsonRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
