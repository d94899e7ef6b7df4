/*
 * Drives moves of fish between hold and tank, and the buying and placing of decorations, through a
 * store whose save step the test controls. The store points at three JSON values in a test tank,
 * so the calls edit those values directly and the checks read them straight back. Each refusal is
 * checked by its player-facing message as well as by the state left behind. Switching the save
 * result to false makes an action fail at its last step, after which fish, decorations and coins
 * must be as they were before.
 */
#include <gtest/gtest.h>

#include "codex/aquarium_decor.h"
#include "codex/aquarium_stock.h"
#include "data/fish_catalog.h"
#include "trade/trade_ledger.h"

namespace {

using json = nlohmann::json;
namespace Stock = game::AquariumStock;
namespace Decor = game::AquariumDecor;
namespace FC = game::FishCatalog;

json fish(const std::string& uid, const char* species = "silver", bool shiny = false) {
    json f = FC::make_catch(FC::species_number(species), 40, 1.0, shiny);
    f["uid"] = uid;
    return f;
}

struct Tank {
    json tank = json::array();
    json decor = json::object();
    json hold = json::array();
    bool save_ok = true;
    int saves = 0;
    // The store points into this object and its save callback captures `this`, so the Tank must
    // outlive the store and stay where it is. `save_ok` is read when a save happens, which lets a
    // test change it after the store was made.
    Stock::Store store() {
        Stock::Store s;
        s.fish = &tank;
        s.decor = &decor;
        s.hold = &hold;
        s.save = [this] {
            ++saves;
            return save_ok;
        };
        return s;
    }
};

TEST(AquariumMoves, FishGoesBothWaysKeepingItsRecord) {
    Tank t;
    t.hold = json::array({fish("a"), fish("b", "anthias", true), fish("c")});
    const json b = t.hold[1];
    Stock::Store s = t.store();
    EXPECT_EQ(Stock::transfer(s, "b", true), "已放入 · ✦ 炫彩 · " + std::string(FC::species_by_id("anthias").title));
    EXPECT_EQ(t.tank, json::array({b}));
    EXPECT_EQ(t.hold.size(), 2u);
    // Only the start of the message is compared here. The fish left the middle of a, b, c and
    // comes back last, giving a, c, b.
    EXPECT_EQ(Stock::transfer(s, "b", false).rfind("已取回 · ", 0), 0u);
    EXPECT_EQ(t.hold.back(), b);  // back at the end of the hold, every field kept
    EXPECT_TRUE(t.tank.empty());
    EXPECT_EQ(t.saves, 2);
}

TEST(AquariumMoves, RefusalsAndFailedSavesChangeNothing) {
    struct Case {
        const char* name;
        size_t tank_fish, hold_fish;
        bool into_tank;
        const char* uid;
        bool save_ok;
        const char* message;
    };
    // Each row breaks one condition. For "fish gone from the tank" h1 does exist, but in the hold,
    // so the search must look at the source side only. The failed saves move h1 and t1, middle
    // fish of h0 to h2 and t0 to t2: putting t1 back at the end would give t0, t2, t1 and fail the
    // order check.
    const Case cases[] = {
        {"full tank", 12, 3, true, "h1", true, "水族馆已满 · 请先取回一条鱼"},
        {"full hold", 2, 999, false, "t0", true, "鱼舱已满"},
        {"fish gone from the hold", 0, 3, true, "zz", true, "这条鱼已不在原处"},
        {"fish gone from the tank", 2, 3, false, "h1", true, "这条鱼已不在原处"},
        {"save fails into the tank", 2, 3, true, "h1", false, "保存失败，鱼仍在原处"},
        {"save fails back to the hold", 3, 3, false, "t1", false, "保存失败，鱼仍在原处"},
    };
    for (const Case& c : cases) {
        Tank t;
        for (size_t i = 0; i < c.tank_fish; ++i) t.tank.push_back(fish("t" + std::to_string(i)));
        for (size_t i = 0; i < c.hold_fish; ++i) t.hold.push_back(fish("h" + std::to_string(i)));
        t.save_ok = c.save_ok;
        const json tank = t.tank, hold = t.hold;
        Stock::Store s = t.store();
        EXPECT_EQ(Stock::transfer(s, c.uid, c.into_tank), c.message) << c.name;
        EXPECT_EQ(t.tank, tank) << c.name;  // same fish, same order: the fish at its old index
        EXPECT_EQ(t.hold, hold) << c.name;
    }
}

TEST(AquariumMoves, DecorationsAreBoughtPlacedAndPutAway) {
    Tank t;
    game::TradeLedger ledger;
    ledger.stored_coins = 500;
    Stock::Store s = t.store();
    EXPECT_EQ(Decor::buy(s, ledger, false, "coral"), "请靠近海上商人交易");
    // An unknown id gets the same answer as being too far from the merchant, even when the
    // merchant is near.
    EXPECT_EQ(Decor::buy(s, ledger, true, "throne"), "请靠近海上商人交易");
    EXPECT_EQ(Decor::toggle(s, "coral"), "尚未拥有");
    EXPECT_EQ(Decor::buy(s, ledger, true, "coral"), "已摆入水族馆 · 珊瑚贝壳庭院");
    EXPECT_EQ(ledger.coins(), 435);  // list price, no discount
    EXPECT_EQ(Decor::buy(s, ledger, true, "coral"), "已经拥有这件装饰");
    EXPECT_EQ(Decor::toggle(s, "coral"), "已收起 · 珊瑚贝壳庭院");
    // Putting a decoration away keeps its key with the value false, so having the key means owning
    // it and the value tells whether it is on show.
    EXPECT_EQ(t.decor["coral"], false);
    EXPECT_EQ(Decor::toggle(s, "coral"), "已摆放 · 珊瑚贝壳庭院");
    Decor::buy(s, ledger, true, "lantern");
    Decor::buy(s, ledger, true, "arch");
    EXPECT_EQ(t.decor.size(), 3u);
    EXPECT_TRUE(Decor::valid(t.decor));
    ledger.stored_coins = 10;
    // A second, empty tank is needed because the first already owns the arch and would be refused
    // for that instead of for the 10 coins.
    Tank poor;
    Stock::Store ps = poor.store();
    EXPECT_EQ(Decor::buy(ps, ledger, true, "arch"), "银币不足");
    EXPECT_TRUE(poor.decor.empty());
}

TEST(AquariumMoves, FailedSaveUndoesPurchaseAndPlacement) {
    Tank t;
    game::TradeLedger ledger;
    ledger.stored_coins = 200;
    Stock::Store s = t.store();
    t.save_ok = false;
    EXPECT_EQ(Decor::buy(s, ledger, true, "arch"), "保存失败，未扣除银币");
    EXPECT_EQ(ledger.coins(), 200);
    EXPECT_TRUE(t.decor.empty());
    t.save_ok = true;
    Decor::buy(s, ledger, true, "arch");
    t.save_ok = false;
    EXPECT_EQ(Decor::toggle(s, "arch"), "保存失败，保持原来的摆放");
    EXPECT_EQ(t.decor["arch"], true);
    // An endless purse keeps its stored figure through a failed purchase.
    game::TradeLedger rich;
    // The stored figure is compared, not `coins()`, because a refund of a price that was never
    // taken would show up here as more than 7.
    rich.stored_coins = 7;
    rich.infinite_money = true;
    Tank r;
    r.save_ok = false;
    Stock::Store rs = r.store();
    Decor::buy(rs, rich, true, "lantern");
    EXPECT_EQ(rich.stored_coins, 7);
}

}  // namespace
