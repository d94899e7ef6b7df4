// Frame times at 1280×720 on this machine's renderer (software GL under SDL's offscreen driver
// unless a display is set), each beside a baseline drawn in the same run: the render demo
// against its bare frame (the same items in one colour), a camera-only frame against a flat
// full-screen quad and a clear, and the interface gallery against a bare batch of quads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/format.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/demo_scene.h"
#include "engine/scene/light3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gallery.h"
#include "engine/ui/ui.h"
#include "bench_scene.h"
#include "frame_timing.h"

namespace {

constexpr int W = 1280, H = 720;

std::unique_ptr<eng::App> make_app(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto app = std::make_unique<eng::App>(
        eng::CommandLine({"--window", std::to_string(W) + "x" + std::to_string(H)}));
    if (!app->init().empty() || !app->has_gl()) {
        state.SkipWithError("no GL context");
        return nullptr;
    }
    return app;
}

// One full-screen triangle in one colour into the window: the unit every pass is priced in.
class FlatQuad {
  public:
    FlatQuad() {
        prog_.build(
            "#version 330 core\nvoid main() { vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, "
            "gl_VertexID == 2 ? 3.0 : -1.0); gl_Position = vec4(p, 0.0, 1.0); }\n",
            "#version 330 core\nout vec4 c; void main() { c = vec4(0.3, 0.5, 0.7, 1.0); }\n");
        glGenVertexArrays(1, &vao_);
    }
    ~FlatQuad() { glDeleteVertexArrays(1, &vao_); }
    void draw() const {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, W, H);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        prog_.use();
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

  private:
    eng::ShaderProgram prog_;
    GLuint vao_ = 0;
};

void clear_window() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, W, H);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BM_RenderDemoFrame(benchmark::State& state) {
    auto app = make_app(state);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    tree.set_scene_now(eng::build_render_demo_scene());
    const int off = int(state.range(0));
    if (auto* we =
            dynamic_cast<eng::WorldEnvironment*>(tree.root()->find_child("WorldEnvironment"))) {
        auto& e = *we->environment;
        if (off & 2) e.glow_enabled = false;
        if (off & 4) e.fog_enabled = false;
        if (off & 8) e.background = eng::Environment::Background::CLEAR_COLOR;
        if (off & 128) e.ambient_sky_contribution = 0.0f;
    }
    if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(tree.root()->find_child("Sun")))
        if (off & 1) sun->shadow_enabled = false;
    if (auto* vp = dynamic_cast<eng::SubViewport*>(tree.root()->find_child("PipView")))
        if (off & 16) vp->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    if (auto* n = dynamic_cast<eng::Node3D*>(tree.root()->find_child("Fountain")))
        if (off & 32) n->hide();
    if (auto* n = dynamic_cast<eng::Node3D*>(tree.root()->find_child("Field")))
        if (off & 64) n->hide();
    eng::Renderer& r = eng::Renderer::install(tree);
    // Warm-up: programs, buffers, shadow maps.
    for (int i = 0; i < 5; ++i) {
        tree.advance(1.0 / 60.0);
        r.draw_frame(tree.root(), W, H);
    }
    glFinish();
    bench::time_frames_against(
        state, r,
        [&] {
            tree.advance(1.0 / 60.0);
            r.draw_frame(tree.root(), W, H);
        },
        [&] {
            r.bare_frame = true;
            r.draw_frame(tree.root(), W, H);
            r.bare_frame = false;
        });
}
// Argument: features switched off (1 sun shadow, 2 glow, 4 fog, 8 sky, 16 the
// picture-in-picture view, 32 the fountain, 64 the instanced field, 128 ambient light from the
// sky's radiance); 0 is the whole demo.
BENCHMARK(BM_RenderDemoFrame)
    ->ArgNames({"off"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(16)
    ->Arg(31)
    ->Arg(31 | 32)
    ->Arg(31 | 64)
    ->Arg(128)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The fixed cost of a world frame: only a camera, against a flat full-screen quad (ratio) and a
// clear of the window (clear_ms). Argument: 0 a clear-colour background, 1 the sky, 2 and 3 the
// world's shader sky (night_sky.glsl, shaded per pixel) at night with its stars and at noon.
void BM_CameraOnlyFrame(benchmark::State& state) {
    auto app = make_app(state);
    if (!app) return;
    auto root = std::make_unique<eng::Node3D>("Empty");
    root->add_child<eng::Camera3D>("Camera");
    auto* we = root->add_child<eng::WorldEnvironment>();
    we->environment->background = state.range(0) ? eng::Environment::Background::SKY
                                                 : eng::Environment::Background::CLEAR_COLOR;
    if (state.range(0) >= 2) {
        const bool night = state.range(0) == 2;
        auto m = std::make_shared<eng::ShaderMaterial>();
        m->shader = "night_sky.glsl";
        m->set_param("sky_top_color", night ? glm::vec4(0.02f, 0.03f, 0.08f, 1.0f)
                                            : glm::vec4(0.22f, 0.42f, 0.78f, 1.0f));
        m->set_param("sky_horizon_color", night ? glm::vec4(0.06f, 0.08f, 0.14f, 1.0f)
                                                : glm::vec4(0.66f, 0.78f, 0.9f, 1.0f));
        m->set_param("ground_bottom_color", glm::vec4(0.18f, 0.2f, 0.24f, 1.0f));
        m->set_param("night_amount", night ? 1.0f : 0.0f);
        m->set_param("clear_amount", 1.0f);
        m->set_param("celestial_turn", night ? 0.9f : 0.5f);
        m->set_param("sun_direction", glm::normalize(glm::vec3(0.2f, night ? -0.6f : 0.9f, -0.4f)));
        m->set_param("moon_direction", glm::normalize(glm::vec3(-0.3f, 0.3f, -1.0f)));
        m->set_param("moon_phase", 0.2f);
        m->set_param("sunset_amount", 0.0f);
        m->set_param("sun_lens_scale", 1.0f);
        we->environment->sky_material = m;
    }
    eng::Renderer& r = eng::Renderer::install(app->tree());
    FlatQuad flat;
    for (int i = 0; i < 3; ++i) r.draw_frame(root.get(), W, H);
    glFinish();
    bench::save_capture(r, W, H, eng::format("camera_only_sky%d.png", int(state.range(0))));
    std::vector<double> clear_ms;
    bench::time_frames_against(
        state, r, [&] { r.draw_frame(root.get(), W, H); },
        [&] {
            flat.draw();
            clear_ms.push_back(bench::timed_ms(clear_window));
        });
    state.counters["clear_ms"] = bench::median(clear_ms);
}
BENCHMARK(BM_CameraOnlyFrame)
    ->ArgNames({"sky"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The interface gallery's frame against one batch of plain quads covering the window once.
void BM_UiGalleryFrame(benchmark::State& state) {
    auto app = make_app(state);
    if (!app) return;
    eng::SceneTree& tree = app->tree();
    tree.set_scene_now(eng::build_ui_gallery(true));
    eng::Ui* ui = eng::Ui::of(&tree);
    ui->set_viewport_size(eng::Vec2(float(W), float(H)));
    eng::Canvas bare;
    auto gallery = [&] {
        tree.advance(1.0 / 60.0);
        clear_window();
        ui->draw(W, H);
    };
    for (int i = 0; i < 5; ++i) gallery();
    glFinish();
    eng::Renderer& r = eng::Renderer::install(tree);
    bench::time_frames_against(state, r, gallery, [&] {
        clear_window();
        bare.begin(W, H);
        for (int y = 0; y < H; y += 40)
            for (int x = 0; x < W; x += 40)
                bare.draw_rect(eng::Rect2(float(x), float(y), 40.0f, 40.0f),
                               eng::Color(0.2f, 0.3f, 0.4f, 0.9f));
        bare.end();
    });
    state.counters["ui_draw_calls"] = ui->canvas() ? ui->canvas()->draw_calls() : 0;
}
BENCHMARK(BM_UiGalleryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
