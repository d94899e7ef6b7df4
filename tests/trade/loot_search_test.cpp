/*
 * Checks the rule for saved loot caches, the store that keeps a growing collection within that
 * rule, and the rolling and granting of the items inside. A cache has a title, four items and
 * `next`, which runs from 0 to 4; at 4 the cache is finished and may be dropped to make room. The
 * same rule judges saved, stored and freshly rolled caches, so the three parts have to agree on
 * it. Grants run on a new ledger and FakeWorld for each row, so one row cannot affect another.
 */
#include "trade/loot_search.h"

#include "engine/core/rng.h"
#include "trade/ledger_fake_world.h"
#include "trade/trade_ledger.h"

#include "../world/mutation_cases.h"

namespace {

using namespace record_test;
using game::LootSearch;

// A valid cache that is half searched, so store must not treat it as finished. It holds one item
// of each kind and has no `found` entry; the rule accepts records without one.
json cache() {
    return {{"title", "漂流补给箱"},
            {"next", 2},
            {"items",
             {{{"kind", "coins"}, {"amount", 60}},
              {{"kind", "scrap"}, {"amount", 3}},
              {{"kind", "bait"}, {"amount", 4}, {"level", 2}},
              {{"kind", "gear"}, {"amount", 1}, {"level", 3}, {"legacy_reward", true}}}}};
}

// The level is -5 + 20 * log10(volume), so 0.5 gives about -11.02. At 0.0001 that would be -85,
// and at 0 the logarithm is minus infinity; the floor of -80 covers both.
TEST(LootSearch, TheGrantSoundFollowsTheEffectsVolumeDownToSilence) {
    EXPECT_FLOAT_EQ(game::LootSearch::grant_db(1.0), -5.0f);
    EXPECT_NEAR(game::LootSearch::grant_db(0.5), -5.0 + 20.0 * std::log10(0.5), 1e-4);
    for (double quiet : {0.0, 1e-9, 0.0001})
        EXPECT_FLOAT_EQ(game::LootSearch::grant_db(quiet), -80.0f) << quiet;
}

TEST(LootSearch, RulesOfTheSavedCaches) {
    // The rows assume this full pair of caches. Edits to a single record go to map_light_0 while
    // the other stays valid, so a refusal comes from the edit.
    json base = {{"cargo_1767139200_42", cache()}, {"map_light_0", cache()}};
    auto valid = [](const json& v) { return LootSearch::valid_records(v); };
    // Neighbouring rows mark the bounds: next may be 4 but not 5, amounts run from 1 to 10000,
    // bait stops at level 2 and gear at level 3. A real number passes if it has no fraction. NaN
    // and 1e300 have to be caught before any conversion to an integer, which C++ leaves undefined
    // for them. A level on coins is ignored, so 99 there does not matter.
    check_cases(base,
                {
                    {"empty collection", [](json& v) { v = json::object(); }, true},
                    {"a list", [](json& v) { v = json::array(); }, false},
                    {"whole reals", set("map_light_0/next", 4.0), true},
                    {"next 5", set("map_light_0/next", 5), false},
                    {"next 1.5", set("map_light_0/next", 1.5), false},
                    {"three items", [](json& v) { v["map_light_0"]["items"].erase(0); }, false},
                    {"title missing", [](json& v) { v["map_light_0"].erase("title"); }, false},
                    {"title a number", set("map_light_0/title", 7), false},
                    {"unknown kind", set("map_light_0/items/0/kind", "pearl"), false},
                    {"amount 0", set("map_light_0/items/0/amount", 0), false},
                    {"amount 10000", set("map_light_0/items/0/amount", 10000), true},
                    {"amount 10001", set("map_light_0/items/0/amount", 10001), false},
                    {"amount NaN", set("map_light_0/items/1/amount", NaN), false},
                    {"amount huge", set("map_light_0/items/1/amount", 1e300), false},
                    {"bait level 3", set("map_light_0/items/2/level", 3), false},
                    {"bait without level",
                     [](json& v) { v["map_light_0"]["items"][2].erase("level"); }, false},
                    {"gear level 4", set("map_light_0/items/3/level", 4), false},
                    {"legacy flag as 1", set("map_light_0/items/3/legacy_reward", 1), false},
                    {"coins ignore a level", set("map_light_0/items/0/level", 99), true},
                    {"item not an object", set("map_light_0/items/0", "coins"), false},
                    {"key of 96 characters", [](json& v) { v[cjk(96)] = cache(); }, true},
                    {"key of 97 characters", [](json& v) { v[cjk(97)] = cache(); }, false},
                },
                valid);
}

TEST(LootSearch, AtMost512Records) {
    json records = json::object();
    for (int i = 0; i < 512; ++i) records["caught_" + std::to_string(i)] = cache();
    EXPECT_TRUE(LootSearch::valid_records(records));
    // The loop filled 0 to 511, so this is record 513.
    records["caught_512"] = cache();
    EXPECT_FALSE(LootSearch::valid_records(records));
}

}  // namespace

namespace {

// Caches keep arriving all game long; the collection must stay loadable.
TEST(LootSearch, StoringNeverOutgrowsTheRule) {
    json records = json::object();
    json finished = cache();
    finished["next"] = 4;
    // Starting at 1000 makes record 300 caught_1300, the one finished cache among the 512.
    for (int i = 0; i < 512; ++i) {
        ASSERT_TRUE(LootSearch::store(records, "caught_" + std::to_string(1000 + i),
                                      i == 300 ? finished : cache()));
    }
    // One more record would break the rule for saved caches and the collection could not be
    // loaded, so store has to remove one before it adds.
    ASSERT_TRUE(LootSearch::store(records, "cargo_1", cache()));
    EXPECT_EQ(records.size(), 512u);
    EXPECT_FALSE(records.contains("caught_1300"));  // the finished one made room
    EXPECT_TRUE(LootSearch::valid_records(records));

    // Full of caches still to search: nothing is dropped and nothing is added.
    EXPECT_FALSE(LootSearch::store(records, "cargo_2", cache()));
    EXPECT_EQ(records.size(), 512u);
    EXPECT_FALSE(records.contains("cargo_2"));

    // A copy, because a reference into `records` would change along with the entry and the
    // comparison below would prove nothing.
    json before = records["cargo_1"];
    json other = cache();
    other["title"] = "另一箱";
    // A known key counts as success although nothing is written: the first cache keeps its title
    // and its progress. It works in a full collection too, as no room is needed.
    EXPECT_TRUE(LootSearch::store(records, "cargo_1", other));  // never rolled again
    EXPECT_EQ(records["cargo_1"], before);
    EXPECT_FALSE(LootSearch::store(records, record_test::cjk(97), cache()));
}

TEST(LootSearch, RolledCachesFollowTheirSource) {
    // coins and scrap are the amounts expected in the rolled items, not those of the source.
    struct Case {
        const char* what;
        json source;
        int coins;
        int scrap;  // 0: drawn 1..3
        bool legacy;
    };
    // An empty source falls back to 60 coins and a drawn amount of scrap. Amounts that are given
    // are held to what the saved rule accepts: 1e300 becomes 10000 and -4 becomes 1, so the result
    // can still be stored.
    const Case cases[] = {
        {"a fished-up chest: 60 coins, drawn scrap", json::object(), 60, 0, false},
        {"a cargo box", {{"coins", 60}, {"scrap", 3}}, 60, 3, false},
        {"a legacy treasure", {{"coins", 255}, {"scrap", 5}, {"legacy_reward", true}}, 255, 5, true},
        {"a hostile source is clamped", {{"coins", 1e300}, {"scrap", -4}}, 10000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool rod_seen = false, bonus_coins_seen = false;
        // Fixed seeds make a failure repeat on the next run. Four hundred of them test the ranges
        // over many draws and let both outcomes of the fourth item turn up.
        for (uint64_t seed = 1; seed <= 400; ++seed) {
            eng::Rng rng(seed);
            const json items = LootSearch::roll_items(c.source, rng);
            // The roll returns bare items, so a title and next are put around them for the
            // saved-record rule to judge.
            ASSERT_TRUE(LootSearch::valid_record({{"title", "t"}, {"items", items}, {"next", 0}}))
                << items.dump();
            // The items come in a fixed order: coins, scrap, bait, bonus. The extra parentheses
            // keep the macro from splitting the json at its commas.
            EXPECT_EQ(items[0], (json{{"kind", "coins"}, {"amount", c.coins}}));
            EXPECT_EQ(items[1]["kind"], "scrap");
            const int scrap = items[1]["amount"].get<int>();
            if (c.scrap) {
                EXPECT_EQ(scrap, c.scrap);
            } else {
                EXPECT_GE(scrap, 1);
                EXPECT_LE(scrap, 3);
            }
            EXPECT_EQ(items[2]["kind"], "bait");
            EXPECT_GE(items[2]["amount"].get<int>(), 2);
            EXPECT_LE(items[2]["amount"].get<int>(), 5);
            const json& bonus = items[3];
            // The bonus is either a level 3 rod or 20 to 60 more coins. The rod takes over the
            // legacy mark of its source; value() reads a missing mark as false.
            if (bonus["kind"] == "gear") {
                rod_seen = true;
                EXPECT_EQ(bonus["level"], 3);
                EXPECT_EQ(bonus.value("legacy_reward", false), c.legacy);
            } else {
                bonus_coins_seen = true;
                EXPECT_GE(bonus["amount"].get<int>(), 20);
                EXPECT_LE(bonus["amount"].get<int>(), 60);
            }
        }
        EXPECT_TRUE(rod_seen) << "the rare rod turns up now and then";
        EXPECT_TRUE(bonus_coins_seen);
    }
}

}  // namespace

namespace {

// The oldest finished cache goes first, whatever its key: a key-ordered choice would drop the
// newest caches of a kind whose keys sort early ("cargo_" before "caught_" before "map_").
TEST(LootSearch, OldestFinishedCacheMakesRoom) {
    json records = json::object();
    json finished = cache();
    finished["next"] = 4;
    // 1 + 510 + 1 records fill the collection to 512, with two finished ones: this one stored
    // first and cargo_9 stored last. cargo_9 comes first by key, so losing map_light_3 shows that
    // age decides.
    ASSERT_TRUE(LootSearch::store(records, "map_light_3", finished));
    for (int i = 0; i < 510; ++i) ASSERT_TRUE(LootSearch::store(records, "caught_" + std::to_string(i), cache()));
    ASSERT_TRUE(LootSearch::store(records, "cargo_9", finished));
    ASSERT_EQ(records.size(), 512u);
    ASSERT_TRUE(LootSearch::store(records, "caught_new", cache()));
    EXPECT_FALSE(records.contains("map_light_3"));
    EXPECT_TRUE(records.contains("cargo_9"));
    EXPECT_TRUE(records.contains("caught_new"));
    // store adds `found` itself, since cache() has none. The two stores run back to back, so the
    // strict comparison needs a value that grows even when a clock has not moved on.
    EXPECT_GT(records["caught_new"]["found"].get<int64_t>(), records["cargo_9"]["found"].get<int64_t>());
    EXPECT_TRUE(LootSearch::valid_records(records));
    json bad = records;
    // `found` may be missing, but a negative one is refused.
    bad["cargo_9"]["found"] = -1;
    EXPECT_FALSE(LootSearch::valid_records(bad));
}

TEST(LootSearch, GrantingEachKindOfItem) {
    struct Case {
        const char* what;
        json item;
        int gear_before;
        int64_t coins_gained;
        double scrap_after;
        int bait_after;  // of the item's level
        int gear_after;
        int64_t converted;  // -1: none written
        // coin_sound goes with coins being paid, converted rods included. rare goes with the level
        // 3 rod, whether it is kept or converted.
        bool coin_sound, rare;
    };
    // Each row starts with 995 scrap and 97 of each bait, so 10 scrap stops at 999 and 5 bait at
    // 99, and the excess pays no coins. A rod above the current level is taken, as 3 over 1. One
    // at or below it turns into coins and leaves the level alone.
    const Case cases[] = {
        {"coins", {{"kind", "coins"}, {"amount", 60}}, 0, 60, 995, 97, 0, -1, true, false},
        {"scrap up to 999", {{"kind", "scrap"}, {"amount", 10}}, 0, 0, 999, 97, 0, -1, false, false},
        {"bait up to 99", {{"kind", "bait"}, {"level", 1}, {"amount", 5}}, 0, 0, 995, 99, 0, -1, false, false},
        {"a better rod is kept", {{"kind", "gear"}, {"level", 3}, {"amount", 1}}, 1, 0, 995, 97, 3, -1, false, true},
        {"a dragon rod owned becomes 150", {{"kind", "gear"}, {"level", 3}, {"amount", 1}}, 3, 150, 995, 97, 3, 150, true, true},
        {"a marked one 750",
         {{"kind", "gear"}, {"level", 3}, {"amount", 1}, {"legacy_reward", true}}, 3, 750, 995, 97, 3, 750, true, true},
        {"a brass rod under a better one 180", {{"kind", "gear"}, {"level", 2}, {"amount", 1}}, 3, 180, 995, 97, 3, 180, true, false},
        {"the same rod level 0 gives 35", {{"kind", "gear"}, {"level", 0}, {"amount", 1}}, 0, 35, 995, 97, 0, 35, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::TradeLedger ledger;
        game::ledger_test::FakeWorld world;
        world.supplies["scrap"] = 995;
        world.bait = json::array({97, 97, 97});
        world.gear = c.gear_before;
        // Read before the grant, so the row checks the gain and does not depend on a new ledger's
        // opening balance.
        const int64_t before = ledger.coins();
        // A copy that grant can write to: a converted rod gets converted_coins, which is checked
        // below.
        json item = c.item;
        const LootSearch::Granted g = LootSearch::grant(item, ledger, world);
        EXPECT_EQ(ledger.coins() - before, c.coins_gained);
        EXPECT_EQ(world.supplies["scrap"], c.scrap_after);
        const int level = item.value("level", 0);
        // Rods go up to level 3 but there are three bait slots, so the index is held to 2. In rows
        // without bait this checks that the slot still has its 97.
        EXPECT_EQ(world.bait[size_t(std::min(level, 2))], c.bait_after);
        EXPECT_EQ(world.gear, c.gear_after);
        if (c.converted < 0) EXPECT_FALSE(item.contains("converted_coins"));
        else EXPECT_EQ(item["converted_coins"], c.converted);
        EXPECT_EQ(g.coin_sound, c.coin_sound);
        EXPECT_EQ(g.rare, c.rare);
    }
}

}  // namespace
