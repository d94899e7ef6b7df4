// The halo's screen shader on a real GL context, round a round silhouette: it glows just
// outside the outline and nowhere else, and the lowest tier's half of the taps glows as
// strongly and as far as the full set.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "fishing/rarity_glow.h"
#include "support/gl_context.h"

namespace game {
namespace {

constexpr int N = 128;
// Both are in pixels. The widest ring sampled below has a radius of 30 + 1.6 * 12 = 49.2, which
// still fits inside the 64 pixels from centre to edge.
constexpr float RADIUS = 30.0f, SPREAD = 12.0f;

// The mean red (the tint's strongest channel) of the ring of this radius round the centre.
double ring_glow(const eng::Image& img, float radius) {
    double sum = 0.0;
    // 48 samples lie 7.5 degrees apart. Averaging them evens out the rounding to whole pixels, and
    // the ring has to lie within the image.
    const int steps = 48;
    for (int i = 0; i < steps; ++i) {
        const double a = 2.0 * M_PI * i / steps;
        sum += img.at(int(std::lround(N / 2 + radius * std::cos(a))), int(std::lround(N / 2 + radius * std::sin(a))))[0];
    }
    return sum / steps;
}

TEST(FishAuraGl, HaloHugsTheOutlineAndTheLightTapsMatchTheFullOnes) {
    auto app = std::make_unique<eng::App>(eng::CommandLine({"--window", "256x256"}));
    // Without a usable context there is nothing to draw with, so this check must come before any
    // texture or target is created.
    if (!app->init().empty() || !app->has_gl() || !eng::gl_available()) LZ_NO_GL_CONTEXT();
    app->tree().set_scene_now(std::make_unique<eng::Node>("Main"));
    eng::Ui* ui = eng::Ui::of(&app->tree());
    ui->set_viewport_size(eng::Vec2(256, 256));
    auto* root = app->tree().current_scene()->add_child<eng::CanvasLayer>(1)->add_child<eng::Control>("Root");
    root->set_rect(eng::Rect2(0, 0, N, N));
    eng::RenderTarget target;
    target.resize(N, N, eng::RenderTargetFormat{false, false, 0, false, false});

    // Only alpha is written: 255 inside the disc and 0 outside, with colour left at zero. The
    // shape is tested at pixel centres, hence the added 0.5.
    std::vector<uint8_t> px(size_t(N * N * 4), 0);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (std::hypot(x + 0.5f - N / 2, y + 0.5f - N / 2) < RADIUS) px[size_t((y * N + x) * 4 + 3)] = 255;
    auto silhouette = std::make_shared<eng::Texture>();
    silhouette->create(N, N, px.data());

    auto* rect = root->add_child<eng::ColorRect>(eng::Color::white());
    rect->set_rect(eng::Rect2(0, 0, N, N));
    double near_glow[2] = {}, edge_glow[2] = {};
    // The flag also indexes the result arrays, with 0 for the full taps and 1 for the light ones.
    // Both passes use the same silhouette and settings, so a difference comes from the shader
    // variant.
    for (bool light : {false, true}) {
        auto mat = std::make_shared<eng::CanvasMaterial>(FishAura::halo_code(light));
        mat->set_uniform("silhouette", eng::TextureRef(silhouette));
        mat->set_uniform("silhouette_flip", 0.0f);
        mat->set_uniform("tint", eng::Color(1.0f, 0.8f, 0.3f, 1.0f));
        mat->set_uniform("energy", 2.5f);
        mat->set_uniform("shiny", 0.0f);
        // The spread is given as a fraction of the texture, 12 / 128 = 0.09375, while the rings
        // are measured in pixels. The rect and the target are both N wide, so the two scales
        // agree.
        mat->set_uniform("spread", eng::Vec2(SPREAD / N, SPREAD / N));
        mat->set_uniform("region", eng::Color(0.0f, 0.0f, 1.0f, 1.0f));
        mat->set_uniform("effect_time", 0.0f);
        mat->set_uniform("accent", 0.0f);
        rect->set_material(mat);
        ASSERT_TRUE(ui->render_subtree(root, target));
        const eng::Image img = target.read();
        EXPECT_TRUE(mat->error().empty()) << (light ? "light: " : "full: ") << mat->error();
        near_glow[light] = ring_glow(img, RADIUS + 2.0f);
        // This ring has a radius of 38.4, well into the fading part of the halo, and shows whether
        // the light taps reach as far as the full ones.
        edge_glow[light] = ring_glow(img, RADIUS + 0.7f * SPREAD);
        EXPECT_GT(near_glow[light], 60.0) << light << ": no glow at the outline";
        EXPECT_LT(ring_glow(img, RADIUS - 8.0f), 3.0) << light << ": glow over the fish";
        EXPECT_LT(ring_glow(img, RADIUS + 1.6f * SPREAD), 3.0) << light << ": glow beyond its spread";
    }
    EXPECT_NEAR(near_glow[1], near_glow[0], 0.2 * near_glow[0]);
    // The glow is weaker here, so a fixed allowance of 4 is added to the relative one. A full
    // value of 20 would accept a difference of up to 10.
    EXPECT_NEAR(edge_glow[1], edge_glow[0], 0.3 * edge_glow[0] + 4.0);
}

}  // namespace
}  // namespace game
