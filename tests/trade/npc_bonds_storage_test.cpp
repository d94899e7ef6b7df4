/*
 * Checks what two saved records may contain: the residents' friendship levels with the days of
 * their last gifts, and the reserves stored on a boat. The bonds rows each change a valid base,
 * and the storage test moves a full hold one unit past its limit.
 */
#include "../world/mutation_cases.h"
#include "trade/boat_storage.h"
#include "trade/npc_bonds.h"

namespace {

using namespace record_test;
using game::NpcBonds;

TEST(NpcBonds, RulesOfTheSavedBonds) {
    json base = {{"levels", {50, 0, 12, 100, 0, 3}}, {"gift_days", {-1, 4, 999999, -1, -1, 0}}};
    // Both lists need six entries, with levels from 0 to 100 and gift days from -1 to 999999,
    // whole even when written as reals. An empty record passes, but one list without the other
    // does not.
    check_cases(base,
                {
                    {"empty record", [](json& v) { v = json::object(); }, true},
                    {"five levels", [](json& v) { v["levels"].erase(5); }, false},
                    {"seven gift days", [](json& v) { v["gift_days"].push_back(1); }, false},
                    {"level 101", set("levels/0", 101), false},
                    {"level 50.5", set("levels/0", 50.5), false},
                    {"level 50.0", set("levels/0", 50.0), true},
                    {"gift day -2", set("gift_days/1", -2), false},
                    {"gift day too late", set("gift_days/1", 1000000), false},
                    {"level NaN", set("levels/2", NaN), false},
                    {"level text", set("levels/2", "12"), false},
                    {"gift days missing", erase("gift_days"), false},
                    {"levels an object", set("levels", json::object()), false},
                    {"a list", [](json& v) { v = json::array(); }, false},
                },
                NpcBonds::valid);
    EXPECT_TRUE(NpcBonds::valid(NpcBonds::initial()));
    EXPECT_EQ(NpcBonds::initial()["levels"], (json{50, 0, 0, 0, 0, 0}));
}

TEST(BoatStorage, BaseCapacityDefaultsToTheStarterHold) {
    json full = {{"reserves", {{"fuel", 30}, {"hunger", 30}, {"thirst", 0}}}, {"level", 0}};
    EXPECT_TRUE(game::BoatStorage::valid_state(full));
    // 30 + 30 + 1 is 61, one over the default of 60. With a base of 110 the same reserves fit.
    full["reserves"]["thirst"] = 1;
    EXPECT_FALSE(game::BoatStorage::valid_state(full));
    EXPECT_TRUE(game::BoatStorage::valid_state(full, 110));
}

}  // namespace
