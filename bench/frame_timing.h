#pragma once
// The timed frame loops the rendering benchmarks share. Each iteration is one frame, waited for
// with glFinish. With a baseline, every iteration also draws the baseline frame right after
// the measured one, so both see the same load on a shared machine; the medians of both and
// their ratio are reported as counters beside the triangles and draw calls. The process's CPU
// time of each frame (all raster threads together) is reported too: on a busy machine it
// drifts far less than the wall clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace bench {

inline double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Wall milliseconds of one frame; its CPU milliseconds into `cpu_ms` when given.
template <typename Frame>
double timed_ms(Frame&& frame, double* cpu_ms = nullptr) {
    const double c0 = process_cpu_ms();
    auto t0 = std::chrono::steady_clock::now();
    frame();
    glFinish();
    if (cpu_ms) *cpu_ms = process_cpu_ms() - c0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
        .count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `frame` against `base`: counters median_ms, base_ms and ratio (median over median), and the
// same of CPU time: cpu_ms, base_cpu_ms, cpu_ratio.
template <typename Frame, typename Base>
void time_frames_against(benchmark::State& state, const eng::Renderer& r, Frame&& frame,
                         Base&& base) {
    std::vector<double> ms, base_ms, cpu, base_cpu;
    eng::RenderStats stats;
    for (auto _ : state) {
        double c = 0.0;
        double t = timed_ms(frame, &c);
        stats = r.stats();
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
        cpu.push_back(c);
        base_ms.push_back(timed_ms(base, &c));
        base_cpu.push_back(c);
    }
    if (ms.empty()) return;
    double m = median(ms), b = median(base_ms);
    double mc = median(cpu), bc = median(base_cpu);
    state.counters["median_ms"] = m;
    state.counters["base_ms"] = b;
    state.counters["ratio"] = b > 0 ? m / b : 0.0;
    state.counters["cpu_ms"] = mc;
    state.counters["base_cpu_ms"] = bc;
    state.counters["cpu_ratio"] = bc > 0 ? mc / bc : 0.0;
    state.counters["triangles"] = stats.triangles;
    state.counters["draw_calls"] = stats.draw_calls;
}

// `frame` against the bare frame of the same world's lists, drawn right after it.
template <typename Frame>
void time_against_bare(benchmark::State& state, eng::Renderer& r, eng::Node* world, int w, int h,
                       Frame&& frame) {
    time_frames_against(state, r, frame, [&] {
        r.bare_frame = true;
        r.draw_frame(world, w, h);
        r.bare_frame = false;
    });
}

template <typename Frame>
void time_frames(benchmark::State& state, const eng::Renderer& r, Frame&& frame) {
    std::vector<double> ms;
    for (auto _ : state) {
        double t = timed_ms(frame);
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
    }
    if (ms.empty()) return;
    state.counters["median_ms"] = median(ms);
    state.counters["triangles"] = r.stats().triangles;
    state.counters["draw_calls"] = r.stats().draw_calls;
}

}  // namespace bench
