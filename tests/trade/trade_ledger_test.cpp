/*
 * Drives a TradeLedger through buying, selling, repairs and boat changes, mostly against a
 * FakeWorld that holds the supplies, gear, bait, fish hold and story state. The ledger keeps the
 * coins, reputation, reels and gifts, and a trade that touches goods aboard changes both sides. An
 * empty string means the trade went through; any other text is the refusal shown to the player, so
 * the exact wording and the order of the checks are part of the contract. Many cases also compare
 * coins and stock afterwards, because a refusal must change neither.
 */
#include "trade/trade_ledger.h"

#include <gtest/gtest.h>

#include "data/fish_catalog.h"
#include "data/story_fish.h"
#include "trade/equipment_trials.h"
#include "trade/ledger_fake_world.h"

namespace game {
namespace {

using ledger_test::FakeWorld;
using ledger_test::fish;
using json = nlohmann::json;

TEST(TradeLedgerDiscount, ThreePercentPerPointRoundedUpCappedAtFive) {
    // Price of 150 for 0 to 7 points. One point gives 145.5, paid as 146; three give 136.5, paid
    // as 137. Five points give 127.5, paid as 128, and further points change nothing.
    const int64_t expected[] = {150, 146, 141, 137, 132, 128, 128, 128};
    TradeLedger ledger;
    for (int r = 0; r < 8; ++r) {
        ledger.reputation["town"] = r;
        EXPECT_EQ(ledger.discounted("town", 150), expected[r]) << r << " points";
    }
    // Reputation stored under the merchant's name earns no discount: five points still pay the
    // full 150.
    ledger.reputation["merchant"] = 5;
    EXPECT_EQ(ledger.discounted("merchant", 150), 150);
}

TEST(TradeLedgerSupply, RefusalsInOrderAndOverflowCut) {
    struct Case {
        const char* seller;
        const char* id;
        double have;
        int64_t coins;
        const char* expect;
    };
    // An unknown item is refused first, then a full stock, then missing coins. The industry row
    // has exactly the price, 13, which is enough.
    const Case cases[] = {
        {"harbor", "rope", 0, 500, "商品不存在"},
        {"harbor", "fuel", 100, 0, "补给已满"},  // full is checked before coins
        {"harbor", "scrap", 999, 500, "货舱已满"},
        {"harbor", "fuel", 10, 15, "银币不足"},    // fuel costs 16 at harbor
        {"industry", "fuel", 10, 13, ""},          // 13 at its discount shop
        {"merchant", "fuel", 10, 18, "银币不足"},  // 19 at the merchant
    };
    for (const Case& c : cases) {
        FakeWorld world;
        TradeLedger ledger;
        ledger.stored_coins = c.coins;
        world.supplies[c.id] = c.have;
        // Read before the purchase so the refused rows can show that the stock did not move.
        double before = world.supply(c.id);
        EXPECT_EQ(ledger.buy_supply(c.seller, c.id, world), c.expect) << c.seller << " " << c.id;
        if (std::string(c.expect).empty()) {
            // The one accepted row starts with exactly its price, so nothing may be left over.
            EXPECT_EQ(ledger.stored_coins, 0);
        } else {
            EXPECT_EQ(ledger.stored_coins, c.coins);
            EXPECT_EQ(world.supply(c.id), before);
        }
    }
    FakeWorld world;
    TradeLedger ledger;
    world.supplies["fuel"] = 90;
    EXPECT_EQ(ledger.buy_supply("harbor", "fuel", world), "");
    EXPECT_EQ(world.supply("fuel"), 100);
    // A new ledger starts with 120 coins. Only 10 units of fuel fit, yet the full 16 is charged:
    // what overflows is cut, not refunded.
    EXPECT_EQ(ledger.stored_coins, 120 - 16);
    // The hull refills to the maximum the damage leaves.
    world.supplies["hull_damage"] = 20;
    // Damage of 20 lowers the maximum from 100 to 80, so a hull of 70 stops at 80 and not at 100.
    world.supplies["hull"] = 70;
    EXPECT_EQ(ledger.buy_supply("harbor", "hull", world), "");
    EXPECT_EQ(world.supply("hull"), 80);
}

TEST(TradeLedgerEquipment, RefusalTextsInOrder) {
    struct Case {
        const char* seller;
        const char* kind;
        const char* id;
        int64_t coins;
        int gear;
        int bait0;
        const char* expect;
    };
    // 9999 coins rule out price as the reason in most rows. An id of the wrong kind counts as
    // unknown, and rods that are not sold answer with their own text before the seller is
    // considered: the royal rod at the merchant gets the chest text, not the one about high-grade
    // goods. A rod of the level already owned is refused like a lower one, as gear_basic at level
    // 0 shows.
    const Case cases[] = {
        {"harbor", "gear", "gear_none", 9999, 0, 0, "装备不存在"},
        {"harbor", "bait", "gear_mid", 9999, 0, 0, "装备不存在"},
        {"harbor", "gear", "gear_frontier", 9999, 0, 0, "荒星执契由群岛钓鱼委托累计 30 次奖励获得"},
        {"harbor", "gear", "gear_henglan", 9999, 0, 0, "潮契横澜暂仅通过开发者解锁"},
        {"harbor", "gear", "gear_christmas", 9999, 0, 0, "铃雪来信暂通过开发者解锁"},
        {"merchant", "gear", "gear_royal", 9999, 0, 0, "珍奇鱼竿只能在宝箱中搜索获得"},
        {"merchant", "gear", "gear_mid", 9999, 0, 0, "海上商人只出售高级装备"},
        {"harbor", "bait", "bait_high", 9999, 0, 0, "高级装备只能向海上商人购买"},
        {"harbor", "bait", "bait_basic", 7, 0, 99, "银币不足"},  // coins before a full stock
        {"harbor", "bait", "bait_basic", 99, 0, 99, "该饵料已满"},
        {"harbor", "gear", "gear_basic", 9999, 0, 0, "当前渔具等级更高"},
        {"town", "gear", "gear_mid", 9999, 1, 0, "当前渔具等级更高"},
    };
    for (const Case& c : cases) {
        FakeWorld world;
        TradeLedger ledger;
        ledger.stored_coins = c.coins;
        world.gear = c.gear;
        world.bait[0] = c.bait0;
        // Runs after coins, gear and bait are set, and all three are compared again below, since
        // none of these rows may go through.
        EXPECT_EQ(ledger.buy_equipment(c.seller, c.kind, c.id, world), c.expect) << c.id;
        EXPECT_EQ(ledger.stored_coins, c.coins) << c.id;
        EXPECT_EQ(world.gear, c.gear);
        EXPECT_EQ(world.bait[0], c.bait0);
    }
}

TEST(TradeLedgerEquipment, BaitCapsAtNinetyNineAndRodStartsTrial) {
    FakeWorld world;
    TradeLedger ledger;
    ledger.stored_coins = 1000;
    // Two short of the cap of 99, so the purchase is cut to 2 baits while the full 24 coins are
    // still taken.
    world.bait[1] = 97;
    EXPECT_EQ(ledger.buy_equipment("town", "bait", "bait_mid", world), "");
    EXPECT_EQ(world.bait[1], 99);
    EXPECT_EQ(ledger.stored_coins, 1000 - 24);

    // Set only after the bait was bought, so the bait is paid undiscounted and the rod is not: 420
    // * 0.97 = 407.4, paid as 408.
    ledger.reputation["town"] = 1;
    EXPECT_EQ(ledger.buy_equipment("town", "gear", "gear_mid", world), "");
    EXPECT_EQ(world.gear, 1);
    EXPECT_EQ(ledger.stored_coins, 1000 - 24 - 408);  // 420 less 3 % rounded up
    // Buying the rod also writes a trial into the world, with the new level and the fish to catch
    // with it.
    json trial = EquipmentTrials::state(world);
    EXPECT_EQ(trial["gear"]["level"], 1);
    EXPECT_EQ(trial["gear"]["target"], "bream");
}

TEST(TradeLedgerReels, SoldWhereListedOnceAndEquipped) {
    TradeLedger ledger;
    // Plenty of coins, so the next three refusals can only come from what each seller stocks.
    // Level 0 is not for sale at the harbor either.
    ledger.stored_coins = 2000;
    EXPECT_EQ(ledger.buy_line_reel("harbor", 0), "这一级鱼线轮不在此出售");
    EXPECT_EQ(ledger.buy_line_reel("harbor", 3), "这一级鱼线轮不在此出售");
    EXPECT_EQ(ledger.buy_line_reel("merchant", 2), "这一级鱼线轮不在此出售");
    ledger.stored_coins = 100;
    EXPECT_EQ(ledger.buy_line_reel("harbor", 1), "银币不足");
    ledger.stored_coins = 2000;
    EXPECT_EQ(ledger.buy_line_reel("harbor", 1), "");
    // The town stocks level 1 too, but ownership belongs to the ledger and not to the shop, so a
    // second one is refused there.
    EXPECT_EQ(ledger.buy_line_reel("town", 1), "已经拥有这个鱼线轮");
    // Level 0 is owned from the start, and a bought reel is equipped at once.
    EXPECT_EQ(ledger.line_reels["owned"], json::array({0, 1}));
    EXPECT_EQ(ledger.line_reels["equipped"], 1);
    EXPECT_TRUE(ledger.equip_line_reel(0));
    // Level 2 was never bought. The failed call has to leave the equipped reel at 0.
    EXPECT_FALSE(ledger.equip_line_reel(2));
    EXPECT_EQ(ledger.line_reels["equipped"], 0);
}

TEST(TradeLedgerUpgrades, OnlyAtIndustryOnce) {
    FakeWorld world;
    TradeLedger ledger;
    ledger.stored_coins = 1000;
    EXPECT_EQ(ledger.buy_upgrade("harbor", "engine_turbo", world), "只有铁锚船具行提供船只升级");
    EXPECT_EQ(ledger.buy_upgrade("industry", "sails", world), "升级不存在");
    // Costs 650 of the 1000 coins. The 350 left do not cover the reinforced hull, and the repeat
    // purchase in between takes nothing.
    EXPECT_EQ(ledger.buy_upgrade("industry", "engine_turbo", world), "");
    EXPECT_EQ(ledger.buy_upgrade("industry", "engine_turbo", world), "已经安装该升级");
    EXPECT_EQ(ledger.buy_upgrade("industry", "hull_reinforced", world), "银币不足");
    EXPECT_EQ(ledger.stored_coins, 350);
    EXPECT_TRUE(world.mounted.count("engine_turbo"));
}

TEST(TradeLedgerGifts, IslandShopsOnlyUpToNinetyNine) {
    TradeLedger ledger;
    ledger.stored_coins = 90;
    EXPECT_EQ(ledger.buy_gift("harbor", "gift_gold"), "礼品不存在");
    EXPECT_EQ(ledger.buy_gift("merchant", "gift_tea"), "请到岛屿商店购买礼品");
    // Filled to the cap directly, so the refusal comes from the stock and not from the coins.
    ledger.gift_stock["gift_tea"] = 99;
    EXPECT_EQ(ledger.buy_gift("harbor", "gift_tea"), "该礼品已满 99 件");
    // The lamp costs 48, which leaves 42 of the 90 coins, too few for a second one.
    EXPECT_EQ(ledger.buy_gift("harbor", "gift_lamp"), "");
    EXPECT_EQ(ledger.gift_stock["gift_lamp"], 1);
    EXPECT_EQ(ledger.buy_gift("harbor", "gift_lamp"), "银币不足");
    EXPECT_EQ(ledger.stored_coins, 42);
}

TEST(TradeLedgerYard, HullRepairAndBoats) {
    FakeWorld world;
    TradeLedger ledger;
    ledger.stored_coins = 100;
    EXPECT_EQ(ledger.repair_structure("harbor", world), "只有铁锚船具行提供上限修复");
    EXPECT_EQ(ledger.repair_structure("industry", world), "船体上限完好，无需修复");
    world.supplies["hull_damage"] = 10.2;
    // Three coins for each point of damage, rounded up: 10.2 * 3 = 30.6 becomes 31, leaving 69 of
    // the 100.
    EXPECT_EQ(ledger.structure_price(world), 31);  // ceil(30.6)
    EXPECT_EQ(ledger.repair_structure("industry", world), "");
    EXPECT_EQ(world.supply("hull_damage"), 0);
    EXPECT_EQ(ledger.stored_coins, 69);

    EXPECT_EQ(ledger.select_boat("harbor", "swift", world), "只能在铁锚船具行购买或换船");
    EXPECT_EQ(ledger.select_boat("industry", "raft", world), "没有这艘船");
    EXPECT_EQ(ledger.select_boat("industry", "swift", world), "银币不足");
    ledger.stored_coins = 5000;
    EXPECT_EQ(ledger.select_boat("industry", "swift", world), "");
    // The swift costs 2400. Buying it also starts a boat trial, checked next.
    EXPECT_EQ(ledger.stored_coins, 2600);
    EXPECT_EQ(EquipmentTrials::state(world)["boat"]["id"], "swift");
    // Changing back to an owned boat is free and starts no trial.
    world.story["equipment_trials"] = json::object();
    EXPECT_EQ(ledger.select_boat("industry", "starter", world), "");
    EXPECT_EQ(ledger.stored_coins, 2600);
    EXPECT_TRUE(EquipmentTrials::state(world).empty());
}

TEST(TradeLedgerSales, OldestFishFirstScrapAndReserves) {
    FakeWorld world;
    TradeLedger ledger;
    ledger.stored_coins = 0;
    for (int i = 0; i < 5; ++i) world.hold.push_back(fish("silver", "f" + std::to_string(i)));
    // "fish" is not a kind that sell accepts; fish go by number through "fish_count" or singly by
    // uid through sell_fish.
    EXPECT_EQ(ledger.sell("fish", 1, world), "无效交易");
    EXPECT_EQ(ledger.sell("fish_count", 0, world), "无效交易");
    EXPECT_EQ(ledger.sell("fish_count", 6, world), "货物不足");
    EXPECT_EQ(ledger.fish_total(world), 5 * 24);
    EXPECT_EQ(ledger.sell("fish_count", 3, world), "");
    ASSERT_EQ(world.hold.size(), 2u);
    // The hold is sold from the front: f0, f1 and f2 go, and f3 moves up to first place.
    EXPECT_EQ(world.hold[0]["uid"], "f3");
    EXPECT_EQ(ledger.stored_coins, 3 * 24);

    EXPECT_EQ(ledger.sell_fish("nope", world), "这条鱼已不在货舱中");
    EXPECT_EQ(ledger.sell_fish("f4", world), "");
    EXPECT_EQ(world.hold.size(), 1u);

    world.supplies["scrap"] = 2;
    EXPECT_EQ(ledger.sell("scrap", 3, world), "货物不足");
    EXPECT_EQ(ledger.sell("scrap", 2, world), "");
    // Four silver at 24 and two scrap at 7 make 96 + 14 = 110.
    EXPECT_EQ(ledger.stored_coins, 4 * 24 + 14);

    world.reserves["thirst"] = 5;
    EXPECT_EQ(ledger.sell_reserve("hull", 1, world), "无效交易");
    EXPECT_EQ(ledger.sell_reserve("thirst", 6, world), "备用补给不足");
    // Three units are worth less than one coin, so the sale is refused and the reserve stays at 5.
    // Five units reach exactly 1 coin.
    EXPECT_EQ(ledger.sell_reserve("thirst", 3, world), "数量不足 1 银币，请增加出售数量");
    EXPECT_EQ(world.reserves["thirst"], 5);
    EXPECT_EQ(ledger.sell_reserve("thirst", 5, world), "");
    EXPECT_EQ(world.reserves["thirst"], 0);
    EXPECT_EQ(ledger.stored_coins, 4 * 24 + 14 + 1);
}

TEST(TradeLedgerSales, LessonSaleStepSellsOnlyOrdinaryFish) {
    FakeWorld world;
    // Turns on the lesson's rule, under which shiny fish may not leave the hold.
    world.enable_sale_rule();
    TradeLedger ledger;
    ledger.stored_coins = 0;
    world.hold.push_back(fish("silver", "shiny", true));
    EXPECT_EQ(ledger.sell("fish_count", 1, world),
              "炫彩鱼与任务鱼已保留，请另钓普通鱼完成卖鱼教学");
    EXPECT_EQ(ledger.sell_fish("shiny", world), "教学保留炫彩鱼与任务鱼，请选择普通鱼出售");
    world.hold.push_back(fish("silver", "plain"));
    world.hold.push_back(fish("silver", "shiny2", true));
    // Asks for all three fish but sells only the plain one in the middle. Kept fish are skipped
    // without failing the sale, and they keep their order in the hold.
    EXPECT_EQ(ledger.sell("fish_count", 3, world), "");
    ASSERT_EQ(world.hold.size(), 2u);
    EXPECT_EQ(world.hold[0]["uid"], "shiny");
    EXPECT_EQ(world.hold[1]["uid"], "shiny2");
    EXPECT_EQ(ledger.stored_coins, 24);
}

// An anthias kept for a story order stays aboard through every sale, not only the lesson's.
TEST(TradeLedgerSales, StoryOrderKeepsItsAnthiasOutOfEverySale) {
    FakeWorld world;
    TradeLedger ledger;
    ledger.stored_coins = 0;
    // The order is read from the story state, so no lesson rule is needed here. While it stands at
    // "accepted", the anthias is held back.
    world.story = {{"islanders", {{"people", {{"lin", {{"order", "accepted"}}}}}}}};
    world.hold.push_back(fish("anthias", "kept"));
    EXPECT_EQ(ledger.sell("fish_count", 1, world), StoryFish::KEPT_TEXT);
    EXPECT_EQ(ledger.sell_fish("kept", world), StoryFish::KEPT_TEXT);
    world.hold.push_back(fish("silver", "a"));
    world.hold.push_back(fish("silver", "b"));
    // The kept fish counts towards the three aboard but is passed over, so two silver are paid: 48
    // coins.
    EXPECT_EQ(ledger.sell("fish_count", 3, world), "");
    ASSERT_EQ(world.hold.size(), 1u);
    EXPECT_EQ(world.hold[0]["uid"], "kept");
    EXPECT_EQ(ledger.stored_coins, 2 * 24);
    // Once the order is delivered, the same fish sells like any other.
    world.story["islanders"]["people"]["lin"]["order"] = "delivered";
    EXPECT_EQ(ledger.sell_fish("kept", world), "");
    EXPECT_TRUE(world.hold.empty());
}

TEST(TradeLedgerWallet, EndlessMoneyNeitherPaysNorEarns) {
    FakeWorld world;
    TradeLedger ledger;
    ledger.infinite_money = true;
    // Five coins would not cover fuel at 16, so the purchase depends on coins() and not on the
    // stored sum. That sum has to come through a purchase and a sale unchanged.
    ledger.stored_coins = 5;
    EXPECT_EQ(ledger.coins(), TradeLedger::INFINITE_COINS);
    world.supplies["fuel"] = 0;
    EXPECT_EQ(ledger.buy_supply("harbor", "fuel", world), "");
    world.hold.push_back(fish("silver", "a"));
    EXPECT_EQ(ledger.sell("fish_count", 1, world), "");
    EXPECT_EQ(ledger.stored_coins, 5);
}

TEST(TradeLedgerCodex, ShinyImpliesDiscovered) {
    TradeLedger ledger;
    // A shiny catch is entered in both sets, a plain one only in discovered.
    ledger.discover("bream", true);
    ledger.discover("silver");
    EXPECT_TRUE(ledger.discovered.count("bream"));
    EXPECT_TRUE(ledger.shiny_discovered.count("bream"));
    EXPECT_FALSE(ledger.shiny_discovered.count("silver"));
}

}  // namespace
}  // namespace game
