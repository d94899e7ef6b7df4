// The minimap drawn through GL over a white page: its kept picture lays the disc down as the
// shapes themselves would, a new mark shows at once, and the boat's arrow follows the boat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"
#include "engine/ui/all.h"
#include "sea/sea_chart.h"
#include "support/gl_context.h"

namespace game {
namespace {

using eng::Color;
using eng::Vec2;

// Only the boat and the marks vary. has_trade() is true because the chart shows no marks without
// it, and yaw 0 keeps the arrow pointing up, which the pixel checks count on.
class MinimapWorld : public ChartWorld {
  public:
    glm::vec3 boat{0.0f};
    std::vector<ChartMarker> marks;
    glm::vec3 boat_position() const override { return boat; }
    float boat_yaw() const override { return 0.0f; }
    bool has_waypoint() const override { return false; }
    glm::vec3 waypoint() const override { return {}; }
    ChartHabitat habitat_marker() const override { return {}; }
    std::vector<ChartRegion> regions() const override { return {}; }
    bool has_trade() const override { return true; }
    std::vector<ChartMarker> chart_markers() const override { return marks; }
    bool menu_active() const override { return false; }
    bool trade_busy() const override { return false; }
    bool codex_shown() const override { return false; }
    const eng::Node* scene_root() const override { return nullptr; }
};

struct Px {
    int r, g, b;
};

// Builds a real app and scene holding just a white page and the chart. The tree owns the nodes, so
// ui_, root_ and chart_ are plain pointers that are valid only while app_ lives. Members are
// destroyed in reverse order, so target_ goes before app_.
class MinimapGl : public ::testing::Test {
  protected:
    void SetUp() override {
        app_ = std::make_unique<eng::App>(eng::CommandLine({"--window", "256x256"}));
        if (!app_->init().empty() || !app_->has_gl() || !eng::gl_available()) {
            // Leaves app_ null when there is no GL to draw with; the test body checks for that
            // before touching the other pointers.
            app_.reset();
            LZ_NO_GL_CONTEXT();
        }
        app_->tree().set_scene_now(std::make_unique<eng::Node>("Main"));
        ui_ = eng::Ui::of(&app_->tree());
        ui_->set_viewport_size(Vec2(256, 256));
        auto* layer = app_->tree().current_scene()->add_child<eng::CanvasLayer>(1);
        root_ = layer->add_child<eng::Control>("Root");
        root_->set_rect(eng::Rect2(0, 0, 172, 172));
        // The page is added before the chart so that it is drawn underneath; the translucent disc
        // needs a known colour to blend with.
        root_->add_child<eng::ColorRect>(Color(1, 1, 1, 1))->set_rect(eng::Rect2(0, 0, 172, 172));
        chart_ = root_->add_child<SeaChart>();
        chart_->setup(world_);
        chart_->set_anchors_preset(eng::LayoutPreset::TOP_LEFT);
        // The chart, the page and the target are all 172 square at the origin, so a position from
        // project() is also a pixel in the image that is read back.
        chart_->set_rect(eng::Rect2(0, 0, 172, 172));
        target_.resize(172, 172, eng::RenderTargetFormat{false, false, 0, false, false});
    }
    // Draws only root_'s subtree and reads it back. The check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    eng::Image render() {
        EXPECT_TRUE(ui_->render_subtree(root_, target_));
        return target_.read();
    }
    // Cuts the position down to whole pixels and drops alpha. Callers must keep the point inside
    // the image.
    static Px at(const eng::Image& img, Vec2 p) {
        const uint8_t* q = img.at(int(p.x), int(p.y));
        return {q[0], q[1], q[2]};
    }
    static bool near(Px p, Px q, int tol) {
        return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol &&
               std::abs(p.b - q.b) <= tol;
    }

    std::unique_ptr<eng::App> app_;
    eng::Ui* ui_ = nullptr;
    eng::Control* root_ = nullptr;
    SeaChart* chart_ = nullptr;
    MinimapWorld world_;
    eng::RenderTarget target_;
};

TEST_F(MinimapGl, PictureMatchesTheShapesAndLivePartsFollow) {
    if (!app_) return;
    // This puts the boat about 15 px left of and below the middle, well away from the open sea
    // point sampled up and to the right.
    world_.boat = {-100, 0, 100};
    eng::Image first = render();
    ASSERT_EQ(first.width, 172);
    // The translucent disc over white, blended once: 0.78 of its colour, 0.22 of the page.
    Vec2 open_sea(86 + 18, 86 - 18);
    // Comes to (62, 74, 78). Blending the disc twice would bring red down to about 20, far outside
    // the tolerance of 2.
    Px disc{int(std::lround((0.03 * 0.78 + 0.22) * 255)), int(std::lround((0.09 * 0.78 + 0.22) * 255)),
            int(std::lround((0.11 * 0.78 + 0.22) * 255))};
    EXPECT_TRUE(near(at(first, open_sea), disc, 2))
        << at(first, open_sea).r << " " << at(first, open_sea).g << " " << at(first, open_sea).b;
    // The arrow's body just behind its tip, in the pale arrow colour.
    Vec2 boat_px = chart_->project({-100, 100}) + Vec2(0, -3);
    Px pale{237, 245, 239};
    EXPECT_TRUE(near(at(first, boat_px), pale, 24));
    // Counted after the first draw, so the picture's initial build is not part of the comparisons
    // below.
    int builds = chart_->minimap_picture_builds();

    world_.boat = {100, 0, -100};
    eng::Image moved = render();
    EXPECT_EQ(chart_->minimap_picture_builds(), builds);
    EXPECT_TRUE(near(at(moved, chart_->project({100, -100}) + Vec2(0, -3)), pale, 24));
    // In a negated check the wide tolerance is the stricter one: some channel must now differ from
    // the arrow colour by more than 60.
    EXPECT_FALSE(near(at(moved, boat_px), pale, 60));

    // A treasure mark found later: its ring (radius 2) is in the picture at once.
    world_.marks = {{"treasure", "旧灯塔的密匣", {60, 0, 60}}};
    eng::Image marked = render();
    EXPECT_EQ(chart_->minimap_picture_builds(), builds + 1);
    Vec2 ring = chart_->project({60, 60}) + Vec2(2, 0);
    // Compared with the same pixel of the first frame. The boat is far from this spot in both
    // frames, so the difference comes from the mark.
    EXPECT_FALSE(near(at(first, ring), at(marked, ring), 30));
    EXPECT_GT(at(marked, ring).r, at(first, ring).r + 30);
}

}  // namespace
}  // namespace game
