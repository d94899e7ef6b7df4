// The sailing HUD's figures: gauge rounding and colours, the clock, the compass box; the
// compass's bearings and captions; the weather badge's captions.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/label.h"
#include "sea/sailing_compass.h"
#include "sea/sailing_hud.h"
#include "sea/weather_badge.h"

namespace game {
namespace {

using eng::Color;
using eng::Rect2;

// The three bands of a gauge: red up to 20 percent, amber from 21 to 50, green from 51.
const Color RED = Color::hex("#ff7770");
const Color AMBER = Color::hex("#f0be65");
const Color GREEN = Color::hex("#91d5b4");

// Compares the channels exactly, alpha included, with no tolerance.
bool same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Halves round up, so 20.5 becomes 21. With 135 as capacity, 68.1 is 50.44 percent and stays amber
// at 50, while 68.2 is 50.52 percent and turns green at 51.
TEST(SailingHud, GaugeRoundingAndColours) {
    struct Case {
        double current, capacity;
        int percent;
        Color color;
    } cases[] = {
        {20.4, 100, 20, RED},   {20.5, 100, 21, AMBER}, {50.4, 100, 50, AMBER},
        {50.5, 100, 51, GREEN}, {20.0, 100, 20, RED},   {50.0, 100, 50, AMBER},
        {0.0, 100, 0, RED},     {100, 100, 100, GREEN},
        // Reinforced plates: 67.5 of 135 is exactly half.
        {67.5, 135, 50, AMBER}, {27.0, 135, 20, RED},   {27.7, 135, 21, AMBER},
        {68.1, 135, 50, AMBER}, {68.2, 135, 51, GREEN},
        // A capacity below 1 counts as 1.
        {0.5, 0, 50, AMBER},
    };
    for (const auto& c : cases) {
        int p = SailingHud::percent(c.current, c.capacity);
        EXPECT_EQ(p, c.percent) << c.current << " / " << c.capacity;
        // The colour is picked from the rounded percentage, not from the raw ratio, so the number
        // and its colour change together: 20.4 reads 20 in red and 20.5 reads 21 in amber.
        EXPECT_TRUE(same(SailingHud::resource_color(p), c.color)) << c.current;
    }
}

// Minutes are cut off, not rounded: 0.999 of a day is 1438.56 minutes, which shows as 23:58. The
// day is padded to two digits.
TEST(SailingHud, ClockText) {
    EXPECT_EQ(SailingHud::clock_text(3, 0.5), "第03天   12:00");
    EXPECT_EQ(SailingHud::clock_text(12, 0.999), "第12天   23:58");
    EXPECT_EQ(SailingHud::clock_text(1, 0.0), "第01天   00:00");
}

// The box is centred across the window: (1280 - 336) / 2 = 472. Under touch it is 98 high instead
// of 65, and at 1600 it widens to 504, though not yet at 1499, where (1499 - 336) / 2 = 581.5. A
// touch box starting left of 480 drops from y 38 to y 96.
TEST(SailingHud, CompassBox) {
    struct Case {
        float width;
        bool touch;
        Rect2 box;
    } cases[] = {
        {1280, false, Rect2(472, 33, 336, 65)},
        {540, false, Rect2(102, 33, 336, 65)},
        {1280, true, Rect2(472, 96, 336, 98)},   // left edge left of 480: moved down
        {1600, true, Rect2(548, 38, 504, 98)},
        {1499, true, Rect2(581.5f, 38, 336, 98)},
        {540, true, Rect2(102, 96, 336, 98)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SailingHud::compass_rect({c.width, 720}, c.touch), c.box)
            << c.width << (c.touch ? " touch" : "");
    }
}

// Directions are on the map plane with y pointing south, so (0, -1) is north, and bearings grow
// clockwise from there.
TEST(SailingCompass, Bearings) {
    struct Case {
        glm::vec2 dir;
        double bearing;
    } cases[] = {{{0, -1}, 0}, {{1, 0}, 90}, {{0, 1}, 180}, {{-1, 0}, 270}, {{-1, -1}, 315}};
    for (const auto& c : cases)
        EXPECT_NEAR(SailingCompass::bearing(c.dir), c.bearing, 1e-9) << c.bearing;
    // The result is the first bearing minus the second, brought into -180 up to but not including
    // 180. A target dead astern therefore gives -180, and 10 seen from 350 gives 20 across north,
    // not -340.
    EXPECT_DOUBLE_EQ(SailingCompass::relative_bearing(180, 0), -180.0);
    EXPECT_DOUBLE_EQ(SailingCompass::relative_bearing(10, 350), 20.0);
    EXPECT_DOUBLE_EQ(SailingCompass::relative_bearing(350, 10), -20.0);
    // Marks are opaque up to 40 degrees either side and fade linearly to nothing at 64: at 52 the
    // alpha is (64 - 52) / 24 = 0.5.
    EXPECT_DOUBLE_EQ(SailingCompass::edge_alpha(40), 1.0);
    EXPECT_DOUBLE_EQ(SailingCompass::edge_alpha(-40), 1.0);
    EXPECT_DOUBLE_EQ(SailingCompass::edge_alpha(64), 0.0);
    EXPECT_DOUBLE_EQ(SailingCompass::edge_alpha(52), 0.5);
    EXPECT_GT(SailingCompass::edge_alpha(63.9), 0.0);
}

// Each of the eight names covers 45 degrees centred on its point, with the lower edge included:
// 22.5 is already northeast and 337.5 already north. The number is rounded separately and wraps,
// so 359.6 shows 0 and not 360.
TEST(SailingCompass, HeadingCaption) {
    struct Case {
        double heading;
        const char* text;
    } cases[] = {{90, "东 90°"},      {337.4, "西北 337°"}, {337.5, "北 338°"},
                 {359.6, "北 0°"},    {22.4, "北 22°"},     {22.5, "东北 23°"},
                 {180, "南 180°"},    {0, "北 0°"}};
    for (const auto& c : cases) EXPECT_EQ(SailingCompass::heading_caption(c.heading), c.text);
}

// A plain marker borrows the name of a place it sits on: 15 m from the shop is near enough, 17 m
// is not, and then its own label stays. The home port is named without an entry in the marks.
TEST(SailingCompass, TargetNames) {
    std::vector<ChartMarker> marks = {{"shop", "雾港杂货铺", {-4.1f, 0, 1.2f}},
                                      {"shop", "铁锚船具行", {218, 0, -130}}};
    NavigationTarget t{true, {-4.1f + 15.0f, 1.2f}, false, "标记点", 123.4f};
    EXPECT_EQ(SailingCompass::target_name(t, marks), "雾港杂货铺");
    t.center = {-4.1f + 17.0f, 1.2f};
    EXPECT_EQ(SailingCompass::target_name(t, marks), "标记点");
    t.center = {-78, 44};
    EXPECT_EQ(SailingCompass::target_name(t, marks), "家园港口");
    // This target lies exactly on the second shop, yet a quest label is not replaced by the shop's
    // name.
    NavigationTarget quest{true, {218, -130}, false, "任务钓点", 80};
    EXPECT_EQ(SailingCompass::target_name(quest, marks), "任务钓点");
    // The distance loses its fraction in the caption, and arrival puts a word in its place.
    EXPECT_EQ(SailingCompass::target_caption(t, "家园港口"), "家园港口 123m");
    t.arrived = true;
    EXPECT_EQ(SailingCompass::target_caption(t, "家园港口"), "家园港口 已到达");
}

// The centre is held between left + width / 2 and strip - width / 2, so a marker at 220 with a 170
// wide caption gives 225 - 85 = 140. When the caption is wider than the room left, those bounds
// cross and the middle of the room is used: (140 + 336) / 2 = 238.
TEST(SailingCompass, TargetCaptionStaysOverTheStrip) {
    struct Case {
        const char* what;
        float marker, width, strip, left, centre;
    };
    const Case cases[] = {
        {"a short caption follows its marker", 100.0f, 60.0f, 225.0f, 0.0f, 100.0f},
        {"a long one at the left end stops at the strip's edge", 10.0f, 170.0f, 225.0f, 0.0f, 85.0f},
        {"and at the right end", 220.0f, 170.0f, 225.0f, 0.0f, 140.0f},
        {"one wider than the strip is centred on it", 10.0f, 300.0f, 225.0f, 0.0f, 112.5f},
        {"beside the speed box it starts right of it", 10.0f, 170.0f, 336.0f, 140.0f, 225.0f},
        {"and wider than what is left it is centred on the rest", 10.0f, 300.0f, 336.0f, 140.0f, 238.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float at = game::SailingCompass::caption_centre(c.marker, c.width, c.strip, c.left);
        EXPECT_FLOAT_EQ(at, c.centre);
    }
}

// Weather is clamped to 0 to 3 before a caption is chosen. Night changes only the wording for
// clear weather; rain at night still reads as rain.
TEST(WeatherBadge, Captions) {
    struct Case {
        int weather;
        bool night;
        const char* text;
    } cases[] = {{0, false, "薄雾"}, {1, false, "晴朗"}, {1, true, "晴夜"}, {2, true, "下雨"},
                 {3, false, "浓雾"}, {-2, false, "薄雾"}, {7, false, "浓雾"}};
    for (const auto& c : cases)
        EXPECT_EQ(WeatherBadge::caption_text(c.weather, c.night), c.text) << c.weather;
}

// Stands in for the game with fields a test can set between refreshes. The fish line depends on
// the weather alone, so a stale tooltip shows in both of its lines.
class FakeWeather : public WeatherWorld {
  public:
    int w = 1;
    bool n = true;
    int weather() const override { return w; }
    bool night() const override { return n; }
    std::string region = "家";
    std::string weather_region() const override { return region; }
    std::string favoured_fish_line() const override { return w == 2 ? "活跃鱼种：鲶鱼" : "活跃鱼种：鲈鱼"; }
};

TEST(WeatherBadge, SwitchesWithTheNightFlag) {
    FakeWeather world;
    WeatherBadge badge;
    badge.setup(world);
    // No refresh() has been called yet: setup() by itself must fill in the caption and the
    // tooltip.
    EXPECT_EQ(badge.caption->text(), "晴夜");
    EXPECT_EQ(badge.tooltip_text(), "家 · 晴夜\n活跃鱼种：鲈鱼");
    world.n = false;
    badge.refresh();
    EXPECT_EQ(badge.caption->text(), "晴朗");
    world.w = 9;
    badge.refresh();
    // The badge stores the clamped index, so 9 is kept as 3.
    EXPECT_EQ(badge.current, 3);
    EXPECT_EQ(badge.caption->text(), "浓雾");
    EXPECT_EQ(badge.position(), eng::Vec2(126, 29));
    EXPECT_EQ(badge.size(), eng::Vec2(160, 34));
}

// One badge goes through all the steps, so each one tests a change from the step before. The
// fourth flips only the night flag during rain, which must leave the text as it was.
TEST(WeatherBadge, TheTooltipFollowsTheWeatherAndTheArea) {
    FakeWeather world;
    WeatherBadge badge;
    badge.setup(world);
    const struct {
        int weather;
        bool night;
        const char* region;
        const char* tooltip;
    } steps[] = {
        {1, true, "家", "家 · 晴夜\n活跃鱼种：鲈鱼"},
        {2, true, "家", "家 · 下雨\n活跃鱼种：鲶鱼"},
        {2, true, "雾港", "雾港 · 下雨\n活跃鱼种：鲶鱼"},
        {2, false, "雾港", "雾港 · 下雨\n活跃鱼种：鲶鱼"},
        {1, false, "雾港", "雾港 · 晴朗\n活跃鱼种：鲈鱼"},
        {1, false, "家", "家 · 晴朗\n活跃鱼种：鲈鱼"},
    };
    for (const auto& s : steps) {
        world.w = s.weather;
        world.n = s.night;
        world.region = s.region;
        badge.refresh();
        // The second call finds nothing changed and must keep the same tooltip.
        badge.refresh();
        EXPECT_EQ(badge.tooltip_text(), s.tooltip);
    }
}

}  // namespace
}  // namespace game
