#pragma once
// The timed frame loop the rendering benchmarks share: each iteration is one frame, waited for
// with glFinish, and the median, triangles and draw calls are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"

template <typename Frame>
void time_frames(benchmark::State& state, const eng::Renderer& r, Frame&& frame) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        glFinish();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["triangles"] = r.stats().triangles;
    state.counters["draw_calls"] = r.stats().draw_calls;
}
