// The bent sea seen from the sailing camera's height under the world's sky: the water thickens
// into the haze toward its rim and the sky below the horizon is that haze, so from the near
// sea up into the sky the picture changes gradually, with no hard rim and no band between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/render/environment.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "support/gl_context.h"
#include "world/world_curve.h"

namespace game {
namespace {

constexpr int W = 320, H = 240;

double luma(const eng::Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

TEST(SeaHorizon, TheBentSeaFadesIntoTheHazeWithoutARim) {
    eng::App app(eng::CommandLine({"--window", std::to_string(W) + "x" + std::to_string(H)}));
    if (!app.init().empty() || !app.has_gl() || !eng::gl_available()) LZ_NO_GL_CONTEXT();
    auto root = std::make_unique<eng::Node3D>("World");
    auto* we = root->add_child<eng::WorldEnvironment>("Environment");
    eng::Environment& env = *we->environment;
    env.background = eng::Environment::Background::SKY;
    env.tonemap = eng::Environment::Tonemap::LINEAR;
    env.ambient_color = {0.8f, 0.8f, 0.8f};
    env.ambient_energy = 0.7f;
    env.fog_enabled = true;
    env.fog_density = 0.0045f;
    env.fog_color = {0.55f, 0.62f, 0.64f};
    env.fog_light_color = {0.6f, 0.7f, 0.7f};
    env.fog_light_energy = 1.0f;
    env.fog_sky_affect = 0.28f;
    // A midday sky whose horizon is lighter than the haze and whose zenith is bluer.
    env.sky_material = std::make_shared<eng::ShaderMaterial>();
    env.sky_material->shader = "night_sky.glsl";
    eng::ShaderMaterial& sky = *env.sky_material;
    sky.set_param("sky_top_color", glm::vec4(0.32f, 0.56f, 0.68f, 1.0f));
    sky.set_param("sky_horizon_color", glm::vec4(0.81f, 0.87f, 0.84f, 1.0f));
    sky.set_param("ground_bottom_color", glm::vec4(0.84f, 0.88f, 0.86f, 1.0f));
    sky.set_param("sun_direction", glm::normalize(glm::vec3(0.0f, 0.9f, -0.38f)));
    sky.set_param("moon_direction", glm::vec3(0.0f, -1.0f, 0.0f));
    sky.set_param("clear_amount", 1.0f);
    sky.set_param("night_amount", 0.0f);
    sky.set_param("sun_lens_scale", 1.0f);
    auto* sun = root->add_child<eng::DirectionalLight3D>("Sun");
    sun->look_at_from_position({0, 0, 0}, {0.0f, -0.9f, 0.38f});
    auto* sea = root->add_child<eng::MeshInstance3D>("Ocean");
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(WorldCurve::sea_disc(), make_ocean_material(), "ocean");
    sea->set_mesh(mesh);
    sea->extra_cull_margin = 1000.0f;
    eng::shader_globals::set("curve_origin", glm::vec3(0.0f));
    eng::shader_globals::set("ocean_travel", glm::vec3(0.0f));
    // The default sailing camera: 54 m behind and 29 m above the boat, looking down at it.
    auto* cam = root->add_child<eng::Camera3D>("Camera");
    cam->look_at_from_position({0.0f, 29.0f, 45.0f}, {0.0f, 0.0f, -60.0f});
    eng::Node* scene = root.get();
    app.tree().set_scene_now(std::move(root));
    cam->make_current();
    cam->set_viewport_size({W, H});

    eng::Renderer& r = eng::Renderer::instance();
    r.time = 40.0;
    r.draw_frame(scene, W, H);
    const eng::Image img = r.capture_window(W, H);

    // Down the middle from the top of the sky to the near sea, averaged over a few columns
    // to leave the waves' own detail out.
    std::vector<double> column;
    for (int y = 0; y < H; ++y) {
        double sum = 0.0;
        for (int x = W / 2 - 8; x <= W / 2 + 8; ++x) sum += luma(img, x, y);
        column.push_back(sum / 17.0);
    }
    double step = 0.0;
    int at = 0;
    for (int y = 1; y < H * 3 / 4; ++y)
        if (std::abs(column[y] - column[y - 1]) > step) {
            step = std::abs(column[y] - column[y - 1]);
            at = y;
        }
    SCOPED_TRACE(testing::Message() << "largest step " << step << " at row " << at << ", top "
                                    << column[2] << ", near sea " << column[H - 3]);
    // The near sea is water, not haze: much darker than the sky.
    EXPECT_GT(column[2] - column[H - 3], 40.0);
    // And nowhere between them does one row jump from the next.
    EXPECT_LT(step, 6.0);
}

}  // namespace
}  // namespace game
