// The markers' navigation goal: which of the fishing water and the waypoint it is, its radius
// and title, the arrival hint, where the cursor sits for a goal off screen, and that the
// compass shows the same goal; the fishing view's overlay and task guidance's objective overlay.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "engine/ui/button.h"
#include "fishing/fishing_studio.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "guidance/rest_activity.h"
#include "world/overlay_placement.h"
#include "guidance/voyage_guides.h"
#include "guidance/voyage_markers.h"
#include "quests/commission_rules.h"
#include "quests/conversation_router.h"
#include "quests/next_step_guide.h"
#include "sea/sailing_hud.h"
#include "trade/sea_trade.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_sea.h"
#include "voyage/voyage_world.h"

namespace {

using game::VoyageGoal;
using game::VoyageMarkers;
using json = nlohmann::json;

// The extra fields are merged last, so a key given there replaces the default of the same name.
// With no extra, the rule has just a centre, a radius and an id, and carries none of the marker
// flags.
json water(float x, float z, double radius, json extra = json::object()) {
    // The centre is a two-number array holding x and then z. There is no height, because a rule
    // marks a place on the water plane.
    json rule = {{"center", {x, z}}, {"radius", radius}, {"id", "carp"}};
    rule.update(extra);
    return rule;
}

// Each row gives goal_from a rule and an optional waypoint, with the boat at the origin and no
// commission, so a delivery title can't come into play. Water at x 30 with a waypoint at 30.05 is
// 0.05 m apart and merges into the water, keeping its 12 m radius. At 30.2 the gap is 0.2 m, the
// waypoint stands alone, and the radius falls back to 7 m.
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
        // An absent goal is checked for its absence alone. The radius and title in the "nothing
        // marked" row are therefore placeholders that are never compared.
        if (!g.present) continue;
        EXPECT_EQ(g.water, k.is_water) << k.what;
        EXPECT_FLOAT_EQ(g.radius, k.radius) << k.what;
        EXPECT_EQ(g.title, k.title) << k.what;
    }
}

TEST(MarkerGoalTest, DistanceIsToTheNearestCopyAndArrivalIsWithinTheRadius) {
    // The sea wraps: a goal just across the edge is near, and `point` is the near copy.
    const glm::vec3 boat(370.0f, 0.0f, 0.0f);
    // The world is 760 m wide, so the copy of x -370 nearest the boat is -370 + 760 = 390. That is
    // 20 m from the boat at 370, where the unwrapped distance would be 740 m. 20 m is still
    // outside the default 7 m radius, so the goal is not reached.
    const VoyageGoal g = VoyageMarkers::goal_from(json::object(), true, {-370.0f, 0.0f, 0.0f}, boat, json::object(), 0);
    ASSERT_TRUE(g.present);
    EXPECT_NEAR(g.distance, 20.0f, 1e-3f);
    EXPECT_NEAR(g.point.x, 390.0f, 1e-3f);
    EXPECT_FALSE(g.arrived);
    // The gap is 376.5 - 370 = 6.5 m, just inside the 7 m a plain waypoint gets.
    const VoyageGoal near = VoyageMarkers::goal_from(json::object(), true, {376.5f, 0.0f, 0.0f}, boat, json::object(), 0);
    EXPECT_TRUE(near.arrived);
}

// The last argument of goal_from is how many of the wanted fish are aboard. The delivery title
// needs both the waypoint on the return point and that count reaching the commission's amount: 2
// of 2 reads as a delivery, 1 of 2 stays a plain mark.
TEST(MarkerGoalTest, AWaypointOnTheReturnPointOfAFilledCommissionReadsAsADelivery) {
    const glm::vec3 boat(0.0f);
    const json quest = {{"kind", "fish"}, {"island", 2}, {"amount", 2}};
    // The commission's island number is also the index of the shop whose approach is the return
    // point, so island 2 goes with SHOPS[2].
    const glm::vec3 mooring = game::TradeCatalog::SHOPS[2].approach;
    EXPECT_EQ(VoyageMarkers::goal_from(json::object(), true, mooring, boat, quest, 2).title, "返回交付 · 岛民");
    EXPECT_EQ(VoyageMarkers::goal_from(json::object(), true, mooring, boat, quest, 1).title, "标记点")
        << "not yet in the hold";
    // Island 0 is the home island. Its return point is the home berth, and the title names a
    // particular resident instead of the general islander.
    const json home = {{"kind", "fish"}, {"island", 0}, {"amount", 1}};
    EXPECT_EQ(VoyageMarkers::goal_from(json::object(), true, game::home_island::BERTH, boat, home, 1).title,
              "返回交付 · 老玉米");
}

TEST(MarkerCursorTest, AGoalBehindTheCameraSitsOnTheSafeBorderPointingToIt) {
    eng::Camera3D cam;
    cam.set_viewport_size({1280, 720});
    // The camera looks level along -z from a height of 10, so +x is to its right and a positive z
    // lies behind it. The points below are chosen against these axes.
    cam.look_at_from_position({0.0f, 10.0f, 0.0f}, {0.0f, 10.0f, -10.0f});
    const eng::Vec2 view(1280.0f, 720.0f);
    const eng::Rect2 area = VoyageMarkers::safe_area(view);
    // In front and inside: where it projects.
    const game::CursorPlace ahead = VoyageMarkers::cursor_position(cam, {0.0f, 10.0f, -50.0f}, view);
    EXPECT_FALSE(ahead.edge);
    // The point is on the camera's axis, so it projects to the middle of the view: 1280 / 2 = 640.
    EXPECT_NEAR(ahead.at.x, 640.0f, 0.5f);
    // Behind and to the right: on the border, pointing right.
    const game::CursorPlace behind = VoyageMarkers::cursor_position(cam, {30.0f, 10.0f, 40.0f}, view);
    // The point is 40 m behind the camera and 30 m to its right. Dividing by the negative depth of
    // a point behind would mirror it to the left, so the direction is checked as well as the
    // border: it must still tell the player to turn right.
    EXPECT_TRUE(behind.edge);
    EXPECT_GT(behind.direction.x, 0.99f);
    EXPECT_NEAR(behind.at.x, area.position.x + area.size.x, 0.5f);
    // A portrait phone keeps an area to place the cursor in, not a sliver under the boat.
    const eng::Rect2 portrait = VoyageMarkers::safe_area({540.0f, 960.0f});
    // The width left for the cursor must exceed 0.4 * 540 = 216 px. Side margins sized for a wide
    // screen would use up most of a narrow one.
    EXPECT_GT(portrait.size.x, 0.4f * 540.0f);
    EXPECT_FLOAT_EQ(area.position.x, 310.0f);
    // Straight below: the border's bottom.
    const game::CursorPlace below = VoyageMarkers::cursor_position(cam, {0.0f, -200.0f, -1.0f}, view);
    // This point is in front of the camera by 1 m but 210 m below it, so it falls far outside the
    // view. Being off screen is enough to put the cursor on the border; the goal need not be
    // behind.
    EXPECT_TRUE(below.edge);
    EXPECT_NEAR(below.at.y, area.position.y + area.size.y, 0.5f);
}

// The base fixture supplies path_, the save path that the tests hand to Launched.
class MarkersTest : public voyage_fixture::SaveFolderTest {};

// The compass reads its goal through sea().navigation_target(), while the hint is made from the
// markers' own navigation_target(). Asking both after each change to the voyage state shows that
// they stay in step.
TEST_F(MarkersTest, TheCompassShowsTheMarkersGoalAndTheHintFollowsIt) {
    voyage_fixture::Launched l("new", path_, false);
    auto* rest = l.world->component<game::RestActivity>();
    ASSERT_NE(rest, nullptr);
    VoyageMarkers& markers = *rest->markers;
    l.world->boat->set_position({0.0f, 0.0f, 150.0f});
    l.world->boat->sync_transform();
    // The waypoint is cleared before the water is marked, because a waypoint elsewhere would win
    // over the water and hide it.
    l.world->voyage.has_waypoint = false;
    l.world->voyage.habitat_marker = water(0.0f, 120.0f, 8.0);
    const game::NavigationTarget t = l.world->sea().navigation_target();
    ASSERT_TRUE(t.present);
    EXPECT_EQ(t.title, "NPC 指定钓点");
    // The boat is at z 150 and the water's centre at z 120, which gives 30 m.
    EXPECT_NEAR(t.distance, 30.0f, 1e-3f);
    // The hint for water comes already at 30 m, well outside the 8 m radius, so it does not wait
    // for arrival as a hint about nearby shops would.
    EXPECT_EQ(markers.navigation_hint(markers.navigation_target()), "将鱼饵抛入光圈内 · 留意鱼情条件");
    l.world->voyage.habitat_marker = json::object();
    l.world->voyage.has_waypoint = true;
    // The waypoint is 150 - 146 = 4 m from the boat, inside the default 7 m, so the goal counts as
    // reached and the hint turns to what is close by.
    l.world->voyage.waypoint = {0.0f, 0.0f, 146.0f};
    const game::NavigationTarget w = l.world->sea().navigation_target();
    EXPECT_TRUE(w.arrived);
    EXPECT_EQ(markers.navigation_hint(markers.navigation_target()), "可查看附近 NPC / 商店的交互提示");
    // Clearing the flag alone removes the goal, even though the waypoint keeps its coordinates.
    // The flag decides, not the position.
    l.world->voyage.has_waypoint = false;
    EXPECT_FALSE(l.world->sea().navigation_target().present);
}

// The goal is first shown to be visible while awake. Without that check, the invisible goal during
// sleep could pass for some unrelated reason.
TEST_F(MarkersTest, WhileSleepingNoGoalOrShopCursorShows) {
    voyage_fixture::Launched l("new", path_, false);
    auto* rest = l.world->component<game::RestActivity>();
    VoyageMarkers& markers = *rest->markers;
    // The sailing overlay has one cursor per shop, in the order of the catalogue, so an index into
    // SHOPS also finds the shop's cursor.
    ASSERT_EQ(markers.shop_markers.size(), game::TradeCatalog::SHOPS.size());
    l.world->voyage.has_waypoint = true;
    l.world->voyage.waypoint = {0.0f, 0.0f, 60.0f};
    l.world->boat->set_position({0.0f, 0.0f, 150.0f});
    l.world->boat->sync_transform();
    l.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(markers.navigation_visible());
    // Sleep takes two steps, opening it and then beginning it. The next frame is stepped before
    // the cursors are examined, so that their visibility belongs to the sleeping state.
    rest->open_sleep();
    rest->begin_sleep();
    l.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(markers.sleeping);
    EXPECT_FALSE(markers.navigation_visible());
    for (const eng::Button* b : markers.shop_markers) EXPECT_FALSE(b->is_visible());
    rest->finish(false);
    // The flag is read straight after finish, with no frame between, so ending the sleep must
    // clear it at once.
    EXPECT_FALSE(markers.sleeping);
}

}  // namespace

namespace {

// The boat is put 3 m from the first shop's approach. The cursor's text must start with the key to
// press, and no other shop may show its own.
TEST_F(MarkersTest, AtAMooringTheShopsCursorShowsWithTheInteractionKey) {
    voyage_fixture::Launched l("new", path_, false);
    VoyageMarkers& markers = *l.world->component<game::RestActivity>()->markers;
    const glm::vec3 approach = game::TradeCatalog::SHOPS[0].approach;
    l.world->boat->set_position({approach.x, 0.0f, approach.z + 3.0f});
    l.world->boat->sync_transform();
    // The cursor's place on screen depends on the camera, so the camera is brought to the moved
    // boat before the frame that places the cursor.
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

// Residents 1 to 4 keep shops 1 to 4: where a shop's icon meets its keeper's marker it stands
// 12 px above the marker, and in a conversation no shop icon shows at all.
TEST_F(MarkersTest, AShopsCursorStandsAboveItsKeepersMarkerAndHidesInAConversation) {
    voyage_fixture::Launched l("new", path_, false);
    VoyageMarkers& markers = *l.world->component<game::RestActivity>()->markers;
    auto* guides = l.world->component<game::VoyageGuides>();
    ASSERT_NE(guides, nullptr);
    // The loop starts at 1 because the pairing of shop and keeper by the same number is stated for
    // 1 to 4. Shop 0 has its own test above.
    for (size_t shop = 1; shop < markers.shop_markers.size(); ++shop) {
        SCOPED_TRACE(game::TradeCatalog::SHOPS[shop].id);
        const glm::vec3 approach = game::TradeCatalog::SHOPS[shop].approach;
        l.world->boat->set_position({approach.x, 0.0f, approach.z + 2.0f});
        l.world->boat->sync_transform();
        l.world->update_camera(0.0);
        // Button rectangles are valid after a layout, and the icon gives way to a marker whose own
        // place changes too. A few frames, each followed by a layout, let both come to rest before
        // their rectangles are compared.
        for (int i = 0; i < 4; ++i) {
            l.tree.advance(1.0 / 60.0);
            eng::Ui::of(&l.tree)->layout();
        }
        const eng::Button* icon = markers.shop_markers[shop];
        // A shop whose icon is not showing at this mooring has nothing to compare and is passed
        // over. The checks below then hold for the icons that do appear.
        if (!icon->is_visible_in_tree()) continue;
        const eng::Rect2 r = icon->global_rect();
        for (const eng::Button* m : guides->markers) {
            if (!m || !m->is_visible_in_tree()) continue;
            const eng::Rect2 mr = m->global_rect();
            // The marker is grown by 8 px on each side before the test, so mere contact counts as
            // a failure. The 12 px that the icon keeps above the marker leaves 4 px to spare for
            // rounding.
            EXPECT_FALSE(mr.grow(8.0f).intersects(r)) << "the shop's icon meets a marker";
        }
        auto* talk = l.world->component<game::ConversationRouter>();
        ASSERT_NE(talk, nullptr);
        // Shop and keeper share a number, so the shop's index also opens its keeper's
        // conversation.
        talk->open_panel(int(shop));
        l.tree.advance(1.0 / 60.0);
        EXPECT_FALSE(icon->is_visible()) << "the shop's icon over a conversation";
        talk->close_panel();
        // Closing the panel is followed by a frame, since the icon's visibility is examined here
        // as a frame leaves it.
        l.tree.advance(1.0 / 60.0);
        EXPECT_TRUE(icon->is_visible());
    }
}

}  // namespace

namespace {

using game::FishingStudio;

// Makes a rule carrying a single marker flag, so that the rule picked later can be told from the
// others by that flag. The braces become a JSON object because the pair inside them starts with a
// string.
json flagged(const char* flag_name) { return water(10.0f, 10.0f, 9.0, {{flag_name, true}}); }

// Turns a picked rule back into a name to compare: its flag, "plain" for a rule with none of these
// flags, or an empty string for an empty rule. The first flag that is true is returned, so the
// test rules carry no more than one.
std::string flag_of(const json& rule) {
    for (const char* f : {"quest_marker", "volume_two_marker", "lesson_marker", "habitat"})
        if (rule.value(f, false)) return f;
    return rule.empty() ? "" : "plain";
}

// In the fishing view the order is commission, volume two, habitat, lesson. While sailing, the
// commission and volume two waters are ignored, even when both are given, and the order is
// habitat, then lesson. The rows remove the winner one at a time to show what comes next.
TEST(MarkerRuleTest, TheFishingViewPutsAnOwedCommissionFirstAndTheLessonWaterLast) {
    const json none = json::object();
    const json habitat = water(1.0f, 1.0f, 12.0, {{"habitat", true}});
    const json quest = flagged("quest_marker"), volume = flagged("volume_two_marker"),
               lesson = flagged("lesson_marker");
    const struct {
        const char* what;
        bool fishing_view;
        json habitat, quest, volume, lesson;
        const char* picked;
    } cases[] = {
        {"a commission beats volume two and the habitat", true, habitat, quest, volume, lesson, "quest_marker"},
        {"volume two beats the habitat", true, habitat, none, volume, lesson, "volume_two_marker"},
        {"the habitat beats the lesson", true, habitat, none, none, lesson, "habitat"},
        {"only the lesson water", true, none, none, none, lesson, "lesson_marker"},
        {"nothing marked", true, none, none, none, none, ""},
        {"sailing rings the habitat, not the view's waters", false, habitat, quest, volume, lesson, "habitat"},
        {"sailing falls back on the lesson water", false, none, quest, volume, lesson, "lesson_marker"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flag_of(VoyageMarkers::pick_rule(c.fishing_view, c.habitat, c.quest, c.volume, c.lesson)), c.picked)
            << c.what;
}

// The objective overlay must not draw a second cursor over the waypoint's. The same 0.1 m rule
// decides: a mark 0.05 m from the objective hides it, and one 0.3 m away leaves it visible.
TEST(MarkerObjectiveTest, TheObjectiveIsDroppedWhereTheSailingOverlayAlreadyShowsIt) {
    game::GuidanceObjective o;
    o.center = {40.0f, 0.0f, 0.0f};
    o.radius = 24.0;
    o.title = "主线 · 钓鱼入护";
    o.icon = "fish";
    o.water = true;
    const glm::vec3 boat(0.0f);
    // The last point is one world width of 760 m to the west, at x -720. It is the same place on
    // the wrapped sea, so it must hide the objective just as the nearby mark does.
    const glm::vec3 on(40.05f, 0.0f, 0.0f), near(40.3f, 0.0f, 0.0f), across(40.0f - 760.0f, 0.0f, 0.0f);
    const struct {
        const char* what;
        // A null pointer means that there is no waypoint. The others point at the locals above,
        // which outlive the table.
        const glm::vec3* mark;
        bool present;
    } cases[] = {
        {"nothing marked", nullptr, true},
        {"the waypoint on it", &on, false},
        {"the same place a world width away", &across, false},
        {"the waypoint a little off it", &near, true},
    };
    for (const auto& c : cases) {
        const VoyageGoal g = VoyageMarkers::objective_goal(o, c.mark, boat);
        EXPECT_EQ(g.present, c.present) << c.what;
        if (!g.present) continue;
        EXPECT_EQ(g.title, o.title) << c.what;
        EXPECT_EQ(g.icon, "fish") << c.what;
        EXPECT_FLOAT_EQ(g.radius, 24.0f) << c.what;
        EXPECT_NEAR(g.distance, 40.0f, 1e-3f) << c.what;
        EXPECT_FALSE(g.arrived) << c.what;
    }
    // At 20 m the boat is inside the objective's 24 m radius. At 40 m in the rows above it was
    // not.
    o.center = {20.0f, 0.0f, 0.0f};
    EXPECT_TRUE(VoyageMarkers::objective_goal(o, nullptr, boat).arrived) << "within its own 24 m";
}

// When the goal is the waypoint that the player set on the objective, merge_objective gives it the
// objective's looks. The waypoint itself stays the place to go, so the distance must not change.
TEST(MarkerObjectiveTest, AGoalOnTheObjectiveTakesItsTitleIconAndRadius) {
    game::GuidanceObjective o;
    o.center = {30.0f, 0.0f, 0.0f};
    o.radius = 12.0;
    o.title = "交付 · 老玉米";
    o.icon = "coin";
    o.resident = 0;
    const glm::vec3 boat(0.0f);
    // This rule is a null JSON value, not the empty object used elsewhere, so goal_from must take
    // both as "no water".
    const nlohmann::json none;
    const struct {
        const char* what;
        glm::vec3 waypoint;
        bool merged;
    } cases[] = {
        {"the waypoint on the objective", {30.05f, 0.0f, 0.0f}, true},
        {"the same place a world width away", {30.0f - 760.0f, 0.0f, 0.0f}, true},
        {"the waypoint elsewhere", {30.5f, 0.0f, 0.0f}, false},
    };
    for (const auto& c : cases) {
        VoyageGoal g = VoyageMarkers::goal_from(none, true, c.waypoint, boat, nlohmann::json::object(), 0);
        // Kept from before the merge. In the first row it is 30.05 m, measured to the waypoint,
        // and it must not become the 30 m to the objective's centre.
        const float distance = g.distance;
        VoyageMarkers::merge_objective(g, o);
        EXPECT_EQ(g.title == o.title, c.merged) << c.what;
        EXPECT_EQ(g.icon == "coin", c.merged) << c.what;
        // Resident 0 is a real resident, so a goal that was not merged must hold some value other
        // than 0 for "nobody".
        EXPECT_EQ(g.resident == 0, c.merged) << c.what;
        EXPECT_FLOAT_EQ(g.radius, c.merged ? 12.0f : 7.0f) << c.what;
        EXPECT_FLOAT_EQ(g.distance, distance) << c.what;
        EXPECT_FALSE(g.arrived) << c.what;
    }
    o.radius = 35.0;  // the objective's own radius decides arrival
    // At 30 m the goal is outside the default 7 m and not reached. Taking over the 35 m radius
    // puts the boat inside it, so the merge has to work out arrival again and not keep the earlier
    // answer.
    VoyageGoal g = VoyageMarkers::goal_from(none, true, o.center, boat, nlohmann::json::object(), 0);
    VoyageMarkers::merge_objective(g, o);
    EXPECT_TRUE(g.arrived);
    // Merging must not bring a goal into being: an absent goal stays absent whatever the objective
    // is.
    VoyageGoal empty;
    VoyageMarkers::merge_objective(empty, o);
    EXPECT_FALSE(empty.present);
}

// The area leaves 180 px free at each side and 260 px at top and bottom: 1280 - 2 * 180 = 920 and
// 720 - 2 * 260 = 200.
TEST(MarkerCursorTest, TheFishingViewKeepsItsOwnSafeArea) {
    const eng::Rect2 fishing = VoyageMarkers::fishing_safe_area({1280.0f, 720.0f});
    EXPECT_FLOAT_EQ(fishing.position.x, 180.0f);
    EXPECT_FLOAT_EQ(fishing.position.y, 260.0f);
    EXPECT_FLOAT_EQ(fishing.size.x, 920.0f);
    EXPECT_FLOAT_EQ(fishing.size.y, 200.0f);
    // On a view 400 px high the same margins would leave 400 - 520 = -120 px. The height is held
    // at 1, so the rectangle never turns inside out.
    EXPECT_FLOAT_EQ(VoyageMarkers::fishing_safe_area({300.0f, 400.0f}).size.y, 1.0f);
}

// The world's three overlays, with the boat on open water where it may fish.
class MarkerInstancesTest : public MarkersTest {
  protected:
    static constexpr glm::vec3 OPEN_SEA{120.0f, 0.0f, 150.0f};
    // Moves the boat and brings the camera along without letting time pass, so a goal or its place
    // on screen can be read straight away.
    void place(voyage_fixture::Launched& l, const glm::vec3& at) {
        l.world->boat->set_position(at);
        l.world->boat->sync_transform();
        l.world->update_camera(0.0);
    }
    // Returns null when there is no fishing view, or when the node it holds is not a
    // VoyageMarkers. Callers must check the result before using it.
    static VoyageMarkers* fishing_markers(voyage_fixture::Launched& l) {
        auto* view = l.world->component<FishingStudio>();
        return view ? dynamic_cast<VoyageMarkers*>(view->hud.fishing_markers) : nullptr;
    }
    static VoyageMarkers* objective_markers(voyage_fixture::Launched& l) {
        return VoyageMarkers::objective_overlay(*l.world);
    }
};

TEST_F(MarkerInstancesTest, EachOverlayLiesBeneathItsOwnersControls) {
    voyage_fixture::Launched l("new", path_, false);
    auto* view = l.world->component<FishingStudio>();
    ASSERT_NE(view, nullptr);
    VoyageMarkers* fishing = fishing_markers(l);
    ASSERT_NE(fishing, nullptr);
    EXPECT_EQ(fishing->name(), "FishingSpotMarkers");
    EXPECT_EQ(fishing->studio, view);
    EXPECT_EQ(fishing->parent(), view->hud.hud_layer);
    EXPECT_EQ(view->hud.hud_layer->layer(), 2);
    // The first child is drawn first and later siblings go over it, so index 0 is what keeps the
    // overlay beneath the controls. Adding another node ahead of it would put the markers on top
    // of that node.
    EXPECT_EQ(view->hud.hud_layer->child(0), fishing) << "beneath the HUD root";
    // Shop cursors belong to the sailing overlay. Both this overlay and the objective's must have
    // none, or a shop would be drawn more than once.
    EXPECT_TRUE(fishing->shop_markers.empty());
    auto* guide = l.world->component<game::TaskGuidance>();
    VoyageMarkers* objective = objective_markers(l);
    ASSERT_NE(objective, nullptr);
    EXPECT_TRUE(objective->objective_only);
    EXPECT_EQ(guide->child(0), objective) << "beneath the halos and the card";
    EXPECT_TRUE(objective->shop_markers.empty());
    EXPECT_EQ(objective->process_priority(), VoyageMarkers::PRIORITY);
}

// Both overlays read the same voyage state and come to different goals. The sailing one follows
// the distant waypoint, while the fishing one keeps to the water 30 m from the boat.
TEST_F(MarkerInstancesTest, TheFishingViewRingsItsWaterWhereverTheWaypointIs) {
    voyage_fixture::Launched l("new", path_, false);
    VoyageMarkers& sailing = *l.world->component<game::RestActivity>()->markers;
    VoyageMarkers* fishing = fishing_markers(l);
    ASSERT_NE(fishing, nullptr);
    place(l, OPEN_SEA);
    game::VoyageState& v = l.world->voyage;
    v.habitat_marker = water(OPEN_SEA.x, OPEN_SEA.z - 30.0f, 10.0);
    v.has_waypoint = true;
    v.waypoint = {-200.0f, 0.0f, -200.0f};
    EXPECT_EQ(sailing.navigation_target().title, "标记点");
    const VoyageGoal g = fishing->navigation_target();
    ASSERT_TRUE(g.present);
    EXPECT_TRUE(g.water);
    EXPECT_EQ(g.title, "NPC 指定钓点");
    EXPECT_NEAR(g.distance, 30.0f, 1e-3f);
    // Without any water the view has no goal: it never leads to a plain waypoint.
    v.habitat_marker = json::object();
    EXPECT_FALSE(fishing->navigation_target().present);
}

TEST_F(MarkerInstancesTest, AnOwedCommissionsWaterBeatsTheHabitatUntilItsFishAreAboard) {
    voyage_fixture::Launched l("new", path_, false);
    VoyageMarkers* fishing = fishing_markers(l);
    ASSERT_NE(fishing, nullptr);
    place(l, OPEN_SEA);
    game::VoyageState& v = l.world->voyage;
    v.habitat_marker = water(OPEN_SEA.x, OPEN_SEA.z - 30.0f, 10.0);
    v.island_quest = {{"kind", "fish"}, {"species", "bream"}, {"amount", 1}, {"island", 1}};
    // The expected water is asked from the commission rules and not written out here, so the test
    // keeps to the rule if the fishing spot moves.
    const auto spot = game::CommissionRules::spot(v.island_quest);
    ASSERT_TRUE(spot.has_value());
    const VoyageGoal g = fishing->navigation_target();
    ASSERT_TRUE(g.present);
    EXPECT_EQ(g.title, "任务钓点");
    EXPECT_NEAR(g.center.x, spot->rule.center.x, 1e-3f);
    EXPECT_NEAR(g.center.z, spot->rule.center.z, 1e-3f);
    EXPECT_FLOAT_EQ(g.radius, float(spot->rule.radius));
    EXPECT_FALSE(g.fish.empty());
    // Once its fish are aboard, or for a commission of goods, the habitat water is back.
    v.hold.push_back({{"species", "bream"}});
    EXPECT_EQ(fishing->navigation_target().title, "NPC 指定钓点");
    // The hold is emptied before the kind is changed. With the fish still aboard, the commission
    // would count as filled and the next check would pass without testing the kind.
    v.hold = json::array();
    v.island_quest["kind"] = "item";
    EXPECT_EQ(fishing->navigation_target().title, "NPC 指定钓点");
}

TEST_F(MarkerInstancesTest, TheLessonWaterIsTheGoalWhenNothingElseIsMarked) {
    voyage_fixture::Launched l("new", path_, false);
    auto* lesson = l.world->component<game::LiveLesson>();
    ASSERT_TRUE(lesson && lesson->machine);
    VoyageMarkers& sailing = *l.world->component<game::RestActivity>()->markers;
    VoyageMarkers* fishing = fishing_markers(l);
    ASSERT_NE(fishing, nullptr);
    place(l, OPEN_SEA);
    // Habitat and commission water both come before the lesson's in the fishing view, so they are
    // cleared to let the lesson water through.
    l.world->voyage.habitat_marker = json::object();
    l.world->voyage.island_quest = json::object();
    lesson->machine->active = true;
    lesson->machine->step = 2;
    lesson->machine->mark_water();
    // Task guidance points at the same water: the goal takes the objective's title and icon.
    const auto* guide = l.world->component<game::TaskGuidance>();
    ASSERT_NE(guide, nullptr);
    const std::optional<game::GuidanceObjective> objective = guide->destination();
    ASSERT_TRUE(objective);
    // The objective's title must differ from the lesson water's own. If they were equal, the title
    // check below could not tell whether the merge took place.
    EXPECT_NE(objective->title, "教学钓点");
    for (VoyageMarkers* m : {&sailing, fishing}) {
        const VoyageGoal g = m->navigation_target();
        ASSERT_TRUE(g.present);
        EXPECT_TRUE(g.water);
        EXPECT_EQ(g.title, objective->title);
        EXPECT_EQ(g.icon, objective->icon);
        EXPECT_FLOAT_EQ(g.radius, game::LessonMachine::FISHING_RADIUS);
    }
    // The step is changed without marking the water again, and the goal must go all the same. The
    // lesson water therefore follows the step as it stands, not what an earlier step marked.
    lesson->machine->step = game::LessonMachine::SALE_STEP;
    EXPECT_FALSE(fishing->navigation_target().present) << "the sale step has no water";
}

TEST_F(MarkerInstancesTest, TheFishingOverlayShowsOnlyWhileNothingCoversTheView) {
    voyage_fixture::Launched l("new", path_, false);
    auto* view = l.world->component<FishingStudio>();
    VoyageMarkers* fishing = fishing_markers(l);
    VoyageMarkers& sailing = *l.world->component<game::RestActivity>()->markers;
    auto* trade = l.world->component<game::SeaTrade>();
    ASSERT_TRUE(view && fishing && trade);
    place(l, OPEN_SEA);
    l.world->voyage.bait_stock_counts = {3, 0, 0};
    l.world->voyage.habitat_marker = water(OPEN_SEA.x, OPEN_SEA.z - 30.0f, 10.0);
    EXPECT_FALSE(fishing->navigation_visible()) << "not fishing yet";
    EXPECT_TRUE(sailing.navigation_visible());
    l.world->begin_fishing();
    // Fishing may fail to begin, and then the overlay would be hidden for that reason alone. The
    // assertion keeps the gates below from passing without having been tested.
    ASSERT_TRUE(l.world->fishing);
    ASSERT_TRUE(view->host_active);
    EXPECT_TRUE(fishing->navigation_visible());
    EXPECT_FALSE(sailing.navigation_visible()) << "the sailing overlay gives way to the view";
    // Each gate switches one condition that hides the overlay on or off. The toolbar's callback
    // copies its flag, because it is stored in the host and called after the setter has returned.
    const struct {
        const char* what;
        std::function<void(bool)> set;
    } gates[] = {
        {"chart expanded", [&](bool on) { l.world->set_chart_open(on); }},
        {"trade busy", [&](bool on) { trade->salvage_id = on ? "chest" : ""; }},
        {"paused", [&](bool on) { l.tree.paused = on; }},
        {"HUD hidden", [&](bool on) { view->hud.ui->set_visible(!on); }},
        {"title menu", [&](bool on) { l.world->voyage.menu_active = on; }},
        {"developer toolbar open", [&](bool on) { fishing->host.toolbar_expanded = [on] { return on; }; }},
    };
    // Visibility is asked right after each switch with no frame between, so navigation_visible
    // must work from the present state. Seeing the overlay come back shows that this gate alone
    // hid it, and leaves the view clear for the next one.
    for (const auto& g : gates) {
        g.set(true);
        EXPECT_FALSE(fishing->navigation_visible()) << g.what;
        g.set(false);
        EXPECT_TRUE(fishing->navigation_visible()) << g.what << " cleared";
    }
    // Only water: a plain waypoint is not the view's to show.
    l.world->voyage.habitat_marker = json::object();
    l.world->voyage.has_waypoint = true;
    l.world->voyage.waypoint = OPEN_SEA + glm::vec3(0.0f, 0.0f, -40.0f);
    EXPECT_FALSE(fishing->navigation_visible());
}

TEST_F(MarkerInstancesTest, TheObjectiveOverlayDrawsTheObjectiveOnlyAwayFromTheWaypoint) {
    voyage_fixture::Launched l("new", path_, false);
    VoyageMarkers* objective = objective_markers(l);
    auto* guide = l.world->component<game::TaskGuidance>();
    ASSERT_TRUE(objective && guide);
    place(l, OPEN_SEA);
    const std::optional<game::GuidanceObjective> o = guide->destination();
    ASSERT_TRUE(o.has_value()) << "a new player is led somewhere";
    game::VoyageState& v = l.world->voyage;
    v.habitat_marker = json::object();
    v.has_waypoint = true;
    // The waypoint is put exactly on the objective, so the sailing overlay already leads there.
    // Moved 60 m away, far past the 0.1 m rule, it leaves the objective to be drawn by its own
    // overlay.
    v.waypoint = o->center;
    EXPECT_FALSE(objective->navigation_target().present) << "the sailing overlay shows it";
    v.waypoint = o->center + glm::vec3(60.0f, 0.0f, 0.0f);
    const VoyageGoal g = objective->navigation_target();
    ASSERT_TRUE(g.present);
    EXPECT_EQ(g.title, o->title);
    EXPECT_EQ(g.icon, o->icon);
    EXPECT_TRUE(objective->navigation_visible());
    l.world->begin_fishing();
    // This test does not depend on fishing being possible, so the check is made just when it did
    // begin.
    if (l.world->fishing) {
        EXPECT_FALSE(objective->navigation_visible()) << "not while fishing";
    }
}

}  // namespace

// The cursor's wish and its arrival note are worked out once a placement pass: each pass's
// cursor stands for the waypoint as it is that frame, and the note shows only on arrival.
TEST_F(MarkerInstancesTest, EachPassPlacesTheCursorForTheWaypointOfItsFrame) {
    voyage_fixture::Launched l("new", path_, false);
    VoyageMarkers& sailing = *l.world->component<game::RestActivity>()->markers;
    game::OverlayPlacement* overlays = game::OverlayPlacement::of(*l.world);
    ASSERT_NE(overlays, nullptr);
    place(l, OPEN_SEA);
    game::VoyageState& v = l.world->voyage;
    v.has_waypoint = true;
    std::vector<eng::Rect2> stood;
    // The boat rocks between frames: a pixel or two is the same spot.
    const auto close = [](const eng::Rect2& a, const eng::Rect2& b) {
        return std::abs(a.position.x - b.position.x) <= 2.0f && std::abs(a.position.y - b.position.y) <= 2.0f &&
               std::abs(a.size.x - b.size.x) <= 0.5f && std::abs(a.size.y - b.size.y) <= 0.5f;
    };
    // The first and third waypoints are the same and the second lies on the other side. A cursor
    // stuck in one place fails the comparison of the first two, and one that drifts with each pass
    // fails that of the first and third.
    const glm::vec3 ahead[] = {{OPEN_SEA.x + 60.0f, 0.0f, OPEN_SEA.z - 90.0f},
                               {OPEN_SEA.x - 70.0f, 0.0f, OPEN_SEA.z - 60.0f},
                               {OPEN_SEA.x + 60.0f, 0.0f, OPEN_SEA.z - 90.0f}};
    for (const glm::vec3& w : ahead) {
        v.waypoint = w;
        // One frame is stepped per waypoint, with no second chance to settle. A cursor placed from
        // the previous frame's wish would still stand at the old waypoint's spot and fail below.
        l.tree.advance(1.0 / 60.0);
        const game::OverlayPlacement::Placed* p = overlays->find("sailing_cursor");
        ASSERT_NE(p, nullptr) << w.x;
        ASSERT_TRUE(p->shown) << w.x;
        const auto now = sailing.cursor_block();
        ASSERT_TRUE(now);
        EXPECT_TRUE(close(p->rect, *now)) << "the pass placed the cursor of this frame's waypoint";
        // Away from the waypoint the note is not among the placed overlays at all, which is
        // different from being there with shown set to false.
        EXPECT_EQ(overlays->find("sailing_arrival_note"), nullptr) << "far from it, no note";
        stood.push_back(p->rect);
    }
    EXPECT_FALSE(close(stood[0], stood[1]));
    EXPECT_TRUE(close(stood[0], stood[2])) << "back to the first waypoint, back to its spot";
    // At the waypoint: the note joins the cursor in the same pass.
    v.waypoint = OPEN_SEA;
    l.tree.advance(1.0 / 60.0);
    const game::OverlayPlacement::Placed* note = overlays->find("sailing_arrival_note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->shown);
    ASSERT_TRUE(sailing.arrival_rect());
    EXPECT_TRUE(close(note->rect, *sailing.arrival_rect()));
}
