// The rod gallery pictures and the angler drawn offscreen: the rod fills its picture in its
// own colour, and the posed angler shows its coat and the rod across the view.
#include <gtest/gtest.h>

#include <cstdio>

#include "content/content_registry.h"
#include "content/rig/rig_models.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/sub_viewport.h"
#include "fishing/fishing_session.h"
#include "rig/casting_rig.h"

namespace game {
namespace {

struct Views : testing::Test {
    eng::AssetLibrary lib;
    void SetUp() override { register_content_assets(lib); }
};

// Pixels that differ clearly from the picture's top-left corner (the backdrop).
int figure_pixels(const eng::Image& img) {
    const uint8_t* bg = img.at(0, 0);
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 40) ++n;
        }
    return n;
}

TEST_F(Views, RodGalleryPicturesShowTheWholeRod) {
    for (const std::string& path : rig_models::rod_gallery_paths()) {
        SCOPED_TRACE(path);
        auto img = lib.load_image(path);
        ASSERT_NE(img, nullptr);
        EXPECT_GE(img->width, 280);
        EXPECT_GE(img->height, 190);
        int n = figure_pixels(*img);
        EXPECT_GT(n, 400);  // a thin rod and its reel, not an empty backdrop
        EXPECT_LT(n, img->width * img->height / 4);
        // Grip low on the left, tip high on the right: both ends drawn, nothing cut off.
        int left = 0, right = 0;
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < 12; ++x) {
                auto differs = [&](int px, int py) {
                    const uint8_t* p = img->at(px, py);
                    const uint8_t* bg = img->at(0, 0);
                    return std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 40;
                };
                left += differs(x, y);
                right += differs(img->width - 1 - x, y);
            }
        EXPECT_EQ(left, 0);
        EXPECT_EQ(right, 0);
    }
}

TEST_F(Views, PosedAnglerShowsCoatAndRod) {
    if (!eng::gl_available()) {
        // The gallery opened an offscreen context when there was none; so do we.
        (void)lib.load_image(rig_models::rod_gallery_paths()[0]);
    }
    ASSERT_TRUE(eng::gl_available());
    // The rig takes its models from the library of its tree.
    eng::SceneTree tree{true};
    eng::AssetLibrary::install(tree, std::shared_ptr<eng::AssetLibrary>(std::shared_ptr<void>(), &lib));
    tree.set_scene_now(std::make_unique<eng::Node>("Scene"));
    auto* view = tree.current_scene()->add_child<eng::SubViewport>("RigView");
    view->set_size({640, 360});
    view->set_own_world(true);
    view->update_mode = eng::SubViewport::UpdateMode::ONCE;
    view->environment = std::make_shared<eng::Environment>(eng::Renderer::default_environment());
    auto* stage = view->add_child<eng::Node3D>("Stage");
    auto* rig = stage->add_child<CastingRig>();
    ASSERT_TRUE(rig->start());
    FishingSession s(4);
    s.gear = 2;
    s.phase = Phase::READY;
    for (int i = 0; i < 90; ++i) rig->animate_session(s, false, false, 1.0f / 60.0f);
    auto* sun = stage->add_child<eng::DirectionalLight3D>("Sun");
    sun->set_transform(eng::Transform3D(eng::basis_from_euler({-0.8f, 0.9f, 0.0f}), {}));
    auto* cam = stage->add_child<eng::Camera3D>("Camera");
    cam->look_at_from_position({4.0f, 1.6f, -1.4f}, {0.0f, 1.3f, -1.4f});
    cam->make_current();
    eng::Renderer::install(tree).draw_viewport(view);
    eng::Image img = view->get_image();
    ASSERT_FALSE(img.empty());
    // Coat-yellow pixels on the left (the angler), rod pixels reaching the right half.
    int coat = 0, right_half = 0;
    const uint8_t* bg = img.at(0, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[0] > 120 && p[1] > 70 && p[2] < 80 && p[0] > p[2] + 60) ++coat;
            if (x > img.width / 2 && std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 40)
                ++right_half;
        }
    EXPECT_GT(coat, 500);
    EXPECT_GT(right_half, 60);
}

}  // namespace
}  // namespace game
