#pragma once
// What every drawing bench sets up the same way: a GL window under SDL's offscreen driver
// (unless a display is set), the collision space the scenes register into, and a walk over a
// scene's nodes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace bench {

inline void visit(eng::Node* n, const std::function<void(eng::Node*)>& f) {
    f(n);
    for (const auto& c : n->children()) visit(c.get(), f);
}

// A w×h window with GL; null, with the case marked skipped, where none can be had.
inline std::unique_ptr<eng::App> gl_app(benchmark::State& state, int w = 1280, int h = 720) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto app = std::make_unique<eng::App>(
        eng::CommandLine({"--window", std::to_string(w) + "x" + std::to_string(h)}));
    if (!app->init().empty() || !app->has_gl()) {
        state.SkipWithError("no GL context");
        return nullptr;
    }
    return app;
}

// The music, sounds and film the build made, found first as the game finds them (nothing in
// a build without them).
inline void find_generated_assets(eng::SceneTree& tree) {
#ifdef LZ_GENERATED_DIR
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    auto roots = lib.search_roots();
    if (std::find(roots.begin(), roots.end(), LZ_GENERATED_DIR) != roots.end()) return;
    roots.insert(roots.begin(), LZ_GENERATED_DIR);
    lib.set_search_roots(roots);
#else
    (void)tree;
#endif
}

inline void ensure_physics(eng::SceneTree& tree) {
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
}

// With LZ_BENCH_CAPTURE set to a folder, the window's picture saved there as `name`.
inline void save_capture(eng::Renderer& r, int w, int h, const std::string& name) {
    const char* dir = std::getenv("LZ_BENCH_CAPTURE");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    eng::save_png(r.capture_window(w, h), std::string(dir) + "/" + name);
}

}  // namespace bench
