// The diary book at 1280×720 over the sailing world while its leaf turns, at quality tiers 0
// and 2: each frame advances a 0.48 s page turn (a new one starts as the last ends), the paper
// and sketch programs and the leaf's 32 strips drawn over the world's kept picture. Each round
// also draws the book over a blank window (alone_ratio, budget 1.3×) and over the world drawn
// in full every frame (drawn_ms).
#include <benchmark/benchmark.h>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "frame_timing.h"
#include "sailing_fixture.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "story/story_page_turn.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace {

void BM_StoryBookTurn(benchmark::State& state) {
    const int w = 1280, h = 720;
    bench::SailingWindow window(state, w, h, int(state.range(0)), "story_book_bench_settings.cfg");
    if (!window.world) return;
    game::VoyageWorld* world = window.world;
    world->set_flag("menu_active", false);
    game::IslandStory* story = world->component<game::IslandStory>();
    if (!story) {
        state.SkipWithError("no story in the world");
        return;
    }
    story->open();
    game::StoryBook* book = story->panel;
    if (!book->is_visible()) {
        state.SkipWithError("the book did not open");
        return;
    }
    eng::Renderer& r = eng::Renderer::install(window.app->tree());
    game::WorldPicture picture;
    bool backwards = false;
    auto turning = [&] {
        if (!book->turning()) {
            book->turn_page(backwards);
            backwards = !backwards;
        }
    };
    auto frame = [&] {
        turning();
        window.frame(&picture);
    };
    // Past the cover, into the first turns.
    for (int i = 0; i < 70; ++i) frame();
    glFinish();
    if (!game::WorldPicture::covered(*world)) {
        state.SkipWithError("the book does not cover the world");
        return;
    }
    bench::save_capture(r, w, h, "story_book_tier" + std::to_string(state.range(0)) + ".png");
    bench::time_rounds(state, r, frame,
                       {{"alone",
                         [&] {
                             turning();
                             eng::clear_window_black(w, h);
                             window.ui->draw(w, h);
                         }},
                        {"drawn", [&] {
                             turning();
                             r.draw_frame(world, w, h);
                             window.ui->draw(w, h);
                         }}});
    state.counters["still"] = picture.showed_still() ? 1 : 0;
}
BENCHMARK(BM_StoryBookTurn)->ArgNames({"tier"})->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
