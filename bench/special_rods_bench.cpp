// The fishing frame at 1280×720 with the real angler in a fight, one rod at a time: the plain
// rod (1) beside the dragon (3), frontier (4), henglan (5) and Christmas (6) rods with their
// effects running (rod 5's seals charge and its guard fires; rod 6 reels by its knob through
// its six line segments), at quality tiers 0 and 2, each
// against the bare frame of the same lists drawn right after it in every round. Budget: the
// sailing frame's (16.7 ms at tier 0, 33 ms at tier 2), and the special rods within a few
// percent of the plain one.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_scene.h"
#include "content/content_registry.h"
#include "engine/assets/asset_library.h"
#include "engine/app/app.h"
#include "engine/core/rng.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "fishing/fishing_equipment.h"
#include "fishing/fishing_studio.h"
#include "fishing_range.h"
#include "frame_timing.h"
#include "rig/casting_rig.h"
#include "rig/christmas_runtime.h"
#include "rig/rig_ports.h"

namespace {

// The range with the real angler: the rig, its rods and their effects.
game::FishingStudio* angler_range(eng::SceneTree& tree, eng::Node*& root) {
    bench::ensure_physics(tree);
    // The angler's kit, rods and effects are generated content: without it the rig draws
    // nothing and every rod would time the same empty frame.
    eng::AssetLibrary::install(tree).reset();
    game::register_content_assets(eng::AssetLibrary::install(tree));
    auto scene = std::make_unique<eng::Node3D>("FishingRange");
    auto owned = std::make_unique<game::FishingStudio>();
    game::FishingStudio* view = owned.get();
    view->test_studio = true;
    game::use_angler_rig(*view);
    scene->add_child(std::move(owned));
    root = scene.get();
    tree.set_scene_now(std::move(scene));
    return view;
}

// Cast with the rod in hand, strike at the bite and keep the fish fighting.
bool into_the_fight(eng::SceneTree& tree, eng::Node* root, game::FishingStudio& view, int rod, int w, int h) {
    game::FishingSession& s = view.session;
    // The same fish and the same fight for every rod.
    s.rng = eng::Rng(20261231);
    s.gear = rod;
    if (view.equipment.settings.size() > 2) view.equipment.settings[game::FishingEquipment::ROD].selected = rod;
    if (view.rig) view.rig->set_equipment_visual(s.bait, rod);
    s.species_override = 3;
    s.aim = 0.1;
    eng::Renderer& r = eng::Renderer::install(tree);
    auto step = [&] {
        tree.advance(1.0 / 60.0);
        r.draw_frame(root, w, h);
    };
    for (int i = 0; i < 120 && s.phase != game::Phase::READY; ++i) step();
    view.primary_down();
    for (int i = 0; i < 30; ++i) step();
    view.primary_up();
    for (int i = 0; i < 3000 && s.phase != game::Phase::BITE; ++i) step();
    view.primary_down();
    view.primary_up();
    for (int i = 0; i < 200 && s.phase != game::Phase::FIGHT; ++i) step();
    return s.phase == game::Phase::FIGHT;
}

// Arguments: rod, quality tier.
void BM_SpecialRodFight(benchmark::State& state) {
    const int w = 1280, h = 720;
    const int rod = int(state.range(0));
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    eng::Node* root = nullptr;
    game::FishingStudio* view = angler_range(tree, root);
    bench::apply_fishing_tier(root, *view, int(state.range(1)));
    if (!into_the_fight(tree, root, *view, rod, w, h)) {
        state.SkipWithError("no fight");
        return;
    }
    game::FishingSession& s = view->session;
    eng::Renderer& r = eng::Renderer::install(tree);
    int guards = 0;
    s.feedback.connect([&guards](game::FeedbackKind k) {
        if (k == game::FeedbackKind::HENGLAN_GUARD) ++guards;
    });
    glFinish();
    bench::time_against_bare(
        state, r, root, w, h,
        [&] {
            // Reel in the safe band, and let the fish pull hard now and then: the seals charge
            // and the guard fires.
            view->controls.mouse_reel = s.tension < 0.7;
            s.stamina = std::max(s.stamina, 0.8);
            tree.advance(1.0 / 60.0);
            r.time += 1.0 / 60.0;
        },
        [&] { r.draw_frame(root, w, h); });
    state.counters["fighting"] = s.phase == game::Phase::FIGHT ? 1 : 0;
    state.counters["guards"] = guards;
    state.counters["seals"] = s.henglan_contract.seals;
    if (rod == 6)
        if (auto* port = dynamic_cast<game::AnglerRigPort*>(view->rig))
            if (auto* rt = dynamic_cast<game::ChristmasRuntime*>(port->angler().christmas_runtime.get()))
                state.counters["on_knob"] = rt->reel_engagement;
}
BENCHMARK(BM_SpecialRodFight)
    ->ArgNames({"rod", "tier"})
    ->ArgsProduct({{1, 3, 4, 5, 6}, {0, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
