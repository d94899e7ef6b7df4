/*
 * Follows the treasure maps of a TradeLedger from one cycle to the next. advance_play_clock adds
 * up active time, and refresh_maps opens a new cycle once MAP_INTERVAL is reached, placing caches
 * again and restocking the merchant. Which caches may move depends on the sets maps and opened,
 * which buying and fishing up maps share with the refresh. The last part checks the limits on
 * saved cycle data and how maps are drawn while fishing. Fixed seeds make the draws repeatable.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/trade_catalog.h"
#include "engine/core/rng.h"
#include "trade/trade_ledger.h"

namespace game {
namespace {

using json = nlohmann::json;

TEST(TreasureCycle, FirstTickPlacesEveryCacheAndStocksThree) {
    TradeLedger ledger;
    eng::Rng rng(7);
    // A fresh ledger needs no elapsed time for its first cycle, so the very first call already
    // reports a change.
    EXPECT_TRUE(ledger.refresh_maps(rng));
    EXPECT_EQ(ledger.map_cycle, 0);
    // The day is (cycle + 1) * 7 + 1, so cycle 0 gives 8 and cycle 1 gives 15.
    EXPECT_EQ(ledger.merchant_map_refresh_day, 8);
    EXPECT_EQ(ledger.map_stock.size(), 3u);
    EXPECT_EQ(ledger.treasure_positions.size(), 6u);
    for (const auto& row : TradeCatalog::TREASURES) {
        auto p = ledger.treasure_positions.at(std::string(row.id));
        // Positions are drawn around the catalogue's base place, at most 38 away along each axis.
        EXPECT_LE(std::abs(p.first - row.position.x), 38.0);
        EXPECT_LE(std::abs(p.second - row.position.z), 38.0);
        // The number at the end of the key counts how often the cache was placed anew. A moved
        // cache therefore gets a new key.
        EXPECT_EQ(ledger.cache_key(std::string(row.id)), "map_" + std::string(row.id) + "_0");
    }
    std::set<std::string> unique(ledger.map_stock.begin(), ledger.map_stock.end());
    // The set drops repeats, so a size of 3 shows that no map is offered twice.
    EXPECT_EQ(unique.size(), 3u);
}

TEST(TreasureCycle, NewCycleOnlyAfterFullInterval) {
    TradeLedger ledger;
    eng::Rng rng(1);
    ASSERT_TRUE(ledger.refresh_maps(rng));
    // A tenth of a second short must do nothing; reaching the interval exactly is enough. The
    // clock then starts again from 0.
    ledger.map_elapsed = TradeLedger::MAP_INTERVAL - 0.1;
    EXPECT_FALSE(ledger.refresh_maps(rng));
    EXPECT_EQ(ledger.map_cycle, 0);
    ledger.map_elapsed = TradeLedger::MAP_INTERVAL;
    EXPECT_TRUE(ledger.refresh_maps(rng));
    EXPECT_EQ(ledger.map_cycle, 1);
    EXPECT_EQ(ledger.map_elapsed, 0.0);
    EXPECT_EQ(ledger.merchant_map_refresh_day, 15);
}

TEST(TreasureCycle, HeldMapsKeepTheirPlaceOpenedCachesMove) {
    TradeLedger ledger;
    ledger.stored_coins = 1000;
    eng::Rng rng(3);
    ASSERT_TRUE(ledger.refresh_maps(rng));
    ASSERT_EQ(ledger.buy_map("light"), "");
    ledger.maps.insert("bell");
    ledger.opened.insert("bell");  // opened this cycle, map used up
    // Opened but no longer held: this is the state that frees a cache to move.
    ledger.maps.erase("bell");
    ledger.maps.insert("iron");
    ledger.maps.insert("rail");
    ledger.maps.insert("red");
    // Takes a copy, so the comparison after the refresh is against the old place.
    auto light = ledger.treasure_positions["light"];
    ledger.map_elapsed = TradeLedger::MAP_INTERVAL;
    ASSERT_TRUE(ledger.refresh_maps(rng));
    EXPECT_EQ(ledger.treasure_positions["light"], light);
    // A held map keeps its place and its number, since the player may be sailing towards it. The
    // bell gets number 1 and loses its opened mark, so it can be found again.
    EXPECT_EQ(ledger.cache_key("light"), "map_light_0");
    EXPECT_EQ(ledger.cache_key("bell"), "map_bell_1");
    EXPECT_FALSE(ledger.opened.count("bell"));
    // Four maps held: only bell and drift are placed anew and offered.
    std::set<std::string> stock(ledger.map_stock.begin(), ledger.map_stock.end());
    EXPECT_EQ(stock, (std::set<std::string>{"bell", "drift"}));
}

TEST(TreasureCycle, PlayClockStepsAreCappedAndStopAtTheInterval) {
    TradeLedger ledger;
    // A single step adds 0.25 at most, so a long frame cannot jump the clock ahead. Negative steps
    // are ignored.
    ledger.advance_play_clock(3.0);
    EXPECT_EQ(ledger.map_elapsed, 0.25);
    ledger.advance_play_clock(-1.0);
    EXPECT_EQ(ledger.map_elapsed, 0.25);
    ledger.map_elapsed = TradeLedger::MAP_INTERVAL - 0.1;
    // 0.1 was missing and 0.25 is offered; the rest is dropped, so no time is carried into the
    // next cycle.
    ledger.advance_play_clock(0.25);
    EXPECT_EQ(ledger.map_elapsed, TradeLedger::MAP_INTERVAL);
}

TEST(TreasureCycle, FirstCycleOfAnOldSaveKeepsOpenedCaches) {
    TradeLedger ledger;
    // Opened, but with no position or cycle stored. The first cycle must not take this for a cache
    // ready to move: red stays opened, gets no new place and cannot be bought.
    ledger.opened.insert("red");
    eng::Rng rng(5);
    ASSERT_TRUE(ledger.refresh_maps(rng));
    EXPECT_TRUE(ledger.opened.count("red"));
    EXPECT_FALSE(ledger.treasure_positions.count("red"));
    EXPECT_EQ(ledger.buy_map("red"), "本期藏宝图已使用，等待航行补货");
}

TEST(TreasureCycle, RejectedCandidatesLeaveTheBasePosition) {
    TradeLedger ledger;
    eng::Rng rng(9);
    int asked = 0;
    // The callback judges each candidate place. Refusing them all uses up 80 tries for each of the
    // six caches, after which the base position is taken, so the search is bounded and a cache
    // still gets a place.
    ASSERT_TRUE(ledger.refresh_maps(rng, [&](const glm::vec3&) {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 6 * 80);
    auto p = ledger.treasure_positions["drift"];
    EXPECT_EQ(p.first, -82.0);
    EXPECT_EQ(p.second, 170.0);
    EXPECT_EQ(ledger.treasure("drift").position, glm::vec3(-82.0f, 0.0f, 170.0f));
}

TEST(TreasureCycle, BuyMapRefusalsAndLegacyReward) {
    TradeLedger ledger;
    ledger.stored_coins = 50;
    EXPECT_EQ(ledger.buy_map("gold"), "没有这份藏宝图");
    EXPECT_EQ(ledger.buy_map("bell"), "银币不足");
    // Costs 45, leaving 5. Asking again reports the held map and not the lack of coins, so
    // ownership is checked first.
    EXPECT_EQ(ledger.buy_map("light"), "");
    EXPECT_EQ(ledger.stored_coins, 5);
    EXPECT_EQ(ledger.buy_map("light"), "已经持有这份藏宝图");
    EXPECT_EQ(ledger.visible_treasures().size(), 1u);
    EXPECT_EQ(ledger.map_reward("light").coins, 95);
    // A map marked as legacy pays 100 more, 195 instead of 95.
    ledger.legacy_maps.insert("light");
    EXPECT_EQ(ledger.map_reward("light").coins, 195);
    EXPECT_TRUE(ledger.map_reward("light").legacy_reward);
}

TEST(TreasureCycle, ValidatorAcceptsEveryValueTheCycleCanWrite) {
    struct Case {
        json value;
        bool ok;
    };
    // Missing keys are accepted, while a present one must have the right type and range: whole
    // cycles from -1, at most three known maps in stock, coordinates within 400 either way given
    // as a pair, and no negative generation.
    const Case cases[] = {
        {json::object(), true},
        {{{"cycle", -1}, {"refresh_day", 1}}, true},
        {{{"cycle", 1000000}, {"refresh_day", 7000008}}, true},  // (cycle + 1) * 7 + 1
        {{{"refresh_day", 7000009}}, false},
        {{{"cycle", -2}}, false},
        {{{"cycle", 1.5}}, false},
        {{{"stock", {"light", "bell", "iron"}}}, true},
        {{{"stock", {"light", "bell", "iron", "red"}}}, false},
        {{{"stock", {"gold"}}}, false},
        {{{"positions", {{"light", {400, -400}}}}}, true},
        {{{"positions", {{"light", {400.5, 0}}}}}, false},
        {{{"positions", {{"light", {1}}}}}, false},
        {{{"positions", {{"gold", {1, 1}}}}}, false},
        {{{"generations", {{"red", 3}}}}, true},
        {{{"generations", {{"red", -1}}}}, false},
        {json::array(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TradeLedger::valid_treasure_cycle(c.value), c.ok) << c.value.dump();
    // A running ledger's own cycle always passes.
    TradeLedger ledger;
    // Two more full intervals would count to 1000001, whose day, 1000002 * 7 + 1 = 7000015, is
    // above the accepted 7000008. The counter therefore has to stop at its limit, or the ledger
    // would write a save it later rejects.
    ledger.map_cycle = 999999;
    ledger.map_elapsed = TradeLedger::MAP_INTERVAL;
    eng::Rng rng(2);
    ledger.refresh_maps(rng);
    ledger.map_elapsed = TradeLedger::MAP_INTERVAL;
    ledger.refresh_maps(rng);
    json cycle = {{"cycle", ledger.map_cycle}, {"refresh_day", ledger.merchant_map_refresh_day}};
    EXPECT_TRUE(TradeLedger::valid_treasure_cycle(cycle)) << cycle.dump();
}

TEST(TreasureCycle, AFishedUpMapIsOneNeitherHeldNorOpened) {
    const auto& rows = TradeCatalog::TREASURES;
    TradeLedger ledger;
    // Rows 0 and 2 are held, 1 and 3 opened, which leaves only rows 4 and 5 to draw.
    ledger.maps = {std::string(rows[0].id), std::string(rows[2].id)};
    ledger.opened = {std::string(rows[1].id), std::string(rows[3].id)};
    eng::Rng rng(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 2; ++i) {
        const std::string id = ledger.fish_up_map(rng);
        ASSERT_FALSE(id.empty());
        EXPECT_TRUE(id == rows[4].id || id == rows[5].id) << id;
        // The drawn map joins the held ones at once, which is why the second draw cannot repeat
        // the first.
        EXPECT_TRUE(ledger.maps.count(id));
        drawn.insert(id);
    }
    EXPECT_EQ(drawn.size(), 2u);
    // Every treasure held or opened: nothing more comes up and nothing changes.
    const auto held = ledger.maps;
    EXPECT_EQ(ledger.fish_up_map(rng), "");
    EXPECT_EQ(ledger.maps, held);
}

}  // namespace
}  // namespace game
