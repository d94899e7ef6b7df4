// Sea encounters: the clock, the pool, fuel refusals, the shoal across the seam, the crane
// hint's price and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/trade_catalog.h"
#include "trade/trade_ledger.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "sea/sea_event_panel.h"
#include "sea/sea_events.h"

namespace game {
namespace {

// An in-memory world: getters answer from public fields that a test sets directly, and actions
// append a short string to calls, so a test can check both that an action ran and where it came in
// the order. Fuel, scrap and coins change silently, without an entry in calls.
class FakeSea : public EncounterWorld {
  public:
    // The defaults let the encounter clock run: nobody is busy or fishing, the chart is closed and
    // the boat moves at 5. A test then changes just the condition it is about.
    bool busy = false, is_fishing = false, expanded = false, salvage = false;
    double boat_speed = 5.0, tank = 50.0;
    // For resident, -1 means nobody is near, while 0 is a real index and stops the clock. A stage
    // of 0 leaves the crate locked; the cargo test sets 3 to open it.
    int resident = -1, weather_index = 0, wood = 10, baits = 3, stage = 0;
    // Empty means fishing is allowed here. Other text is the reason for a refusal, and the panel
    // shows it word for word.
    std::string restriction;
    glm::vec3 boat{0.0f};
    // A real ledger, so coins and discounts in these tests go through the game's own arithmetic.
    TradeLedger trade;
    std::vector<std::string> notes, calls;
    bool trade_busy() const override { return busy; }
    bool fishing() const override { return is_fishing; }
    double speed() const override { return boat_speed; }
    bool chart_expanded() const override { return expanded; }
    int nearby_resident() const override { return resident; }
    int weather() const override { return weather_index; }
    std::string fishing_restriction(const glm::vec3&) const override { return restriction; }
    glm::vec3 boat_position() const override { return boat; }
    float boat_yaw() const override { return 0.0f; }
    double fuel() const override { return tank; }
    void set_fuel(double v) override { tank = v; }
    int scrap() const override { return wood; }
    void set_scrap(int v) override { wood = v; }
    int bait_total() const override { return baits; }
    long long coins() const override { return trade.coins(); }
    void add_coins(int64_t amount) override { trade.add_coins(amount); }
    bool has_upgrade(const std::string& id) const override { return trade.upgrades.count(id) > 0; }
    int64_t shop_price(const std::string& shop, int64_t base) const override {
        return trade.discounted(shop, base);
    }
    void note(const std::string& t) override { notes.push_back(t); }
    void stop_boat() override { calls.push_back("stop_boat"); }
    void restore_hud() override { calls.push_back("restore_hud"); }
    void update_camera() override { calls.push_back("update_camera"); }
    void save() override { calls.push_back("save"); }
    void begin_cargo_salvage() override { calls.push_back("salvage"); }
    bool cargo_salvage_running() const override { return salvage; }
    void close_panel() override { calls.push_back("close_panel"); }
    void navigate_shop(const std::string& id) override { calls.push_back("navigate " + id); }
    int lock_stage() const override { return stage; }
    void open_cache(const std::string& id, const std::string& title, int coins,
                    int scrap) override {
        // Just the first six characters of the id are recorded, so the test pins the "cargo_"
        // prefix and leaves the rest of the id open.
        calls.push_back("cache " + id.substr(0, 6) + " " + title + " " + std::to_string(coins) +
                        " " + std::to_string(scrap));
    }
    void begin_fishing() override { calls.push_back("begin_fishing"); }
    void dress_crate(eng::Node3D*) override { calls.push_back("dress_crate"); }
    // No layer exists here, so opening, rebuilding and closing the panel has to work with null.
    eng::Control* modal_layer() override { return nullptr; }
};

// The world is declared before the events that are set up with it, so it is constructed first and
// destroyed last.
class Encounters : public ::testing::Test {
  protected:
    void SetUp() override { events.setup(world); }
    // Puts a chosen encounter on screen without the random draw. The resolved flag is cleared
    // because one test may open several encounters in a row, and the previous one can have left it
    // true.
    void open(const std::string& id) {
        events.pending = id;
        events.resolved = false;
        events.panel->open("encounter");
    }
    FakeSea world;
    SeaEvents events;
};

// Turns a pool into weights: an id listed six times counts as 6. The order of the pool is ignored,
// and an id that is absent gets no entry, so comparing maps also proves that nothing extra is in
// the pool.
std::map<std::string, int> shares(const std::vector<std::string>& pool) {
    std::map<std::string, int> out;
    for (const auto& id : pool) ++out[id];
    return out;
}

TEST(SeaEventsPool, Shares) {
    using M = std::map<std::string, int>;
    // Each row gives the weather, whether fishing is forbidden, the previous encounter and the
    // expected weights. Forbidden water drops the shoal, and the previous encounter is left out
    // with all its copies, as with both squall entries in weather 2.
    struct Case {
        int weather;
        bool forbidden;
        const char* last;
        M expected;
    } cases[] = {
        {0, false, "", M{{"cargo", 1}, {"signal", 1}, {"squall", 1}, {"shoal", 6}}},
        {3, false, "", M{{"cargo", 1}, {"signal", 1}, {"squall", 1}, {"shoal", 6}}},
        {2, false, "", M{{"cargo", 1}, {"signal", 1}, {"squall", 2}, {"shoal", 6}}},
        {1, false, "", M{{"cargo", 1}, {"signal", 1}, {"squall", 1}, {"shoal", 7}}},
        {0, false, "shoal", M{{"cargo", 1}, {"signal", 1}, {"squall", 1}}},
        {2, false, "shoal", M{{"cargo", 1}, {"signal", 1}, {"squall", 2}}},
        {2, true, "squall", M{{"cargo", 1}, {"signal", 1}}},
        {1, true, "", M{{"cargo", 1}, {"signal", 1}, {"squall", 1}}},
        {1, false, "cargo", M{{"signal", 1}, {"squall", 1}, {"shoal", 7}}},
    };
    // As an example, weather 0 with no previous encounter gives 9 entries, 6 of them shoals, so a
    // shoal has a chance of 6 in 9. Weather 2 adds a second squall, which makes it 2 in 10.
    for (const auto& c : cases) {
        EXPECT_EQ(shares(SeaEvents::pool(c.weather, c.forbidden, c.last)), c.expected)
            << "weather " << c.weather << " forbidden " << c.forbidden << " last " << c.last;
    }
}

// The first wait is random within 45 to 75 s, so the test checks the range and then sets 10 s by
// hand to get exact numbers.
TEST_F(Encounters, FirstCooldownAndWhatCounts) {
    EXPECT_GE(events.cooldown, 45.0);
    EXPECT_LT(events.cooldown, 75.0);
    events.cooldown = 10.0;
    struct Case {
        const char* what;
        std::function<void(FakeSea&)> set;
    } idle[] = {
        {"slow", [](FakeSea& w) { w.boat_speed = 0.99; }},
        {"chart open", [](FakeSea& w) { w.expanded = true; }},
        {"resident near", [](FakeSea& w) { w.resident = 0; }},
        {"fishing", [](FakeSea& w) { w.is_fishing = true; }},
        {"busy", [](FakeSea& w) { w.busy = true; }},
    };
    for (const auto& c : idle) {
        c.set(world);
        // If the condition did not hold the clock, these 5 s would bring it down to 5.
        events.tick(5.0);
        EXPECT_DOUBLE_EQ(events.cooldown, 10.0) << c.what;
        // Everything is put back after each row, otherwise an earlier condition would still hold
        // the clock and hide a failure in a later one.
        world.boat_speed = 5.0;
        world.expanded = world.is_fishing = world.busy = false;
        world.resident = -1;
    }
    // 10 - 4 leaves 6 and brings nothing up; the next tick of 6 lands exactly on zero, which is
    // enough to start an encounter.
    events.tick(4.0);
    EXPECT_DOUBLE_EQ(events.cooldown, 6.0);
    EXPECT_TRUE(events.pending.empty());
    events.tick(6.0);
    ASSERT_FALSE(events.pending.empty());
    EXPECT_EQ(events.last_event, events.pending);
    // Starting an encounter also draws the next wait, this time from 70 to 110 s.
    EXPECT_GE(events.cooldown, 70.0);
    EXPECT_LT(events.cooldown, 110.0);
    ASSERT_EQ(world.notes.size(), 1u);
    // The draw is random, so the expected note is built from the title of whichever encounter came
    // up.
    EXPECT_EQ(world.notes[0], "途中遇见：" + std::string(SeaEvents::encounter(events.pending).title));
    EXPECT_EQ(world.calls[0], "stop_boat");
    EXPECT_TRUE(events.panel->is_visible());
}

// A trigger while the world is busy picks nothing. Once it is free, a tick of 1 s, longer than the
// 0.5 s on the clock, brings an encounter up.
TEST_F(Encounters, ATriggerWaitsForAFreeStep) {
    events.cooldown = 0.5;
    world.busy = true;
    events.trigger();
    EXPECT_TRUE(events.pending.empty());
    world.busy = false;
    events.tick(1.0);
    EXPECT_FALSE(events.pending.empty());
}

TEST_F(Encounters, FuelRefusals) {
    struct Case {
        const char* id;
        double fuel;
        bool allowed;
    } cases[] = {
        {"squall", 4.0, false},  {"squall", 3.99, false}, {"squall", 4.01, true},
        {"signal", 8.0, false},  {"signal", 7.5, false},  {"signal", 8.001, true},
        {"shoal", 0.0, true},    {"cargo", 0.0, true},
    };
    for (const auto& c : cases) {
        world.tank = c.fuel;
        open(c.id);
        EXPECT_EQ(events.can_resolve(), c.allowed) << c.id << " at " << c.fuel;
        ASSERT_NE(events.panel->primary, nullptr);
        // Cargo is left out because its button also needs the crane: can_resolve is true here
        // while the button stays disabled.
        if (std::string(c.id) != "cargo") {
            EXPECT_EQ(events.panel->primary->disabled(), !c.allowed) << c.id << c.fuel;
            if (!c.allowed) {
                EXPECT_EQ(events.panel->primary->tooltip_text(), "燃料不足");
            }
        }
        // Called even when the button is disabled, to show that resolve checks the fuel itself and
        // leaves the tank alone on a refusal.
        events.resolve();
        if (!c.allowed) {
            EXPECT_DOUBLE_EQ(world.tank, c.fuel);
            EXPECT_FALSE(events.resolved);
        }
        events.close();
    }
}

TEST_F(Encounters, SquallAndSignalRewards) {
    world.tank = 30;
    // Two short of a full hold: 998 + 2 is capped at 999, while the status text still names the
    // full +2.
    world.wood = 998;
    open("squall");
    events.resolve();
    EXPECT_TRUE(events.resolved);
    EXPECT_DOUBLE_EQ(world.tank, 26);
    EXPECT_EQ(world.wood, 999);
    EXPECT_EQ(events.panel->status, "稳住了船，也捞起了浪边木料 · 燃料 -4 · 废料 +2");
    EXPECT_EQ(events.panel->section->text(), "已处理");
    events.close();
    // Read after the squall, so the 35 coins can come from the signal alone. The fuel carries
    // over: 30 - 4 = 26, then 26 - 8 = 18.
    int64_t coins = world.trade.coins();
    open("signal");
    events.resolve();
    EXPECT_DOUBLE_EQ(world.tank, 18);
    EXPECT_EQ(world.trade.coins(), coins + 35);
    EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "save"), 2);
}

TEST_F(Encounters, ShoalAcrossTheSeam) {
    // Resolving fixes the shoal where the boat is, so the boat starts close to a corner of the map
    // where both seams are near.
    world.boat = {370, 0, -375};
    open("shoal");
    events.resolve();
    EXPECT_DOUBLE_EQ(events.shoal_time, 120.0);
    // The distances fit a map that repeats every 760 m. From x 370 to -350 is 720 directly but 40
    // across the seam, and the corner case is 20 by 15, or 25 m. The edge at 100 m counts as
    // inside.
    struct Case {
        glm::vec3 p;
        bool inside;
    } cases[] = {
        {{-350, 0, -375}, true},   // 40 m east, across the x seam
        {{370, 0, 365}, true},     // 20 m north, across the z seam
        {{-370, 0, 370}, true},    // across the corner
        {{370, 0, -275}, true},    // exactly 100 m
        {{370, 0, -274.9f}, false},
        {{-280, 0, -375}, false},  // 110 m across the seam
        {{200, 0, -375}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(events.in_shoal(c.p), c.inside) << c.p.x << ", " << c.p.z;
    events.close();
    // No encounter while it lasts, and fishing pauses it.
    events.cooldown = 0.0;
    events.tick(1.0);
    EXPECT_TRUE(events.pending.empty());
    EXPECT_DOUBLE_EQ(events.shoal_time, 119.0);
    world.is_fishing = true;
    events.tick(5.0);
    EXPECT_DOUBLE_EQ(events.shoal_time, 119.0);
    world.is_fishing = false;
    // The remaining 119 s run out exactly. After that even the shoal's own centre is outside, so
    // in_shoal depends on the time as well as the distance.
    events.tick(119.0);
    EXPECT_DOUBLE_EQ(events.shoal_time, 0.0);
    EXPECT_FALSE(events.in_shoal(world.boat));
}

// A refusal puts its reason in the status and keeps the encounter pending, so the player can try
// again. Success clears it, and begin_fishing is the last call made.
TEST_F(Encounters, JoiningTheShoal) {
    open("shoal");
    events.resolve();
    world.restriction = "岛屿岸线 24 米内禁止垂钓";
    events.start_shoal();
    EXPECT_EQ(events.panel->status, world.restriction);
    world.restriction.clear();
    world.baits = 0;
    events.start_shoal();
    EXPECT_EQ(events.panel->status, "没有饵料，请先到商店补充");
    EXPECT_EQ(events.pending, "shoal");
    world.baits = 2;
    events.start_shoal();
    EXPECT_TRUE(events.pending.empty());
    EXPECT_EQ(world.calls.back(), "begin_fishing");
}

TEST_F(Encounters, CraneHintShowsTheShopPrice) {
    open("cargo");
    ASSERT_NE(events.panel->primary, nullptr);
    EXPECT_TRUE(events.panel->primary->disabled());
    EXPECT_EQ(events.panel->primary->text(), "缺少打捞吊机");
    const int list = TradeCatalog::upgrade("salvage_crane").price;
    EXPECT_EQ(SeaEvents::crane_price(world), list);
    world.trade.reputation["industry"] = 2;  // 6 % off at the fitting shop
    // The discounted price is rounded up to a whole coin by the + 99: a list price of 301 gives
    // 282.94 and so costs 283.
    EXPECT_EQ(SeaEvents::crane_price(world), (list * 94 + 99) / 100);
    world.trade.reputation["harbor"] = 5;  // another shop's standing does not count
    EXPECT_EQ(SeaEvents::crane_price(world), (list * 94 + 99) / 100);
    // The panel was opened at the full price, so it is rebuilt before its labels are read.
    events.panel->rebuild();
    bool found = false;
    for (const auto& child : events.panel->content->children()) {
        // Children of other types give null in the cast and are skipped.
        auto* l = dynamic_cast<eng::Label*>(child.get());
        if (l && l->text() == SeaEventPanel::crane_hint(SeaEvents::crane_price(world))) found = true;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(SeaEventPanel::crane_hint(282), "铁锚船具行 · 船只改装 · 海燕打捞吊机 · 282 银币");
    // With the crane the action starts the salvage; the crate opens the loot search.
    world.trade.upgrades.insert("salvage_crane");
    events.panel->rebuild();
    EXPECT_FALSE(events.panel->primary->disabled());
    // For cargo, resolve just starts the salvage. The encounter counts as resolved once
    // finish_cargo finds the lock at stage 3, and that is also when the crate is opened.
    events.resolve();
    EXPECT_EQ(world.calls.back(), "salvage");
    EXPECT_FALSE(events.resolved);
    events.finish_cargo();  // the lock is not solved
    EXPECT_FALSE(events.resolved);
    world.stage = 3;
    events.finish_cargo();
    EXPECT_TRUE(events.resolved);
    EXPECT_EQ(world.calls.back(), "cache cargo_ 漂流补给箱 60 3");
}

// While the salvage runs, close hands over to close_panel and leaves the encounter pending. The
// fake merely records that call, so the test ends the salvage and closes again to see the panel
// really go away.
TEST_F(Encounters, ClosingDuringTheSalvageGoesThroughTheRouter) {
    open("cargo");
    world.salvage = true;
    events.close();
    EXPECT_EQ(world.calls.back(), "close_panel");
    EXPECT_EQ(events.pending, "cargo");
    world.salvage = false;
    events.close();
    EXPECT_TRUE(events.pending.empty());
    EXPECT_FALSE(events.panel->is_visible());
    EXPECT_EQ(world.calls.back(), "update_camera");
}

}  // namespace
}  // namespace game
