/*
 * Renders the start-up film one frame at a time and returns it as an encoded video in memory. The
 * harbour scene is built and relit for dawn, a title and a black veil are laid over it, and the
 * tree takes ownership before the loop starts. Each frame derives camera, lamp, title and veil
 * from its film time alone, steps the tree by one frame interval, draws the 3D view and then the
 * UI, reads the picture back and feeds the encoder. Errors travel as non-empty strings, and the
 * output is passed only to the encoder's final call.
 */
#include "content/film/startup_film.h"

#include <algorithm>
#include <cmath>

#include "content/world/fog_harbor.h"
#include "content/world/world_layout.h"
#include "content/world/world_views.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/light3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "engine/video/film_encoder.h"

namespace game::startup_film {

namespace {

// Where the beam's light has thinned out (the camera stands about 90 m from the lamp), and how
// much of it the mist gives back; the colour caps its brightest core, which over the bright
// dawn sky would otherwise read as a solid white cone.
constexpr float BEAM_LENGTH = 70.0f;
constexpr float BEAM_VISIBILITY = 0.02f;
constexpr glm::vec3 BEAM_COLOR{0.42f, 0.36f, 0.26f};

float smooth(float e0, float e1, float x) { return eng::smoothstep(e0, e1, x); }

// Dawn: a low warm sun ahead of the camera, thicker mist, cooler shadows.
void make_dawn(eng::Node* scene) {
    // The direction in which the light travels, away from the sun: y = -0.16 puts the sun only
    // about 9 degrees above the horizon. The sky and the directional light take it as it stands,
    // while the ocean shader gets the opposite vector, so a change here has to keep the three in
    // agreement.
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
    // The beam itself, seen in the mist: light scattered out of the lantern along the lamp's
    // sweep, a faint soft shaft that thins out well before it reaches the camera.
    if (auto* beam = dynamic_cast<eng::SpotLight3D*>(scene->find_child("Beacon", true))) {
        constexpr float BOX = 220.0f;
        eng::SurfaceArrays box = eng::primitives::box({68.0f, 68.0f, BOX});
        // Shifts the box by half its length, so that it runs from the lamp to 220 away along -z
        // instead of straddling it. As a child of the light it also follows the light's turning.
        for (auto& p : box.positions) p.z -= BOX * 0.5f;
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->add_surface(std::move(box));
        auto mat = std::make_shared<eng::ShaderMaterial>();
        mat->shader = "lighthouse_shaft.glsl";
        mat->blend = eng::BlendMode::ADD;
        mat->transparent = true;
        mat->depth_write = false;
        // With the front faces dropped, the far walls of the box are what gets drawn, so the shaft
        // stays visible even when the camera is inside it. Additive blending without depth writes
        // brightens what lies behind and hides nothing drawn later.
        mat->cull = eng::CullMode::FRONT;
        mat->casts_shadow = false;
        mat->set_param("beam_length", BEAM_LENGTH);
        mat->set_param("visibility", BEAM_VISIBILITY);
        mat->set_param("beam_color", BEAM_COLOR);
        mat->set_param("cone_tan", std::tan(glm::radians(beam->spot_angle)));
        mat->set_param("bend_fade", 0.0f);
        auto* shaft = beam->add_child<eng::MeshInstance3D>("AtmosphericBeam");
        shaft->set_mesh(mesh);
        shaft->material_override = mat;
        shaft->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    }
    // Dawn water: blue-grey in the troughs under a calm swell, warmed only where it mirrors
    // the sky, not a pattern of dark stripes.
    if (auto* ocean = dynamic_cast<eng::MeshInstance3D*>(scene->find_child("Ocean", false));
        ocean && ocean->mesh() && ocean->mesh()->surface_count() > 0) {
        if (auto sea = std::dynamic_pointer_cast<eng::ShaderMaterial>(
                ocean->mesh()->surface_material(0))) {
            sea->set_param("deep_color", glm::vec3(0.13f, 0.25f, 0.33f));
            sea->set_param("crest_color", glm::vec3(0.22f, 0.36f, 0.42f));
            sea->set_param("wave_scale", 0.45f);
            sea->set_param("sun_direction", -travel);
        }
    }
}

}  // namespace

std::string render(eng::App& app, std::string& out, const std::string& frames_dir) {
    if (!app.has_gl()) return "the start-up film needs a GL context";
    eng::SceneTree& tree = app.tree();
    // Registered only when the tree has no physics space yet, so an app that already runs one
    // keeps its own, and in any case before the scene joins the tree.
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto scene = build_fog_harbor(eng::AssetLibrary::install(tree));
    flatten_sea(scene.get());
    add_home_island(scene.get());
    // Runs after the other scene edits, so its light, sky and water settings are the ones that
    // remain.
    make_dawn(scene.get());
    auto* cam = dynamic_cast<eng::Camera3D*>(scene->find_child("Camera", false));
    auto* sweep = dynamic_cast<eng::Node3D*>(scene->find_child("LighthouseSweep", false));
    if (!cam) return "the world scene has no camera";
    cam->make_current();

    // The title over the picture, and a black veil for the fades at both ends.
    auto layer = std::make_unique<eng::CanvasLayer>(10, "FilmTitle");
    // The veil is clear from 1.0 to 7.3 s and the title shows only between 1.6 and 7.0 s, so the
    // two are never visible together.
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

    // The tree takes ownership on the next line, so this plain pointer, like those to the camera,
    // lamp, title and veil, is good only while the scene stays installed. Nothing here puts an
    // earlier scene back.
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
    // 8 s at 24 frames a second makes 192 frames, with times from 0 to 191 / 24 = 7.96 s. The last
    // picture is therefore about 99% black rather than fully so.
    const int frames = int(SECONDS * FPS);
    eng::Renderer& r = eng::Renderer::install(tree);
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
        // The renderer's clock moves by the same step as the tree, so whatever it drives runs in
        // film time and not at the speed the frames happen to render.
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
