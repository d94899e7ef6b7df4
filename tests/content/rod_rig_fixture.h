#pragma once
// The generated angler's casting rig on a stage of its own, for the special rods' tests: one
// asset library for the whole suite, so its sounds are made once, on first use.
#include <gtest/gtest.h>

#include <memory>

#include "content/content_registry.h"
#include "data/baked_clips.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "rig/casting_rig.h"

namespace game {

inline bool same_frame(const BakedFrame& a, const BakedFrame& b) {
    if (a.xforms.size() != b.xforms.size() || a.reals != b.reals) return false;
    for (size_t i = 0; i < a.xforms.size(); ++i)
        if (!a.xforms[i].is_equal_approx(b.xforms[i], 1e-6f)) return false;
    return true;
}

struct RodRigFixture : testing::Test {
    static inline std::shared_ptr<eng::AssetLibrary> library_;
    static void SetUpTestSuite() {
        if (!library_) {
            library_ = std::make_shared<eng::AssetLibrary>();
            register_content_assets(*library_);
            allow_generation(*library_, true);
        }
    }

    eng::SceneTree tree{true};
    CastingRig* rig = nullptr;
    void SetUp() override {
        eng::AssetLibrary::install(tree, library_);
        tree.set_scene_now(std::make_unique<eng::Node3D>("Stage"));
        rig = static_cast<eng::Node3D*>(tree.current_scene())->add_child<CastingRig>();
        ASSERT_TRUE(rig->start());
        rig->active = true;
    }
};

}  // namespace game
