// Renderer pieces on a real GL context: views, read-back, shader materials and globals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL.h>

#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"
#include "gl_fixture.h"
#include "support/gl_context.h"
#include "support/offscreen_picture.h"

namespace eng {
namespace {

class RendererGl : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = testing::make_gl_app(320, 240);
        if (!app_) LZ_NO_GL_CONTEXT();
    }
    void TearDown() override {
        scene_.reset();
        app_.reset();
    }

    // A view of `size` with a camera looking at a 2×2 quad filling its middle.
    SubViewport* make_view(glm::ivec2 size, MaterialRef quad_mat) {
        scene_ = std::make_unique<Node>("Root");
        auto* vp = scene_->add_child<SubViewport>("View");
        vp->set_size(size);
        auto* we = vp->add_child<WorldEnvironment>();
        we->environment->background = Environment::Background::CLEAR_COLOR;
        we->environment->clear_color = {0, 0, 1, 1};
        we->environment->tonemap = Environment::Tonemap::LINEAR;
        auto* cam = vp->add_child<Camera3D>("Cam");
        cam->projection = Camera3D::Projection::ORTHOGONAL;
        cam->size = 4.0f;
        cam->set_position({0, 0, 5});
        auto* q = vp->add_child<MeshInstance3D>("Quad");
        q->set_mesh(primitives::make_mesh(primitives::quad({2, 2}), quad_mat));
        return vp;
    }
    // A 64×64 view on a plain background with a faint flat ambient: lit only by its lights.
    SubViewport* dim_view() {
        scene_ = std::make_unique<Node>("Root");
        auto* vp = scene_->add_child<SubViewport>("View");
        vp->set_size({64, 64});
        auto& env = *vp->add_child<WorldEnvironment>()->environment;
        env.background = Environment::Background::CLEAR_COLOR;
        env.tonemap = Environment::Tonemap::LINEAR;
        env.ambient_color = {0.1f, 0.1f, 0.1f};
        env.ambient_sky_contribution = 0.0f;
        return vp;
    }
    static std::shared_ptr<StandardMaterial> unshaded(glm::vec4 c) {
        auto m = std::make_shared<StandardMaterial>();
        m->albedo = c;
        m->unshaded = true;
        m->fog = false;
        if (c.a < 1) m->transparency = Transparency::ALPHA;
        return m;
    }

    Renderer& renderer() { return Renderer::install(app_->tree()); }

    std::unique_ptr<App> app_;
    std::unique_ptr<Node> scene_;
};

TEST_F(RendererGl, ViewReadBackIsTopDownWithItsOwnBackground) {
    struct Case {
        int msaa;
        bool transparent;
    } cases[] = {{0, false}, {4, false}, {0, true}, {2, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.msaa * 10 + c.transparent);
        SubViewport* vp = make_view({64, 48}, unshaded({1, 0, 0, 1}));
        vp->msaa = c.msaa;
        vp->transparent_bg = c.transparent;
        // Shift the quad up so top and bottom differ: rows must come back top first.
        vp->get_node_as<Node3D>("Quad")->set_position({0, 1.0f, 0});
        renderer().draw_viewport(vp);
        Image img = vp->get_image();
        ASSERT_EQ(img.width, 64);
        ASSERT_EQ(img.height, 48);
        uint32_t top = img.get(32, 14), bottom = img.get(32, 40), corner = img.get(1, 1);
        EXPECT_GT(int(top >> 24), 230) << std::hex << top;  // red quad near the top
        EXPECT_LT(int(top >> 8 & 255), 20);
        if (c.transparent) {
            EXPECT_EQ(corner & 255, 0u) << std::hex << corner;  // alpha 0 background
            EXPECT_EQ(top & 255, 255u);
        } else {
            EXPECT_GT(int(bottom >> 8 & 255), 230) << std::hex << bottom;  // blue below
            EXPECT_EQ(corner & 255, 255u);
        }
        EXPECT_EQ(vp->frames_drawn(), 1u);
    }
}

// Every switch of the post chain keeps the picture: the quad's colour in the middle, the
// background at the edge, no GL error.
// Buffers kept per output size must not pile up: views of passing sizes (a card growing in,
// a closed panel's preview) leave nothing behind once the window has drawn on without them.
TEST_F(RendererGl, BuffersOfSizesNoLongerDrawnAreReleased) {
    Renderer& r = renderer();
    Node window_world("WindowWorld");
    // Long enough for whatever earlier tests left to go too.
    for (int frame = 0; frame < 200; ++frame) r.draw_frame(&window_world, 320, 240);
    const size_t window_only = r.post_buffer_sets();
    for (glm::ivec2 size : {glm::ivec2(40, 30), glm::ivec2(64, 48), glm::ivec2(96, 72)}) {
        SubViewport* vp = make_view(size, unshaded({1, 0, 0, 1}));
        r.draw_frame(scene_.get(), 320, 240);
        EXPECT_GT(vp->get_image().width, 0);
    }
    EXPECT_GT(r.post_buffer_sets(), window_only);
    scene_.reset();
    for (int frame = 0; frame < 200; ++frame) r.draw_frame(&window_world, 320, 240);
    EXPECT_EQ(r.post_buffer_sets(), window_only);
    // A view drawn again after its buffers went still draws its picture.
    SubViewport* vp = make_view({64, 48}, unshaded({1, 0, 0, 1}));
    r.draw_viewport(vp);
    Image img = vp->get_image();
    ASSERT_EQ(img.width, 64);
    const uint8_t* mid = img.at(32, 24);
    EXPECT_GT(mid[0], 200);
    EXPECT_LT(mid[2], 60);
}

// Programs no frame draws with go after a while, or every light count and place a voyage
// passes through would keep its variant for good. A material drawn again, the same object
// (its remembered program went with the rest) or a new one, gets its program back.
TEST_F(RendererGl, ProgramsNoFrameDrawsWithAreReleasedAndBuiltAgain) {
    Renderer& r = renderer();
    struct IdleFrames {
        Renderer& r;
        int kept = r.program_idle_frames;
        ~IdleFrames() { r.program_idle_frames = kept; }
    } restore{r};
    r.program_idle_frames = 30;
    Node window_world("WindowWorld");
    auto idle = [&] {
        for (int frame = 0; frame < 100; ++frame) r.draw_frame(&window_world, 32, 24);
    };
    idle();
    const size_t bare = r.live_programs();
    auto flat = std::make_shared<ShaderMaterial>();
    flat->shader = "unlit_color.glsl";
    flat->set_param("u_color", glm::vec4(0, 1, 0, 1));
    for (int round = 0; round < 2; ++round) {
        for (MaterialRef m : {MaterialRef(unshaded({1, 0, 0, 1})), MaterialRef(flat)}) {
            SubViewport* vp = make_view({64, 48}, m);
            r.draw_frame(scene_.get(), 32, 24);
            EXPECT_GT(r.live_programs(), bare) << "round " << round;
            const Image img = vp->get_image();
            ASSERT_EQ(img.width, 64);
            const uint8_t* mid = img.at(32, 24);
            EXPECT_GT(std::max(mid[0], mid[1]), 200) << "round " << round;
            EXPECT_LT(mid[2], 60) << "round " << round;
            scene_.reset();
        }
        idle();
        EXPECT_EQ(r.live_programs(), bare) << "round " << round;
    }
}

// Past the budget, programs undrawn for a while go, the longest undrawn first; those a frame
// still draws with stay, however many; a material drawn again gets its program back; under the
// budget none go.
TEST_F(RendererGl, ProgramsPastTheBudgetGoSoonerButNeverWhileDrawn) {
    Renderer& r = renderer();
    struct Restore {
        Renderer& r;
        int budget = r.program_budget, spare = r.program_spare_frames;
        ~Restore() {
            r.program_budget = budget;
            r.program_spare_frames = spare;
        }
    } restore{r};
    Node window_world("WindowWorld");
    auto frames = [&](Node* world, int n) {
        for (int frame = 0; frame < n; ++frame) r.draw_frame(world, 32, 24);
    };
    frames(&window_world, 100);
    const size_t bare = r.live_programs();
    r.program_budget = int(bare) + 1;
    r.program_spare_frames = 30;
    auto flat = std::make_shared<ShaderMaterial>();
    flat->shader = "unlit_color.glsl";
    flat->set_param("u_color", glm::vec4(0, 1, 0, 1));
    // Both drawn every frame: over the budget, yet neither goes.
    SubViewport* vp = make_view({64, 48}, unshaded({1, 0, 0, 1}));
    vp->update_mode = SubViewport::UpdateMode::ALWAYS;
    auto* second = vp->add_child<MeshInstance3D>("Second");
    second->set_mesh(primitives::make_mesh(primitives::quad({0.6f, 0.6f}), flat));
    second->set_position({1.6f, 0, 0.1f});
    frames(scene_.get(), 150);
    const size_t both = r.live_programs();
    EXPECT_GE(both, bare + 2);
    Image img = vp->get_image();
    ASSERT_EQ(img.width, 64);
    EXPECT_GT(img.at(32, 24)[0], 200);  // the red quad
    EXPECT_GT(img.at(54, 24)[1], 200);  // the green one at its side
    // Only the green one drawn now: the red one's program goes, the green one's stays.
    vp->get_node_as<Node3D>("Quad")->hide();
    frames(scene_.get(), 150);
    EXPECT_EQ(r.live_programs(), both - 1);
    img = vp->get_image();
    EXPECT_LT(img.at(32, 24)[0], 60);
    EXPECT_GT(img.at(54, 24)[1], 200);
    // Shown again, the red quad is drawn as before.
    vp->get_node_as<Node3D>("Quad")->show();
    frames(scene_.get(), 2);
    EXPECT_EQ(r.live_programs(), both);
    img = vp->get_image();
    EXPECT_GT(img.at(32, 24)[0], 200);
    EXPECT_GT(img.at(54, 24)[1], 200);
    // Under the budget, a program stays however long it goes undrawn: a view opened again
    // much later links nothing.
    r.program_budget = int(both) + 4;
    vp->get_node_as<Node3D>("Quad")->hide();
    frames(scene_.get(), 400);
    EXPECT_EQ(r.live_programs(), both);
    const int linked = program_cache_stats().compiled + program_cache_stats().loaded;
    vp->get_node_as<Node3D>("Quad")->show();
    frames(scene_.get(), 2);
    EXPECT_EQ(program_cache_stats().compiled + program_cache_stats().loaded, linked);
    EXPECT_GT(vp->get_image().at(32, 24)[0], 200);
}

TEST_F(RendererGl, PostChainSwitchesKeepThePicture) {
    struct Case {
        const char* what;
        void (*set)(Environment&);
    } cases[] = {
        {"plain", [](Environment&) {}},
        {"filmic", [](Environment& e) { e.tonemap = Environment::Tonemap::FILMIC; }},
        {"glow", [](Environment& e) { e.glow_enabled = true; }},
        {"fxaa", [](Environment& e) { e.fxaa = true; }},
        {"half scale", [](Environment& e) { e.render_scale = 0.5f; }},
        {"msaa", [](Environment& e) { e.msaa = 4; }},
        {"deband", [](Environment& e) { e.deband = true; }},
        {"grey",
         [](Environment& e) {
             e.adjustment_enabled = true;
             e.saturation = 0.0f;
         }},
        {"sky and fog",
         [](Environment& e) {
             e.background = Environment::Background::SKY;
             e.fog_enabled = true;
             e.fog_density = 0.001f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SubViewport* vp = make_view({64, 64}, unshaded({1, 0.5f, 0, 1}));
        auto* we = vp->get_node_as<WorldEnvironment>("WorldEnvironment");
        ASSERT_NE(we, nullptr);
        c.set(*we->environment);
        while (glGetError() != GL_NO_ERROR) {
        }
        renderer().draw_viewport(vp);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        Image img = vp->get_image();
        uint32_t mid = img.get(32, 32), edge = img.get(2, 2);
        int r = mid >> 24, g = mid >> 16 & 255, b = mid >> 8 & 255;
        if (std::string(c.what) == "grey") {
            EXPECT_NEAR(r, g, 3);
            EXPECT_NEAR(g, b, 3);
        } else {
            EXPECT_GT(r, 150) << std::hex << mid;
            EXPECT_GT(r, g + 40) << std::hex << mid;
            EXPECT_LT(b, 60) << std::hex << mid;
        }
        EXPECT_NE(edge, mid);
    }
}

TEST_F(RendererGl, ShaderMaterialReadsItsParamsAndTheGlobals) {
    auto mat = std::make_shared<ShaderMaterial>();
    mat->shader = "unlit_color.glsl";
    mat->set_param("u_color", glm::vec4(0, 1, 0, 1));
    mat->set_param("u_curve_k", 0.0f);
    mat->set_param("u_curve_flat", 0.0f);
    SubViewport* vp = make_view({32, 32}, mat);
    shader_globals::set("curve_origin", glm::vec3(0.0f));
    renderer().draw_viewport(vp);
    EXPECT_GT(int(vp->get_image().get(16, 16) >> 16 & 255), 230);  // green in the middle

    // With the bend on and the origin far away the quad sinks out of view: only the global
    // parameter moved it.
    mat->set_param("u_curve_k", 0.01f);
    shader_globals::set("curve_origin", glm::vec3(100.0f, 0, 0));
    renderer().draw_viewport(vp);
    uint32_t px = vp->get_image().get(16, 16);
    EXPECT_LT(int(px >> 16 & 255), 20) << std::hex << px;
    EXPECT_GT(int(px >> 8 & 255), 230);
    shader_globals::remove("curve_origin");

    // A missing program draws nothing rather than failing the frame.
    mat->shader = "no_such_shader.glsl";
    renderer().draw_viewport(vp);
    EXPECT_GT(int(vp->get_image().get(16, 16) >> 8 & 255), 230);
}

TEST_F(RendererGl, ShaderMaterialSamplesItsOwnTextures) {
    auto mat = std::make_shared<ShaderMaterial>();
    mat->shader = "unlit_color.glsl";
    mat->defines = {"TEXTURED"};
    mat->set_param("u_color", glm::vec4(1, 1, 1, 1));
    Image red(2, 2, 0xFF0000FF), blue(2, 2, 0x0000FFFF);
    // Names sort before "u_texture", so the sampled one lands on a later unit.
    for (const char* n : {"a_unused", "b_unused", "c_unused"})
        mat->textures[n] = make_texture(2, 2, blue.pixels.data());
    mat->textures["u_texture"] = make_texture(2, 2, red.pixels.data());
    SubViewport* vp = make_view({32, 32}, mat);
    renderer().draw_viewport(vp);
    uint32_t px = vp->get_image().get(16, 16);
    EXPECT_GT(int(px >> 24), 230) << std::hex << px;
    EXPECT_LT(int(px >> 8 & 255), 20) << std::hex << px;
}

TEST_F(RendererGl, LevelOfDetailFollowsDistanceTimesThreshold) {
    SubViewport* vp = make_view({32, 32}, unshaded({1, 0, 0, 1}));
    auto* q = vp->get_node_as<MeshInstance3D>("Quad");
    q->lods.push_back(
        {primitives::make_mesh(primitives::quad({2, 2}), unshaded({0, 1, 0, 1})), 8.0f});
    struct Case {
        float threshold;
        bool coarse;
    } cases[] = {{1.0f, false}, {2.0f, true}, {0.0f, false}};  // the camera is 5 m away
    for (auto c : cases) {
        renderer().mesh_lod_threshold = c.threshold;
        renderer().draw_viewport(vp);
        uint32_t px = vp->get_image().get(16, 16);
        EXPECT_EQ((px >> 16 & 255) > 200, c.coarse) << c.threshold << " " << std::hex << px;
        EXPECT_EQ((px >> 24) > 200, !c.coarse) << c.threshold << " " << std::hex << px;
    }
    renderer().mesh_lod_threshold = 1.0f;
}

TEST_F(RendererGl, CurvedStandardMaterialSinksWithDistanceFromTheOrigin) {
    auto mat = unshaded({0, 1, 0, 1});
    mat->curved = true;
    mat->curve_flat_radius = 60.0f;
    mat->curve_k = 0.0012f;
    SubViewport* vp = make_view({32, 32}, mat);
    struct Case {
        glm::vec3 origin;
        bool visible;
    } cases[] = {{{0, 0, 0}, true}, {{59, 0, 0}, true}, {{200, 0, 0}, false}};
    for (auto c : cases) {
        shader_globals::set("curve_origin", c.origin);
        renderer().draw_viewport(vp);
        uint32_t px = vp->get_image().get(16, 16);
        EXPECT_EQ((px >> 16 & 255) > 200, c.visible) << c.origin.x << " " << std::hex << px;
    }
    shader_globals::remove("curve_origin");
}

TEST_F(RendererGl, ShadowedLocalLightsLeaveTheOccludedFloorDark) {
    // Runs 4 and 5: shadowed, but the camera is past the light's shadow fade distance.
    for (int run = 0; run < 6; ++run) {
        bool shadow = run & 1, omni = run & 2, faded = run >= 4;
        if (faded) shadow = true;
        SCOPED_TRACE(std::string(omni ? "omni" : "spot") + (shadow ? " shadowed" : "") +
                     (faded ? " faded" : ""));
        scene_ = std::make_unique<Node>("Root");
        auto* vp = scene_->add_child<SubViewport>("View");
        vp->set_size({64, 64});
        auto* we = vp->add_child<WorldEnvironment>();
        we->environment->background = Environment::Background::CLEAR_COLOR;
        we->environment->ambient_color = {0, 0, 0};
        we->environment->tonemap = Environment::Tonemap::LINEAR;
        auto* cam = vp->add_child<Camera3D>("Cam");
        cam->projection = Camera3D::Projection::ORTHOGONAL;
        cam->size = 8.0f;
        cam->look_at_from_position({0, 10, 0.001f}, {0, 0, 0});
        auto white = std::make_shared<StandardMaterial>();
        auto* floor = vp->add_child<MeshInstance3D>("Floor");
        floor->set_mesh(primitives::make_mesh(primitives::plane({8, 8}), white));
        auto* block = vp->add_child<MeshInstance3D>("Block");
        block->set_mesh(primitives::make_mesh(primitives::box({0.6f, 0.1f, 0.6f}), white));
        block->set_position({-1.5f, 2.0f, 0});
        // The light shines past the block onto the floor at the origin.
        Light3D* light;
        if (omni) {
            auto* o = vp->add_child<OmniLight3D>("Omni");
            o->range = 12;
            light = o;
        } else {
            auto* sp = vp->add_child<SpotLight3D>("Spot");
            sp->range = 12;
            sp->spot_angle = 50;
            light = sp;
        }
        light->look_at_from_position({-3.0f, 4.0f, 0.001f}, {0, 0, 0});
        light->energy = 3;
        light->shadow_enabled = shadow;
        if (faded) {
            light->distance_fade_enabled = true;
            light->distance_fade_begin = 100;
            light->distance_fade_shadow = 2;  // the camera is 10 m up
        }
        renderer().draw_viewport(vp);
        Image img = vp->get_image();
        glm::vec2 hidden = cam->unproject_position({0, 0, 0});
        glm::vec2 open = cam->unproject_position({0, 0, 1.2f});
        int lum_hidden = img.get(int(hidden.x), int(hidden.y)) >> 24;
        int lum_open = img.get(int(open.x), int(open.y)) >> 24;
        EXPECT_GT(lum_open, 60);
        if (shadow && !faded) {
            EXPECT_LT(lum_hidden, lum_open / 3) << lum_hidden << " vs " << lum_open;
        } else {
            EXPECT_GE(lum_hidden, lum_open) << "unshadowed: the nearer floor is at least as bright";
        }
    }
}

// With no lights, a lit surface shows only ambient light, taken from the sky it faces.
// The sky paints every pixel the scene leaves empty, so nothing of an earlier frame in the
// same buffers may show through where an object has gone, at full and at reduced scale.
// A frame with no glow and no FXAA tone-maps in the world shaders and skips the post pass;
// its picture matches the one the post pass makes (forced here by FXAA, which leaves a flat
// quad's middle alone, and an empty glow), into a view and into the window, at full and at reduced scale.
TEST_F(RendererGl, FramesWithoutPostPassMatchThePostPicture) {
    struct Case {
        const char* what;
        bool window;
        float scale;
    } cases[] = {{"view", false, 1.0f},
                 {"view, scaled", false, 0.5f},
                 {"window", true, 1.0f},
                 {"window, scaled", true, 0.7f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t px[2], edge[2];
        for (int post = 0; post < 2; ++post) {
            SubViewport* vp = make_view({64, 64}, unshaded({0.9f, 0.45f, 0.2f, 1}));
            auto& env = *vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment;
            env.tonemap = Environment::Tonemap::FILMIC;
            env.exposure = 1.3f;
            env.adjustment_enabled = true;
            env.contrast = 1.1f;
            env.saturation = 1.2f;
            env.clear_color = {0.2f, 0.4f, 0.6f, 1.0f};
            env.render_scale = c.scale;
            env.fxaa = post == 1;
            // A glow with nothing over its threshold: the composite at reduced scale too,
            // where the edge blend is left out.
            env.glow_enabled = post == 1;
            env.glow_hdr_threshold = 100.0f;
            Image img;
            if (c.window) {
                vp->get_node_as<Camera3D>("Cam")->make_current();
                renderer().draw_frame(vp, 320, 240);
                img = renderer().capture_window(320, 240);
                px[post] = img.get(160, 120);
                edge[post] = img.get(3, 3);
            } else {
                renderer().draw_viewport(vp);
                img = vp->get_image();
                px[post] = img.get(32, 32);
                edge[post] = img.get(2, 2);
            }
        }
        for (int shift : {24, 16, 8}) {
            EXPECT_NEAR(int(px[0] >> shift & 255), int(px[1] >> shift & 255), 3)
                << std::hex << px[0] << " " << px[1];
            EXPECT_NEAR(int(edge[0] >> shift & 255), int(edge[1] >> shift & 255), 3)
                << std::hex << edge[0] << " " << edge[1];
        }
    }
}

// The edge smoothing softens the steps of a slanted edge (pixels between the two colours
// appear along it) and leaves the flat inside of each side as it was. A picture stretched up
// from a smaller pass is smoothed by the stretch, and the blend is left out: the same picture
// with it asked for or not.
TEST_F(RendererGl, EdgeSmoothingSoftensASlantedEdgeOnly) {
    auto draw = [&](bool fxaa, float scale) {
        SubViewport* vp = make_view({64, 64}, unshaded({1, 0, 0, 1}));
        vp->get_node_as<MeshInstance3D>("Quad")->set_rotation({0, 0, 0.35f});
        auto& env = *vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment;
        env.fxaa = fxaa;
        env.render_scale = scale;
        renderer().draw_viewport(vp);
        return vp->get_image();
    };
    auto between = [](const Image& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const int red = int(img.get(x, y) >> 24 & 255);
                n += red > 40 && red < 215;
            }
        return n;
    };
    const Image plain = draw(false, 1.0f), smoothed = draw(true, 1.0f);
    EXPECT_GT(between(smoothed), between(plain) + 20) << between(plain) << " -> " << between(smoothed);
    EXPECT_EQ(plain.get(32, 32), smoothed.get(32, 32));
    const Image stretched = draw(false, 0.5f), stretched_fxaa = draw(true, 0.5f);
    EXPECT_GT(between(stretched), between(plain) + 20) << "the stretch softens the edge itself";
    EXPECT_EQ(stretched.pixels, stretched_fxaa.pixels);
}

// A view marked plain_post draws as if its world's environment asked for no glow, no edge
// smoothing and no reduced scale: a small picture in the interface skips those passes.
TEST_F(RendererGl, PlainViewSkipsGlowSmoothingAndScale) {
    auto draw = [&](bool plain, bool post) {
        SubViewport* vp = make_view({64, 64}, unshaded({1, 0, 0, 1}));
        vp->get_node_as<MeshInstance3D>("Quad")->set_rotation({0, 0, 0.35f});
        auto& env = *vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment;
        env.clear_color = {0, 0, 0, 1};
        if (post) {
            env.glow_enabled = true;
            env.glow_hdr_threshold = 0.2f;
            env.glow_intensity = 1.0f;
            env.fxaa = true;
            env.render_scale = 0.5f;
        }
        vp->plain_post = plain;
        renderer().draw_viewport(vp);
        return vp->get_image();
    };
    const Image bare = draw(false, false), posted = draw(false, true), plain = draw(true, true);
    ASSERT_EQ(bare.width, 64);
    EXPECT_NE(bare.pixels, posted.pixels) << "the environment's post passes show";
    EXPECT_EQ(bare.pixels, plain.pixels);
}

// The glow's one pass downsamples by four and spreads at once: a light one pixel wide glows
// as much wherever it falls against the quarter-size grid (no glint slips between the taps),
// and its glow is centred on it and reaches past its own texel.
TEST_F(RendererGl, OnePassGlowCatchesAPointLightWhereverItFalls) {
    constexpr int N = 64, G = N / 4;
    RenderTargetFormat fmt;
    fmt.hdr = true;
    fmt.depth = false;
    RenderTarget src, glow;
    ASSERT_TRUE(src.resize(N, N, fmt));
    ASSERT_TRUE(glow.resize(G, G, fmt));
    ShaderProgram* bright = renderer().shader_program("post.glsl", {"BRIGHT"});
    ASSERT_NE(bright, nullptr);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
            SCOPED_TRACE(::testing::Message() << "light at +" << dx << ",+" << dy);
            const int px = 28 + dx, py = 28 + dy;
            src.begin();
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_SCISSOR_TEST);
            glClearColor(4.0f, 4.0f, 4.0f, 1.0f);
            glScissor(px, py, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            glow.begin();
            bright->use();
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, src.color_id());
            bright->set("u_src", 0);
            bright->set("u_texel", glm::vec2(1.0f / N));
            bright->set("u_threshold", 0.0f);
            bright->set("u_glow_bloom", 0.0f);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            std::vector<float> px4(size_t(G) * G * 4);
            glReadPixels(0, 0, G, G, GL_RGBA, GL_FLOAT, px4.data());
            double sum = 0.0, cx = 0.0, cy = 0.0;
            int lit = 0;
            for (int y = 0; y < G; ++y)
                for (int x = 0; x < G; ++x) {
                    const double v = px4[(size_t(y) * G + x) * 4];
                    sum += v;
                    cx += v * (x + 0.5) * 4.0;
                    cy += v * (y + 0.5) * 4.0;
                    lit += v > 1e-4 ? 1 : 0;
                }
            // The light's share of the picture: 4 over the 16 pixels a glow texel stands for.
            EXPECT_NEAR(sum, 4.0 / 16.0, 0.005);
            EXPECT_NEAR(cx / sum, px + 0.5, 2.0);
            EXPECT_NEAR(cy / sum, py + 0.5, 2.0);
            EXPECT_GE(lit, 4) << "the glow spreads past the texel under the light";
        }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
}

// The glow pass runs only when something in view can pass its threshold: its faint bloom
// over a view of dull lit surfaces is skipped, emitting and bright unshaded ones still glow.
TEST_F(RendererGl, GlowOnlyWhereSomethingBrightIsSeen) {
    auto lit = [](glm::vec3 emission) {
        auto m = std::make_shared<StandardMaterial>();
        m->albedo = {0.6f, 0.6f, 0.6f, 1.0f};
        m->emission = emission;
        return m;
    };
    struct Case {
        const char* what;
        MaterialRef mat;
        bool glows;
    } cases[] = {{"dull lit quad", lit({0, 0, 0}), false},
                 {"emitting quad", lit({1, 0.5f, 0}), true},
                 {"bright unshaded quad", unshaded({1, 0, 0, 1}), true},
                 {"dark unshaded quad", unshaded({0.1f, 0.1f, 0.1f, 1}), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto draw = [&](bool glow) {
            SubViewport* vp = make_view({64, 64}, c.mat);
            auto& env = *vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment;
            env.clear_color = {0, 0, 0, 1};
            env.ambient_color = {1, 1, 1};
            env.glow_enabled = glow;
            env.glow_hdr_threshold = 0.8f;
            env.glow_bloom = 0.5f;
            env.glow_intensity = 1.0f;
            renderer().draw_viewport(vp);
            return vp->get_image();
        };
        const Image off = draw(false), on = draw(true);
        ASSERT_EQ(off.width, 64);
        EXPECT_GT(int(off.get(32, 32) >> 24), 20) << "the quad shows";
        if (c.glows)
            EXPECT_NE(off.pixels, on.pixels);
        else
            EXPECT_EQ(off.pixels, on.pixels);
    }
}

// A view that leaves its tree takes its buffers with it at the next frame, while a view still
// in the tree keeps its own however seldom it draws.
TEST_F(RendererGl, AViewLeavingItsTreeTakesItsBuffersAtTheNextFrame) {
    Renderer& r = renderer();
    SceneTree& tree = app_->tree();
    tree.set_scene_now(std::make_unique<Node>("Scene"));
    Node* scene = tree.current_scene();
    for (int frame = 0; frame < 200; ++frame) r.draw_frame(scene, 320, 240);
    const size_t window_only = r.post_buffer_sets();
    auto view = [&](const char* name, glm::ivec2 size) {
        auto* vp = scene->add_child<SubViewport>(name);
        vp->set_size(size);
        vp->add_child<Camera3D>("Cam")->set_position({0, 0, 5});
        return vp;
    };
    SubViewport* leaving = view("Leaving", {40, 30});
    SubViewport* staying = view("Staying", {64, 48});
    r.draw_frame(scene, 320, 240);
    ASSERT_EQ(r.post_buffer_sets(), window_only + 2);
    staying->update_mode = SubViewport::UpdateMode::DISABLED;  // shown, not drawn for now
    std::unique_ptr<Node> gone = scene->remove_child(leaving);
    r.draw_frame(scene, 320, 240);
    EXPECT_EQ(r.post_buffer_sets(), window_only + 1) << "the view that left took its set";
    for (int frame = 0; frame < 10; ++frame) r.draw_frame(scene, 320, 240);
    EXPECT_EQ(r.post_buffer_sets(), window_only + 1) << "the one still there kept its set";
    tree.set_scene_now(nullptr);
}

// The window's glow is spread from its last picture while the view runs on, and from the frame
// itself on a cut: a still view glows as its first frame did, and the frame after the camera
// jumps off a bright quad keeps none of its glow where the quad was.
TEST_F(RendererGl, TheWindowsGlowFollowsItsViewAndNotTheFrameBeforeACut) {
    Renderer& r = renderer();
    Node world("GlowWorld");
    auto& env = *world.add_child<WorldEnvironment>()->environment;
    env.background = Environment::Background::CLEAR_COLOR;
    env.clear_color = {0, 0, 0, 1};
    env.tonemap = Environment::Tonemap::LINEAR;
    env.glow_enabled = true;
    env.glow_hdr_threshold = 0.5f;
    env.glow_bloom = 0.5f;
    env.glow_intensity = 1.0f;
    auto* cam = world.add_child<Camera3D>("Cam");
    cam->projection = Camera3D::Projection::ORTHOGONAL;
    cam->size = 4.0f;
    cam->make_current();
    // One quad where the view starts, another off the middle of where the cut lands, so both
    // frames have a glow to spread.
    for (float x : {0.0f, 13.5f}) {
        auto* q = world.add_child<MeshInstance3D>("Quad");
        q->set_mesh(primitives::make_mesh(primitives::quad({0.4f, 0.4f}), unshaded({1, 1, 1, 1})));
        q->set_position({x, 0, 0});
    }
    auto frame = [&](glm::vec3 at) {
        cam->set_position(at);
        r.draw_frame(&world, 320, 240);
        return r.capture_window(320, 240);
    };
    const glm::vec3 on_quad{0, 0, 5}, away{12, 0, 5};
    struct Step {
        const char* what;
        glm::vec3 from, to;
    } steps[] = {{"the view runs on", on_quad, on_quad}, {"a cut", on_quad, away}};
    for (const auto& c : steps) {
        SCOPED_TRACE(c.what);
        // Each view drawn alone first, after a frame of something else: its own glow.
        frame({-40, 0, 5});
        const Image own = frame(c.to);
        for (int i = 0; i < 3; ++i) frame(c.from);
        const Image next = frame(c.to);
        ASSERT_EQ(next.width, 320);
        EXPECT_EQ(test_support::differing_pixels(next, own, 2), 0);
    }
    // The glow shows at all: round the quad, not only on it.
    const Image lit = frame(on_quad);
    EXPECT_GT(int(lit.get(160 + 16, 120) >> 24), 8) << std::hex << lit.get(176, 120);
}

// A view as large as the window drawn straight into it shows there what its own texture would
// hold, by every way out of the frame (straight, copied up from a smaller pass, composited).
TEST_F(RendererGl, ViewDrawnIntoTheWindowShowsItsPicture) {
    struct Case {
        const char* what;
        float scale;
        bool fxaa;
    } cases[] = {{"full size", 1.0f, false}, {"scaled", 0.7f, false}, {"composited", 0.85f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t mid[2], edge[2];
        for (int into = 0; into < 2; ++into) {
            SubViewport* vp = make_view({320, 240}, unshaded({1, 0, 0, 1}));
            auto& env = *vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment;
            env.render_scale = c.scale;
            env.fxaa = c.fxaa;
            env.glow_enabled = c.fxaa;  // nothing over its threshold; composited at any scale
            env.glow_hdr_threshold = 100.0f;
            vp->into_window = into == 1;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            renderer().draw_views(scene_.get());
            Image img = into ? renderer().capture_window(320, 240) : vp->get_image();
            ASSERT_EQ(img.width, 320);
            mid[into] = img.get(160, 120);
            edge[into] = img.get(3, 3);
            if (into) {
                EXPECT_EQ(vp->target().width(), 0) << "the view's own texture is not drawn";
            }
        }
        EXPECT_GT(int(mid[1] >> 24), 230) << std::hex << mid[1];  // the red quad
        EXPECT_GT(int(edge[1] >> 8 & 255), 230) << std::hex << edge[1];  // the blue background
        for (int shift : {24, 16, 8}) {
            EXPECT_NEAR(int(mid[0] >> shift & 255), int(mid[1] >> shift & 255), 3);
            EXPECT_NEAR(int(edge[0] >> shift & 255), int(edge[1] >> shift & 255), 3);
        }
    }
}

TEST_F(RendererGl, SkyCoversWhatAnEarlierFrameLeftBehind) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        SubViewport* vp = make_view({64, 64}, unshaded({1, 0.5f, 0, 1}));
        auto& env = *vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment;
        env.background = Environment::Background::SKY;
        env.render_scale = scale;
        renderer().draw_viewport(vp);
        uint32_t with_quad = vp->get_image().get(32, 32);
        vp->get_node_as<MeshInstance3D>("Quad")->hide();
        renderer().draw_viewport(vp);
        Image img = vp->get_image();
        uint32_t mid = img.get(32, 32), edge = img.get(2, 2);
        EXPECT_NE(mid, with_quad);
        for (int shift : {24, 16, 8})
            EXPECT_NEAR(int(mid >> shift & 255), int(edge >> shift & 255), 3)
                << std::hex << mid << " " << edge;
    }
}

// The built-in sky is coloured per vertex of a grid laid out for each view, with the sun and
// moon shaded per pixel on quads over it; the same sky as a sky program shades every pixel.
// Both must agree, across the horizon and over the sun's disc and halo, linear or tone-mapped,
// looking level, rolled and pitched, straight up, or down at the ground.
TEST_F(RendererGl, DomeSkyMatchesTheSkyShadedPerPixel) {
    struct View {
        const char* name;
        glm::vec3 target, up;
    };
    const View views[] = {{"level", {0, 1.1f, -10}, {0, 1, 0}},
                          {"rolled", {3, 7, -10}, {0.5f, 1, 0}},
                          {"zenith", {0.05f, 100, -0.3f}, {0, 0, -1}},
                          {"ground", {2, -7, -10}, {-0.3f, 1, 0}}};
    for (int run = 0; run < 8; ++run) {
        const bool filmic = run & 1;
        const View& view = views[run / 2];
        SCOPED_TRACE(std::string(view.name) + (filmic ? " filmic" : " linear"));
        Image img[2];
        for (int own = 0; own < 2; ++own) {
            scene_ = std::make_unique<Node>("Root");
            auto* vp = scene_->add_child<SubViewport>("View");
            vp->set_size({96, 64});
            auto& env = *vp->add_child<WorldEnvironment>()->environment;
            env.background = Environment::Background::SKY;
            env.tonemap = filmic ? Environment::Tonemap::FILMIC : Environment::Tonemap::LINEAR;
            env.sky_top_color = {0.2f, 0.35f, 0.8f};
            env.sky_horizon_color = {0.8f, 0.75f, 0.6f};
            env.ground_horizon_color = {0.4f, 0.4f, 0.45f};
            env.ground_bottom_color = {0.1f, 0.1f, 0.15f};
            env.sun_disc_size = 0.08f;
            env.fog_enabled = true;
            env.fog_sky_affect = 0.3f;
            env.fog_color = {0.6f, 0.65f, 0.7f};
            auto* sun = vp->add_child<DirectionalLight3D>("Sun");
            // Low ahead of the camera, so the disc, its halo and the horizon are all in view.
            sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(0.15f, -0.2f, 1.0f)));
            auto* cam = vp->add_child<Camera3D>("Cam");
            cam->fov = 70.0f;
            cam->look_at_from_position({0, 1, 0}, view.target, view.up);
            if (own) {
                env.sky_material = std::make_shared<ShaderMaterial>();
                env.sky_material->shader = "sky.glsl";
            }
            renderer().draw_viewport(vp);
            img[own] = vp->get_image();
        }
        // Off the level view, a hard step (the horizon, the sun's rim) may fall a fraction of a
        // pixel apart between the two: such pixels count apart, and only a few may differ.
        auto channel = [](uint32_t c, int shift) { return int(c >> shift & 255); };
        auto hard_step = [&](int x, int y) {
            const uint32_t c = img[1].get(x, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const uint32_t n =
                        img[1].get(std::clamp(x + dx, 0, 95), std::clamp(y + dy, 0, 63));
                    for (int shift : {24, 16, 8})
                        if (std::abs(channel(c, shift) - channel(n, shift)) > 24) return true;
                }
            return false;
        };
        int worst = 0, bright = 0, step_misses = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) {
                uint32_t a = img[0].get(x, y), b = img[1].get(x, y);
                int d = 0;
                for (int shift : {24, 16, 8})
                    d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
                if (d > 4 && run >= 2 && hard_step(x, y))
                    ++step_misses;
                else
                    worst = std::max(worst, d);
                if ((a >> 24 & 255) > 240 && (a >> 16 & 255) > 230) ++bright;
            }
        EXPECT_LE(step_misses, 24);
        // The level view within 4; elsewhere a straight row follows a bent line of equal
        // elevation (the fog's edge at 30°) within a step more.
        EXPECT_LE(worst, run < 2 ? 4 : 5);
        if (!filmic && run == 0) {
            EXPECT_GT(bright, 4) << "the sun's disc is in the picture";
        }
    }
}

// The sun's shadow maps are kept while nothing moves: moving the caster, or the sun, must
// still move its shadow on the floor. With two splits the whole floor is in the far one, the
// right half of the shared map, which may be a frame old: each look draws two frames.
TEST_F(RendererGl, SunShadowFollowsAMovedCasterAndSun) {
    for (int splits : {1, 2}) {
        SCOPED_TRACE(splits == 1 ? "one split" : "far split");
        SubViewport* vp = dim_view();
        auto* cam = vp->add_child<Camera3D>("Cam");
        cam->look_at_from_position({0, 12, 0}, {0, 0, 0}, {0, 0, -1});  // +x to the right
        auto mat = std::make_shared<StandardMaterial>();
        mat->roughness = 1.0f;
        mat->fog = false;
        vp->add_child<MeshInstance3D>("Floor")->set_mesh(
            primitives::make_mesh(primitives::plane({24, 24}), mat));
        auto* box = vp->add_child<MeshInstance3D>("Box");
        box->set_mesh(primitives::make_mesh(primitives::box({2, 0.5f, 2}), mat));
        box->set_position({-4, 3, 0});
        auto* sun = vp->add_child<DirectionalLight3D>("Sun");
        sun->shadow_enabled = true;
        sun->shadow_max_distance = 40.0f;
        sun->shadow_splits = splits;
        sun->shadow_split_ratio = 0.05f;  // the near split ends 2 m out, the floor is 12 m below
        // Slanting at 45° toward +x: the shadow of the box (3 m up) falls 3 m to its right.
        auto slant = [&] {
            sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(1, -1, 0)), {0, 0, 1});
        };
        slant();
        // The floor's brightness at x metres along the picture's middle row.
        auto lum = [&](float x) {
            for (int k = 0; k < splits; ++k) renderer().draw_viewport(vp);
            const float half = 12.0f * std::tan(glm::radians(cam->fov * 0.5f));
            uint32_t px = vp->get_image().get(int(std::lround(32 + x * 32 / half)), 32);
            return int(px >> 24 & 255) + int(px >> 16 & 255) + int(px >> 8 & 255);
        };
        const int lit = lum(5.2f);
        const int shadowed = lum(-1.0f);
        EXPECT_LT(shadowed, lit - 60) << "the box shadows the floor beside it";
        EXPECT_EQ(lum(-1.0f), shadowed) << "a still frame keeps its picture";
        box->set_position({2, 3, 0});
        EXPECT_LT(lum(5.2f), lit - 60) << "the shadow went with the box";
        EXPECT_GT(lum(-1.0f), shadowed + 60) << "and left the floor it was on";
        sun->look_at_from_position({0, 0, 0}, {0, -1, 0}, {0, 0, 1});  // straight down
        EXPECT_GT(lum(5.2f), shadowed + 60) << "the shadow went with the sun";
        slant();
        EXPECT_LT(lum(5.2f), lit - 60) << "and came back with it";
    }
}

// Among enough still casters to keep a layer of their own, a box that moves every frame
// leaves no shadow behind: each frame's map, the still layer given back only where the box
// was drawn over it, shows what a map drawn afresh shows, in one split and in the far one.
TEST_F(RendererGl, MovingCasterOverKeptStillCastersLeavesNoTrail) {
    for (int splits : {1, 2}) {
        SCOPED_TRACE(splits == 1 ? "one split" : "far split");
        SubViewport* vp = dim_view();
        auto* cam = vp->add_child<Camera3D>("Cam");
        cam->look_at_from_position({0, 12, 0}, {0, 0, 0}, {0, 0, -1});
        auto mat = std::make_shared<StandardMaterial>();
        mat->roughness = 1.0f;
        mat->fog = false;
        vp->add_child<MeshInstance3D>("Floor")->set_mesh(
            primitives::make_mesh(primitives::plane({24, 24}), mat));
        for (int i = 0; i < 10; ++i) {  // still posts along the top edge
            auto* post = vp->add_child<MeshInstance3D>("Post" + std::to_string(i));
            post->set_mesh(primitives::make_mesh(primitives::box({0.6f, 2, 0.6f}), mat));
            post->set_position({-9.0f + 2.0f * float(i), 1, -6});
        }
        auto* box = vp->add_child<MeshInstance3D>("Box");
        box->set_mesh(primitives::make_mesh(primitives::box({1.5f, 0.5f, 1.5f}), mat));
        auto* sun = vp->add_child<DirectionalLight3D>("Sun");
        sun->shadow_enabled = true;
        sun->shadow_max_distance = 40.0f;
        sun->shadow_splits = splits;
        sun->shadow_split_ratio = 0.05f;
        sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(1, -2, 0.5f)), {0, 0, 1});
        Renderer& r = renderer();
        int most = 0, drawn_alone = 0;
        for (int step = 0; step < 16; ++step) {
            box->set_position({-8.0f + 1.1f * float(step), 3, 1.5f * float(step % 3) - 1.0f});
            r.draw_viewport(vp);
            if (step < 4) continue;
            most = std::max(most, r.stats().shadow_draws);
            drawn_alone += r.stats().shadow_draws == 1;
        }
        EXPECT_EQ(most, 1) << "the still posts and floor stay in their layer";
        EXPECT_GE(drawn_alone, splits == 1 ? 12 : 6) << "the moving box is drawn over it";
        // Still again; the far split may show its map a frame late, so a second frame.
        r.draw_viewport(vp);
        r.draw_viewport(vp);
        const Image kept = vp->get_image();
        Renderer fresh;
        fresh.draw_viewport(vp);
        const Image drawn = vp->get_image();
        int differ = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t a = kept.get(x, y), b = drawn.get(x, y);
                for (int shift : {24, 16, 8})
                    if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 2) ++differ;
            }
        EXPECT_EQ(differ, 0) << "where the box was, the floor is lit again";
    }
}

// A shadow map is drawn again only when one of its own casters changed: moving something
// outside the light's reach, far smaller than a texel, or whose bounds are only a wide cull
// margin (curved scenery) leaves the map as it was; moving a caster in it redraws it.
TEST_F(RendererGl, ShadowMapsRedrawOnlyForTheirOwnCasters) {
    for (bool spot : {false, true}) {
        SCOPED_TRACE(spot ? "spot" : "sun");
        scene_ = std::make_unique<Node>("Root");
        auto* vp = scene_->add_child<SubViewport>("View");
        vp->set_size({64, 64});
        auto& env = *vp->add_child<WorldEnvironment>()->environment;
        env.background = Environment::Background::CLEAR_COLOR;
        auto* cam = vp->add_child<Camera3D>("Cam");
        cam->look_at_from_position({0, 10, 0.001f}, {0, 0, 0});
        auto mat = std::make_shared<StandardMaterial>();
        vp->add_child<MeshInstance3D>("Floor")->set_mesh(
            primitives::make_mesh(primitives::plane({16, 16}), mat));
        auto add_box = [&](const char* name, glm::vec3 size, glm::vec3 at) {
            auto* b = vp->add_child<MeshInstance3D>(name);
            b->set_mesh(primitives::make_mesh(primitives::box(size), mat));
            b->set_position(at);
            return b;
        };
        MeshInstance3D* inside = add_box("Inside", {1, 1, 1}, {-1, 2, 0});
        MeshInstance3D* outside = add_box("Outside", {1, 1, 1}, {400, 2, 400});
        MeshInstance3D* tiny = add_box("Tiny", {0.004f, 0.004f, 0.004f}, {1, 1, 1});
        MeshInstance3D* margined = add_box("Margined", {1, 1, 1}, {300, 2, -300});
        margined->extra_cull_margin = 1000.0f;  // its bounds reach the view, its mesh does not
        if (spot) {
            auto* sp = vp->add_child<SpotLight3D>("Spot");
            sp->range = 12;
            sp->spot_angle = 40;
            sp->energy = 3;
            sp->shadow_enabled = true;
            sp->look_at_from_position({-2, 6, 0.001f}, {0, 0, 0});
        } else {
            auto* sun = vp->add_child<DirectionalLight3D>("Sun");
            sun->shadow_enabled = true;
            sun->shadow_max_distance = 40.0f;
            sun->shadow_splits = 1;
            sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(1, -2, 0.5f)),
                                       {0, 0, 1});
        }
        auto shadow_draws = [&] {
            renderer().draw_viewport(vp);
            return renderer().stats().shadow_draws;
        };
        const int first = shadow_draws();
        EXPECT_EQ(first, 2) << "the floor and the box inside; the tiny and the far ones skipped";
        EXPECT_EQ(shadow_draws(), 0) << "a still frame keeps its map";
        struct Case {
            MeshInstance3D* moved;
            glm::vec3 to;
            bool redraws;
        } cases[] = {{outside, {420, 2, 400}, false},
                     {tiny, {1.5f, 1, 1}, false},
                     {margined, {300, 2, -320}, false},
                     {inside, {-1, 2.5f, 0}, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.moved->name());
            c.moved->set_position(c.to);
            EXPECT_EQ(shadow_draws() > 0, c.redraws);
            EXPECT_EQ(shadow_draws(), 0) << "and is kept again once all is still";
        }
    }
}

// A view of the window's own world from near its camera (the float's close-up) reads the
// window frame's sun map instead of drawing one into the same map each frame: on a still
// scene neither draws again, and the view still shows the shadow it showed with a map of its
// own. A view whose camera stands outside the window's shadow slices draws its own.
TEST_F(RendererGl, ViewNearTheWindowCameraReadsTheWindowSunMap) {
    scene_ = std::make_unique<Node>("Root");
    Node* root = scene_.get();
    auto& env = *root->add_child<WorldEnvironment>()->environment;
    env.background = Environment::Background::CLEAR_COLOR;
    env.tonemap = Environment::Tonemap::LINEAR;
    env.ambient_color = {0.1f, 0.1f, 0.1f};
    env.ambient_sky_contribution = 0.0f;
    auto* cam = root->add_child<Camera3D>("Cam");
    cam->look_at_from_position({0, 12, 0.001f}, {0, 0, 0});
    cam->make_current();
    auto mat = std::make_shared<StandardMaterial>();
    mat->roughness = 1.0f;
    mat->fog = false;
    root->add_child<MeshInstance3D>("Floor")->set_mesh(
        primitives::make_mesh(primitives::plane({24, 24}), mat));
    auto* box = root->add_child<MeshInstance3D>("Box");
    box->set_mesh(primitives::make_mesh(primitives::box({1, 2, 1}), mat));
    box->set_position({0, 1, 0});
    auto* sun = root->add_child<DirectionalLight3D>("Sun");
    sun->shadow_enabled = true;
    sun->shadow_max_distance = 40.0f;
    sun->shadow_splits = 1;
    sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(1, -1, 0)), {0, 0, 1});
    auto* vp = root->add_child<SubViewport>("Close");
    vp->set_own_world(false);
    vp->set_size({64, 64});
    vp->update_mode = SubViewport::UpdateMode::ALWAYS;
    auto* close_cam = vp->add_child<Camera3D>("CloseCam");
    close_cam->set_top_level(true);
    close_cam->look_at_from_position({1.5f, 4, 4}, {1.5f, 0, 0});
    close_cam->make_current();

    Renderer& r = renderer();
    auto luma = [](const Image& img, int x, int y) {
        const uint32_t p = img.get(x, y);
        return 0.299 * double(p >> 24 & 255) + 0.587 * double(p >> 16 & 255) +
               0.114 * double(p >> 8 & 255);
    };
    r.draw_frame(root, 64, 64);
    const Image own = vp->get_image();
    EXPECT_GT(r.stats().shadow_draws, 0) << "the first frame draws the maps";
    r.draw_frame(root, 64, 64);
    EXPECT_EQ(r.stats().shadow_draws, 0) << "a still scene: the window keeps its map, the view reads it";
    const Image read = vp->get_image();
    // The box's shadow falls just right of it, across the middle of the view; the floor to
    // the right of that is lit.
    const double lit = luma(read, 56, 32), shade = luma(read, 32, 32);
    EXPECT_LT(shade, lit - 100) << "the view shows the box's shadow from the window's map";
    EXPECT_NEAR(shade, luma(own, 32, 32), 12);
    EXPECT_NEAR(lit, luma(own, 56, 32), 12);

    close_cam->look_at_from_position({200, 4, 200}, {200, 0, 196});
    r.draw_frame(root, 64, 64);
    r.draw_frame(root, 64, 64);
    EXPECT_GT(r.stats().shadow_draws, 0) << "far from the window's camera the view draws its own";
}

// A sun map whose still casters are kept in a layer of their own, with a moving caster drawn
// over that layer frame by frame, shows what a map drawn whole from the same scene shows.
TEST_F(RendererGl, SunMapOverItsStillLayerMatchesAMapDrawnWhole) {
    auto build = [&](glm::vec3 mover_at) {
        SubViewport* vp = dim_view();
        vp->add_child<Camera3D>("Cam")->look_at_from_position({0, 12, 0.001f}, {0, 0, 0});
        auto mat = std::make_shared<StandardMaterial>();
        mat->roughness = 1.0f;
        mat->fog = false;
        vp->add_child<MeshInstance3D>("Floor")->set_mesh(
            primitives::make_mesh(primitives::plane({24, 24}), mat));
        for (int k = 0; k < 10; ++k) {  // the still ones, in a row across the top
            auto* b = vp->add_child<MeshInstance3D>("Still");
            b->set_mesh(primitives::make_mesh(primitives::box({0.8f, 0.8f, 0.8f}), mat));
            b->set_position({-7.0f + 1.5f * float(k), 2.0f, -5.0f});
        }
        auto* mover = vp->add_child<MeshInstance3D>("Mover");
        mover->set_mesh(primitives::make_mesh(primitives::box({2, 0.5f, 2}), mat));
        mover->set_position(mover_at);
        auto* sun = vp->add_child<DirectionalLight3D>("Sun");
        sun->shadow_enabled = true;
        sun->shadow_max_distance = 40.0f;
        sun->shadow_splits = 1;
        sun->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(1, -1, 0)), {0, 0, 1});
        return std::make_pair(vp, mover);
    };
    Renderer& r = renderer();
    auto [vp, mover] = build({-4, 3, 2});
    r.draw_viewport(vp);
    mover->set_position({-1, 3, 2});
    r.draw_viewport(vp);
    EXPECT_EQ(r.stats().shadow_draws, 12) << "the layer of the floor and the ten, then the mover";
    mover->set_position({2, 3, 2});
    r.draw_viewport(vp);
    EXPECT_EQ(r.stats().shadow_draws, 1) << "the layer holds: the mover alone";
    const Image layered = vp->get_image();
    auto [whole_vp, whole_mover] = build({2, 3, 2});
    (void)whole_mover;
    r.draw_viewport(whole_vp);
    EXPECT_EQ(r.stats().shadow_draws, 12) << "a new scene: its map drawn whole";
    const Image whole = whole_vp->get_image();
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int shift : {24, 16, 8})
                worst = std::max(worst, std::abs(int(layered.get(x, y) >> shift & 255) -
                                                 int(whole.get(x, y) >> shift & 255)));
    EXPECT_LE(worst, 1);
}

TEST_F(RendererGl, AmbientLightComesFromTheSky) {
    // The last case draws its sky with a program of its own whose horizon (blue) differs from
    // the environment's (red): the ambient must follow what the sky really shows.
    struct Case {
        glm::vec3 horizon;
        bool own_sky;
        int channel, other;  // byte shifts: 24 red, 16 green, 8 blue
    } cases[] = {{{1, 0, 0}, false, 24, 16}, {{0, 1, 0}, false, 16, 24}, {{1, 0, 0}, true, 8, 24}};
    for (auto c : cases) {
        auto lit = std::make_shared<StandardMaterial>();
        lit->roughness = 1.0f;
        SubViewport* vp = make_view({32, 32}, lit);
        auto& env = *vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment;
        env.background = Environment::Background::SKY;
        env.sky_horizon_color = c.horizon;
        env.sky_top_color = {0, 0, 0};
        env.ground_horizon_color = {0, 0, 0};
        env.ground_bottom_color = {0, 0, 0};
        env.ambient_sky_contribution = 1.0f;
        env.ambient_energy = 1.0f;
        if (c.own_sky) {
            env.sky_material = std::make_shared<ShaderMaterial>();
            env.sky_material->shader = "sky.glsl";
            env.sky_material->set_param("u_sky_horizon", glm::vec3(0, 0, 1));
        }
        renderer().draw_viewport(vp);
        uint32_t px = vp->get_image().get(16, 16);  // the quad faces the horizon (+z)
        int want = px >> c.channel & 255, other = px >> c.other & 255;
        EXPECT_GT(want, 120) << std::hex << px;
        EXPECT_LT(other, 40) << std::hex << px;
    }
}

// A shader material's program follows its defines from one frame to the next.
TEST_F(RendererGl, ShaderMaterialProgramFollowsItsDefines) {
    auto m = std::make_shared<ShaderMaterial>();
    m->shader = "unlit_color.glsl";
    m->set_param("u_color", glm::vec4(1, 1, 1, 1));
    const Image black(1, 1, 0x000000ff);
    m->textures["u_texture"] = make_texture(1, 1, black.pixels.data());
    SubViewport* vp = make_view({16, 16}, m);
    auto red_at_centre = [&] {
        renderer().draw_viewport(vp);
        return int(vp->get_image().get(8, 8) >> 24);
    };
    EXPECT_GT(red_at_centre(), 200);
    m->defines.push_back("TEXTURED");
    EXPECT_LT(red_at_centre(), 40);
    m->defines.clear();
    EXPECT_GT(red_at_centre(), 200);
}

// A sky material's ambient is worked out again when its numbers change, and kept while they
// only creep (the radiance pass is six draws).
TEST_F(RendererGl, MaterialSkyAmbientFollowsRealChangesOnly) {
    auto lit = std::make_shared<StandardMaterial>();
    lit->roughness = 1.0f;
    SubViewport* vp = make_view({32, 32}, lit);
    auto& env = *vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment;
    env.background = Environment::Background::SKY;
    env.ambient_sky_contribution = 1.0f;
    env.ambient_energy = 1.0f;
    env.sky_top_color = env.ground_horizon_color = env.ground_bottom_color = {0, 0, 0};
    env.sky_material = std::make_shared<ShaderMaterial>();
    env.sky_material->shader = "sky.glsl";
    env.sky_material->set_param("u_sky_horizon", glm::vec3(0, 0, 1));
    Renderer& r = renderer();
    r.draw_viewport(vp);
    const int first = r.stats().draw_calls;
    env.sky_material->set_param("u_sky_horizon", glm::vec3(0, 0, 0.9995f));
    r.draw_viewport(vp);
    EXPECT_EQ(r.stats().draw_calls, first - 6);
    EXPECT_GT(int(vp->get_image().get(16, 16) >> 8 & 255), 120);
    env.sky_material->set_param("u_sky_horizon", glm::vec3(1, 0, 0));
    r.draw_viewport(vp);
    EXPECT_EQ(r.stats().draw_calls, first);
    const uint32_t px = vp->get_image().get(16, 16);
    EXPECT_GT(int(px >> 24), 120) << std::hex << px;
    EXPECT_LT(int(px >> 8 & 255), 40) << std::hex << px;
}

// The day sky program: its colours and sun come from its own parameters (colours given as
// either vec3 or vec4), and it lights the ambient like the built-in sky.
TEST_F(RendererGl, NightSkyShowsItsParameters) {
    scene_ = std::make_unique<Node>("Root");
    auto* vp = scene_->add_child<SubViewport>("View");
    vp->set_size({64, 64});
    auto* we = vp->add_child<WorldEnvironment>();
    auto& env = *we->environment;
    env.background = Environment::Background::SKY;
    env.tonemap = Environment::Tonemap::LINEAR;
    env.sky_material = std::make_shared<ShaderMaterial>();
    env.sky_material->shader = "night_sky.glsl";
    auto& m = *env.sky_material;
    m.set_param("sky_top_color", glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    m.set_param("sky_horizon_color", glm::vec3(0.0f, 0.0f, 1.0f));
    m.set_param("ground_bottom_color", glm::vec4(0, 0, 0, 1));
    m.set_param("sun_direction", glm::normalize(glm::vec3(0.0f, 0.3f, -1.0f)));
    m.set_param("moon_direction", glm::vec3(0, -1, 0));
    m.set_param("clear_amount", 1.0f);
    m.set_param("sun_lens_scale", 1.0f);
    m.set_param("night_amount", 0.0f);
    auto* cam = vp->add_child<Camera3D>("Cam");
    cam->fov = 60;
    cam->look_at_from_position({0, 0, 0}, glm::normalize(glm::vec3(0.0f, 0.3f, -1.0f)));
    renderer().draw_viewport(vp);
    Image img = vp->get_image();
    uint32_t centre = img.get(32, 32), corner = img.get(2, 2);
    EXPECT_GT(int(centre >> 24), 230) << "sun disc " << std::hex << centre;
    EXPECT_GT(int(centre >> 16 & 255), 200) << std::hex << centre;
    EXPECT_GT(int(corner >> 8 & 255), 150) << "blue sky " << std::hex << corner;
    EXPECT_LT(int(corner >> 24), 80) << std::hex << corner;
    // Just above the horizon the (vec3-given) horizon colour shows.
    glm::vec2 h = cam->unproject_position(glm::vec3(-0.3f, 0.02f, -1.0f) * 10.0f);
    uint32_t near_horizon = img.get(int(h.x), int(h.y));
    EXPECT_GT(int(near_horizon >> 8 & 255), 150) << std::hex << near_horizon;
}

TEST_F(RendererGl, ShaderErrorsComeBackInTheLog) {
    ShaderProgram p;
    std::string log;
    const char* vs =
        "#version 330 core\nin vec3 a_position;\nvoid main(){gl_Position=vec4(a_position,1);}";
    EXPECT_FALSE(p.build(vs, "#version 330 core\nout vec4 c;\nvoid main(){ c = nope; }", &log));
    EXPECT_NE(log.find("fragment"), std::string::npos) << log;
    EXPECT_FALSE(p.valid());
    log.clear();
    ASSERT_TRUE(p.build(
        vs, "#version 330 core\nuniform vec4 u_c;\nout vec4 c;\nvoid main(){ c = u_c; }", &log))
        << log;
    EXPECT_TRUE(p.has("u_c"));
    EXPECT_FALSE(p.has("u_missing"));
}

TEST_F(RendererGl, TextureUploadsAndRegionUpdates) {
    Image img(4, 2, 0x102030FF);
    Texture t;
    ASSERT_TRUE(t.create(4, 2, img.pixels.data()));
    ASSERT_TRUE(t.valid());
    uint8_t patch[4] = {255, 0, 0, 255};
    EXPECT_TRUE(t.update_region(3, 1, 1, 1, patch));
    EXPECT_FALSE(t.update_region(3, 1, 2, 1, patch));  // outside the texture
    std::vector<uint8_t> back(4 * 2 * 4);
    t.bind(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back[0], 0x10);
    EXPECT_EQ(back[(1 * 4 + 3) * 4], 255);  // row 1, column 3: the patch
    EXPECT_TRUE(t.update(8, 8, nullptr));   // a new size recreates it
    EXPECT_EQ(t.width(), 8);
}

TEST_F(RendererGl, TextureMadeWithoutAContextUploadsOnFirstUse) {
    // RGBA, and one channel of coverage: a quarter of the bytes kept, uploaded as one channel.
    const Image img(2, 2, 0x11223344);
    const std::vector<uint8_t> cover = {0, 64, 128, 255};
    TextureOptions coverage;
    coverage.coverage = true;
    const struct {
        const char* what;
        const uint8_t* pixels;
        TextureOptions opt;
        GLint format;
        GLenum read_as;
        std::vector<uint8_t> want;
    } cases[] = {
        {"rgba", img.pixels.data(), {}, GL_RGBA8, GL_RGBA, img.pixels},
        {"coverage", cover.data(), coverage, GL_R8, GL_RED, cover},
    };
    SDL_GLContext ctx = SDL_GL_GetCurrentContext();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_GL_MakeCurrent(app_->window(), nullptr);
        ASSERT_FALSE(gl_available());
        TextureRef t = make_texture(2, 2, c.pixels, c.opt);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->valid());
        SDL_GL_MakeCurrent(app_->window(), ctx);
        ASSERT_TRUE(t->valid());
        EXPECT_EQ(t->options().coverage, c.opt.coverage);
        t->bind(0);
        GLint format = 0, alpha = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, &alpha);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(alpha, c.opt.coverage ? GL_RED : GL_ALPHA);
        std::vector<uint8_t> back(c.want.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, c.read_as, GL_UNSIGNED_BYTE, back.data());
        EXPECT_EQ(back, c.want);
    }
}

TEST_F(RendererGl, ObjectsOutsideTheViewAreCulled) {
    SubViewport* vp = make_view({32, 32}, unshaded({1, 1, 1, 1}));
    for (int i = 0; i < 5; ++i) {
        auto* behind = vp->add_child<MeshInstance3D>("Behind" + std::to_string(i));
        behind->set_mesh(primitives::make_mesh(primitives::box({1, 1, 1}), unshaded({1, 1, 1, 1})));
        behind->set_position({0, 0, 20.0f + i});
        behind->cast_shadow = MeshInstance3D::ShadowCasting::OFF;
    }
    renderer().draw_viewport(vp);
    EXPECT_EQ(renderer().stats().objects_culled, 5);
    EXPECT_EQ(renderer().stats().objects_drawn, 1);
}

// A curved world: the bend (k·d² about the origin) drops far items below their flat bounds and
// a bent sea hides what lies past its horizon.
TEST_F(RendererGl, CurvedItemsAreCulledWhereTheyAreDrawn) {
    SubViewport* vp = make_view({32, 32}, unshaded({1, 1, 1, 1}));
    auto* cam = static_cast<Camera3D*>(vp->find_child("Cam", false));
    cam->projection = Camera3D::Projection::PERSPECTIVE;
    cam->fov = 70.0f;
    cam->far = 1000.0f;
    cam->set_position({0, 10, 0});
    static_cast<Node3D*>(vp->find_child("Quad", false))->hide();
    shader_globals::set("curve_origin", glm::vec3(0.0f));
    auto bent = unshaded({1, 1, 1, 1});
    bent->curved = true;
    bent->curve_k = 0.005f;
    bent->curve_flat_radius = 0.0f;
    auto add = [&](const char* name, const MaterialRef& m, glm::vec3 at) {
        auto* b = vp->add_child<MeshInstance3D>(name);
        b->set_mesh(primitives::make_mesh(primitives::box({2, 2, 2}), m));
        b->set_position(at);
        b->cast_shadow = MeshInstance3D::ShadowCasting::OFF;
    };
    // Flat, 400 m up at 300 m lies above the view; bent, 450 m lower, it is in it.
    add("SunkIntoView", bent, {0, 400, -300});
    // Bent 50 m down at 100 m: in the view, but under the sea's horizon (45 m from a 10 m eye).
    add("PastTheHorizon", bent, {0, 1, -100});
    add("FlatPastTheHorizon", unshaded({1, 1, 1, 1}), {0, -52, -100});
    add("BeforeTheHorizon", bent, {0, 1, -20});
    Environment::CurvedGround& g =
        vp->get_node_as<WorldEnvironment>("WorldEnvironment")->environment->curved_ground;
    g = {true, glm::vec3(0.0f), 0.0f, 0.0f, 0.005f, 1000.0f};
    renderer().draw_viewport(vp);
    EXPECT_EQ(renderer().stats().objects_drawn, 2);   // sunk into view, before
    EXPECT_EQ(renderer().stats().objects_culled, 2);  // both past the horizon
    g.enabled = false;
    renderer().draw_viewport(vp);
    EXPECT_EQ(renderer().stats().objects_drawn, 4);
    shader_globals::remove("curve_origin");
}

TEST(Horizon, OnlyWhatTheBentGroundWhollyHidesIsBeyondIt) {
    // Ground: level 0, flat for 20 m round the origin, then k = 0.001; a 2 m box centred on x.
    const Environment::CurvedGround ground{true, glm::vec3(0.0f), 0.0f, 20.0f, 0.001f, 800.0f};
    auto drop = [](float d) { return d > 20.0f ? -0.001f * (d - 20.0f) * (d - 20.0f) : 0.0f; };
    struct Case {
        const char* what;
        glm::vec3 eye;
        float x, top;  // box centre (on the x axis) and top, as drawn
        bool hidden;
    } cases[] = {
        {"far and low", {0, 10, 0}, 400, drop(399) + 0.5f, true},
        {"far but tall enough to peek over", {0, 10, 0}, 400, 9.0f, false},
        {"within the horizon", {0, 10, 0}, 60, drop(59) + 0.5f, false},
        {"above the eye", {0, 10, 0}, 400, 12.0f, false},
        {"eye under the ground", {300, -100, 0}, 400, drop(399), false},
        {"higher eye sees farther", {0, 200, 0}, 400, drop(399) + 0.5f, false},
        {"eye off the origin, looking outward", {150, 10, 0}, 400, drop(399) + 0.5f, true},
        {"eye across the origin", {-150, 10, 0}, 400, drop(399) + 0.5f, true},
        {"higher eye across the origin, box just past its rim", {-150, 40, 0}, 110,
         drop(109) + 0.5f, false},
    };
    for (const Case& c : cases) {
        Aabb box{{c.x - 1.0f, c.top - 2.0f, -1.0f}, {2.0f, 2.0f, 2.0f}};
        EXPECT_EQ(beyond_horizon(ground, c.eye, box), c.hidden) << c.what;
    }
    // The sight line passes under the ground only after the ground has ended.
    Environment::CurvedGround short_sea = ground;
    short_sea.extent = 25.0f;
    EXPECT_FALSE(beyond_horizon(short_sea, {0, 10, 0}, Aabb{{399, -145.1f, -1}, {2, 2, 2}}));
    Environment::CurvedGround off = ground;
    off.enabled = false;
    EXPECT_FALSE(beyond_horizon(off, {0, 10, 0}, Aabb{{399, -200, -1}, {2, 2, 2}}));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Caches made under one window's context must not be used under the next one (SDL reuses
// window ids and context pointers after a restart).
TEST(GlContext, CachesFollowANewContext) {
    Renderer renderer;  // one renderer, two windows one after the other
    for (int round = 0; round < 2; ++round) {
        auto app = testing::make_gl_app(64, 64);
        if (!app) LZ_NO_GL_CONTEXT();
        Node root("Root");
        auto* vp = root.add_child<SubViewport>("View");
        vp->set_size({16, 16});
        auto* we = vp->add_child<WorldEnvironment>();
        we->environment->background = Environment::Background::CLEAR_COLOR;
        we->environment->clear_color = {1, 1, 0, 1};
        we->environment->tonemap = Environment::Tonemap::LINEAR;
        vp->add_child<Camera3D>("Cam");
        while (glGetError() != GL_NO_ERROR) {
        }
        renderer.draw_viewport(vp);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "round " << round;
        uint32_t px = vp->get_image().get(8, 8);
        EXPECT_GT(int(px >> 24), 200) << "round " << round;
        EXPECT_GT(int(px >> 16 & 255), 200) << "round " << round;
    }
}

}  // namespace
}  // namespace eng
