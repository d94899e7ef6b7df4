#pragma once
// The timed frame loops the rendering benchmarks share. Each iteration is one frame, waited for
// with glFinish, and then each of its references (the bare frame first) right after it, so
// all see the same load on a shared machine; the medians and their ratios are reported as
// counters beside the triangles and draw calls. The process's CPU
// time of each frame (all raster threads together) is reported too, and the drawing thread's
// own: on a busy machine they drift far less than the wall clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_tree.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"

namespace bench {

inline double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The calling thread's CPU time: on llvmpipe the thread that issues GL also runs the vertex
// stage and bins every triangle, so its share is the frame's serial part.
inline double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Wall milliseconds of one frame; its CPU milliseconds into `cpu_ms` and the calling thread's
// into `main_ms` when given.
template <typename Frame>
double timed_ms(Frame&& frame, double* cpu_ms = nullptr, double* main_ms = nullptr) {
    const double c0 = process_cpu_ms(), m0 = thread_cpu_ms();
    auto t0 = std::chrono::steady_clock::now();
    frame();
    glFinish();
    if (cpu_ms) *cpu_ms = process_cpu_ms() - c0;
    if (main_ms) *main_ms = thread_cpu_ms() - m0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The window size a bench draws at: 1280×720, or LZ_BENCH_SIZE=WxH; the tag ("_WxH", or ""
// for the default) goes into the names of its saved pictures.
inline std::string window_size(int& w, int& h) {
    w = 1280, h = 720;
    int sw = 0, sh = 0;
    if (const char* sz = std::getenv("LZ_BENCH_SIZE");
        sz && std::sscanf(sz, "%dx%d", &sw, &sh) == 2 && sw > 0 && sh > 0 && sw <= 4096 && sh <= 4096) {
        w = sw, h = sh;
        char tag[24];
        std::snprintf(tag, sizeof tag, "_%dx%d", w, h);
        return tag;
    }
    return "";
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A frame the measured one is set against: drawn right after it in every iteration.
struct Reference {
    std::string name;  // "base" is the bare frame
    std::function<void()> draw;
};

namespace detail {

// With LZ_BENCH_PASSES set, a few more frames with every stage waited for on its own, their
// medians as pass_<stage> counters: where the frame's time goes.
template <typename Frame>
void report_passes(benchmark::State& state, eng::Renderer& r, Frame& frame,
                   const std::function<void()>& step) {
    if (!std::getenv("LZ_BENCH_PASSES")) return;
    std::vector<double> ms[eng::RenderStats::PASSES];
    r.time_passes = true;
    for (int i = 0; i < 15; ++i) {
        if (step) step();
        frame();
        glFinish();
        for (int p = 0; p < eng::RenderStats::PASSES; ++p) ms[p].push_back(r.stats().pass_ms[p]);
    }
    r.time_passes = false;
    for (int p = 0; p < eng::RenderStats::PASSES; ++p)
        state.counters[std::string("pass_") + eng::RenderStats::PASS_NAMES[p]] = median(ms[p]);
}

}  // namespace detail

// `frame` against each reference in the same rounds, interleaved (frame, then every reference
// in turn), so all see the same load. Counters: median_ms and cpu_ms of the frame; for each
// reference <name>_ms, <name>_ratio and <name>_cpu_ratio (frame over reference, median over
// median); the bare frame's are base_ms, ratio and cpu_ratio. A `step` (the world's logic
// tick) runs before each frame, timed on its own: the bare frame stands for the drawing alone,
// so the ratios are of drawing to drawing; step_ms and with_step_ms (the step and the frame
// together, as a player's frame takes them) are reported beside them.
template <typename Frame>
void time_rounds(benchmark::State& state, eng::Renderer& r, Frame&& frame,
                 const std::vector<Reference>& refs, const std::function<void()>& step = {}) {
    std::vector<double> ms, cpu, main_cpu, step_ms, with_step;
    std::vector<std::vector<double>> ref_ms(refs.size()), ref_cpu(refs.size()),
        ref_main(refs.size());
    eng::RenderStats stats;
    for (auto _ : state) {
        double c = 0.0, mc = 0.0;
        const double s = step ? timed_ms(step) : 0.0;
        double t = timed_ms(frame, &c, &mc);
        stats = r.stats();
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
        cpu.push_back(c);
        main_cpu.push_back(mc);
        if (step) {
            step_ms.push_back(s);
            with_step.push_back(s + t);
        }
        for (size_t i = 0; i < refs.size(); ++i) {
            ref_ms[i].push_back(timed_ms(refs[i].draw, &c, &mc));
            ref_cpu[i].push_back(c);
            ref_main[i].push_back(mc);
        }
    }
    if (ms.empty()) return;
    const double m = median(ms), mc = median(cpu);
    state.counters["median_ms"] = m;
    state.counters["cpu_ms"] = mc;
    state.counters["main_cpu_ms"] = median(main_cpu);
    if (step) {
        state.counters["step_ms"] = median(step_ms);
        state.counters["with_step_ms"] = median(with_step);
    }
    for (size_t i = 0; i < refs.size(); ++i) {
        const double b = median(ref_ms[i]), bc = median(ref_cpu[i]);
        const bool bare = refs[i].name == "base";
        state.counters[refs[i].name + "_ms"] = b;
        state.counters[bare ? "base_cpu_ms" : refs[i].name + "_cpu_ms"] = bc;
        state.counters[refs[i].name + "_main_cpu_ms"] = median(ref_main[i]);
        state.counters[bare ? "ratio" : refs[i].name + "_ratio"] = b > 0 ? m / b : 0.0;
        state.counters[bare ? "cpu_ratio" : refs[i].name + "_cpu_ratio"] = bc > 0 ? mc / bc : 0.0;
    }
    state.counters["triangles"] = stats.triangles;
    state.counters["draw_calls"] = stats.draw_calls;
    state.counters["shadow_draws"] = stats.shadow_draws;
    detail::report_passes(state, r, frame, step);
}

// `frame` against `base` alone.
template <typename Frame, typename Base>
void time_frames_against(benchmark::State& state, eng::Renderer& r, Frame&& frame, Base&& base) {
    time_rounds(state, r, frame, {{"base", base}});
}

// The bare frame of the same world's lists (the same items, culled and sorted alike, in one
// colour, no sky, shadow or post pass) and, with `ui`, the interface's batches as they went to
// GL, in one colour too: both captured here, once, outside the timing, so the bare frame holds
// no game code, no layout and no batch built, only the same triangles in the same draws with
// the renderer's flush. Drawn right after the frame in each round.
inline Reference bare_of(eng::Renderer& r, eng::Node* world, int w, int h, eng::Ui* ui = nullptr) {
    r.keep_bare(world, w, h);
    if (ui) {
        ui->draw(w, h);  // the canvas exists from the first frame drawn
        if (eng::Canvas* c = ui->canvas()) {
            c->keep_frame = true;
            ui->draw(w, h);
            c->keep_frame = false;
        }
    }
    glFinish();
    return {"base", [&r, w, h, ui] {
                r.draw_kept_bare(w, h);
                if (ui && ui->canvas()) ui->canvas()->draw_kept_bare(w, h);
            }};
}

// `step` then `frame` (timed) against the bare frame of the same world's lists (and `ui`'s
// batches when the frame draws them), drawn right after it.
template <typename Frame>
void time_against_bare(benchmark::State& state, eng::Renderer& r, eng::Node* world, int w, int h,
                       const std::function<void()>& step, Frame&& frame, eng::Ui* ui = nullptr) {
    time_rounds(state, r, frame, {bare_of(r, world, w, h, ui)}, step);
}

// A world's frame against its bare frame, the tree ticking a 60th of a second (and the
// renderer's clock with it) before each frame.
inline void time_world_against_bare(benchmark::State& state, eng::SceneTree& tree,
                                    eng::Renderer& r, eng::Node* root, int w, int h) {
    time_against_bare(
        state, r, root, w, h,
        [&] {
            tree.advance(1.0 / 60.0);
            r.time += 1.0 / 60.0;
        },
        [&] { r.draw_frame(root, w, h); });
}

}  // namespace bench
