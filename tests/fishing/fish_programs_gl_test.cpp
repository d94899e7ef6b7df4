// A shiny fish on a real GL context: its glassy body is the struggle shader with a switch, so
// a shiny swimming where a normal fish of its species already swam links no programs of its
// own, in any view, and still looks unlike the normal one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"
#include "fishing/fish_motion.h"
#include "support/gl_context.h"

namespace game {
namespace {

std::shared_ptr<eng::StandardMaterial> skin(const char* name, float alpha = 1.0f) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->name = name;
    m->albedo = {0.3f, 0.5f, 0.45f, alpha};
    m->vertex_color = true;
    return m;
}

// A body and a see-through fin, as the generated models name them.
std::unique_ptr<eng::Node3D> small_fish(const char* name) {
    auto root = std::make_unique<eng::Node3D>(name);
    root->add_child<eng::MeshInstance3D>("Body")->set_mesh(
        eng::primitives::make_mesh(eng::primitives::box({1.0f, 0.5f, 0.3f}), skin("skin side")));
    auto* fin = root->add_child<eng::MeshInstance3D>("Dorsal");
    fin->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.3f, 0.2f, 0.02f}),
                                             skin("PrismFin", 0.6f)));
    fin->set_position({0.0f, 0.32f, 0.0f});
    return root;
}

int programs_linked() {
    return eng::program_cache_stats().compiled + eng::program_cache_stats().loaded;
}

TEST(ShinyFishGl, LinksNoProgramsANormalFishDidNotAndStillLooksGlassy) {
    auto app = std::make_unique<eng::App>(eng::CommandLine({"--window", "320x240"}));
    if (!app->init().empty() || !app->has_gl() || !eng::gl_available()) LZ_NO_GL_CONTEXT();
    eng::Renderer& renderer = eng::Renderer::install(app->tree());
    auto scene = std::make_unique<eng::Node>("Main");

    // Two views lit differently (the sun alone; the sun and a lamp), as the fishing view and
    // the catch stage are: each picks its own programs.
    struct View {
        eng::SubViewport* vp;
        eng::Node3D* normal;
        eng::Node3D* shiny;
        FishMotion normal_motion, shiny_motion;
    };
    View views[2];
    for (int i = 0; i < 2; ++i) {
        View& v = views[i];
        v.vp = scene->add_child<eng::SubViewport>(i ? "Stage" : "Fishing");
        v.vp->set_size({96, 64});
        v.vp->update_mode = eng::SubViewport::UpdateMode::ALWAYS;
        auto& env = *v.vp->add_child<eng::WorldEnvironment>()->environment;
        env.background = eng::Environment::Background::CLEAR_COLOR;
        env.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
        auto* cam = v.vp->add_child<eng::Camera3D>("Cam");
        cam->projection = eng::Camera3D::Projection::ORTHOGONAL;
        cam->size = 2.4f;
        cam->set_position({0.0f, 0.0f, 5.0f});
        v.vp->add_child<eng::DirectionalLight3D>("Sun")->set_rotation({-0.6f, 0.4f, 0.0f});
        if (i) v.vp->add_child<eng::OmniLight3D>("Lamp")->set_position({0.0f, 1.0f, 2.0f});
        v.normal = v.vp->adopt(small_fish("Normal"));
        v.normal->set_position({-0.9f, 0.0f, 0.0f});
        v.normal_motion.setup(v.normal, false);
        v.shiny = v.vp->adopt(small_fish("Shiny"));
        v.shiny->set_position({0.9f, 0.0f, 0.0f});
        v.shiny_motion.setup(v.shiny, true);
        v.shiny->hide();
    }
    auto draw = [&] {
        for (View& v : views) renderer.draw_viewport(v.vp);
    };
    draw();
    const int with_normal = programs_linked();
    for (View& v : views) v.shiny->show();
    draw();
    EXPECT_EQ(programs_linked(), with_normal) << "the shiny form linked programs of its own";

    // The switch reaches the shader: the shiny body is drawn unlike the normal one beside it
    // (the two stand mirrored about the lamp, so without it they would match).
    for (View& v : views) {
        const eng::Image img = v.vp->get_image();
        ASSERT_EQ(img.width, 96);
        // Column of each fish's middle: the normal at x≈-0.9 (px 24), the shiny at +0.9 (72).
        const uint8_t* n = img.at(24, 32);
        const uint8_t* s = img.at(72, 32);
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff += std::abs(int(n[c]) - int(s[c]));
        EXPECT_GT(int(n[0]) + n[1] + n[2], 15) << v.vp->name() << ": the normal fish is drawn";
        EXPECT_GT(diff, 8) << v.vp->name() << ": the shiny fish looks like the normal one";
    }
}

}  // namespace
}  // namespace game
