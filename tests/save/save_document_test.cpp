/*
 * Drives GameSave::restore and GameSave::snapshot against a FakeWorld, checking which save
 * documents load, which are refused, and what reaches the ledger and the world. Documents come
 * from fixture files on disk or from the fresh version-10 fixture with a small patch merged in.
 * GameSave works on the TradeLedger passed to it, so the tests read results from the ledger as
 * well as from the save and the world, and each ledger is declared before the save that uses it.
 * Refusal tests compare snapshots taken before and after, while rule tests pass true as the third
 * argument of restore to get the verdict without applying anything.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "data/fish_catalog.h"
#include "engine/core/json_util.h"
#include "save/game_save.h"
#include "save/save_fake_world.h"
#include "trade/trade_ledger.h"
#include "world/storage_state.h"

namespace game {
namespace {

using save_test::FakeWorld;
using json = nlohmann::json;

// LZ_FIXTURES, when set, replaces the whole fixtures directory, and the "saves" folder is appended
// in either case. LZ_SOURCE_DIR must be a string literal, because it is joined to the path by
// literal concatenation.
std::string fixture_path(const std::string& name) {
    const char* dir = std::getenv("LZ_FIXTURES");
    std::string base = dir ? dir : LZ_SOURCE_DIR "/tests/fixtures";
    return base + "/saves/" + name;
}

// A file that cannot be opened gives an empty string and no error here; callers notice it only
// through the parse that follows.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Uses EXPECT because ASSERT returns without a value and so cannot be used in a function that
// returns json. After a parse failure the test is marked failed but goes on with whatever doc
// holds.
json fixture(const std::string& name) {
    json doc;
    EXPECT_TRUE(eng::json_util::parse(read_text(fixture_path(name)), doc)) << name;
    return doc;
}

// Everything a refused restore must leave alone.
json observable(GameSave& save, FakeWorld& world) {
    // The save stamp is dropped so that two snapshots of the same state compare equal even when
    // taken at different moments.
    json doc = save.snapshot(world);
    doc.erase("saved_at");
    return doc;
}

// One document per layout the loader must still read, from version 1 to version 10. Ledger, save
// and world are rebuilt for each file, so nothing restored from one can help the next to pass.
TEST(SaveDocumentFixtures, GoodFilesRestore) {
    for (const char* name : {"fresh_v10.json", "full_v10.json", "v9_older_prices.json",
                             "v8_no_bounty.json", "v1_count_only.json"}) {
        TradeLedger ledger;
        GameSave save{ledger};
        FakeWorld world;
        EXPECT_TRUE(save.restore(fixture(name), world)) << name;
    }
}

TEST(SaveDocumentFixtures, BrokenFilesAreRefusedWhole) {
    for (const char* name : {"broken_story_deep_type.json", "broken_out_of_range.json",
                             "broken_huge_number.json", "broken_unknown_version.json"}) {
        TradeLedger ledger;
        GameSave save{ledger};
        FakeWorld world;
        // Taken before the attempt, so a restore that applied some records and then met a bad one
        // would show up as a difference.
        json before = observable(save, world);
        EXPECT_FALSE(save.restore(fixture(name), world)) << name;
        EXPECT_EQ(observable(save, world), before) << name;
    }
    // The truncated file is not valid JSON, so it is stopped at the parser and never gets as far
    // as restore.
    json doc;
    EXPECT_FALSE(eng::json_util::parse(read_text(fixture_path("broken_truncated.json")), doc));
}

// Every expected value here is written in full_v10.json or follows from it, so a change to that
// fixture must be matched in this test.
TEST(SaveDocumentFixtures, FullSaveRestoresEveryRecord) {
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
    ASSERT_TRUE(save.restore(fixture("full_v10.json"), world));
    EXPECT_EQ(ledger.stored_coins, 4321);
    EXPECT_EQ(world.active, "tide");
    EXPECT_EQ(world.hold.size(), 2u);
    EXPECT_EQ(world.hold[0]["legacy_value"], 45);
    EXPECT_EQ(world.bait, json::array({5, 3, 1}));
    EXPECT_EQ(world.gear, 2);
    EXPECT_EQ(world.supply("hull_damage"), 8.0);
    EXPECT_EQ(world.supply("hull"), 120.0);
    EXPECT_EQ(world.mounted, (std::set<std::string>{"hull_reinforced", "salvage_crane"}));
    EXPECT_EQ(world.story["chapter"], 3);
    EXPECT_EQ(world.storage["level"], 2);
    EXPECT_EQ(world.clock["day"], 12);
    EXPECT_EQ(world.navigation["position"][0], 100.5);
    EXPECT_EQ(world.quest["bonus"], 30);
    // A restore that is really applied resets impacts once; the check-only test below expects this
    // counter to stay at 0.
    EXPECT_EQ(world.impact_resets, 1);
    EXPECT_TRUE(ledger.shiny_discovered.count("bream"));
    EXPECT_EQ(ledger.legacy_maps, (std::set<std::string>{"iron"}));
    EXPECT_EQ(ledger.map_elapsed, 1234.5);
    EXPECT_EQ(save.dragon_trial.remaining, 7);
    EXPECT_EQ(save.bounty_reward.completed, 31);
    EXPECT_EQ(ledger.reputation["town"], 7);
    EXPECT_EQ(ledger.reputation["reef"], 0);
    EXPECT_EQ(ledger.line_reels["equipped"], 1);
    EXPECT_TRUE(save.henglan_unlocked);
}

// Covers what changes when a version-9 document is brought forward: fish prices, treasure maps,
// rods in found caches and the reward of the running commission.
TEST(SaveDocumentMigration, VersionNineGetsOlderPricesMapsRodsAndReward) {
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
    json doc = fixture("v9_older_prices.json");
    ASSERT_TRUE(save.restore(doc, world));
    // Each migrated fish carries its older price as legacy_value, and the current sale price must
    // not fall below it, so loading an older save never makes a held fish worth less.
    for (const json& f : world.hold) {
        ASSERT_TRUE(f.contains("legacy_value"));
        EXPECT_EQ(f["legacy_value"], FishCatalog::legacy_sale_price(f));
        EXPECT_GE(FishCatalog::sale_price(f), f["legacy_value"].get<int>());
    }
    // A held map of a known treasure becomes a legacy map; an unknown one is dropped.
    EXPECT_EQ(ledger.maps, (std::set<std::string>{"light"}));
    // The same map is in both sets: maps says it is held, legacy_maps says it pays by the older
    // terms, which is why map_reward gives 195 coins here.
    EXPECT_EQ(ledger.legacy_maps, (std::set<std::string>{"light"}));
    EXPECT_EQ(ledger.map_reward("light").coins, 195);
    // Rods already taken stay (marked); rods still in the cache become 40 coins.
    const json& items = save.loot_records["map_bell_0"]["items"];
    // The marked rod keeps its place in the list and the converted one is replaced where it stood,
    // so the indexes of the cache's items do not shift.
    EXPECT_EQ(items[0]["kind"], "gear");
    EXPECT_TRUE(items[0]["legacy_reward"].get<bool>());
    EXPECT_EQ(items[3], (json{{"kind", "coins"}, {"amount", 40}}));
    // The commission keeps its older reward: ceil((older silver price * 1.65 + 45) / 5) * 5 * 2.
    json smallest = {{"species", "silver"}, {"length", 36.0}, {"weight", 1.0125}};
    // With an older price of 10, for example, the formula gives 16.5 + 45 = 61.5, divided by 5 is
    // 12.3, rounded up is 13, and 13 * 5 * 2 = 130. The rounding comes before the doubling, so the
    // reward is a multiple of 10.
    double older = FishCatalog::legacy_sale_price(smallest);
    int expected = static_cast<int>(std::ceil((older * 1.65 + 45.0) / 5.0)) * 5 * 2;
    EXPECT_EQ(world.quest["locked_reward"], expected);

    // The same fish in a version-10 document keeps its own price.
    TradeLedger now;
    // A separate ledger, save and world keep the version-9 results above out of this check.
    GameSave now_save{now};
    FakeWorld world10;
    json doc10 = fixture("full_v10.json");
    ASSERT_TRUE(now_save.restore(doc10, world10));
    EXPECT_FALSE(world10.hold[1].contains("legacy_value"));
}

TEST(SaveDocumentMigration, VersionOneMakesAtMost999SilverFish) {
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
    // Set before the restore so that the checks at the end can tell values that were kept from
    // values the document brought.
    world.gear = 2;
    world.bait = json::array({4, 4, 4});
    ASSERT_TRUE(save.restore(fixture("v1_count_only.json"), world));
    // ASSERT stops the test here when the count is wrong, since the lines below index into the
    // hold.
    ASSERT_EQ(world.hold.size(), 999u);
    EXPECT_EQ(world.hold[0]["species"], "silver");
    EXPECT_EQ(world.hold[0]["length"], 36.0);
    EXPECT_TRUE(world.hold[0].contains("legacy_value"));
    // Fish made from a bare count need a uid each, because the loader refuses a hold in which one
    // uid appears twice.
    EXPECT_NE(world.hold[0]["uid"], world.hold[1]["uid"]);
    // Below version 3 the rod level and baits of the new world stay.
    EXPECT_EQ(world.gear, 2);
    EXPECT_EQ(world.bait, json::array({4, 4, 4}));
    EXPECT_TRUE(ledger.discovered.count("silver"));
    EXPECT_EQ(world.story, StoryCatalog::initial());
}

// Small documents built from the fresh file, one rule at a time.
json fresh_with(const json& patch) {
    // merge_patch follows the JSON Merge Patch rules: objects merge key by key, arrays are
    // replaced whole, and a null removes the key. A patch of {"economy", nullptr} therefore means
    // a document without economy, not one holding a null.
    json doc = fixture("fresh_v10.json");
    doc.merge_patch(patch);
    return doc;
}

TEST(SaveDocumentRules, EachRuleRefusesOrAccepts) {
    const json silver = ledger_test::fish("silver", "u1");
    std::string receipt_100;  // characters, not bytes
    // Each of these characters takes three bytes in UTF-8, so the text is 300 bytes long. A limit
    // counted in bytes would refuse it, while the 101-character case must fail for one character
    // more.
    for (int i = 0; i < 100; ++i) receipt_100 += "票";
    struct Case {
        // Besides labelling a failure, this text selects the two navigation cases in the loop
        // below, so renaming one of those means changing both places.
        const char* what;
        json patch;
        bool ok;
    };
    // Many cases come in pairs on either side of a limit: night slot 16 on day 2 passes and 17
    // does not, and hull damage of 100 passes only with the reinforced hull. Bounty may be missing
    // at version 8 but not at version 9.
    const Case cases[] = {
        {"version as a real", {{"version", 10.0}}, true},
        {"version 10.5", {{"version", 10.5}}, false},
        {"version 0", {{"version", 0}}, false},
        {"version 11", {{"version", 11}}, false},
        {"version 10 without economy", {{"economy", nullptr}}, false},
        {"version 9 without bounty", {{"version", 9}, {"bounty_reward", nullptr}}, false},
        {"version 8 without bounty", {{"version", 8}, {"bounty_reward", nullptr}}, true},
        {"economy elapsed beyond interval", {{"economy", {{"map_elapsed", 5400.5}}}}, false},
        {"economy unknown legacy map", {{"economy", {{"legacy_maps", {{"gold", true}}}}}}, false},
        {"economy receipt of 100 characters", {{"economy", {{"receipt", receipt_100}}}}, true},
        {"economy receipt of 101 characters",
         {{"economy", {{"receipt", receipt_100 + "x"}}}},
         false},
        {"count and hold differ",
         {{"cargo", {{"fish_count", 3}, {"fish_hold", json::array({silver, silver})}}}},
         false},
        {"uid twice",
         {{"cargo",
           {{"fish_count", 2},
            {"fish_hold", json::array({silver, ledger_test::fish("bream", "u1")})}}}},
         false},
        {"aquarium uid of the hold",
         {{"cargo", {{"fish_count", 1}, {"fish_hold", json::array({silver})}}},
          {"aquarium_fish", json::array({silver})}},
         false},
        {"hull damage 100 plain", {{"cargo", {{"hull_damage", 100}}}}, false},
        {"hull damage 100 reinforced",
         {{"cargo", {{"hull_damage", 100}}}, {"upgrades", {{"hull_reinforced", true}}}},
         true},
        {"reputation as text", {{"reputation", {{"town", "3"}}}}, false},
        {"coins not a number", {{"coins", "lots"}}, false},
        {"clock time 1.0",
         {{"clock",
           {{"day", 2}, {"time", 1.0}, {"weather", 0}, {"weather_clock", 0}, {"night_slot", 0}}}},
         false},
        {"clock night slot 17 on day 2",
         {{"clock",
           {{"day", 2}, {"time", 0.5}, {"weather", 0}, {"weather_clock", 0}, {"night_slot", 17}}}},
         false},
        {"clock night slot 16 on day 2",
         {{"clock",
           {{"day", 2}, {"time", 0.5}, {"weather", 0}, {"weather_clock", 0}, {"night_slot", 16}}}},
         true},
        {"navigation pitch 0.2", {{"navigation", {{"camera_pitch", 0.2}}}}, false},
        {"navigation at the corner", {{"navigation", {{"position", {380, -380}}}}}, true},
        {"shiny mark not a bool", {{"shiny_discovered", {{"silver", 1}}}}, false},
        {"dragon casts 12.5", {{"dragon_trial_casts", 12.5}}, false},
        {"henglan as a number", {{"henglan_unlocked", 1}}, false},
        {"maps not an object", {{"maps", json::array()}}, false},
        {"bait stock of two", {{"cargo", {{"bait_stock", {1, 2}}}}}, false},
        {"gear level 4", {{"cargo", {{"gear_level", 4}}}}, false},
        {"fuel missing", {{"cargo", {{"fuel", nullptr}}}}, false},
        {"storage beyond the boat",
         {{"storage", {{"reserves", {{"fuel", 151}}}, {"level", 0}}}},
         false},
        {"bad commission",
         {{"quest", {{"kind", "fish"}, {"species", "silver"}, {"island", 9}}}},
         false},
        {"bad story", {{"story", {{"chapter", 9}}}}, false},
        {"saved at a date", {{"saved_at", "2026-05-01 18:30:05"}}, true},
        {"saved at a long text", {{"saved_at", std::string(41, 'x')}}, false},
        {"saved at a number", {{"saved_at", 20260501}}, false},
        {"story with a broken volume two", {{"story", {{"volume_two", json::object()}}}}, false},
        {"story with a broken photo",
         {{"story", {{"diary_photos", {{"main_0", json::object()}}}}}},
         false},
        {"bad fleet", {{"fleet", {{"active", "raft"}}}}, false},
    };
    for (const Case& c : cases) {
        json doc = fixture("fresh_v10.json");
        // Comparing with a std::string compares the characters; two const char pointers would
        // compare addresses. These cases start from a complete navigation record, so the patch
        // alters a single field of it, for instance camera_pitch from 0.5 to 0.2.
        if (c.what == std::string("navigation pitch 0.2") ||
            c.what == std::string("navigation at the corner")) {
            doc["navigation"] = {{"position", {0, 0}},   {"waypoint", {0, 0}},
                                 {"heading", 0},         {"has_waypoint", false},
                                 {"camera_yaw", 0},      {"camera_pitch", 0.5},
                                 {"camera_distance", 40}};
        }
        // Merged after the navigation record is put in place, since assigning that record later
        // would overwrite the patched field.
        doc.merge_patch(c.patch);
        TradeLedger ledger;
        GameSave save{ledger};
        FakeWorld world;
        EXPECT_EQ(save.restore(doc, world, true), c.ok) << c.what;
    }
    // Only an absent optional value takes its default; a null written in its place is refused.
    for (const char* pointer :
         {"/reputation/town", "/upgrades", "/cargo/hull_damage", "/cargo/bait_stock"}) {
        json doc = fixture("fresh_v10.json");
        // Assigned through a pointer because merge_patch would take the null as a removal and the
        // document would then test an absent value instead.
        doc[json::json_pointer(pointer)] = nullptr;
        TradeLedger ledger;
        GameSave save{ledger};
        FakeWorld world;
        EXPECT_FALSE(save.restore(doc, world, true)) << pointer;
    }
}

// Some values outside their range are accepted and brought into it, unlike the fields above that
// make the whole document fail.
TEST(SaveDocumentRules, AppliedValuesAreClamped) {
    struct Case {
        json coins;
        int64_t expect;
    };
    // Negative coins become 0, a fraction is cut off (12.7 gives 12), and the ceiling is 9999999.
    // The 1e300 case needs the limit applied before the conversion to an integer, because
    // converting a double that does not fit is undefined in C++.
    const Case cases[] = {{-50, 0}, {12.7, 12}, {1e300, 9999999}, {10000000, 9999999}};
    for (const Case& c : cases) {
        TradeLedger ledger;
        GameSave save{ledger};
        FakeWorld world;
        ASSERT_TRUE(save.restore(fresh_with({{"coins", c.coins}}), world));
        EXPECT_EQ(ledger.stored_coins, c.expect) << c.coins.dump();
    }
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
    ASSERT_TRUE(save.restore(
        fresh_with(
            {{"reputation", {{"town", 2000}, {"atlantis", 4}}},
             {"upgrades", {{"engine_turbo", false}, {"hull_reinforced", true}, {"x", true}}},
             {"shiny_discovered", {{"bream", true}}},
             {"cargo", {{"hull", 130}, {"hull_damage", 10}, {"scrap", 5000.7}, {"fuel", -3}}}}),
        world));
    // Known towns are capped at 999 and ones not named in the document read 0, while unknown names
    // such as atlantis are dropped without refusing the save. Upgrades work alike: false entries
    // and the unknown x are left out of the set.
    EXPECT_EQ(ledger.reputation["town"], 999);
    EXPECT_EQ(ledger.reputation["harbor"], 0);
    EXPECT_FALSE(ledger.reputation.count("atlantis"));
    EXPECT_EQ(ledger.upgrades, (std::set<std::string>{"hull_reinforced"}));
    EXPECT_EQ(world.supply("hull"), 125.0);
    EXPECT_EQ(world.supply("scrap"), 999.0);
    EXPECT_EQ(world.supply("fuel"), 0.0);
    // The patch names bream only as shiny, so a shiny mark must also count the species as
    // discovered.
    EXPECT_TRUE(ledger.discovered.count("bream"));
    EXPECT_TRUE(ledger.shiny_discovered.count("bream"));
}

// A save without "storage" restores an empty hold at level 0, which the world then writes back
// and its own loader accepts.
TEST(SaveDocumentRules, SaveWithoutStorageRestoresTheInitialHold) {
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
    // Filled beforehand, so a restore that merely left storage alone would fail the check. Storage
    // differs in this from clock and navigation, which stay as they are when absent.
    world.storage = {{"reserves", {{"fuel", 5}, {"hunger", 0}, {"thirst", 0}}}, {"level", 1}};
    json doc = fixture("full_v10.json");
    doc.erase("storage");
    ASSERT_TRUE(save.restore(doc, world));
    EXPECT_EQ(world.storage, StorageState::initial());
    json written = save.snapshot(world);
    EXPECT_EQ(written["storage"], StorageState::initial());
    TradeLedger again;
    GameSave again_save{again};
    FakeWorld fresh;
    EXPECT_TRUE(again_save.restore(written, fresh));
    EXPECT_EQ(fresh.storage, StorageState::initial());
}

TEST(SaveDocumentRules, CheckOnlyChangesNothing) {
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
    json before = observable(save, world);
    EXPECT_TRUE(save.restore(fixture("full_v10.json"), world, true));
    EXPECT_EQ(observable(save, world), before);
    // Checked apart from the snapshot comparison, since the counter belongs to the fake world and
    // need not appear in the document.
    EXPECT_EQ(world.impact_resets, 0);
}

TEST(SaveDocumentRules, AbsentWorldRecordsLeaveTheWorldAsBuilt) {
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
    world.clock = {{"day", 4}};
    world.navigation = {{"position", {1, 2}}};
    // Story is moved off its initial state on purpose: an absent story is reset, whereas an absent
    // clock or navigation record is left as the world had it.
    world.story["chapter"] = 5;
    json doc = fixture("fresh_v10.json");
    doc.erase("clock");
    doc.erase("navigation");
    doc.erase("story");
    ASSERT_TRUE(save.restore(doc, world));
    EXPECT_EQ(world.clock["day"], 4);
    EXPECT_EQ(world.navigation["position"][0], 1);
    EXPECT_EQ(world.story, StoryCatalog::initial());
}

TEST(SaveDocumentSnapshot, GameWritesOnlyWhatItAccepts) {
    // A running game at its limits must still write a document its restore accepts.
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
    // Above what the loader takes, as an elapsed time of 5400.5 is already refused, so snapshot
    // has to bring it into range while writing.
    ledger.map_elapsed = 9000.0;
    ledger.map_cycle = 1000000;
    ledger.merchant_map_refresh_day = (1000000 + 1) * 7 + 1;
    world.gear = 6;
    // Too large, negative and one entry short at once: 120 is written as 99, -3 as 0, and the
    // missing third stock as 0, because a bait list of two is refused on load.
    world.bait = json::array({120, -3});
    ledger.stored_coins = 123456789;
    json doc = save.snapshot(world);
    // Check-only, so the extreme values in the ledger and world are not replaced by the document's
    // own.
    EXPECT_TRUE(save.restore(doc, world, true)) << doc.dump();
    EXPECT_EQ(world.observed, 1);
    EXPECT_EQ(doc["cargo"]["bait_stock"], json::array({99, 0, 0}));
}

}  // namespace
}  // namespace game
