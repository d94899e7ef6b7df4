/*
 * Checks the boat table's rows and its lookup by id, then runs a table of hand-built fleet states
 * through valid_state. A state names an active boat and maps owned boat ids to true; the starter
 * must be among them and the active boat must be owned.
 */
#include "data/boat_catalog.h"

#include <gtest/gtest.h>

using nlohmann::json;
namespace boats = game::BoatCatalog;

TEST(BoatCatalog, RowsAndLookup) {
    EXPECT_EQ(boats::boat("starter").price, 0);
    EXPECT_FALSE(boats::boat("starter").acceleration.has_value());
    EXPECT_DOUBLE_EQ(*boats::boat("swift").boost_acceleration, 9.0);
    EXPECT_EQ(boats::boat("mule").cargo, 180);
    // Looking up an unknown id still returns a record; its empty id is what marks the miss.
    EXPECT_TRUE(boats::boat("yacht").id.empty());
    const auto& s = boats::boat("starter");
    EXPECT_DOUBLE_EQ(s.bow + s.stern, 5.6);
}

TEST(BoatCatalog, FleetStateValidation) {
    struct Case {
        const char* what;
        json value;
        bool valid;
    };
    // Ownership must be the boolean true: 1 and false are both refused, so a boat that is not
    // owned is left out of the map.
    const Case cases[] = {
        {"starter only", {{"active", "starter"}, {"owned", {{"starter", true}}}}, true},
        {"two boats", {{"active", "tide"}, {"owned", {{"starter", true}, {"tide", true}}}}, true},
        {"starter as 1", {{"active", "starter"}, {"owned", {{"starter", 1}}}}, false},
        {"no starter", {{"active", "tide"}, {"owned", {{"tide", true}}}}, false},
        {"unknown boat",
         {{"active", "starter"}, {"owned", {{"starter", true}, {"yacht", true}}}},
         false},
        {"active not owned", {{"active", "swift"}, {"owned", {{"starter", true}}}}, false},
        {"active unknown", {{"active", "yacht"}, {"owned", {{"starter", true}}}}, false},
        {"owned false",
         {{"active", "starter"}, {"owned", {{"starter", true}, {"mule", false}}}},
         false},
        {"owned as list", {{"active", "starter"}, {"owned", json::array({"starter"})}}, false},
        {"active as number", {{"active", 0}, {"owned", {{"starter", true}}}}, false},
        {"not a map", json::array(), false},
        {"empty", json::object(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(boats::valid_state(c.value), c.valid) << c.what;
}
