// The world drawn offscreen from each named view: every view shows sea, land and sky, the
// landmarks appear where the camera projects them, and the pictures are kept for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/world/fog_harbor.h"
#include "content/world/world_layout.h"
#include "content/world/world_views.h"
#include "demos/world_demo.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "support/gl_context.h"

namespace game {
namespace {

// The window, the viewport and the captured image share this size, so projected points can be used
// directly as pixel positions.
constexpr int W = 960, H = 540;

// Channels are on the 0 to 255 scale of the image bytes, and so are the limits in the tests.
struct Rgb {
    double r = 0, g = 0, b = 0;
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// The right and bottom edges are exclusive, and the rectangle is clipped to the image: x from -4
// to 8 reads columns 0 to 7. A rectangle wholly outside has no pixels and gives black.
Rgb mean_in(const eng::Image& img, int x0, int y0, int x1, int y1) {
    Rgb c;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            const uint8_t* p = img.at(x, y);
            c.r += p[0], c.g += p[1], c.b += p[2];
            ++n;
        }
    if (n) c.r /= n, c.g /= n, c.b /= n;
    return c;
}

// This is the standard deviation of brightness over every fourth pixel of every fourth row, 32400
// samples at 960 by 540. An image half at 100 and half at 140 gives 20, a flat one 0. The image
// must not be empty, since the sums are divided by n.
double luma_spread(const eng::Image& img) {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            const uint8_t* p = img.at(x, y);
            double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += l, sq += l * l;
            ++n;
        }
    double m = sum / n;
    // For a nearly flat image rounding can push the difference just below zero; the clamp keeps
    // the square root from giving NaN.
    return std::sqrt(std::max(0.0, sq / n - m * m));
}

// The folder is made on each call, so callers can write into it at once.
std::string out_dir() {
    const char* x = std::getenv("XDG_DATA_HOME");
    std::string d = std::string(x ? x : "/tmp") + "/world_views";
    eng::files::make_dirs(d);
    return d;
}

class WorldViews : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        app_ = new eng::App(
            eng::CommandLine({"--window", std::to_string(W) + "x" + std::to_string(H)}));
        // An early return leaves ok_ false, which SetUp reads before each test, so no test goes on
        // to a scene that was not built.
        if (!app_->init().empty() || !app_->has_gl() || !eng::gl_available()) return;
        ok_ = true;
        auto scene = build_fog_harbor(eng::AssetLibrary::install(app_->tree()));
        flatten_sea(scene.get());
        add_home_island(scene.get());
        // The service is added only if the tree does not have one yet.
        if (!app_->tree().service(eng::PhysicsSpace::SERVICE_NAME)) {
            app_->tree().register_service(eng::PhysicsSpace::SERVICE_NAME,
                                          std::make_unique<eng::PhysicsSpace>());
        }
        // The plain pointer is taken before the scene is moved into the tree, which owns it from
        // then on.
        scene_ = scene.get();
        app_->tree().set_scene_now(std::move(scene));
        camera_ = dynamic_cast<eng::Camera3D*>(scene_->find_child("Camera", false));
    }
    static void TearDownTestSuite() {
        // scene_ and camera_ are not deleted here, since the scene was handed over to the app's
        // tree.
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        if (!ok_) LZ_NO_GL_CONTEXT();
        ASSERT_NE(camera_, nullptr);
    }
    // The camera stays on the view after the call, so a test can project points with camera_ and
    // look them up in the returned image.
    static eng::Image draw(const WorldView& v) {
        aim_camera(scene_, v);
        camera_->set_viewport_size({W, H});
        eng::Renderer& r = eng::Renderer::install(app_->tree());
        for (int i = 0; i < 2; ++i) {
            app_->tree().advance(1.0 / 60.0);
            // The renderer's clock is moved on by hand with the same step as the tree, so the two
            // stay in time.
            r.time += 1.0 / 60.0;
            r.draw_frame(scene_, W, H);
        }
        eng::Image img = r.capture_window(W, H);
        eng::save_png(img, out_dir() + "/" + v.name + ".png");
        return img;
    }

    static inline eng::App* app_ = nullptr;
    static inline bool ok_ = false;
    static inline eng::Node* scene_ = nullptr;
    static inline eng::Camera3D* camera_ = nullptr;
};

TEST_F(WorldViews, EveryViewShowsSkySeaAndLand) {
    for (const auto& v : world_views()) {
        eng::Image img = draw(v);
        ASSERT_EQ(img.width, W);
        // The skip comes after the drawing, so the tunnel's picture is still saved.
        if (v.name == "tunnel") continue;  // no sky inside
        // The sky is read from the top 45 rows and the sea or shore from the bottom 54.
        Rgb sky = mean_in(img, 0, 0, W, H / 12);
        Rgb bottom = mean_in(img, 0, H - H / 10, W, H);
        // Pale fog above, a darker blue-green sea or shore below, and real variety between.
        EXPECT_GT(sky.luma(), bottom.luma()) << v.name;
        EXPECT_GT(luma_spread(img), 12.0) << v.name;
        // The view's target is land or a building: it differs from the fogged sky.
        glm::vec2 t = camera_->unproject_position(v.target);
        Rgb at = mean_in(img, int(t.x) - 6, int(t.y) - 6, int(t.x) + 6, int(t.y) + 6);
        // The differences of the three channels are added up, so 10, 10 and 15 make 35 and pass.
        double d = std::abs(at.r - sky.r) + std::abs(at.g - sky.g) + std::abs(at.b - sky.b);
        EXPECT_GT(d, 30.0) << v.name;
    }
}

TEST_F(WorldViews, SeaIsBlueGreenAndLighthouseStandsOut) {
    const auto& views = world_views();
    auto it = std::find_if(views.begin(), views.end(),
                           [](const WorldView& v) { return v.name == "lighthouse"; });
    ASSERT_NE(it, views.end());
    eng::Image img = draw(*it);
    glm::vec3 base = world_layout::HARBOR_LIGHTHOUSE_BASE;
    // The white shaft against the grey-green headland and fog.
    glm::vec2 shaft = camera_->unproject_position(base + glm::vec3(0, 6, 1.2f));
    // The patch is only 4 pixels wide, to stay on the narrow shaft.
    Rgb s = mean_in(img, int(shaft.x) - 2, int(shaft.y) - 2, int(shaft.x) + 2, int(shaft.y) + 2);
    EXPECT_GT(s.luma(), 120.0);
    // Open water in front of the harbour.
    glm::vec2 sea = camera_->unproject_position({-60, 0, 0});
    Rgb w = mean_in(img, int(sea.x) - 8, int(sea.y) - 4, int(sea.x) + 8, int(sea.y) + 4);
    // The channels are compared with each other and not with fixed colours, so changes in overall
    // brightness matter little.
    EXPECT_GT(w.b, w.r) << "sea " << w.r << "," << w.g << "," << w.b;
    EXPECT_GT(w.g, w.r);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The demo itself: starts at a named view, flies while W is held and saves its frame.
TEST(WorldDemo, FliesAndCaptures) {
    const std::string path = out_dir() + "/demo_capture.png";
    // A picture left by an earlier run would otherwise pass the checks even if this run saved
    // nothing.
    std::remove(path.c_str());
    eng::App app(eng::CommandLine({"--window", "640x360", "--", "--view", "harbor", "--capture",
                                   path, "--capture-frame", "8"}));
    if (!app.init().empty() || !app.has_gl() || !eng::gl_available())
        LZ_NO_GL_CONTEXT();
    // Press W once the demo's scene is up (the first drawn frame).
    bool pressed = false;
    // The pass runs on every frame, but the flag lets it send the key only once. No release is
    // sent, so W stays down. The lambda refers to locals of this test and is removed after the
    // run.
    int pass = app.add_draw_pass(-100, [&](int, int) {
        if (pressed) return;
        pressed = true;
        eng::InputEvent w = eng::InputEvent::key('W', true);
        w.physical = 'W';
        app.inject_event(w);
    });
    ASSERT_EQ(run_world_demo(app), 0);
    app.remove_draw_pass(pass);
    std::string data;
    // The last argument is 64 shifted by 20 bits, a limit of 67108864 bytes.
    ASSERT_TRUE(eng::files::read_file(path, data, 64u << 20));
    eng::Image img;
    eng::decode_png(data, img);
    ASSERT_EQ(img.width, 640);
    EXPECT_GT(luma_spread(img), 10.0);
    // The camera left the view's eye toward its target.
    auto* cam = dynamic_cast<eng::Camera3D*>(app.tree().root()->find_child("Camera"));
    ASSERT_NE(cam, nullptr);
    // The index has to match the view named on the command line; the name check below catches a
    // reordered list.
    const WorldView& v = world_views()[1];
    ASSERT_EQ(v.name, "harbor");
    // The camera must have come at least half a metre nearer to the target than the view's eye,
    // which fails if the key had no effect.
    EXPECT_LT(glm::distance(cam->global_position(), v.target),
              glm::distance(v.eye, v.target) - 0.5f);
}

TEST(WorldDemo, UnknownViewIsRefused) {
    eng::App app(eng::CommandLine({"--headless", "--", "--view", "nowhere"}));
    ASSERT_EQ(app.init(), "");
    // An unknown view has its own exit code, 2, while a completed run gives 0.
    EXPECT_EQ(run_world_demo(app), 2);
}

}  // namespace
}  // namespace game
