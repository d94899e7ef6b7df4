// The chart's layout figures, projection, clicks and Esc.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"
#include "engine/input/keys.h"
#include "sea/chart_symbols.h"
#include "sea/sea_chart.h"
#include "data/home_island.h"

namespace game {
namespace {

using eng::Rect2;
using eng::Vec2;

// A chart world whose answers are plain fields, so a test can change one thing and see how the
// chart reacts. Marks count only while trade is true.
class FakeChartWorld : public ChartWorld {
  public:
    glm::vec3 boat{0.0f};
    bool waypoint_set = false;
    glm::vec3 wp{0.0f};
    ChartHabitat habitat;
    std::vector<ChartMarker> marks;
    bool trade = true, codex = false;
    glm::vec3 boat_position() const override { return boat; }
    float boat_yaw() const override { return 0.0f; }
    bool has_waypoint() const override { return waypoint_set; }
    glm::vec3 waypoint() const override { return wp; }
    ChartHabitat habitat_marker() const override { return habitat; }
    std::vector<ChartRegion> regions() const override { return {{"雾港", {0, -18}}}; }
    bool has_trade() const override { return trade; }
    std::vector<ChartMarker> chart_markers() const override { return marks; }
    bool menu_active() const override { return false; }
    bool trade_busy() const override { return false; }
    bool codex_shown() const override { return codex; }
    const eng::Node* scene_root() const override { return nullptr; }
};

// The legend is columns · 104 + 24 wide and rows · 34 + 12 high, centred across the window: 8
// columns give 856 at x 212, while 4 columns need two rows and give 440 by 80.
TEST(SeaChartLayout, FullChartFigures) {
    struct Case {
        Vec2 size;
        bool bounty;
        int columns;
        Rect2 legend;
        // The square is centred in the room between the header and the legend. At 540 wide it is
        // limited by width to 370, so it also sits midway between 112 and 620, at y 181.
        Rect2 chart;
    } cases[] = {
        {{1280, 720}, false, 8, Rect2(212, 612, 856, 46), Rect2(409, 112, 462, 462)},
        {{540, 800}, false, 4, Rect2(50, 658, 440, 80), Rect2(85, 181, 370, 370)},
        // A bounty route lowers the header by 24 px: the square shrinks by as much.
        {{1280, 720}, true, 8, Rect2(212, 612, 856, 46), Rect2(421, 136, 438, 438)},
    };
    for (const auto& c : cases) {
        auto l = SeaChart::full_layout(c.size, c.bounty, 200.0f);
        EXPECT_EQ(l.columns, c.columns);
        EXPECT_EQ(l.legend_rect, c.legend) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(l.chart_rect, c.chart) << c.size.x << "x" << c.size.y;
        // The legend's bottom edge stays 62 px above the window's, so its top is 62 + 46 = 108 px
        // up with one row and 62 + 80 = 142 with two.
        EXPECT_EQ(c.size.y - l.legend_rect.position.y, c.size.y == 720 ? 108.0f : 142.0f);
    }
    auto l = SeaChart::full_layout({1280, 720}, false, 200.0f);
    ASSERT_EQ(l.legend_cells.size(), 8u);
    EXPECT_EQ(l.legend_cells[0], Rect2(224, 618, 104, 34));
    EXPECT_EQ(l.legend_cells[7].position, Vec2(224 + 7 * 104, 618));
    auto tall = SeaChart::full_layout({540, 800}, false, 200.0f);
    // Cells fill row by row: with 4 columns, cell 5 is the second cell of the second row, inside a
    // padding of 12 by 6.
    EXPECT_EQ(tall.legend_cells[5].position, Vec2(50 + 12 + 104, 658 + 6 + 34));
    // 100 m is 60.8 px; the scale box is 90 wide, 24 px from the right, top 59 above bottom.
    EXPECT_NEAR(100.0f * l.chart_rect.size.x / 760.0f, 60.8f, 0.02f);
    EXPECT_EQ(l.ruler_rect, Rect2(1280 - 24 - 90, 720 - 59, 90, 29));
    EXPECT_EQ(l.footer_rect, Rect2(24, 720 - 55, 204, 24));
    // A tiny window still gives a square of at least a pixel.
    auto tiny = SeaChart::full_layout({60, 60}, false, 200.0f);
    EXPECT_GE(tiny.chart_rect.size.x, 1.0f);
    EXPECT_EQ(tiny.chart_rect.size.x, tiny.chart_rect.size.y);
}

// The map spans -380 to 380 m on each axis. Its square is inset by (172 - 117.6) / 2 = 27.2, which
// keeps its corners about 83 px from the centre, inside the disc's radius of 86.
TEST(SeaChartLayout, MinimapSquare) {
    Rect2 r = SeaChart::minimap_rect({172, 172});
    EXPECT_NEAR(r.size.x, 117.6f, 1e-4f);
    EXPECT_NEAR(r.position.x, 27.2f, 1e-4f);
    EXPECT_NEAR(r.position.y, 27.2f, 1e-4f);
    SeaChart chart;
    chart.set_expanded(false);
    chart.set_size({172, 172});
    chart.update_layout();
    Vec2 corner = chart.project({-380, -380});
    EXPECT_NEAR(corner.x, 27.2f, 1e-3f);
    EXPECT_NEAR(corner.y, 27.2f, 1e-3f);
    Vec2 centre = chart.project({0, 0});
    EXPECT_NEAR(centre.x, 86.0f, 1e-3f);
    // Only the inscribed disc takes the pointer.
    EXPECT_TRUE(chart.has_point({86, 3}));
    EXPECT_FALSE(chart.has_point({4, 4}));
}

// Drives one expanded 1280 by 720 chart with mouse and key events, recording what its signals
// send. Time comes from the field now, so tap intervals are exact and the tests never wait.
class ChartClicks : public ::testing::Test {
  protected:
    void SetUp() override {
        chart.setup(world);
        chart.set_expanded(true);
        chart.set_size({1280, 720});
        // Clicks are aimed with project(), which needs the layout for the new size.
        chart.update_layout();
        chart.now_msec = [this] { return now; };
        chart.destination_selected.connect([this](glm::vec3 p) {
            selected.push_back(p);
        });
        chart.destination_cleared.connect([this] { ++cleared; });
    }
    // The chart must mark every one of these presses as handled, even one that selects nothing,
    // such as a click beside the square.
    void click(Vec2 at, int button = 1, bool dbl = false) {
        auto ev = eng::InputEvent::mouse_button(button, true, at);
        ev.double_click = dbl;
        chart.gui_input(ev);
        EXPECT_TRUE(ev.handled);
    }
    float px_per_m() const { return chart.chart_rect.size.x / 760.0f; }
    // Runs from the initializer of the member chart, so tree has to be declared before it. The
    // scene owns the chart; the fixture only holds a reference.
    SeaChart& make_chart() {
        tree.set_scene_now(std::make_unique<eng::Node>("Main"));
        eng::Ui::of(&tree)->set_viewport_size(Vec2(1280, 720));
        auto* layer = tree.current_scene()->add_child<eng::CanvasLayer>(1);
        return *layer->add_child<SeaChart>();
    }
    void redraw() { chart.draw(canvas); }
    eng::SceneTree tree{true};
    eng::Canvas canvas;  // headless: the chart decides what to rebuild all the same
    FakeChartWorld world;
    SeaChart& chart = make_chart();
    int64_t now = 10000;
    std::vector<glm::vec3> selected;
    int cleared = 0;
};

TEST_F(ChartClicks, HomeIconWinsOverANearerMarker) {
    Vec2 home = chart.project({home_island::ORIGIN.x, home_island::ORIGIN.z});
    // The marker is 23 px right of home and the click 10 px right, so the click is 13 px from the
    // marker and within its snapping range as well. Home must still win, and what it selects is
    // the berth, not the icon's own position.
    glm::vec3 treasure = home_island::ORIGIN + glm::vec3(23.0f / px_per_m(), 0, 0);
    world.marks = {{"treasure", "旧灯塔的密匣", treasure}};
    click(home + Vec2(10, 0));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], home_island::BERTH);
}

TEST_F(ChartClicks, SnapOnlyWithinFourteenPixels) {
    Vec2 at = chart.project({100, 100});
    // 15 px to the right is just out of reach, so the first click returns the clicked point
    // itself, about 100, 100 after the trip through pixels and back.
    glm::vec3 shop(100.0f + 15.0f / px_per_m(), 0, 100.0f);
    glm::vec3 near_shop(100.0f - 13.0f / px_per_m(), 0, 100.0f);
    world.marks = {{"shop", "far", shop}};
    click(at);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_NEAR(selected[0].x, 100.0f, 0.01f);
    EXPECT_NEAR(selected[0].z, 100.0f, 0.01f);
    world.marks.push_back({"shop", "near", near_shop});
    // Steps past the 350 ms window; otherwise this click at the same place would clear the
    // destination instead of setting one.
    now += 1000;
    click(at);
    ASSERT_EQ(selected.size(), 2u);
    // A snapped click returns the marker's exact position, so equality is used here and not a
    // tolerance.
    EXPECT_EQ(selected[1], near_shop);
    // Without the trade controller nothing snaps.
    world.trade = false;
    now += 1000;
    click(at + Vec2(0, 1));
    // Snapping to the near shop would give an x of about 78.6, since 13 px are some 21.4 m at this
    // scale.
    EXPECT_NEAR(selected[2].x, 100.0f, 0.01f);
}

TEST_F(ChartClicks, QuickSecondTapOrDoubleClickClears) {
    Vec2 at = chart.project({50, 50});
    click(at);
    // Exactly 350 ms still counts as quick, and 351 further down does not. The second tap is about
    // 31.6 px away, just inside the 32 px limit.
    now += 350;
    click(at + Vec2(30, 10));  // within 350 ms and 32 px
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(cleared, 1);
    now += 10;
    click(at);  // the tap was forgotten: this one sets again
    EXPECT_EQ(selected.size(), 2u);
    now += 351;
    click(at);  // too late to clear
    EXPECT_EQ(selected.size(), 3u);
    // The double click flag clears by itself: 100 px is too far for the chart's own two-tap rule.
    click(at + Vec2(100, 0), 1, true);  // the platform's double click
    EXPECT_EQ(cleared, 2);
    // Outside the square: nothing.
    now += 1000;
    click({20, 300});
    EXPECT_EQ(selected.size(), 3u);
}

// The tap that opens the chart selects nothing and must not count as the first of a pair: a tap
// 100 ms later sets a destination and does not clear one.
TEST_F(ChartClicks, OpeningTapIsNotRemembered) {
    chart.set_expanded(false);
    chart.set_size({172, 172});
    click({86, 86});
    EXPECT_TRUE(chart.expanded);
    EXPECT_TRUE(selected.empty());
    chart.set_size({1280, 720});
    now += 100;
    click(chart.project({0, 0}));
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(cleared, 0);
}

TEST_F(ChartClicks, RightClickOnTheMinimapClearsWithoutOpening) {
    chart.set_expanded(false);
    chart.set_size({172, 172});
    // Button 2 is the right button. On the minimap it only clears, whereas the left button would
    // expand the chart.
    click({86, 86}, 2);
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(chart.expanded);
}

TEST_F(ChartClicks, EscCollapsesUnlessTheCodexIsShown) {
    std::vector<bool> changes;
    // Connected after SetUp has expanded the chart, so the list holds only the changes made in
    // this test.
    chart.expansion_changed.connect([&](bool v) { changes.push_back(v); });
    world.codex = true;
    auto esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    chart.input(esc);
    EXPECT_TRUE(chart.expanded);
    // While the codex is shown, Esc must stay unhandled so that it remains available to others.
    EXPECT_FALSE(esc.handled);
    world.codex = false;
    // The last argument marks a key repeat. Holding Esc must not collapse the chart; only a fresh
    // press does.
    auto repeat = eng::InputEvent::key(eng::key::ESCAPE, true, true);
    chart.input(repeat);
    EXPECT_TRUE(chart.expanded);
    // The same event can be sent again because the first attempt left it unhandled.
    chart.input(esc);
    EXPECT_FALSE(chart.expanded);
    EXPECT_TRUE(esc.handled);
    chart.set_expanded(false);  // emitted also when nothing changes
    EXPECT_EQ(changes, (std::vector<bool>{false, false}));
}

// The minimap's still picture is rebuilt when what it shows changes, and only then: the boat,
// the route, the waypoint and merchants are drawn live over it.
TEST_F(ChartClicks, MinimapPictureRebuildsOnlyForWhatItShows) {
    // builds is how many times the picture must be rebuilt by the change. Some changes redraw
    // halfway, so that a position is drawn on each side of the ±380 m seam.
    struct Case {
        const char* what;
        std::function<void()> change;
        int builds;
    } cases[] = {
        {"nothing", [] {}, 0},
        {"boat sails", [this] { world.boat = {30, 0, -12}; }, 0},
        {"boat wraps across the edge",
         [this] {
             world.boat = {379.5f, 0, 0};
             redraw();
             world.boat = {-379.5f, 0, 0};
         },
         0},
        {"waypoint set, moved, wrapped",
         [this] {
             world.waypoint_set = true;
             world.wp = {100, 0, 100};
             redraw();
             world.wp = {-379, 0, 379};
         },
         0},
        {"merchant moves",
         [this] { world.marks[1].position.x += 25.0f; }, 0},
        {"a shop found (not on the minimap)",
         [this] {
             world.marks.push_back({"shop", "渔具铺", {-90, 0, 30}});
         },
         0},
        {"a new treasure mark",
         [this] {
             world.marks.push_back({"treasure", "礁后的密匣", {-90, 0, 30}});
         },
         1},
        {"a mark moves", [this] { world.marks[0].position.z += 3; }, 1},
        {"trade not there yet: no marks",
         [this] { world.trade = false; }, 1},
        {"size", [this] { chart.set_size({200, 200}); }, 1},
        {"pixel scale",
         [this] {
             canvas.set_transform(eng::Transform2D::scaling(Vec2(1.5f)));
         },
         1},
    };
    for (const Case& k : cases) {
        // Assigning in place resets the fields while the chart's link to this same object stays
        // valid. Size and transform are reset too, because earlier cases change them.
        world = FakeChartWorld{};
        world.marks = {{"treasure", "旧灯塔的密匣", {40, 0, 60}}, {"merchant", "商船", {0, 0, 80}}};
        chart.set_expanded(false);
        chart.set_size({SeaChart::MINIMAP_SIZE, SeaChart::MINIMAP_SIZE});
        canvas.set_transform(eng::Transform2D{});
        // Brings the picture up to date with the reset state before counting, so a rebuild caused
        // by the reset is not charged to the case.
        redraw();
        int before = chart.minimap_picture_builds();
        k.change();
        redraw();
        EXPECT_EQ(chart.minimap_picture_builds() - before, k.builds) << k.what;
        // Drawing again with nothing new must add no build; this catches a change that is never
        // recorded as seen.
        redraw();
        EXPECT_EQ(chart.minimap_picture_builds() - before, k.builds) << k.what << ", again";
    }
}

// The waypoint takes the habitat's name only when it lies on the centre: 0.05 m off still counts,
// 0.2 m does not. An empty route title falls back to the plain fishing spot caption.
TEST(SeaChartLayout, WaypointCaption) {
    ChartHabitat hab;
    hab.present = true;
    hab.center = {120, -40};
    hab.route_title = "珍稀鲷 · 加成钓点";
    EXPECT_EQ(SeaChart::waypoint_caption(hab, {120.05f, -40}), hab.route_title);
    EXPECT_EQ(SeaChart::waypoint_caption(hab, {120.2f, -40}), "航点");
    hab.route_title.clear();
    EXPECT_EQ(SeaChart::waypoint_caption(hab, {120, -40}), "钓点");
    // The centre compared the short way across the seam.
    hab.center = {379.98f, 0};
    // Across the seam the two points are 760 - 759.97 = 0.03 m apart; a plain subtraction would
    // make it nearly the whole map.
    EXPECT_EQ(SeaChart::waypoint_caption(hab, {-379.99f, 0}), "钓点");
    hab.present = false;
    EXPECT_EQ(SeaChart::waypoint_caption(hab, {379.98f, 0}), "航点");
}

// The eight legend items match the eight cells that full_layout() lays out.
TEST(ChartSymbols, LegendAndColours) {
    ASSERT_EQ(ChartSymbols::ITEMS.size(), 8u);
    EXPECT_EQ(ChartSymbols::ITEMS[0].caption, "你的船");
    EXPECT_EQ(ChartSymbols::ITEMS[7].kind, "route");
    EXPECT_EQ(ChartSymbols::color("merchant").r, ChartSymbols::TEAL.r);
    EXPECT_EQ(ChartSymbols::color("shop").g, eng::Color::hex("#d8deb5").g);
    EXPECT_EQ(ChartSymbols::color("target").r, ChartSymbols::GOLD.r);
}

}  // namespace
}  // namespace game
