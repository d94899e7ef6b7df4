/*
 * Checks the saved fleet and storage records from both sides: which records valid refuses, and
 * that what make writes passes valid. The rule tests start from one good record and give
 * check_cases a table of single changes, each applied to a fresh copy, so a case fails for its own
 * change alone. The writing tests feed make odd input and run the result back through valid. A
 * rule tightened in valid but not in make therefore shows up here as a written record that is
 * refused.
 */
#include "mutation_cases.h"
#include "world/fleet_state.h"
#include "world/storage_state.h"

namespace {

using namespace record_test;

// The values in owned must be true itself: 1 and false both fail, so a boat that is not owned is
// left out rather than stored as false. The starter must be present, and active must name an owned
// boat.
TEST(FleetState, RulesOfTheSavedFleet) {
    json base = {{"active", "mule"}, {"owned", {{"starter", true}, {"mule", true}}}};
    check_cases(base,
                {
                    {"starter as 1", set("owned/starter", 1), false},
                    {"no starter", [](json& v) { v["owned"].erase("starter"); }, false},
                    {"unknown boat", set("owned/raft", true), false},
                    {"active not owned", set("active", "tide"), false},
                    {"owned false", set("owned/mule", false), false},
                    {"active unknown", set("active", "raft"), false},
                    {"owned a list", set("owned", json::array({"starter"})), false},
                },
                game::FleetState::valid);
    EXPECT_TRUE(game::FleetState::valid(game::FleetState::initial()));
}

TEST(FleetState, WrittenRecordAlwaysPasses) {
    // Only swift survives from this input: raft is unknown, tide is false and mule holds the
    // number 1 instead of true. The starter is added although the input lacks it.
    json owned = {{"swift", true}, {"raft", true}, {"tide", false}, {"mule", 1}};
    json out = game::FleetState::make("swift", owned);
    EXPECT_TRUE(game::FleetState::valid(out)) << out.dump();
    EXPECT_EQ(out["owned"], (json{{"starter", true}, {"swift", true}}));
    // An active boat the fleet never knew is saved as the starter rather than refused on load.
    json fallback = game::FleetState::make("raft", json::object());
    EXPECT_TRUE(game::FleetState::valid(fallback));
    EXPECT_EQ(fallback["active"], "starter");
}

TEST(StorageState, RulesOfTheReserveHold) {
    // With base 60, level 2 takes 60 + 2 * 30 = 120 in all. This record holds 10 + 20 + 30 = 60,
    // so thirst at 90 makes 120 and passes, while 91 makes 121 and fails.
    json base = {{"reserves", {{"fuel", 10}, {"hunger", 20}, {"thirst", 30}}}, {"level", 2}};
    auto valid60 = [](const json& v) { return game::StorageState::valid(v, 60); };
    check_cases(
        base,
        {
            {"70/0/0 at level 0",
             [](json& v) {
                 v = {{"reserves", {{"fuel", 70}, {"hunger", 0}, {"thirst", 0}}}, {"level", 0}};
             },
             false},
            {"70/0/0 at level 1",
             [](json& v) {
                 v = {{"reserves", {{"fuel", 70}, {"hunger", 0}, {"thirst", 0}}}, {"level", 1}};
             },
             true},
            {"a fractional amount", set("reserves/fuel", 12.5), false},
            {"whole real", set("reserves/fuel", 12.0), true},
            {"thirst missing", [](json& v) { v["reserves"].erase("thirst"); }, false},
            {"negative", set("reserves/hunger", -1), false},
            {"level 4", set("level", 4), false},
            {"level 1.5", set("level", 1.5), false},
            {"level NaN", set("level", NaN), false},
            {"amount huge", set("reserves/fuel", 1e300), false},
            {"sum over 120 at level 2", set("reserves/thirst", 91), false},
            {"sum 120 at level 2", set("reserves/thirst", 90), true},
            {"reserves a list", set("reserves", json::array({1, 2, 3})), false},
        },
        valid60);
    EXPECT_TRUE(game::StorageState::valid(game::StorageState::initial(), 60));
    // On the big cargo boat one reserve may hold up to base + 90.
    json mule = {{"reserves", {{"fuel", 270}, {"hunger", 0}, {"thirst", 0}}}, {"level", 3}};
    EXPECT_TRUE(game::StorageState::valid(mule, 180));
    mule["reserves"]["fuel"] = 271;
    EXPECT_FALSE(game::StorageState::valid(mule, 180));
}

TEST(StorageState, WrittenRecordAlwaysPasses) {
    using game::StorageState::make;
    using game::StorageState::valid;
    json plain = make(10.7, 20, 30, 2, 60);
    EXPECT_TRUE(valid(plain, 60));
    EXPECT_EQ(plain["reserves"]["fuel"], 10);
    // More than the hold takes (never by the game's own rules): trimmed from the back.
    json over = make(50, 50, 50, 0, 60);
    EXPECT_TRUE(valid(over, 60)) << over.dump();
    // At level 0 the hold takes 60 and 150 comes in, so 90 must go: all 50 of thirst, then 40 of
    // hunger. Fuel stays whole.
    EXPECT_EQ(over["reserves"], (json{{"fuel", 50}, {"hunger", 10}, {"thirst", 0}}));
    struct In {
        double fuel, hunger, thirst, level, base;
    };
    // The last input is plain but too large: level 3 on base 60 takes 150, not 200.
    for (const In& in : {In{NaN, INF, -INF, NaN, 60}, In{1e300, 1e300, 1e300, 1e300, 180},
                         In{-5, -5, -5, -1, 110}, In{200, 0, 0, 3, 60}}) {
        json out = make(in.fuel, in.hunger, in.thirst, in.level, in.base);
        EXPECT_TRUE(valid(out, in.base)) << out.dump();
    }
}

}  // namespace
