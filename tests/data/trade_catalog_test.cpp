/*
 * Checks the trade tables, their lookups by id and the two price rules. Lookups return a record
 * with an empty id when nothing matches. price() turns a table price into what a given seller
 * asks, and reserve_sale_price() gives the coins paid for supplies sold back.
 */
#include "data/trade_catalog.h"

#include <gtest/gtest.h>

#include "data/gift_catalog.h"

using namespace game::TradeCatalog;

TEST(TradeCatalog, TablesIndexedByLevel) {
    for (size_t i = 0; i < BAITS.size(); ++i) EXPECT_EQ(BAITS[i].level, int(i));
    // Asserted before the loop, because rods and rarity colours must both cover levels 0 to 6.
    ASSERT_EQ(GEARS.size(), 7u);
    ASSERT_EQ(RARITY_COLORS.size(), 7u);
    for (size_t i = 0; i < GEARS.size(); ++i) EXPECT_EQ(GEARS[i].level, int(i));
    const char* shops[] = {"harbor", "town", "industry", "transit", "reef"};
    for (size_t i = 0; i < SHOPS.size(); ++i) EXPECT_EQ(SHOPS[i].id, shops[i]);
    for (const ShopRecord& s : SHOPS) EXPECT_FALSE(good(s.discount).id.empty()) << s.id;
    for (const UpgradeRecord& u : UPGRADES) EXPECT_EQ(u.level, 1);
}

TEST(TradeCatalog, LookupsById) {
    // The merchant is a seller for price(), but has no row in the shop table.
    EXPECT_TRUE(shop("merchant").id.empty());
    EXPECT_TRUE(shop("").id.empty());
    EXPECT_EQ(shop("reef").title, "珊瑚灯塔小铺");
    const RodRecord& royal = gear("gear_royal");
    EXPECT_EQ(royal.level, 3);
    EXPECT_EQ(royal.price, 1500);
    EXPECT_TRUE(gear("gear_unknown").id.empty());
    EXPECT_EQ(bait("bait_high").level, 2);
    EXPECT_EQ(upgrade("engine_turbo").price, 650);
    EXPECT_EQ(treasure("red").coins, 205);
    EXPECT_TRUE(treasure("gold").id.empty());
    EXPECT_EQ(good("scrap").amount, 2);
}

// A shop takes 20% off its one discounted good and the merchant adds 15%, both rounded up: fuel at
// 16 costs 12.8, so 13, or 18.4, so 19.
TEST(TradeCatalog, SupplyPricesBySeller) {
    struct Case {
        std::string_view id;
        std::string_view discounted_at;
        int table, discounted, merchant;
    };
    const Case cases[] = {
        {"fuel", "industry", 16, 13, 19}, {"thirst", "harbor", 10, 8, 12},
        {"hunger", "town", 12, 10, 14},   {"hull", "transit", 24, 20, 28},
        {"scrap", "reef", 22, 18, 26},
    };
    for (const Case& c : cases) {
        const GoodsRecord& g = good(c.id);
        EXPECT_EQ(g.price, c.table) << c.id;
        EXPECT_EQ(price(MERCHANT, g), c.merchant) << c.id;
        for (const ShopRecord& s : SHOPS) {
            EXPECT_EQ(price(s.id, g), s.id == c.discounted_at ? c.discounted : c.table)
                << c.id << " at " << s.id;
        }
        // An unknown seller asks the table price.
        EXPECT_EQ(price("lighthouse", g), c.table) << c.id;
    }
    // Exact products round up to themselves.
    EXPECT_EQ(price(MERCHANT, "x", 20), 23);
    // In floating point 100 × 1.15 need not be exactly 115, and an error upward must not turn into
    // 116.
    EXPECT_EQ(price(MERCHANT, "x", 100), 115);
    EXPECT_EQ(price("industry", "fuel", 10), 8);
}

TEST(TradeCatalog, GiftsAndEquipmentAtTablePrice) {
    for (const auto& gift : game::GiftCatalog::ITEMS) {
        for (const ShopRecord& s : SHOPS) EXPECT_EQ(price(s.id, gift), gift.price) << gift.id;
    }
    // The merchant's surcharge applies to gifts as well, although no shop discounts them.
    EXPECT_EQ(price(MERCHANT, game::GiftCatalog::item("gift_corn")), 28);  // 27.6 up
    for (const BaitRecord& b : BAITS) EXPECT_EQ(price("harbor", b), b.price);
    for (const RodRecord& r : GEARS) EXPECT_EQ(price("town", r), r.price);
}

// Coins are rounded down: fuel pays 0.3 each, so 25 give 7, and thirst pays 0.2, so 4 give 0.
// Negative amounts pay nothing, and huge ones are capped at 2^40 before the multiplication, which
// could otherwise overflow.
TEST(TradeCatalog, ReserveBuyBack) {
    struct Case {
        std::string_view id;
        int64_t quantity;
        int64_t coins;
    };
    const Case cases[] = {
        {"fuel", 25, 7},
        {"thirst", 4, 0},
        {"hunger", 50, 10},
        {"thirst", 10, 2},
        {"fuel", -20, 0},
        {"hull", 100, 0},
        {"scrap", 30, 0},
        {"fuel", 0, 0},
        {"fuel", int64_t(1) << 62, (int64_t(1) << 40) * 3 / 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reserve_sale_price(c.id, c.quantity), c.coins) << c.id << " " << c.quantity;
    }
}
