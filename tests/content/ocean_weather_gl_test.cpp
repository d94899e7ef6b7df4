// The sailing sea drawn offscreen under the weathers the atmosphere writes into it: a fresh
// material is a clear day's sea, a squall's sea is greyer and rougher, and its raindrop rings
// show only in the variant that compiles them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "support/gl_context.h"

namespace game {
namespace {

constexpr int W = 320, H = 240;

struct SeaLook {
    double chroma = 0;  // mean max-min channel spread: how coloured the water is
    double relief = 0;  // mean luma step across 4 pixels over the sea: swells, crests, foam
    double grain = 0;   // mean step between neighbours in the nearest rows: the fine detail
};

SeaLook look_of(const eng::Image& img) {
    SeaLook s;
    int n = 0;
    const auto luma = [&](int x, int y) {
        const uint8_t* p = img.at(x, y);
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    };
    for (int y = H / 3; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = img.at(x, y);
            s.chroma += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            if (x + 4 < W && y + 4 < H)
                s.relief += std::abs(luma(x, y) - luma(x + 4, y)) + std::abs(luma(x, y) - luma(x, y + 4));
            ++n;
        }
    s.chroma /= n;
    s.relief /= n;
    int m = 0;
    for (int y = H - H / 4; y < H; ++y)
        for (int x = 1; x < W; ++x, ++m) s.grain += std::abs(luma(x, y) - luma(x - 1, y));
    s.grain /= m;
    return s;
}

TEST(OceanWeather, TheSeaAnswersTheWeather) {
    eng::App app(eng::CommandLine({"--window", std::to_string(W) + "x" + std::to_string(H)}));
    if (!app.init().empty() || !app.has_gl() || !eng::gl_available()) LZ_NO_GL_CONTEXT();
    auto root = std::make_unique<eng::Node3D>("Sea");
    eng::MeshInstance3D* sea = root->adopt(build_ocean(300.0f));
    auto* sun = root->add_child<eng::DirectionalLight3D>("Sun");
    sun->look_at_from_position({0, 10, 0}, {3, 0, -8});
    auto* cam = root->add_child<eng::Camera3D>("Camera");
    cam->look_at_from_position({0, 4, 0}, {0, 0, -14});
    eng::Node* scene = root.get();
    app.tree().set_scene_now(std::move(root));
    cam->make_current();
    cam->set_viewport_size({W, H});
    auto* ocean = dynamic_cast<eng::ShaderMaterial*>(sea->active_material(0).get());
    ASSERT_NE(ocean, nullptr);

    const auto draw = [&](double sea_state, double clarity, double rain, bool rings) {
        if (sea_state >= 0.0) {
            ocean->set_param("sea_state", float(sea_state));
            ocean->set_param("sky_clarity", float(clarity));
            ocean->set_param("rain_amount", float(rain));
        }
        ocean->defines.clear();
        if (rings) ocean->defines.push_back("SEA_RAIN");
        eng::Renderer& r = eng::Renderer::install(app.tree());
        r.time = 40.0;  // the same waves in every picture
        r.draw_frame(scene, W, H);
        return look_of(r.capture_window(W, H));
    };
    // A fresh material (the atmosphere has written nothing yet) and a clear day's targets.
    const SeaLook fresh = draw(-1.0, 0, 0, false);
    const SeaLook clear = draw(0.2, 1.0, 0.0, false);
    const SeaLook squall = draw(0.95, 0.08, 1.0, false);  // the rain's rings not compiled in
    const SeaLook rain = draw(0.95, 0.08, 1.0, true);
    const SeaLook dry = draw(0.95, 0.08, 0.0, true);  // rings compiled in, no rain yet
    SCOPED_TRACE(testing::Message() << "chroma " << clear.chroma << " / " << squall.chroma
                                    << " relief " << clear.relief << " / " << squall.relief
                                    << " grain " << squall.grain << " / " << rain.grain);

    EXPECT_NEAR(fresh.chroma, clear.chroma, 0.5);
    EXPECT_NEAR(fresh.relief, clear.relief, 0.05);
    EXPECT_GT(clear.chroma, 8.0);  // a coloured sea, not a grey sheet
    EXPECT_LT(squall.chroma, clear.chroma * 0.6);
    EXPECT_GT(squall.relief, clear.relief * 1.3);
    EXPECT_GT(rain.grain, squall.grain * 1.2);
    EXPECT_NEAR(dry.grain, squall.grain, squall.grain * 0.05);
}

}  // namespace
}  // namespace game
