#include "content/film/startup_film.h"

#include <algorithm>
#include <cmath>

#include "content/world/fog_harbor.h"
#include "content/world/world_layout.h"
#include "content/world/world_views.h"
#include "engine/app/app.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "engine/video/film_encoder.h"

namespace game::startup_film {

namespace {

float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Dawn: a low warm sun ahead of the camera, thicker mist, cooler shadows.
void make_dawn(eng::Node* scene) {
    const glm::vec3 travel = glm::normalize(glm::vec3(0.35f, -0.16f, 0.92f));
    if (auto* we = dynamic_cast<eng::WorldEnvironment*>(scene->find_child("Environment", false))) {
        eng::Environment& env = *we->environment;
        env.sky_top_color = {0.40f, 0.50f, 0.66f};
        env.sky_horizon_color = {0.96f, 0.76f, 0.60f};
        env.ground_horizon_color = {0.80f, 0.70f, 0.64f};
        env.sun_direction = travel;
        env.sun_disc_color = {1.0f, 0.78f, 0.55f};
        env.ambient_color = {0.74f, 0.74f, 0.84f};
        env.ambient_energy = 0.62f;
        env.fog_color = {0.84f, 0.77f, 0.74f};
        env.fog_density = 0.0075f;
        env.fog_light_color = {1.0f, 0.78f, 0.58f};
        env.fog_light_energy = 0.8f;
        env.fog_sky_affect = 0.7f;
        env.glow_enabled = true;
        env.glow_intensity = 0.82f;
        env.glow_bloom = 0.07f;
        env.glow_hdr_threshold = 1.05f;
        env.adjustment_enabled = true;
        env.saturation = 1.08f;
        env.contrast = 1.03f;
        env.fxaa = true;
        env.deband = true;
    }
    if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(scene->find_child("Sun", false))) {
        sun->look_at_from_position({0, 0, 0}, travel, {0, 1, 0});
        sun->color = {1.0f, 0.76f, 0.56f};
        sun->energy = 0.85f;
        sun->shadow_max_distance = 100.0f;
        sun->shadow_splits = 2;
    }
    if (auto* beam = dynamic_cast<eng::SpotLight3D*>(scene->find_child("Beacon", true))) {
        beam->energy = 6.0f;
    }
    // The beam itself, seen in the mist: a faint additive cone along the lamp's sweep.
    if (auto* sweep = dynamic_cast<eng::Node3D*>(scene->find_child("LighthouseSweep", false))) {
        auto mat = std::make_shared<eng::StandardMaterial>();
        mat->albedo = {0.16f, 0.13f, 0.09f, 1.0f};
        mat->unshaded = true;
        mat->blend = eng::BlendMode::ADD;
        mat->set_double_sided(true);
        mat->shadow_receive = false;
        const float length = 90.0f;
        auto* cone = sweep->add_child<eng::MeshInstance3D>("BeamCone");
        cone->set_mesh(eng::primitives::make_mesh(eng::primitives::cylinder(7.0f, 0.5f, length, 20, false), mat));
        cone->set_position({0.0f, -0.8f, -length * 0.5f - 1.5f});
        cone->set_rotation({-1.5708f, 0.0f, 0.0f});
        cone->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    }
}

}  // namespace

std::string render(eng::App& app, std::string& out, const std::string& frames_dir) {
    if (!app.has_gl()) return "the start-up film needs a GL context";
    eng::SceneTree& tree = app.tree();
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto scene = build_fog_harbor();
    flatten_sea(scene.get());
    add_home_island(scene.get());
    make_dawn(scene.get());
    auto* cam = dynamic_cast<eng::Camera3D*>(scene->find_child("Camera", false));
    auto* sweep = dynamic_cast<eng::Node3D*>(scene->find_child("LighthouseSweep", false));
    if (!cam) return "the world scene has no camera";
    cam->make_current();

    // The title over the picture, and a black veil for the fades at both ends.
    auto layer = std::make_unique<eng::CanvasLayer>(10, "FilmTitle");
    auto* veil = layer->add_child<eng::ColorRect>(eng::Color(0, 0, 0, 1), "Veil");
    veil->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    veil->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* title = layer->add_child<eng::Label>(TITLE, "Title");
    title->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    title->set_horizontal_alignment(eng::HAlign::CENTER);
    title->set_vertical_alignment(eng::VAlign::CENTER);
    title->set_font_size(120);
    title->set_font_color(eng::Color(1.0f, 0.97f, 0.92f, 1.0f));
    title->set_shadow(eng::Color(0.15f, 0.1f, 0.08f, 0.55f), eng::Vec2(3.0f, 3.0f));
    scene->add_child(std::move(layer));

    eng::Node* root = scene.get();
    tree.set_scene_now(std::move(scene));
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(WIDTH), float(HEIGHT)));

    eng::FilmEncoder enc;
    eng::FilmSettings cfg;
    cfg.width = WIDTH;
    cfg.height = HEIGHT;
    cfg.fps = FPS;
    cfg.quality = 44;
    if (std::string err = enc.begin(cfg); !err.empty()) return err;

    const glm::vec3 boat = world_layout::SPAWN + glm::vec3(0, 1.4f, 0);
    const glm::vec3 lamp = world_layout::HARBOR_LIGHTHOUSE_BASE + glm::vec3(0, 12.0f, 0);
    const int frames = int(SECONDS * FPS);
    eng::Renderer& r = eng::Renderer::instance();
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / FPS;
        const float k = smooth(0.0f, float(SECONDS), t);
        // A slow drift past the bow that opens the view toward the lighthouse.
        glm::vec3 eye = glm::mix(glm::vec3(-63.0f, 3.6f, 63.0f), glm::vec3(-57.0f, 6.5f, 68.0f), k);
        glm::vec3 target = glm::mix(boat, glm::mix(boat, lamp, 0.3f), k);
        cam->look_at_from_position(eye, target);
        if (sweep) sweep->set_rotation({0.0f, 0.9f + t * 0.55f, 0.0f});
        const float title_a = smooth(1.6f, 3.2f, t) * (1.0f - smooth(5.6f, 7.0f, t));
        title->set_modulate(eng::Color(1, 1, 1, title_a));
        const float veil_a = 1.0f - smooth(0.0f, 1.0f, t) + smooth(float(SECONDS) - 0.7f,
                                                                     float(SECONDS), t);
        veil->color = eng::Color(0, 0, 0, std::clamp(veil_a, 0.0f, 1.0f));
        tree.advance(1.0 / FPS);
        r.time += 1.0 / FPS;
        r.draw_frame(root, WIDTH, HEIGHT);
        ui->draw(WIDTH, HEIGHT);
        eng::Image img = eng::read_framebuffer(0, WIDTH, HEIGHT);
        if (!frames_dir.empty() && i % 24 == 12)
            eng::save_png(img, eng::files::join(frames_dir, eng::format("startup_%03d.png", i)));
        if (std::string err = enc.add_frame(img); !err.empty()) return err;
    }
    return enc.finish(out);
}

}  // namespace game::startup_film
