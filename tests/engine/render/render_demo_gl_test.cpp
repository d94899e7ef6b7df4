// The render demo drawn offscreen at 1280×720, checked by measurable properties.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/demos.h"
#include "engine/render/image.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/demo_scene.h"
#include "engine/scene/sub_viewport.h"
#include "gl_fixture.h"
#include "support/gl_context.h"
#include "support/offscreen_picture.h"

namespace eng {
namespace {

using testing::Rgb;

constexpr int W = 1280, H = 720;

Rgb mean_at(const Image& img, glm::vec2 p, int r = 3) {
    return test_support::block_mean<Rgb>(img, int(p.x), int(p.y), r);
}

class RenderDemoPicture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        path_ = test_support::picture_path("render_demo_test.png");
        auto app = testing::make_gl_app(W, H, test_support::capture_switches(path_, 60));
        if (!app) return;
        status_ = run_render_demo(*app);
        picture_ = test_support::load_picture(path_);
        // A copy of the same world gives the probe points.
        scene_ = build_render_demo_scene();
        camera_ = dynamic_cast<Camera3D*>(scene_->find_child("Camera"));
        if (camera_) camera_->set_viewport_size({W, H});
    }
    static void TearDownTestSuite() { scene_.reset(); }

    void SetUp() override {
        if (picture_.empty() && status_ == -1) LZ_NO_GL_CONTEXT();
        ASSERT_EQ(status_, 0);
        ASSERT_EQ(picture_.width, W);
        ASSERT_EQ(picture_.height, H);
        ASSERT_NE(camera_, nullptr);
    }
    static glm::vec2 screen(const glm::vec3& world) { return camera_->unproject_position(world); }
    static glm::vec3 node_pos(const char* name) {
        auto* n = dynamic_cast<Node3D*>(scene_->find_child(name));
        return n ? n->global_position() : glm::vec3(0);
    }

    // The checks, each on the one picture.
    void picture_in_picture_shows_its_own_world();
    void shadowed_ground_is_darker_than_lit_ground();
    void far_tower_is_closer_to_the_fog_colour();
    void title_and_fountain_are_drawn();
    void instanced_field_covers_its_rows();

    static inline std::string path_;
    static inline int status_ = -1;
    static inline Image picture_;
    static inline std::unique_ptr<Node> scene_;
    static inline Camera3D* camera_ = nullptr;
};

void RenderDemoPicture::picture_in_picture_shows_its_own_world() {
    // The quad showing the off-screen view: its area holds the ring's orange and is not
    // just the view's clear colour (dark blue).
    glm::vec3 c = node_pos("PipScreen");
    auto* screen_node = dynamic_cast<Node3D*>(scene_->find_child("PipScreen"));
    ASSERT_NE(screen_node, nullptr);
    Transform3D g = screen_node->global_transform();
    int orange = 0, clear = 0, total = 0;
    for (float v = -0.8f; v <= 0.8f; v += 0.1f)
        for (float u = -1.4f; u <= 1.4f; u += 0.1f) {
            glm::vec2 p = screen(g.xform({u, v, 0}));
            Rgb px = mean_at(picture_, p, 0);
            ++total;
            if (px.r > 150 && px.g > 60 && px.g < px.r && px.b < 90) ++orange;
            if (px.r < 60 && px.g < 60 && px.b < 110 && px.b > px.r) ++clear;
        }
    EXPECT_GT(orange, total / 20) << "ring not visible in the view";
    EXPECT_LT(clear, total * 9 / 10);
    EXPECT_GT(clear, 0) << "the view's own background should show around the ring";
    (void)c;
}

void RenderDemoPicture::shadowed_ground_is_darker_than_lit_ground() {
    // The pillar's shadow falls along the light's ground direction from its base.
    Rgb shade = mean_at(picture_, screen({2.0f, 0.0f, 0.3f}));
    Rgb lit = mean_at(picture_, screen({2.0f, 0.0f, -1.2f}));
    EXPECT_LT(shade.luma(), lit.luma() * 0.8) << "shade " << shade.luma() << " lit " << lit.luma();
}

void RenderDemoPicture::far_tower_is_closer_to_the_fog_colour() {
    Rgb fog{0.72 * 255, 0.78 * 255, 0.84 * 255};
    Rgb near_c = mean_at(picture_, screen(node_pos("NearTower")));
    Rgb far_c = mean_at(picture_, screen(node_pos("FarTower")));
    EXPECT_GT(near_c.r, near_c.g + 60) << "near tower should stay red";
    EXPECT_LT(far_c.dist(fog), near_c.dist(fog) * 0.5);
}

void RenderDemoPicture::title_and_fountain_are_drawn() {
    // The label's light text and dark outline stand out against the sky behind it, and
    // both kinds of pixel are there.
    glm::vec2 t = screen(node_pos("Title"));
    Rgb sky = mean_at(picture_, t + glm::vec2(0, -70), 2);
    int lighter = 0, darker = 0;
    for (int y = -24; y <= 24; y += 2)
        for (int x = -220; x <= 220; x += 2) {
            Rgb px = mean_at(picture_, t + glm::vec2(x, y), 0);
            if (px.dist(sky) < 50) continue;
            (px.luma() > sky.luma() ? lighter : darker)++;
        }
    EXPECT_GT(lighter, 30);
    EXPECT_GT(darker, 30);
    // The fountain's additive spray is brighter than the ground beside it.
    glm::vec3 f = node_pos("Fountain");
    Rgb spray = mean_at(picture_, screen(f + glm::vec3(0, 1.5f, 0)), 2);
    Rgb ground = mean_at(picture_, screen(f + glm::vec3(3.0f, 0, 2.0f)), 2);
    EXPECT_GT(spray.luma(), ground.luma() + 40);
}

void RenderDemoPicture::instanced_field_covers_its_rows() {
    // Posts of the field stand out from the ground between the rows behind the ball.
    int differing = 0;
    Rgb ground = mean_at(picture_, screen({-10.0f, 0.0f, 6.0f}), 2);
    for (int i = 0; i < 12; ++i) {
        glm::vec2 p = screen({-12.0f + i * 2.0f, 0.5f, -8.0f});
        if (mean_at(picture_, p, 1).dist(ground) > 25) ++differing;
    }
    EXPECT_GE(differing, 6);
}

// One frame of the demo, rendered once, checked for every feature it shows.
TEST_F(RenderDemoPicture, OneFrameShowsEveryFeature) {
    {
        SCOPED_TRACE("picture in picture shows its own world");
        picture_in_picture_shows_its_own_world();
    }
    {
        SCOPED_TRACE("shadowed ground is darker than lit ground");
        shadowed_ground_is_darker_than_lit_ground();
    }
    {
        SCOPED_TRACE("far tower is closer to the fog colour");
        far_tower_is_closer_to_the_fog_colour();
    }
    {
        SCOPED_TRACE("title and fountain are drawn");
        title_and_fountain_are_drawn();
    }
    {
        SCOPED_TRACE("instanced field covers its rows");
        instanced_field_covers_its_rows();
    }
}

}  // namespace
}  // namespace eng
