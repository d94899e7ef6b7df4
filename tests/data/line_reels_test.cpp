/*
 * Checks the validation of a saved reel state, then the reel table's sellers, row lookup and
 * description texts.
 */
#include "data/line_reels.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;
namespace reels = game::LineReels;

// A valid state always owns reel 0, lists no level twice, stays within levels 0 to 3 and equips a
// reel it owns. Levels compare by value, so 1 and 1.0 count as a duplicate.
TEST(LineReels, StateValidation) {
    struct Case {
        const char* what;
        json value;
        bool valid;
    };
    const Case cases[] = {
        {"initial", reels::initial(), true},
        {"owned 0 and 3", {{"owned", {0, 3}}, {"equipped", 3}}, true},
        {"reals count", {{"owned", {0.0, 1.0}}, {"equipped", 1.0}}, true},
        {"no starter reel", {{"owned", {1}}, {"equipped", 1}}, false},
        {"twice", {{"owned", {0, 0}}, {"equipped", 0}}, false},
        {"twice as real", {{"owned", {0, 1, 1.0}}, {"equipped", 0}}, false},
        {"five entries", {{"owned", {0, 1, 2, 3, 1}}, {"equipped", 0}}, false},
        {"equipped not owned", {{"owned", {0, 1}}, {"equipped", 2}}, false},
        {"level 4", {{"owned", {0, 4}}, {"equipped", 0}}, false},
        {"fraction", {{"owned", {0, 1.5}}, {"equipped", 0}}, false},
        {"empty list", {{"owned", json::array()}, {"equipped", 0}}, false},
        {"no equipped", {{"owned", {0}}}, false},
        {"not a map", json::array({0}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(reels::valid(c.value), c.valid) << c.what;
    EXPECT_EQ(reels::initial(), (json{{"owned", {0}}, {"equipped", 0}}));
}

// Level 3 is sold only by the merchant, and lower levels for sale only by the island shops.
TEST(LineReels, SellersAndTexts) {
    EXPECT_FALSE(reels::sold_by("merchant", 2));
    EXPECT_TRUE(reels::sold_by("merchant", 3));
    EXPECT_TRUE(reels::sold_by("harbor", 2));
    EXPECT_TRUE(reels::sold_by("reef", 1));
    EXPECT_FALSE(reels::sold_by("harbor", 3));
    EXPECT_FALSE(reels::sold_by("nowhere", 1));
    // Level 0 comes with the start of the game and level 4 does not exist, so no seller offers
    // either.
    for (const char* seller : {"merchant", "harbor", "industry", "x"}) {
        EXPECT_FALSE(reels::sold_by(seller, 0)) << seller;
        EXPECT_FALSE(reels::sold_by(seller, 4)) << seller;
    }
    // row() clamps its index to the table: 7 gives the last reel and -1 the first.
    EXPECT_EQ(reels::row(7).id, "line_reel_3");
    EXPECT_EQ(reels::row(-1).id, "line_reel_0");
    EXPECT_EQ(reels::detail(1), "承力 ×1.25 · 伤害 ×1.18 · 岛屿商店 · 补给");
    EXPECT_EQ(reels::detail(0), "承力 ×1.00 · 伤害 ×1.00 · 开局自带");
    EXPECT_EQ(reels::detail(3), "承力 ×1.90 · 伤害 ×1.70 · 海上雾灯行商");
    EXPECT_TRUE(reels::number(json(2.0)));
    // A boolean is not taken as 1, and NaN is refused although its JSON type is a number.
    EXPECT_FALSE(reels::number(json(true)));
    EXPECT_FALSE(reels::number(json(std::nan(""))));
}
