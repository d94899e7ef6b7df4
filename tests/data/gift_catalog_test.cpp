/*
 * Checks which gift stock records are accepted, and how items are looked up by id.
 */
#include "data/gift_catalog.h"

#include <gtest/gtest.h>

using nlohmann::json;
namespace gifts = game::GiftCatalog;

TEST(GiftCatalog, StockValidation) {
    struct Case {
        const char* what;
        json value;
        bool valid;
    };
    const Case cases[] = {
        {"full", {{"gift_tea", 99}}, true},
        {"real whole", {{"gift_tea", 3.0}, {"gift_lamp", 0}}, true},
        {"empty", json::object(), true},
        {"too many", {{"gift_tea", 100}}, false},
        {"negative", {{"gift_tea", -1}}, false},
        {"fraction", {{"gift_tea", 2.5}}, false},
        {"unknown id", {{"gift_cake", 1}}, false},
        {"text count", {{"gift_tea", "1"}}, false},
        {"not a map", json::array({1}), false},
    };
    // Counts must be whole numbers from 0 to 99 under known ids; 3.0 passes as whole, and an empty
    // map is valid.
    for (const Case& c : cases) EXPECT_EQ(gifts::valid_stock(c.value), c.valid) << c.what;
    EXPECT_EQ(gifts::item("gift_lamp").favorite, 4);
    // An unknown id returns an item with an empty id.
    EXPECT_TRUE(gifts::item("gift_cake").id.empty());
}
