#pragma once
// The fishing range's quality tiers and its bare frame, shared by the fishing benches.
#include <memory>

#include <glm/vec4.hpp>

#include "bench_scene.h"
#include "engine/core/scene_tree.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/multimesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "fishing/fishing_studio.h"

namespace bench {

inline void apply_fishing_tier(eng::Node* root, game::FishingStudio& view, int tier) {
    view.apply_quality(tier, false);
    visit(root, [&](eng::Node* n) {
        if (auto* we = dynamic_cast<eng::WorldEnvironment*>(n)) {
            eng::Environment& e = *we->environment;
            e.render_scale = tier == 0 ? 0.7f : 0.85f;
            e.fxaa = tier > 0;
            e.deband = tier > 0;
            e.glow_enabled = tier > 0;
            e.glow_intensity = 0.55f;
            e.glow_bloom = 0.035f;
        } else if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(n)) {
            sun->shadow_enabled = tier > 0;
            sun->shadow_max_distance = tier == 0 ? 65.0f : 120.0f;
            sun->shadow_splits = tier == 0 ? 1 : 2;
        }
    });
}

// The fishing range as the tree's scene: its root and the view in it.
inline game::FishingStudio* fishing_range(eng::SceneTree& tree, eng::Node*& root) {
    ensure_physics(tree);
    auto scene = std::make_unique<eng::Node3D>("FishingRange");
    auto owned = std::make_unique<game::FishingStudio>();
    game::FishingStudio* view = owned.get();
    view->test_studio = true;
    scene->add_child(std::move(owned));
    root = scene.get();
    tree.set_scene_now(std::move(scene));
    return view;
}

// A cast that lands and then waits for ever: the float bobs, the close-up draws.
inline void cast_and_wait(eng::SceneTree& tree, eng::Node* root, game::FishingStudio& view, int w,
                          int h) {
    view.session.species_override = 3;
    view.session.aim = 0.1;
    view.primary_down();
    for (int i = 0; i < 30; ++i) tree.advance(1.0 / 60.0);
    view.primary_up();
    eng::Renderer& r = eng::Renderer::install(tree);
    for (int i = 0; i < 400 && view.session.phase != game::Phase::WAIT; ++i) {
        tree.advance(1.0 / 60.0);
        r.draw_frame(root, w, h);
    }
    view.session.wait_duration = 1e6;
}

}  // namespace bench
