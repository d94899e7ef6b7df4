// The chart, the sailing HUD and the encounters in the live world over the generated scene:
// built at their steps, the chart key, waypoints across the seam, the shore rules and an
// encounter's fuel rule, and casting inside a rare shoal.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <cmath>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "data/fish_catalog.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/range.h"
#include "fishing/fishing_studio.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "engine/ui/all.h"
#include "sea/sea_event_panel.h"
#include "sea/sea_events.h"
#include "shell/game_settings.h"
#include "trade/ledger_world.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_sea.h"
#include "voyage/live_voyage.h"
#include "voyage/voyage_world.h"
#include "world/day_clock.h"
#include "data/home_island.h"

namespace {

using game::GameSettings;
using game::VoyageWorld;

// The tests act on one launched voyage supplied by the base class: the world with its components,
// the settings, the scene tree and place_boat. They call the same entry points the running game
// uses, handle_input and physics_step, or emit a component's signal or run its tick directly, and
// then read the result from the world, the HUD and the component alike. The open chart, an open
// encounter and the resource totals live in that shared world, so a test that loops over cases
// sets or closes what the next case relies on.
class LiveSea : public testing::Test, protected live_voyage::LiveWorld {
  protected:
    // A fatal failure here makes googletest skip the test body, so the tests may take for granted
    // that the title menu no longer holds the world.
    void SetUp() override { ASSERT_FALSE(world->voyage.menu_active); }
    // Only the key-down is sent, with no release after it, so two calls in a row count as two
    // separate presses.
    void press(int code) {
        eng::InputEvent ev = eng::InputEvent::key(code, true);
        world->handle_input(ev);
    }
    // The result is null when the build has no step of that name, so check it before reading made.
    const VoyageWorld::BuildRecord* step(const char* name) const {
        return world->build_record(name);
    }
};

TEST_F(LiveSea, ChartHudAndEncountersExistAfterTheBuild) {
    for (const char* name : {"hud", "sea_chart", "sea_encounters", "sailing_hud"}) {
        // This must be the fatal form: the next line reads through the pointer.
        ASSERT_NE(step(name), nullptr) << name;
        EXPECT_TRUE(step(name)->made) << name;
    }
    ASSERT_NE(world->component<game::SeaChart>(), nullptr);
    ASSERT_NE(world->component<game::SailingHud>(), nullptr);
    ASSERT_NE(world->component<game::SeaEvents>(), nullptr);
    EXPECT_EQ(world->component<game::SeaChart>()->parent(), world->hud.root);
    EXPECT_EQ(world->component<game::SailingHud>()->parent(), world->hud.root);
    // The coasts come from the real scene, home outline included.
    EXPECT_GE(world->component<game::SeaChart>()->zones.coastlines.size(), 30u);
    EXPECT_FALSE(world->component<game::SeaChart>()->expanded);
    // One of each gauge: the old header and footer are text sources only; the pieces the
    // sailing HUD keeps now live in its layout.
    EXPECT_FALSE(world->hud.header->is_visible());
    EXPECT_FALSE(world->hud.footer->is_visible());
    EXPECT_FALSE(world->hud.resource_bar("燃料")->is_visible_in_tree());
    EXPECT_TRUE(world->component<game::SailingHud>()->resource_values.at("fuel")->is_visible_in_tree());
    // The casts give the braced list a single element type, which a range-for over it needs.
    for (eng::Control* moved :
         {static_cast<eng::Control*>(world->hud.fish_button), static_cast<eng::Control*>(world->hud.save_button),
          static_cast<eng::Control*>(world->hud.settings_button),
          static_cast<eng::Control*>(world->hud.status_label)})
        EXPECT_TRUE(world->component<game::SailingHud>()->is_ancestor_of(moved)) << moved->name();
    EXPECT_EQ(world->component<game::SailingHud>()->guide_targets.count("暂停 / 设置"), 1u);
    // The close button sits in the chart's corner.
    eng::Node* close = world->component<game::SeaChart>()->find_child("CloseChart", false);
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(static_cast<eng::Control*>(close)->is_visible());
}

// The game's table in the order its parts lean on each other, every component made.
TEST_F(LiveSea, TheGameBuildRunsInItsOrderAndMakesEveryComponent) {
    std::vector<std::string> names;
    for (const auto& r : world->build_trace) {
        names.push_back(r.name);
        EXPECT_TRUE(r.made) << r.name;
    }
    // An absent name fails here but still yields names.size() as its index, and the test goes on.
    // An absent second step would therefore pass the order check below, and only this expectation
    // reports it.
    auto at = [&](const char* name) {
        auto it = std::find(names.begin(), names.end(), name);
        EXPECT_NE(it, names.end()) << name;
        return it - names.begin();
    };
    // These pairs fix a partial order. A step may move freely in the table as long as each pair it
    // belongs to still holds.
    const std::pair<const char*, const char*> before[] = {
        {"menu_active", "home_island"},     {"home_island", "residents"},
        {"hud", "sea_chart"},               {"fishing_spots", "trade_and_save"},
        {"fleet", "trade_and_save"},        {"fishing_view", "fleet"},
        {"trade_and_save", "hull_feedback"}, {"trade_and_save", "residents"},
        {"settlement_lights", "lighthouses"}, {"save_slots", "settings"},
        {"sea_chart", "sailing_hud"},       {"camera", "menu_decision"},
    };
    for (const auto& [first, then] : before) EXPECT_LT(at(first), at(then)) << first << " < " << then;
    EXPECT_EQ(names.back(), "menu_decision");
    // A set drops duplicates, so equal sizes mean that no step ran twice. That also makes the
    // first match found by at() the only one.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(LiveSea, ChartKeyOpensAndClosesTheChart) {
    auto* close = static_cast<eng::Control*>(world->component<game::SeaChart>()->find_child("CloseChart", false));
    press('M');
    EXPECT_TRUE(world->component<game::SeaChart>()->expanded);
    EXPECT_TRUE(close->is_visible());
    // Nothing in this test advances the tree, so one HUD frame is run by hand before its
    // visibility is read.
    world->component<game::SailingHud>()->process(0.016);
    EXPECT_FALSE(world->component<game::SailingHud>()->is_visible()) << "the HUD hides under the full chart";
    press('M');
    EXPECT_FALSE(world->component<game::SeaChart>()->expanded);
    EXPECT_FALSE(close->is_visible());
    world->component<game::SailingHud>()->process(0.016);
    EXPECT_TRUE(world->component<game::SailingHud>()->is_visible());

    // A click on the minimap opens it too, and the close button follows.
    eng::InputEvent click = eng::InputEvent::mouse_button(1, true, {80.0f, 80.0f});
    // The event goes straight to the chart's handler, so the test covers the reaction to a click
    // and not the search for the control under the pointer.
    world->component<game::SeaChart>()->gui_input(click);
    EXPECT_TRUE(world->component<game::SeaChart>()->expanded);
    EXPECT_TRUE(close->is_visible());
    // Esc closes it.
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    world->component<game::SeaChart>()->input(esc);
    EXPECT_FALSE(world->component<game::SeaChart>()->expanded);
    EXPECT_FALSE(close->is_visible());

    // Rebound: the chart follows the binding, M no longer does.
    settings->bind_key(game::World::CMD_CHART, 0, 'N');
    press('M');
    EXPECT_FALSE(world->component<game::SeaChart>()->expanded);
    press('N');
    EXPECT_TRUE(world->component<game::SeaChart>()->expanded);
}

TEST_F(LiveSea, ChartWaypointsWrapAcrossTheSeam) {
    struct Case {
        glm::vec3 chosen, stored;
    };
    // The world is 760 m wide on both axes and its coordinates run from -380 up to, but not
    // including, 380. So 400 becomes 400 - 760 = -360, -390 becomes 370, and 380 itself becomes
    // -380, while -380 stays as it is. The last case lies inside and is left alone.
    const Case cases[] = {
        {{400.0f, 0.0f, -390.0f}, {-360.0f, 0.0f, 370.0f}},
        {{-380.0f, 0.0f, 380.0f}, {-380.0f, 0.0f, -380.0f}},
        {{120.0f, 0.0f, -40.0f}, {120.0f, 0.0f, -40.0f}},
    };
    for (const Case& c : cases) {
        world->component<game::SeaChart>()->destination_selected.emit(c.chosen);
        EXPECT_TRUE(world->voyage.has_waypoint);
        EXPECT_FLOAT_EQ(world->voyage.waypoint.x, c.stored.x);
        EXPECT_FLOAT_EQ(world->voyage.waypoint.z, c.stored.z);
    }
    // From near the east edge to near the west edge the way runs across the seam.
    place_boat({370.0f, 0.0f, 0.0f});
    world->component<game::SeaChart>()->destination_selected.emit(glm::vec3(-370.0f, 0.0f, 0.0f));
    // The way is 10 m to the edge at 380 and 10 m on from -380, so 20 m instead of the 740 m
    // straight across the map. The text pads the number to three digits.
    EXPECT_EQ(world->navigation_text(), "航点  020 m");
    game::NavigationTarget t = world->sea().navigation_target();
    EXPECT_TRUE(t.present);
    EXPECT_NEAR(t.distance, 20.0f, 1e-3f);
    // A single line between these points would be drawn across the whole chart. The route is cut
    // at the seam instead: the first piece ends on the east edge and the second starts on the west
    // edge.
    auto pieces = world->component<game::SeaChart>()->navigation_segments({370.0f, 0.0f}, {-370.0f, 0.0f});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_FLOAT_EQ(pieces[0].second.x, 380.0f);
    EXPECT_FLOAT_EQ(pieces[1].first.x, -380.0f);
    // Clearing on the chart empties the waypoint.
    world->component<game::SeaChart>()->destination_cleared.emit();
    EXPECT_FALSE(world->voyage.has_waypoint);
    EXPECT_FALSE(world->sea().navigation_target().present);
}

TEST_F(LiveSea, ShoreZonesRefuseFishingWithTheirText) {
    // A vertex of a region coast far from home lies inside its zone.
    glm::vec2 coast{0.0f};
    bool found = false;
    // Coast points are 2D, with the world's z stored in y, so the home origin is reduced to the
    // same form before distances are taken.
    const glm::vec2 home(game::home_island::ORIGIN.x, game::home_island::ORIGIN.z);
    for (const auto& ring : world->component<game::SeaChart>()->zones.coastlines)
        for (glm::vec2 p : ring)
            if (!found && glm::length(p - home) > 120.0f) {
                coast = p;
                found = true;
            }
    ASSERT_TRUE(found);
    struct Case {
        glm::vec3 point;
        std::string text;
    };
    const std::string island = "岛屿岸线 24 米内禁止垂钓";
    const std::string home_text = "家园岛屿岸线 24 米内禁止垂钓";
    // An empty text means that fishing is allowed. The second case is the first one moved by a
    // full world width of 760 m, so it has to give the same answer.
    const Case cases[] = {
        {{coast.x, 0.0f, coast.y}, island},
        {{coast.x + 760.0f, 0.0f, coast.y}, island},  // judged at its wrapped place
        {game::home_island::ORIGIN, home_text},       // the home rule comes first
        {game::home_island::ORIGIN + glm::vec3(0.0f, 0.0f, 28.0f), home_text},
        {{0.0f, 0.0f, 330.0f}, ""},                   // open water between the regions
    };
    const game::FishingWaters* waters = world->ledger_world().peer<game::FishingWaters>();
    ASSERT_NE(waters, nullptr);
    for (const Case& c : cases) {
        // The rule is asked both at the fishing waters and through the sea part of the world, and
        // the two must agree on the exact text.
        EXPECT_EQ(waters->cast_refusal(c.point), c.text) << c.point.x << "," << c.point.z;
        EXPECT_EQ(world->sea().fishing_restriction(c.point), c.text);
    }
    EXPECT_TRUE(waters->in_near_shore_zone({coast.x, 0.0f, coast.y}));
    EXPECT_FALSE(waters->in_near_shore_zone({0.0f, 0.0f, 330.0f}));
    // The main loop's HUD step disables the fishing button with the refusal as its tooltip.
    place_boat({coast.x, 0.0f, coast.y});
    // A step of zero length runs the loop once, so the button is refreshed without any time
    // passing.
    world->physics_step(0.0);
    EXPECT_TRUE(world->hud.fish_button->disabled());
    EXPECT_EQ(world->hud.fish_button->tooltip_text(), island);
}

TEST_F(LiveSea, EncounterFuelRuleThroughTheWorld) {
    struct Case {
        const char* id;
        double fuel;
        bool allowed;
        double fuel_after;
        long long coins_gained;
        int scrap_gained;
    };
    // The signal costs 8 fuel and the squall 4, and the tank must hold more than the cost. So 8.5
    // is enough and leaves 0.5, while exactly 8 or exactly 4 is refused and nothing changes. A
    // signal pays 35 coins, a squall 2 scrap.
    const Case cases[] = {
        {"signal", 8.0, false, 8.0, 0, 0},  // would leave exactly 0: the rescue would start
        {"signal", 8.5, true, 0.5, 35, 0},
        {"squall", 4.0, false, 4.0, 0, 0},
        {"squall", 30.0, true, 26.0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.fuel));
        world->voyage.fuel = c.fuel;
        // Coins and scrap carry over from case to case, so gains are measured against these
        // readings. Fuel is set afresh for each case and can be compared directly.
        const long long coins = world->ledger().coins();
        const int scrap = world->voyage.scrap;
        ASSERT_TRUE(world->sea().open_encounter(c.id));
        game::SeaEvents& ev = *world->component<game::SeaEvents>();
        EXPECT_TRUE(ev.panel->is_visible());
        EXPECT_TRUE(world->sea().trade_busy()) << "an open encounter holds the world";
        EXPECT_FALSE(world->hud.root->is_visible());
        ASSERT_NE(ev.panel->primary, nullptr);
        EXPECT_EQ(ev.panel->primary->disabled(), !c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(ev.panel->primary->tooltip_text(), "燃料不足");
        }
        // This is called even where the button is disabled: the encounter must refuse by itself
        // and not rely on the button to block it.
        ev.resolve();
        EXPECT_EQ(ev.resolved, c.allowed);
        EXPECT_DOUBLE_EQ(world->voyage.fuel, c.fuel_after);
        EXPECT_EQ(world->ledger().coins() - coins, c.coins_gained);
        EXPECT_EQ(world->voyage.scrap - scrap, c.scrap_gained);
        // Esc through the world closes the encounter and gives the HUD back.
        press(eng::key::ESCAPE);
        EXPECT_FALSE(ev.panel->is_visible());
        EXPECT_TRUE(ev.pending.empty());
        EXPECT_TRUE(world->hud.root->is_visible());
    }
}

// Each encounter's card is as tall as its page: its buttons lie on the card, and the last one
// ends near the card's bottom instead of over an empty block, at every window size.
TEST_F(LiveSea, EncounterCardsFitTheirPageAtEachWindowSize) {
    // This is well above the 8 and 4 fuel that the signal and the squall cost, so those two are
    // laid out with their main choice open.
    world->voyage.fuel = 60.0;
    eng::Ui* ui = eng::Ui::of(&tree);
    for (const eng::Vec2 window : {eng::Vec2(1280, 720), eng::Vec2(540, 960), eng::Vec2(1920, 1080)}) {
        ui->set_viewport_size(window);
        for (const char* id : {"cargo", "shoal", "squall", "signal"}) {
            SCOPED_TRACE(testing::Message() << id << " at " << window.x << "x" << window.y);
            ASSERT_TRUE(world->sea().open_encounter(id));
            game::SeaEvents& ev = *world->component<game::SeaEvents>();
            // A few frames, each with its own layout pass, let the card settle at the new window
            // size before it is measured.
            for (int i = 0; i < 4; ++i) {
                tree.advance(1.0 / 60.0);
                ui->layout();
            }
            const eng::Rect2 card = ev.panel->panel->global_rect();
            EXPECT_GE(card.position.y, 0.0f);
            EXPECT_LE(card.end().y, window.y + 0.5f);
            float last = 0.0f;
            // The search returns descendants of many kinds, so the cast picks out the buttons.
            // Hidden ones are skipped, as they would give a false lowest edge.
            for (eng::Node* n : ev.panel->content->find_children("*")) {
                auto* b = dynamic_cast<eng::Button*>(n);
                if (!b || !b->is_visible_in_tree()) continue;
                const eng::Rect2 r = b->global_rect();
                EXPECT_LE(r.end().y, card.end().y + 0.5f) << b->text();
                last = std::max(last, r.end().y);
            }
            // The value is still 0 if no visible button was found, and the gap measured below
            // would then mean nothing.
            ASSERT_GT(last, 0.0f);
            // The rectangles are in window coordinates, after scaling, so the limit is scaled as
            // well: at a scale of 0.5 the gap must stay under 45.
            EXPECT_LT(card.end().y - last, 90.0f * ev.panel->panel->scale().y) << "an empty block under the buttons";
            press(eng::key::ESCAPE);
            ASSERT_FALSE(ev.panel->is_visible());
        }
    }
}

TEST_F(LiveSea, EncounterClockOpensAnEncounterAtSea) {
    // This is open water, the point where the shore test expects no refusal.
    place_boat({0.0f, 0.0f, 330.0f});
    world->speed = 6.0;
    game::SeaEvents& ev = *world->component<game::SeaEvents>();
    // The tick of 0.1 is longer than the 0.05 left, so a single call runs the cooldown out and
    // opens the encounter.
    ev.cooldown = 0.05;
    ev.tick(0.1);
    EXPECT_FALSE(ev.pending.empty());
    EXPECT_TRUE(ev.panel->is_visible());
    EXPECT_DOUBLE_EQ(world->speed, 0.0) << "the encounter stops the boat";
    // While it is open the main loop stands still and the clock with it.
    const double clock = world->clock;
    world->physics_step(0.1);
    EXPECT_DOUBLE_EQ(world->clock, clock);
}

TEST_F(LiveSea, ACastInsideTheShoalDrawsARareSpeciesAndTheLineCountsItDown) {
    const glm::vec3 met{0.0f, 0.0f, 330.0f};
    const glm::vec3 far_off = met + glm::vec3(140.0f, 0.0f, 0.0f);
    // Both places must allow fishing by the shore rules, so that the shoal alone makes the
    // difference between the cases.
    ASSERT_EQ(world->fishing_restriction_at(met), "");
    ASSERT_EQ(world->fishing_restriction_at(far_off), "");
    place_boat(met);
    world->voyage.bait_stock_counts = {40, 0, 0};
    ASSERT_TRUE(world->sea().open_encounter("shoal"));
    game::SeaEvents& ev = *world->component<game::SeaEvents>();
    // Resolving starts the shoal's full time around the boat's present place, which is why the
    // cases below measure their distances from met.
    ev.resolve();
    ASSERT_DOUBLE_EQ(ev.shoal_time, game::SeaEvents::SHOAL_SECONDS);
    ev.close();
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    game::FishingStudio& view = *world->component<game::FishingStudio>();
    // A fixed seed makes the draws repeat from run to run. The cases that expect some common fish
    // would otherwise rest on chance.
    view.session.rng.seed(20261231);

    const auto rare = [](int species) {
        const std::string_view r = game::FishCatalog::SPECIES[size_t(species)].rarity;
        for (std::string_view e : game::FishCatalog::EVENT_RARITIES)
            if (r == e) return true;
        return false;
    };
    struct Case {
        const char* what;
        int rod;
        glm::vec3 at;
        double shoal_time;
        bool all_rare;
        std::string note;
    };
    // The shoal reaches 100 m from its centre, edge included, so 60 m and 100 m are inside and 140
    // m is out. The note rounds the seconds left upward: 37.2 shows as 38s. With the starter rod
    // the note still appears although the catch is not guaranteed, and once the time is 0 there is
    // no note even at the centre.
    const Case cases[] = {
        {"inside", 2, met + glm::vec3(60.0f, 0.0f, 0.0f), 120.0, true, " · 橙色以上保底 120s"},
        {"on the edge", 2, met + glm::vec3(0.0f, 0.0f, -100.0f), 37.2, true,
         " · 橙色以上保底 38s"},
        // The starter rod holds no rare fish: the shoal yields to the rod.
        {"starter rod", 0, met, 90.0, false, " · 橙色以上保底 90s"},
        {"left it", 2, far_off, 80.0, false, " · 已离开珍稀鱼群范围"},
        {"run out", 2, met, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Place, rod and time are all set again for each case, so nothing but the random sequence
        // carries over from the one before.
        place_boat(c.at);
        view.session.gear = c.rod;
        ev.shoal_time = c.shoal_time;
        int rare_casts = 0;
        const int casts = 60;
        for (int i = 0; i < casts; ++i) {
            world->select_hooked_fish();
            ASSERT_GE(world->hooked_species, 0);
            rare_casts += rare(world->hooked_species) ? 1 : 0;
        }
        if (c.all_rare) EXPECT_EQ(rare_casts, casts);
        else EXPECT_LT(rare_casts, casts) << "commoner fish come back outside the shoal";
        // One frame refreshes the text line. It would also take 1/60 s off the shoal if its clock
        // ran while fishing, which the exact comparison below would show.
        world->physics_step(1.0 / 60.0);
        const std::string& line = view.environment_text;
        EXPECT_EQ(line, game::day_clock::fishing_conditions(world->voyage.weather) + c.note);
        EXPECT_DOUBLE_EQ(ev.shoal_time, c.shoal_time) << "fishing holds the shoal's clock";
    }
}

}  // namespace
