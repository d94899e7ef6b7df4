// The chart demo drawn offscreen at 1280×720: the full chart's sea, land and legend stand
// where the layout puts them, and the sailing screen shows the minimap's disc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "demos/chart_demo.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "sea/coast_zones.h"
#include "sea/sea_chart.h"
#include "support/gl_context.h"
#include "support/offscreen_picture.h"

namespace game {
namespace {

using eng::Color;
using eng::Vec2;

struct Rgb {
    double r = 0, g = 0, b = 0;
    double dist(const Color& c) const {
        double dr = r - c.r * 255, dg = g - c.g * 255, db = b - c.b * 255;
        return std::sqrt(dr * dr + dg * dg + db * db);
    }
};

// Runs the demo showing `show` and returns its frame (empty without GL).
eng::Image capture(const std::string& show, int* status) {
    std::string path = eng::test_support::picture_path("chart_" + show + ".png");
    std::vector<std::string> args = {"--window", "1280x720", "--", "--show", show,
                                     "--capture", path, "--capture-frame", "6"};
    eng::App app{eng::CommandLine(args)};
    if (!app.init().empty() || !app.has_gl() || !eng::gl_available()) {
        *status = -1;
        return {};
    }
    register_content_assets(eng::AssetLibrary::install(app.tree()));
    *status = run_chart_demo(app);
    return eng::test_support::load_picture(path);
}

TEST(ChartDemoPicture, FullChartStandsWhereTheLayoutSays) {
    int status = 0;
    eng::Image img = capture("chart", &status);
    if (status == -1) LZ_NO_GL_CONTEXT();
    ASSERT_EQ(status, 0);
    ASSERT_EQ(img.width, 1280);
    // Margins left of the square: the plain sea background.
    Rgb sea = eng::test_support::block_mean<Rgb>(img, 40, 300, 3);
    EXPECT_LT(sea.dist(Color::hex("#102c34")), 12.0);
    // Inside the legend box, between the first two cells' captions.
    auto layout = SeaChart::full_layout({1280, 720}, false, 200.0f);
    Vec2 gap = layout.legend_cells[1].position + Vec2(90, 4);
    Rgb legend = eng::test_support::block_mean<Rgb>(img, int(gap.x), int(gap.y), 1);
    EXPECT_LT(legend.dist(Color::hex("#173840")), 16.0);
    // The largest coast's centre is drawn in the land colour.
    eng::AssetLibrary lib;
    auto scene = build_fog_harbor(lib);
    CoastZones zones;
    zones.build(scene.get());
    size_t best = 0;
    float best_area = 0;
    glm::vec2 centre(0);
    for (size_t i = 0; i < zones.coastlines.size(); ++i) {
        const auto& r = zones.coastlines[i];
        float a = 0;
        glm::vec2 c(0);
        for (size_t k = 0; k < r.size(); ++k) {
            a += r[k].x * r[(k + 1) % r.size()].y - r[(k + 1) % r.size()].x * r[k].y;
            c += r[k];
        }
        if (std::abs(a) > best_area) {
            best_area = std::abs(a);
            best = i;
            centre = c / float(r.size());
        }
    }
    ASSERT_GT(best_area, 0.0f) << best;
    const auto& sq = layout.chart_rect;
    Vec2 px = sq.position + (Vec2(centre.x, centre.y) / 760.0f + Vec2(0.5f)) * sq.size;
    Rgb land = eng::test_support::block_mean<Rgb>(img, int(px.x), int(px.y) + 6, 1);
    EXPECT_LT(land.dist(Color::hex("#7e9680")), 20.0) << px.x << ", " << px.y;
}

TEST(ChartDemoPicture, SailingScreenShowsTheMinimap) {
    int status = 0;
    eng::Image img = capture("sail", &status);
    if (status == -1) LZ_NO_GL_CONTEXT();
    ASSERT_EQ(status, 0);
    // The minimap box: 172 px, 24 px from the right, 108 from the top. Just inside its disc's
    // rim (left side) the translucent dark disc darkens the sky behind it.
    Vec2 centre(1280 - 24 - 86, 108 + 86);
    Rgb inside = eng::test_support::block_mean<Rgb>(img, int(centre.x - 76), int(centre.y), 1);
    Rgb outside = eng::test_support::block_mean<Rgb>(img, int(centre.x - 96), int(centre.y), 1);
    EXPECT_LT(inside.r + inside.g + inside.b + 60.0, outside.r + outside.g + outside.b);
}

}  // namespace
}  // namespace game
