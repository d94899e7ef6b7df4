// The fishing frame at 1280×720 with the catch showcase over it (a rare shiny fish turning in
// its own view, with its halo) and the rare fish's border and motes, at quality tiers 0 and 2,
// the world behind the show's veil standing still as the game's world pass keeps it.
// Each round draws it, then the plain fishing frame (the show hidden and its views not drawn:
// fishing_ratio, budget 1.3×), then the bare frame of the same lists (ratio). The interface is
// drawn in both real frames: under the show without the fishing HUD, which the fishing view
// hides while a catch is on show, and in the fishing frame with it.
#include <benchmark/benchmark.h>

#include "content/content_registry.h"
#include "data/fish_catalog.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui.h"
#include "fishing/catch_showcase.h"
#include "fishing/fish_motion.h"
#include "fishing/fishing_studio.h"
#include "fishing/rarity_glow.h"
#include "fishing_range.h"
#include "voyage/world_picture.h"
#include "shell/game_settings.h"
#include "frame_timing.h"

namespace {

using bench::apply_fishing_tier;

// Argument: quality tier.
void BM_FishingShowFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    const int tier = int(state.range(0));
    auto app = bench::gl_app(state, w, h);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    eng::AssetLibrary::install(tree).reset();
    game::register_content_assets(eng::AssetLibrary::install(tree));
    eng::Node* root = nullptr;
    game::FishingStudio* view = bench::fishing_range(tree, root);
    apply_fishing_tier(root, *view, tier);
    bench::cast_and_wait(tree, root, *view, w, h);
    eng::Renderer& r = eng::Renderer::install(tree);

    auto* hud = root->add_child<eng::CanvasLayer>(5, "ShowHud");
    auto* show = hud->add_child<game::CatchShowcase>();
    auto* border = hud->add_child<game::RareFireflies>();
    const game::SpeciesRecord* rare = &game::FishCatalog::SPECIES[0];
    for (const auto& s : game::FishCatalog::SPECIES)
        if (s.rarity == "罕见" && !s.event_only) {
            rare = &s;
            break;
        }
    show->present(*rare, rare->length.max, -1.0, true);
    // As the settings service would set them: the stage's samples and its scale, and the
    // halo's taps, by the tier.
    show->stage->msaa = game::fish_view_msaa(tier, false, 4);
    show->view->set_view_scale(float(game::GameSettings::TIER_SCALES[size_t(tier)]));
    if (show->motion && show->motion->aura) {
        show->motion->aura->mask_view()->msaa = game::fish_view_msaa(tier, false, 2);
        show->motion->aura->set_light_taps(tier == 0);
    }
    border->start(std::string(rare->rarity), true, true);
    view->hud.ui->hide();  // as the fishing view does when it presents a catch
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(w), float(h)));
    double t = 0.0;
    // As the world's draw pass shows the world under the show (voyage/world_picture.h): the
    // fishing view drawn for its first frames, then its picture kept and shown again, with only
    // the show's own views (the fish stage, the halo's mask) drawn each frame.
    eng::RenderTarget still;
    int live = 0;
    auto step = [&] {
        tree.advance(1.0 / 60.0);
        t += 1.0 / 60.0;
        show->animate(1.0 + t, true);
        r.time += 1.0 / 60.0;
    };
    auto frame = [&] {
        if (live < game::WorldPicture::LIVE_FRAMES) {
            r.draw_frame(root, w, h);
            if (++live == game::WorldPicture::LIVE_FRAMES) eng::keep_window_picture(still, w, h);
        } else {
            r.draw_views(hud);
            eng::show_window_picture(still, w, h);
        }
        ui->draw(w, h);
    };
    for (int i = 0; i < 10; ++i) {
        step();
        frame();
    }
    glFinish();
    bench::save_capture(r, w, h, eng::format("fishing_show_tier%d.png", tier));
    // The show's own views, switched off with it for the plain fishing frame.
    std::vector<std::pair<eng::SubViewport*, eng::SubViewport::UpdateMode>> show_views;
    bench::visit(hud, [&](eng::Node* n) {
        if (auto* vp = dynamic_cast<eng::SubViewport*>(n))
            show_views.push_back({vp, vp->update_mode});
    });
    auto fishing = [&] {
        view->hud.ui->show();
        hud->set_visible(false);
        for (auto& [vp, mode] : show_views)
            vp->update_mode = eng::SubViewport::UpdateMode::DISABLED;
        r.draw_frame(root, w, h, ui->world_overlay());  // live, as the game draws it
        ui->draw(w, h);
        for (auto& [vp, mode] : show_views) vp->update_mode = mode;
        hud->set_visible(true);
        view->hud.ui->hide();
    };
    bench::time_rounds(state, r, frame, {{"fishing", fishing}, bench::bare_of(r, root, w, h, ui)}, step);
    state.counters["stage_msaa"] = show->stage->msaa;
    state.counters["stage_px"] = double(show->stage->size().x) * show->stage->size().y;
    state.counters["halo"] = show->motion->aura && show->motion->aura->overlay_shown() ? 1 : 0;
    eng::AssetLibrary::install(tree).reset();
}
BENCHMARK(BM_FishingShowFrame)
    ->ArgNames({"tier"})
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
