// The markers' navigation goal: which of the fishing water and the waypoint it is, its radius
// and title, the arrival hint, where the cursor sits for a goal off screen, and that the
// compass shows the same goal.
#include <gtest/gtest.h>

#include <string>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "engine/ui/button.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_guides.h"
#include "guidance/voyage_markers.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_sea.h"
#include "voyage/voyage_world.h"

namespace {

using game::VoyageGoal;
using game::VoyageMarkers;
using json = nlohmann::json;

json water(float x, float z, double radius, json extra = json::object()) {
    json rule = {{"center", {x, z}}, {"radius", radius}, {"id", "carp"}};
    rule.update(extra);
    return rule;
}

TEST(MarkerGoalTest, WaterAndWaypointMergeByTheTenthOfAMetreRule) {
    const glm::vec3 boat(0.0f, 0.0f, 0.0f);
    const json none = json::object();
    struct Case {
        const char* what;
        json rule;
        bool has_waypoint;
        glm::vec3 waypoint;
        bool present, is_water;
        float radius;
        const char* title;
    } cases[] = {
        {"nothing marked", none, false, {}, false, false, 7.0f, ""},
        {"a plain waypoint", none, true, {40.0f, 0.0f, 0.0f}, true, false, 7.0f, "标记点"},
        {"water without a waypoint", water(30.0f, 0.0f, 12.0), false, {}, true, true, 12.0f, "NPC 指定钓点"},
        {"a waypoint elsewhere beats the water", water(30.0f, 0.0f, 12.0), true, {-50.0f, 0.0f, 0.0f}, true, false, 7.0f, "标记点"},
        {"a waypoint on the water is the water", water(30.0f, 0.0f, 12.0), true, {30.05f, 0.0f, 0.0f}, true, true, 12.0f, "NPC 指定钓点"},
        {"just past the tenth of a metre", water(30.0f, 0.0f, 12.0), true, {30.2f, 0.0f, 0.0f}, true, false, 7.0f, "标记点"},
        {"quest water", water(30.0f, 0.0f, 9.0, {{"quest_marker", true}}), false, {}, true, true, 9.0f, "任务钓点"},
        {"lesson water", water(30.0f, 0.0f, 24.0, {{"lesson_marker", true}}), false, {}, true, true, 24.0f, "教学钓点"},
        {"bounty route water is named by its route", water(30.0f, 0.0f, 8.0, {{"quest_marker", false}, {"bounty_route", true}, {"route_title", "鲤鱼 · 常规钓点"}}), false, {}, true, true, 8.0f, "鲤鱼 · 常规钓点"},
        {"water without a radius", json{{"center", {30.0f, 0.0f}}}, false, {}, true, true, 7.0f, "NPC 指定钓点"},
    };
    for (const Case& k : cases) {
        const VoyageGoal g = VoyageMarkers::goal_from(k.rule, k.has_waypoint, k.waypoint, boat, none, 0);
        EXPECT_EQ(g.present, k.present) << k.what;
        if (!g.present) continue;
        EXPECT_EQ(g.water, k.is_water) << k.what;
        EXPECT_FLOAT_EQ(g.radius, k.radius) << k.what;
        EXPECT_EQ(g.title, k.title) << k.what;
    }
}

TEST(MarkerGoalTest, DistanceIsToTheNearestCopyAndArrivalIsWithinTheRadius) {
    // The sea wraps: a goal just across the edge is near, and `point` is the near copy.
    const glm::vec3 boat(370.0f, 0.0f, 0.0f);
    const VoyageGoal g = VoyageMarkers::goal_from(json::object(), true, {-370.0f, 0.0f, 0.0f}, boat, json::object(), 0);
    ASSERT_TRUE(g.present);
    EXPECT_NEAR(g.distance, 20.0f, 1e-3f);
    EXPECT_NEAR(g.point.x, 390.0f, 1e-3f);
    EXPECT_FALSE(g.arrived);
    const VoyageGoal near = VoyageMarkers::goal_from(json::object(), true, {376.5f, 0.0f, 0.0f}, boat, json::object(), 0);
    EXPECT_TRUE(near.arrived);
}

TEST(MarkerGoalTest, AWaypointOnTheReturnPointOfAFilledCommissionReadsAsADelivery) {
    const glm::vec3 boat(0.0f);
    const json quest = {{"kind", "fish"}, {"island", 2}, {"amount", 2}};
    const glm::vec3 mooring = game::TradeCatalog::SHOPS[2].approach;
    EXPECT_EQ(VoyageMarkers::goal_from(json::object(), true, mooring, boat, quest, 2).title, "返回交付 · 岛民");
    EXPECT_EQ(VoyageMarkers::goal_from(json::object(), true, mooring, boat, quest, 1).title, "标记点")
        << "not yet in the hold";
    const json home = {{"kind", "fish"}, {"island", 0}, {"amount", 1}};
    EXPECT_EQ(VoyageMarkers::goal_from(json::object(), true, game::home_island::BERTH, boat, home, 1).title,
              "返回交付 · 老玉米");
}

TEST(MarkerCursorTest, AGoalBehindTheCameraSitsOnTheSafeBorderPointingToIt) {
    eng::Camera3D cam;
    cam.set_viewport_size({1280, 720});
    cam.look_at_from_position({0.0f, 10.0f, 0.0f}, {0.0f, 10.0f, -10.0f});
    const eng::Vec2 view(1280.0f, 720.0f);
    const eng::Rect2 area = VoyageMarkers::safe_area(view);
    // In front and inside: where it projects.
    const game::CursorPlace ahead = VoyageMarkers::cursor_position(cam, {0.0f, 10.0f, -50.0f}, view);
    EXPECT_FALSE(ahead.edge);
    EXPECT_NEAR(ahead.at.x, 640.0f, 0.5f);
    // Behind and to the right: on the border, pointing right.
    const game::CursorPlace behind = VoyageMarkers::cursor_position(cam, {30.0f, 10.0f, 40.0f}, view);
    EXPECT_TRUE(behind.edge);
    EXPECT_GT(behind.direction.x, 0.99f);
    EXPECT_NEAR(behind.at.x, area.position.x + area.size.x, 0.5f);
    // A portrait phone keeps an area to place the cursor in, not a sliver under the boat.
    const eng::Rect2 portrait = VoyageMarkers::safe_area({540.0f, 960.0f});
    EXPECT_GT(portrait.size.x, 0.4f * 540.0f);
    EXPECT_FLOAT_EQ(area.position.x, 310.0f);
    // Straight below: the border's bottom.
    const game::CursorPlace below = VoyageMarkers::cursor_position(cam, {0.0f, -200.0f, -1.0f}, view);
    EXPECT_TRUE(below.edge);
    EXPECT_NEAR(below.at.y, area.position.y + area.size.y, 0.5f);
}

class MarkersTest : public voyage_fixture::SaveFolderTest {};

TEST_F(MarkersTest, TheCompassShowsTheMarkersGoalAndTheHintFollowsIt) {
    voyage_fixture::Launched l("new", path_, false);
    auto* rest = l.world->component<game::RestActivity>();
    ASSERT_NE(rest, nullptr);
    VoyageMarkers& markers = *rest->markers;
    l.world->boat->set_position({0.0f, 0.0f, 150.0f});
    l.world->boat->sync_transform();
    l.world->voyage.has_waypoint = false;
    l.world->voyage.habitat_marker = water(0.0f, 120.0f, 8.0);
    const game::NavigationTarget t = l.world->sea().navigation_target();
    ASSERT_TRUE(t.present);
    EXPECT_EQ(t.title, "NPC 指定钓点");
    EXPECT_NEAR(t.distance, 30.0f, 1e-3f);
    EXPECT_EQ(markers.navigation_hint(markers.navigation_target()), "将鱼饵抛入光圈内 · 留意鱼情条件");
    l.world->voyage.habitat_marker = json::object();
    l.world->voyage.has_waypoint = true;
    l.world->voyage.waypoint = {0.0f, 0.0f, 146.0f};
    const game::NavigationTarget w = l.world->sea().navigation_target();
    EXPECT_TRUE(w.arrived);
    EXPECT_EQ(markers.navigation_hint(markers.navigation_target()), "可查看附近 NPC / 商店的交互提示");
    l.world->voyage.has_waypoint = false;
    EXPECT_FALSE(l.world->sea().navigation_target().present);
}

TEST_F(MarkersTest, TheArrivalNoteStandsUnderANewPlayersGuideTip) {
    voyage_fixture::Launched l("new", path_, false);
    VoyageMarkers& markers = *l.world->component<game::RestActivity>()->markers;
    auto* guides = l.world->component<game::VoyageGuides>();
    ASSERT_NE(guides, nullptr);
    ASSERT_NE(guides->tip, nullptr);
    const struct {
        bool shown;
        float top;
        float height;
        float arrival;
    } cases[] = {
        {false, 112.0f, 76.0f, 152.0f},  // no tip: its own band
        {true, 112.0f, 76.0f, 196.0f},   // the tip over the band: under it
        {true, 438.0f, 76.0f, 152.0f},   // the tip low on the screen: no clash
        {true, 40.0f, 60.0f, 152.0f},    // the tip above the band
    };
    for (const auto& c : cases) {
        guides->tip->set_visible(c.shown);
        guides->tip->set_scale({1.0f, 1.0f});
        guides->tip->set_position({330.0f, c.top});
        guides->tip->set_size({620.0f, c.height});
        EXPECT_FLOAT_EQ(markers.arrival_top(), c.arrival) << c.shown << " " << c.top;
    }
}

TEST_F(MarkersTest, WhileSleepingNoGoalOrShopCursorShows) {
    voyage_fixture::Launched l("new", path_, false);
    auto* rest = l.world->component<game::RestActivity>();
    VoyageMarkers& markers = *rest->markers;
    ASSERT_EQ(markers.shop_markers.size(), game::TradeCatalog::SHOPS.size());
    l.world->voyage.has_waypoint = true;
    l.world->voyage.waypoint = {0.0f, 0.0f, 60.0f};
    l.world->boat->set_position({0.0f, 0.0f, 150.0f});
    l.world->boat->sync_transform();
    l.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(markers.navigation_visible());
    rest->open_sleep();
    rest->begin_sleep();
    l.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(markers.sleeping);
    EXPECT_FALSE(markers.navigation_visible());
    for (const eng::Button* b : markers.shop_markers) EXPECT_FALSE(b->is_visible());
    rest->finish(false);
    EXPECT_FALSE(markers.sleeping);
}

}  // namespace

namespace {

TEST_F(MarkersTest, AtAMooringTheShopsCursorShowsWithTheInteractionKey) {
    voyage_fixture::Launched l("new", path_, false);
    VoyageMarkers& markers = *l.world->component<game::RestActivity>()->markers;
    const glm::vec3 approach = game::TradeCatalog::SHOPS[0].approach;
    l.world->boat->set_position({approach.x, 0.0f, approach.z + 3.0f});
    l.world->boat->sync_transform();
    l.world->update_camera(0.0);
    l.tree.advance(1.0 / 60.0);
    ASSERT_TRUE(markers.shop_guide_visible());
    EXPECT_TRUE(markers.shop_markers[0]->is_visible());
    EXPECT_EQ(markers.shop_markers[0]->text(), "E 商店");
    for (size_t i = 1; i < markers.shop_markers.size(); ++i) EXPECT_FALSE(markers.shop_markers[i]->is_visible());
    // Far from every mooring no cursor shows.
    l.world->boat->set_position({0.0f, 0.0f, 150.0f});
    l.world->boat->sync_transform();
    l.tree.advance(1.0 / 60.0);
    EXPECT_FALSE(markers.shop_markers[0]->is_visible());
}

}  // namespace
