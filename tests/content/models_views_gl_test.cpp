// Views of every model drawn offscreen and written as PNG for looking at; each view must
// show the model (lit, front faces out) against the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "content/models/boats.h"
#include "content/models/figures.h"
#include "content/models/props.h"
#include "engine/app/app.h"
#include "engine/core/files.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"
#include "support/gl_context.h"

namespace game {
namespace {

// Turns a table of views into pictures: views() pairs a model builder with a scale and a camera,
// and the test builds a fresh scene for each entry, draws it offscreen, saves the PNG and counts
// the pixels that differ from the background. The fixture starts the app first, because drawing
// needs its GL context and scene tree. The models are built only when their turn comes, so the
// table itself holds no nodes. The picture size is shared by the viewport and the pixel count.
constexpr int W = 480, H = 360;

// One picture to take. The file name also labels failures, and must be unique or a later view
// overwrites an earlier picture. The scale applies to the model alone, so eye and target are given
// in the scene's units, after scaling.
struct View {
    std::string file;
    std::function<std::unique_ptr<eng::Node3D>()> build;
    glm::vec3 scale;
    glm::vec3 eye, target;
    float fov;
};

std::vector<View> views() {
    std::vector<View> v;
    const glm::vec3 boat = boat_models::MODEL_SCALE, one(1.0f);
    for (const char* id : {"starter", "swift", "mule", "tide"}) {
        std::string s = id;
        v.push_back({"boat_" + s + "_bow.png",
                     [s] { return boat_models::build_boat(s); },
                     boat,
                     {7.5f, 5.5f, -9.0f},
                     {0, 1.4f, 0},
                     50});
        v.push_back({"boat_" + s + "_stern.png",
                     [s] { return boat_models::build_boat(s); },
                     boat,
                     {-7.0f, 6.0f, 9.5f},
                     {0, 1.2f, 0},
                     50});
    }
    v.push_back({"boat_starter_side.png",
                 [] { return boat_models::build_boat("starter"); },
                 boat,
                 {14.0f, 2.0f, 0.01f},
                 {0, 1.2f, 0},
                 40});
    v.push_back({"boat_starter_top.png",
                 [] { return boat_models::build_boat("starter"); },
                 boat,
                 {0.01f, 16.0f, 0.5f},
                 {0, 0, 0},
                 40});
    v.push_back({"boat_starter_upgrades.png",
                 [] {
                     auto b = boat_models::build_boat("starter");
                     // Upgrades hang under the boat, so they take on the scale later set on it.
                     b->add_child(boat_models::build_upgrade("hull_reinforced"));
                     b->add_child(boat_models::build_upgrade("engine_turbo"));
                     auto crane = boat_models::build_upgrade("salvage_crane");
                     // The crane's place depends on the hull, so it is looked up from the same
                     // hull id the boat was built with. It has to be set before the move below
                     // empties the pointer.
                     crane->set_position(
                         boat_models::crane_mount(*boat_models::hull_shape("starter")));
                     b->add_child(std::move(crane));
                     return b;
                 },
                 boat,
                 {-7.0f, 6.0f, 9.5f},
                 {0, 1.2f, 0},
                 50});
    for (const std::string& key : figure_models::figure_keys()) {
        v.push_back({"figure_" + key + ".png",
                     [key] { return figure_models::build_named_figure(key); },
                     one,
                     {1.3f, 1.5f, 2.6f},
                     {0, 0.9f, 0},
                     45});
    }
    // Arms out of the rest pose (one reaching forward, one raised to the side): the shoulder
    // must stay closed.
    for (const char* key : {"islander_0", "islander_2"}) {
        v.push_back({"figure_" + std::string(key) + "_reach.png",
                     [key] {
                         auto f = figure_models::build_named_figure(key);
                         // An arm hanging along -y turns to (0, -0.36, 0.93), forward and towards
                         // the camera at +z.
                         dynamic_cast<eng::Node3D*>(f->find_child("ArmR"))
                             ->set_rotation({-1.2f, 0, 0});
                         // The same arm turned about z ends at (-0.89, -0.45, 0), out to the side.
                         dynamic_cast<eng::Node3D*>(f->find_child("ArmL"))
                             ->set_rotation({0, 0, -1.1f});
                         return f;
                     },
                     one,
                     {0.9f, 1.6f, 2.4f},
                     {0, 1.1f, 0},
                     40});
    }
    v.push_back({"prop_trade_post.png",
                 prop_models::build_trade_post,
                 one,
                 {6.5f, 5.0f, 8.0f},
                 {0, 1.0f, 0},
                 50});
    v.push_back(
        {"prop_treasure_cache.png",
         [] {
             auto c = prop_models::build_treasure_cache();
             // Opened by about 57 degrees so that the picture shows the inside of the chest. This
             // relies on the pivot's name.
             dynamic_cast<eng::Node3D*>(c->find_child("LidPivot"))->set_rotation({-1.0f, 0, 0});
             return c;
         },
         one,
         {1.6f, 1.6f, 2.0f},
         {0, 0.4f, 0},
         45});
    v.push_back({"prop_merchant_cutter.png",
                 prop_models::build_merchant_cutter,
                 one,
                 {14.0f, 8.0f, -12.0f},
                 {0, 3.0f, 0},
                 50});
    v.push_back(
        {"prop_sea_gull.png", prop_models::build_sea_gull, one, {0.7f, 0.6f, 0.8f}, {0, 0, 0}, 45});
    return v;
}

class ModelViews : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<eng::App>(eng::CommandLine({"--window", "320x240"}));
        // init() must run before the GL checks, and a text returned from it counts as failure.
        if (!app_->init().empty() || !app_->has_gl() || !eng::gl_available())
            LZ_NO_GL_CONTEXT();
    }
    // Kept as a member so that the context and the tree outlive the drawing in the test body.
    std::unique_ptr<eng::App> app_;
};

TEST_F(ModelViews, EveryModelShowsLitAgainstTheBackground) {
    std::string dir =
        std::string(std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "/tmp") +
        "/model_views";
    eng::files::make_dirs(dir);
    // Used both as the background and as the reference for telling model pixels apart, so the two
    // cannot drift.
    const glm::vec4 clear(0.55f, 0.62f, 0.68f, 1.0f);
    for (const View& view : views()) {
        SCOPED_TRACE(view.file);
        // A new root for each view, destroyed at the end of the pass, so no model or light carries
        // over into the next picture.
        auto root = std::make_unique<eng::Node>("Root");
        auto* vp = root->add_child<eng::SubViewport>("View");
        vp->set_size({W, H});
        auto* we = vp->add_child<eng::WorldEnvironment>();
        we->environment->background = eng::Environment::Background::CLEAR_COLOR;
        we->environment->clear_color = clear;
        // The pixel test compares the image with the clear colour as written, so the tone curve
        // must not bend it.
        we->environment->tonemap = eng::Environment::Tonemap::LINEAR;
        // Keeps the faces turned away from the sun from going black, which would pull down the
        // mean brightness checked below.
        we->environment->ambient_color = {0.55f, 0.58f, 0.62f};
        auto* sun = vp->add_child<eng::DirectionalLight3D>("Sun");
        sun->set_transform(eng::Transform3D::looking_at({4, 8, 5}, {0, 0, 0}));
        sun->energy = 1.2f;
        auto* cam = vp->add_child<eng::Camera3D>("Cam");
        cam->fov = view.fov;
        cam->set_transform(eng::Transform3D::looking_at(view.eye, view.target));
        cam->make_current();
        auto model = view.build();
        ASSERT_NE(model, nullptr);
        model->set_scale(view.scale);
        vp->add_child(std::move(model));
        // Must come after the model and camera are in place and before the image is read back.
        eng::Renderer::install(app_->tree()).draw_viewport(vp);
        eng::Image img = vp->get_image();
        ASSERT_EQ(img.width, W);
        // Saved before the pixel checks, so a view that fails them still leaves its picture to
        // look at. An empty string means it was written.
        EXPECT_EQ(eng::save_png(img, dir + "/" + view.file), "");
        // Share of pixels that are not background, and their brightness: an inside-out or
        // unlit model shows up as nothing or as black.
        size_t model_px = 0;
        double luma = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = img.at(x, y);
                glm::vec3 c(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
                // The distance is taken in 0 to 1 colour, so 0.04 is about 10 of 255 steps in a
                // single channel, enough to absorb the rounding to bytes.
                if (glm::length(c - glm::vec3(clear)) < 0.04f) continue;
                ++model_px;
                luma += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            }
        double share = static_cast<double>(model_px) / (W * H);
        // Of 480 * 360 = 172800 pixels, the model must cover more than 3456 and fewer than 155520.
        // The upper limit catches a camera inside the model or a background that was not cleared
        // to its colour.
        EXPECT_GT(share, 0.02);
        EXPECT_LT(share, 0.9);
        // Avoids dividing by zero when nothing was drawn. The share check has already failed by
        // then.
        if (model_px) {
            EXPECT_GT(luma / static_cast<double>(model_px), 0.12);
        }
    }
}

}  // namespace
}  // namespace game
