// Routes across the wrapped sea, tag fitting and tag placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/geometry.h"
#include "sea/chart_route.h"

namespace game {
namespace {

using ChartRoute::Piece;
using eng::Rect2;
using eng::Vec2;

struct RouteCase {
    const char* name;
    glm::vec2 from, to;
    std::vector<Piece> expected;
};

void expect_near(glm::vec2 a, glm::vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

TEST(ChartRoute, SegmentsTable) {
    // From (370, 330) to (-360, -300) the short way is 30 m east and 130 m south. The east edge is
    // 10 m off, a third of it, so z there is 330 + 43.33 = 373.33.
    const float z_east = 330.0f + 130.0f * (10.0f / 30.0f);          // 373.33
    // The last 6.67 m of z to the south edge cost 6.67 x 30 / 130 = 1.54 m of x, counted from the
    // west edge because the route has already wrapped: -380 + 1.54 = -378.46.
    const float x_south = -380.0f + 20.0f * ((380.0f - z_east) / (130.0f * 20.0f / 30.0f));
    const std::vector<RouteCase> cases = {
        {"no crossing", {0, 0}, {100, 50}, {{{0, 0}, {100, 50}}}},
        {"east edge", {350, 0}, {-350, 0}, {{{350, 0}, {380, 0}}, {{-380, 0}, {-350, 0}}}},
        {"through the corner",
         {370, 370},
         {-370, -370},
         {{{370, 370}, {380, 380}}, {{-380, -380}, {-370, -370}}}},
        {"two edges",
         {370, 330},
         {-360, -300},
         {{{370, 330}, {380, z_east}},
          {{-380, z_east}, {x_south, 380}},
          {{x_south, -380}, {-360, -300}}}},
        {"half way round goes west",
         {-100, 0},
         {280, 0},
         {{{-100, 0}, {-380, 0}}, {{380, 0}, {280, 0}}}},
        {"target on the seam",
         {300, 0},
         {380, 0},
         {{{300, 0}, {380, 0}}, {{-380, 0}, {-380, 0}}}},
        {"start on the seam heading out",
         {-380, 0},
         {300, 0},
         {{{-380, 0}, {-380, 0}}, {{380, 0}, {300, 0}}}},
        {"origin is target", {12, -40}, {12, -40}, {{{12, -40}, {12, -40}}}},
    };
    for (const auto& c : cases) {
        auto parts = ChartRoute::segments(c.from, c.to, 380.0f);
        // A route that ends or starts on the seam keeps a piece of zero length there, so the count
        // is one more than the lines one would see.
        ASSERT_EQ(parts.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < parts.size(); ++i) {
            expect_near(parts[i].first, c.expected[i].first, std::string(c.name) + " start");
            expect_near(parts[i].second, c.expected[i].second, std::string(c.name) + " end");
        }
        // The pieces add up to the shortest wrapped offset.
        glm::vec2 total(0.0f);
        // The jump from one edge to the other lies between two pieces and is not in either, so the
        // sum is the distance really sailed.
        for (const auto& p : parts) total += p.second - p.first;
        expect_near(total, ChartRoute::wrapped_offset(c.from, c.to), std::string(c.name) + " sum");
    }
    EXPECT_NEAR(z_east, 373.33f, 0.01f);
    EXPECT_NEAR(x_south, -378.46f, 0.01f);
}

TEST(ChartRoute, WrapGivesMinusLimitAtTheHalfTurn) {
    // The range takes in -380 but not +380, so a target exactly half way round is reached
    // westward.
    EXPECT_DOUBLE_EQ(ChartRoute::wrap(380.0, 380.0), -380.0);
    EXPECT_DOUBLE_EQ(ChartRoute::wrap(-380.0, 380.0), -380.0);
    EXPECT_DOUBLE_EQ(ChartRoute::wrap(379.5, 380.0), 379.5);
    EXPECT_DOUBLE_EQ(ChartRoute::wrap(-1140.0, 380.0), -380.0);
}

// Without a font every code point is `size` pixels wide.
ChartRoute::Surface bare_surface() {
    ChartRoute::Surface s;
    s.project = [](glm::vec2 p) { return Vec2(p.x, p.y); };
    s.chart_rect = Rect2(0, 0, 400, 400);
    return s;
}

TEST(ChartRoute, FitTextCutsFromTheEnd) {
    auto s = bare_surface();
    // 23 characters at 13 px = 299 px, far wider than 90.
    std::string text = "abcdefghijklmnopqrstuvw";
    std::string fit = ChartRoute::fit_text(s, text, 90.0f);
    EXPECT_LE(s.text_width(fit, 13), 90.0f);
    EXPECT_EQ(fit, "abcde…");  // six code points: a seventh would make 91 px
    EXPECT_EQ(ChartRoute::fit_text(s, "航点", 90.0f), "航点");
    // Three code points at 13 px make 39 px and a fourth would make 52, so two characters and the
    // ellipsis are left. Widths go by code point, not by byte.
    EXPECT_EQ(ChartRoute::fit_text(s, "珍稀洄游鱼群钓点", 40.0f), "珍稀…");
}

TEST(ChartRoute, TagPlacementTriesShiftsThenTheGrid) {
    Rect2 bounds(7, 7, 386, 386);
    Vec2 size(60, 25);
    // Free: the box stays at the anchor.
    EXPECT_EQ(ChartRoute::place_box(bounds, {100, 100}, size, {}).position, Vec2(100, 100));
    // The anchor taken: the first shift, 29 px up.
    std::vector<Rect2> taken = {Rect2(100, 100, 60, 25)};
    // The taken box keeps a margin of 3 px, so its top counts as 97; the shifted box ends at 71 +
    // 25 = 96 and just clears it.
    EXPECT_EQ(ChartRoute::place_box(bounds, {100, 100}, size, taken).position, Vec2(100, 71));
    // An anchor outside the bounds is clamped in.
    EXPECT_EQ(ChartRoute::place_box(bounds, {-50, 500}, size, {}).position, Vec2(7, 368));
    // Every fixed shift blocked: a grid position, the nearest free one.
    std::vector<Rect2> wall = {Rect2(0, 0, 400, 250)};
    Rect2 grid = ChartRoute::place_box(bounds, {100, 100}, size, wall);
    EXPECT_GE(grid.position.y, 253.0f);
    EXPECT_EQ(std::fmod(grid.position.x - 7.0f, 8.0f), 0.0f);
    EXPECT_EQ(grid.position.y, 255.0f);  // first grid row clear of the wall grown by 3
    // Columns stand at 7 + 8n: 103 is 3 px from the anchor's 100 and 95 would be 5 px away.
    EXPECT_EQ(grid.position.x, 103.0f);
    // Nothing free: the clamped anchor, overlapping.
    std::vector<Rect2> full = {Rect2(0, 0, 400, 400)};
    EXPECT_EQ(ChartRoute::place_box(bounds, {100, 100}, size, full).position, Vec2(100, 100));
}

TEST(ChartRoute, PortalTagsPerJunction) {
    auto s = bare_surface();
    s.project = [](glm::vec2 p) { return Vec2(p.x + 380.0f, p.y + 380.0f) * (400.0f / 760.0f); };
    EXPECT_TRUE(ChartRoute::portals(s, ChartRoute::segments({0, 0}, {100, 50}, 380)).empty());
    // Each crossing gets a tag at the edge the route leaves and one where it comes back, so two
    // pieces give 2 tags and three give 4.
    EXPECT_EQ(ChartRoute::portals(s, ChartRoute::segments({350, 0}, {-350, 0}, 380)).size(), 2u);
    auto three = ChartRoute::segments({370, 330}, {-360, -300}, 380);
    auto boxes = ChartRoute::portals(s, three);
    ASSERT_EQ(boxes.size(), 4u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Around the corner two of the crossing points project to about (0, 396) and (1, 400), so
        // tags would cover each other unless later ones make room.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
        }
    }
}

}  // namespace
}  // namespace game
