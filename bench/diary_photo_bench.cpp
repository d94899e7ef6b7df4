// Taking a diary photo: the 720 × 480 stage of the whole home dinner (seven figures, the
// largest cast) drawn and read back, then resized and encoded as the record keeps it; and the
// encode alone. The save with all 14 photos is timed against a raw write in save_bench.
#include <benchmark/benchmark.h>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "sailing_fixture.h"
#include "volume_two/diary_photo_stage.h"
#include "volume_two/diary_photos.h"

namespace {

game::DiaryPhotoStage* dinner_stage(game::VoyageWorld& world) {
    auto* stage = world.add_child<game::DiaryPhotoStage>();
    stage->setup({"corn", "lin", "copper", "post", "mei", "awi"}, {"home_meal", "", "fish", ""});
    stage->set_pose(1);
    return stage;
}

void BM_TakeDiaryPhoto(benchmark::State& state) {
    bench::SailingWindow window(state, 1280, 720, 0, "diary_photo_bench_settings.cfg");
    if (!window.world) return;
    game::DiaryPhotoStage* stage = dinner_stage(*window.world);
    eng::Renderer& r = eng::Renderer::install(window.app->tree());
    size_t chars = 0;
    for (auto _ : state) {
        r.draw_viewport(stage->viewport);
        glFinish();
        const std::string text = game::DiaryPhotos::encode_image(stage->image());
        chars = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["chars"] = double(chars);
}

void BM_EncodeDiaryPhoto(benchmark::State& state) {
    bench::SailingWindow window(state, 1280, 720, 0, "diary_photo_bench_settings.cfg");
    if (!window.world) return;
    game::DiaryPhotoStage* stage = dinner_stage(*window.world);
    eng::Renderer::install(window.app->tree()).draw_viewport(stage->viewport);
    glFinish();
    const eng::Image shot = stage->image();
    for (auto _ : state) benchmark::DoNotOptimize(game::DiaryPhotos::encode_image(shot));
}

BENCHMARK(BM_TakeDiaryPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeDiaryPhoto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
