// The rescue: the reserve top-up, which rescue a dry, broken or exhausted boat gets, the
// losses and the fee, the report and the cards.
#include <gtest/gtest.h>

#include <functional>

#include "../world/world_fixture.h"
#include "data/fish_catalog.h"
#include "engine/ui/label.h"
#include "rescue/rescue_cards.h"
#include "rescue/survival_rescue.h"
#include "volume_two/rescue_watch.h"
#include "trade/npc_bonds.h"
#include "trade/trade_ledger.h"

namespace {

using game::RescueLoss;
using game::SurvivalRescue;
namespace Rules = game::RescueRules;
using json = nlohmann::json;

// Kinds repeat after twenty fish, because the index wraps at 20. The hold is a JSON array, the
// form voyage.hold takes.
json fish(int n) {
    json hold = json::array();
    for (int i = 0; i < n; ++i) hold.push_back(game::FishCatalog::make_catch(i % 20, 30.0, 1.0));
    return hold;
}

// A world, a ledger and the controller on them, without films (the test settles by hand).
struct Rescue {
    // The world owns the rescue node, which is kept here as a plain pointer. The host callbacks
    // capture this, so a fixture must stay where it was built: a copy's callbacks would still read
    // and count on the first one.
    world_test::LoggedWorld world;
    game::TradeLedger ledger;
    SurvivalRescue* rescue = nullptr;
    bool endless = false, saved_ok = true;
    int saves = 0;
    Rescue() {
        world.hud.event_label = world.add_child<eng::Label>("", "Event");
        rescue = world.add_child<SurvivalRescue>();
        SurvivalRescue::Host host;
        host.infinite_boost = [this] { return endless; };
        host.save = [this] {
            ++saves;
            return saved_ok;
        };
        rescue->setup(world, nullptr, std::move(host));
        rescue->ledger = &ledger;
        rescue->films_enabled = false;
        // A fixed seed makes the random losses repeat from run to run.
        rescue->rng.seed(11);
        // Fuel starts above zero so that a test which leaves it alone is not taken for a dry boat.
        world.voyage.fuel = 50.0;
    }
    std::string toast() const { return world.hud.event_label ? world.hud.event_label->text() : ""; }
};

TEST(SurvivalRescue, AnEmptyTankDrawsOnTheReserveFirst) {
    struct Case {
        int reserve;
        double tank;
        int left;
    };
    // The top-up moves at most 35 units. A reserve of 50 gives 35 and keeps 15; a reserve of 20
    // gives all it has, and even that smaller amount is enough to avoid a rescue.
    for (const Case& c : {Case{50, 35.0, 15}, Case{20, 20.0, 0}}) {
        Rescue r;
        r.world.voyage.fuel = 0.0;
        r.world.voyage.ship_reserves = {{"fuel", c.reserve}, {"hunger", 0}, {"thirst", 0}};
        EXPECT_FALSE(r.rescue->check_exhaustion()) << c.reserve;
        EXPECT_FALSE(r.rescue->active);
        EXPECT_DOUBLE_EQ(r.world.voyage.fuel, c.tank);
        EXPECT_EQ(r.world.voyage.ship_reserves["fuel"], c.left);
        EXPECT_EQ(r.saves, 1);
        EXPECT_EQ(r.toast(), "油箱已空，取用备用燃料 +" + std::to_string(int(c.tank)));
    }
}

TEST(SurvivalRescue, WhichRescueAndWhy) {
    struct Case {
        const char* what;
        double fuel, hull, hunger, thirst;
        bool endless;
        bool starts, fuel_rescue, wreck;
        std::string cause, heading;
    };
    // The rows also fix the priorities. An endless tank cancels only the fuel cause, so hunger
    // still starts a rescue, and a broken hull outranks hunger, so the last row reports the wreck
    // alone.
    const Case cases[] = {
        {"sound boat", 10, 100, 50, 50, false, false, false, false, "", ""},
        {"dry, endless tank", 0, 100, 50, 50, true, false, false, false, "", ""},
        {"dry", 0, 100, 50, 50, false, true, true, false, "油箱与备用仓燃料均已耗尽", "缺油获救 · 原地补给"},
        {"starving with an endless tank", 0, 100, 0, 50, true, true, false, false, "饥饿值耗尽",
         "饥饿获救 · 已返港"},
        {"thirsty", 10, 100, 50, 0, false, true, false, false, "口渴值耗尽", "缺水获救 · 已返港"},
        {"both", 10, 100, 0, 0, false, true, false, false, "饥饿与口渴均已耗尽", "饥渴获救 · 已返港"},
        {"broken and starving", 10, 0, 0, 50, false, true, false, true, "船体破损进水", "船损获救 · 已返港"},
    };
    for (const Case& c : cases) {
        Rescue r;
        r.endless = c.endless;
        r.world.voyage.fuel = c.fuel;
        r.world.voyage.hull = c.hull;
        r.world.voyage.hunger = c.hunger;
        r.world.voyage.thirst = c.thirst;
        // With no fuel in reserve the top-up cannot help, so a dry tank leads straight to a
        // rescue.
        r.world.voyage.ship_reserves = {{"fuel", 0}};
        // The world's hold check asks the rescue, and the trip sees it under way.
        EXPECT_EQ(r.world.phases.held(), c.starts) << c.what;
        // This must follow held(), which runs the check that starts the rescue; asked first, it
        // would find none under way.
        EXPECT_EQ(game::rescue_under_way(r.world.components), c.starts) << c.what;
        if (!c.starts) continue;
        EXPECT_EQ(r.rescue->fuel_rescue, c.fuel_rescue) << c.what;
        EXPECT_EQ(r.rescue->wreck, c.wreck) << c.what;
        EXPECT_EQ(r.rescue->cause, c.cause) << c.what;
        EXPECT_TRUE(r.rescue->check_exhaustion()) << "a rescue under way holds the step";
        r.rescue->settle_rescue();
        EXPECT_EQ(r.rescue->heading->text(), c.heading) << c.what;
    }
    // A wreck's cause follows what it hit.
    game::ImpactContact rock;
    rock.empty = false;
    rock.kind = "rock";
    // A rock has its own wording. The whale below gets the general text, the same one a wreck
    // without any recorded contact got in the table above.
    EXPECT_EQ(Rules::cause(false, 0, 0, 50, rock), "触礁，船体破裂");
    rock.kind = "whale";
    EXPECT_EQ(Rules::cause(false, 0, 50, 50, rock), "船体破损进水");
}

TEST(SurvivalRescue, WreckAndExhaustionTakeTheirShare) {
    struct Case {
        bool wreck;
        int64_t coins, lost;
    };
    // A wreck costs half, rounded down and capped at 300: 1000 loses 300, 401 loses 200 and 1
    // loses nothing. The exhaustion rows fit 30%, rounded down and capped at 150: 99 gives 29.7,
    // so 29.
    for (const Case& c : {Case{true, 1000, 300}, Case{true, 401, 200}, Case{true, 1, 0},
                          Case{false, 1000, 150}, Case{false, 99, 29}, Case{false, 0, 0}}) {
        Rescue r;
        r.ledger.stored_coins = c.coins;
        r.ledger.infinite_money = true;  // the penalty takes real coins under the switch too
        const RescueLoss loss = c.wreck ? Rules::remove_wreck_cargo(r.world, r.ledger, r.rescue->rng)
                                        : Rules::remove_cargo(r.world, r.ledger, r.rescue->rng);
        EXPECT_EQ(loss.coins, c.lost) << c.coins;
        EXPECT_EQ(r.ledger.stored_coins, c.coins - c.lost) << c.coins;
    }
    // Ten fish: a wreck takes seven, an exhaustion one to three; a lone fish is always lost.
    for (int held : {10, 1}) {
        Rescue r;
        r.world.voyage.hold = fish(held);
        const RescueLoss loss = Rules::remove_wreck_cargo(r.world, r.ledger, r.rescue->rng);
        // The share is 70% rounded up: ten fish lose seven, and a single one gives 0.7, which
        // becomes 1.
        EXPECT_EQ(loss.fish_count, held == 10 ? 7 : 1);
        EXPECT_EQ(int(r.world.voyage.hold.size()), held - loss.fish_count);
        int tallied = 0;
        // The loss lists counts by title, so their sum must equal the total that the report shows.
        for (const auto& [title, n] : loss.fish) tallied += n;
        EXPECT_EQ(tallied, loss.fish_count);
    }
    // The number lost is drawn at random, so one seed would prove little; forty seeds test both
    // bounds.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Rescue r;
        r.rescue->rng.seed(seed);
        r.world.voyage.hold = fish(10);
        const RescueLoss loss = Rules::remove_cargo(r.world, r.ledger, r.rescue->rng);
        EXPECT_GE(loss.fish_count, 1);
        EXPECT_LE(loss.fish_count, 3);
    }
    Rescue lone;
    lone.world.voyage.hold = fish(1);
    // With one fish aboard the draw has no room left: at least one is taken, and there is only
    // one.
    EXPECT_EQ(Rules::remove_cargo(lone.world, lone.ledger, lone.rescue->rng).fish_count, 1);
}

TEST(SurvivalRescue, SuppliesAreDrawnUnitByUnitFromWhatIsAboard) {
    // Seeded, so the same draw comes out every time; every unit taken is one the world lost.
    auto run = [](uint64_t seed) {
        Rescue r;
        r.rescue->rng.seed(seed);
        auto& v = r.world.voyage;
        v.scrap = 4;
        v.medicines = 2;
        v.bait_stock_counts = {12, 5, 0};
        v.ship_reserves = {{"fuel", 6}, {"hunger", 3}, {"thirst", 0}};
        r.ledger.gift_stock = {{"gift_tea", 2}};
        // The sum is 34: 4 scrap, 2 medicines, 17 bait (12 + 5), 9 reserves (6 + 3) and 2 gifts. A
        // supply added to the set-up must be added here and to the sum below, or the difference no
        // longer equals the loss.
        const int before = 4 + 2 + 17 + 9 + 2;
        const RescueLoss loss = Rules::remove_cargo(r.world, r.ledger, r.rescue->rng);
        // The third bait and the thirst reserve began at zero and are left out. The gift is read
        // with a default of 0, so it still counts correctly if its key has gone.
        const int after = v.scrap + v.medicines + v.bait_stock_counts[0] + v.bait_stock_counts[1] +
                          v.ship_reserves["fuel"].get<int>() + v.ship_reserves["hunger"].get<int>() +
                          r.ledger.gift_stock.value("gift_tea", 0);
        EXPECT_EQ(before - after, loss.supply_count);
        EXPECT_GE(loss.supply_count, 1);
        EXPECT_LE(loss.supply_count, 11);  // ceil(34 x 0.3)
        int tallied = 0;
        for (const auto& [title, n] : loss.supplies) {
            tallied += n;
            EXPECT_NE(title, "木料") << "scrap is called 废料 everywhere";
        }
        EXPECT_EQ(tallied, loss.supply_count);
        return loss.supplies;
    };
    // Both the titles and their order must match, since the whole lists are compared.
    EXPECT_EQ(run(5), run(5));
}

TEST(SurvivalRescue, TheFuelRescueFeeFallsWithFriendship) {
    struct Case {
        int affection;
        int64_t balance, paid;
        const char* line;
    };
    // The fee is 100 minus affection. At 40 it is 60, but a balance of 10 pays only 10 and the
    // rest is waived; at 100 it is 0; at 50 the full 50 is paid.
    for (const Case& c : {Case{40, 10, 10, "余额不足的部分已免除，不欠款。"},
                          Case{100, 500, 0, "满好感救援免费。"},
                          Case{50, 500, 50, "任务与心仪赠礼可提高好感。"}}) {
        Rescue r;
        // All six levels are set alike, so the expected fee is the same whichever person comes to
        // the rescue.
        for (int i = 0; i < 6; ++i) r.ledger.bonds_levels[size_t(i)] = c.affection;
        r.ledger.stored_coins = c.balance;
        r.world.voyage.fuel = 0.0;
        r.world.voyage.ship_reserves = {{"fuel", 0}};
        r.world.voyage.hold = fish(3);
        ASSERT_TRUE(r.rescue->check_exhaustion());
        ASSERT_TRUE(r.rescue->fuel_rescue);
        // The fee is already fixed when the rescue starts; coins leave the ledger only at
        // settlement.
        EXPECT_EQ(r.rescue->rescue_cost, 100 - c.affection);
        r.rescue->settle_rescue();
        EXPECT_EQ(r.ledger.stored_coins, c.balance - c.paid) << c.affection;
        EXPECT_EQ(r.rescue->last_loss.coins, c.paid);
        EXPECT_DOUBLE_EQ(r.world.voyage.fuel, 35.0);
        EXPECT_EQ(r.world.voyage.hold.size(), 3u) << "nothing else is taken";
        const std::string report = r.rescue->details->text();
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        EXPECT_NE(report.find(game::NpcBonds::NAMES[size_t(r.rescue->rescue_person)]), std::string::npos);
        EXPECT_FALSE(r.rescue->recovery->is_visible());
        // The overlay holds until dismissed; then the world runs again.
        EXPECT_TRUE(r.rescue->check_exhaustion());
        // The refuelled tank holds 35, so once the overlay closes the next check finds nothing to
        // rescue.
        r.rescue->dismiss();
        EXPECT_FALSE(r.rescue->active);
        EXPECT_FALSE(r.rescue->check_exhaustion());
    }
}

TEST(SurvivalRescue, AReturnRescueBringsTheBoatHomeAndReportsAFailedSave) {
    Rescue r;
    // The save callback will report failure. The losses and the refill must still apply, with the
    // failure told in the report and the recovery text.
    r.saved_ok = false;
    r.ledger.stored_coins = 1000;
    // Hull and hunger are both at zero, so the wreck's terms apply. Thirst is low but not empty,
    // which shows that settlement lifts it to 35 as well.
    r.world.voyage.hull = 0.0;
    r.world.voyage.hunger = 0.0;
    r.world.voyage.thirst = 10.0;
    r.world.voyage.hold = fish(10);
    ASSERT_TRUE(r.rescue->check_exhaustion());
    r.rescue->dismiss();  // nothing before the settlement
    EXPECT_TRUE(r.rescue->active);
    r.rescue->settle_rescue();
    // A second settlement that ran would take another 300 coins, leaving 400, and empty the hold,
    // as 70% of three fish rounds up to three.
    r.rescue->settle_rescue();  // once only
    EXPECT_EQ(r.ledger.stored_coins, 700);
    EXPECT_EQ(r.world.voyage.hold.size(), 3u);
    EXPECT_DOUBLE_EQ(r.world.voyage.hull, 25.0);
    EXPECT_DOUBLE_EQ(r.world.voyage.hunger, 35.0);
    EXPECT_DOUBLE_EQ(r.world.voyage.thirst, 35.0);
    EXPECT_EQ(r.toast(), "损毁返航 · 银币 -300，渔获 -7");
    EXPECT_DOUBLE_EQ(r.world.toasts.remaining(), 10.0);
    const std::string report = r.rescue->details->text();
    // Only the beginning is compared, because the fish listed after it depend on the random draw.
    EXPECT_EQ(report.rfind("船体破损进水，你被救回了出生点。\n\n银币损失 50%（上限300）：-300（剩余 700）\n"
                           "渔获掉落 70%（条数向上取整）：7 条\n  ", 0),
              0u)
        << report;
    EXPECT_NE(report.find("存档失败，当前进度仍在本次航行中。"), std::string::npos);
    // The coin card names the cap that cut half of 1000 down to 300.
    std::vector<std::string> coin_card;
    // The walk calls itself for child nodes, so it needs a named std::function; a plain auto
    // lambda could not refer to itself here. It collects label texts parent first, in child order,
    // which the expected list relies on.
    std::function<void(const eng::Node&)> texts = [&](const eng::Node& n) {
        if (auto* l = dynamic_cast<const eng::Label*>(&n)) coin_card.push_back(l->text());
        for (const auto& c : n.children()) texts(*c);
    };
    const eng::Node* card = r.rescue->summary->loss_cards->find_child("Loss_coin", false);
    ASSERT_NE(card, nullptr);
    texts(*card);
    EXPECT_EQ(coin_card, (std::vector<std::string>{"−300", "银币 −50% · 上限 300", "余额 700"}));
    EXPECT_TRUE(r.rescue->recovery->is_visible());
    EXPECT_EQ(r.rescue->recovery->text(), "存档失败 · 请稍后手动保存");
    // The preparation: the hull and the scrap, and "去补给" marks the shop nearest home.
    EXPECT_EQ(r.rescue->preparation->items, (std::vector<std::string>{"hull", "scrap"}));
    EXPECT_EQ(r.rescue->preparation->shop_id, "harbor");
    r.rescue->preparation->navigate();
    // Navigating to the shop also closes the overlay, so no separate dismiss is needed.
    EXPECT_FALSE(r.rescue->active);
}

TEST(RescuePreparation, CardsReadTheWorld) {
    world_test::LoggedWorld w;
    w.voyage.fuel = 35.0;
    w.voyage.ship_reserves = {{"fuel", 0}, {"hunger", 25}, {"thirst", 0}};
    w.voyage.scrap = 1;
    w.voyage.hull = 25.0;
    w.voyage.hull_max = 100.0;
    using game::RescuePreparation;
    // The mark follows the reserve, not the tank. The advice is to keep at least 20 spare, so a
    // reserve of 0 gets "!" and one of 25 gets the tick.
    EXPECT_EQ(RescuePreparation::card_text(w, "fuel"), "燃料 35%\n备用 0 !");
    EXPECT_EQ(RescuePreparation::card_text(w, "hunger"), "干粮 100%\n备用 25 ✓");
    // Scrap is judged against two pieces, so a single one still carries the warning.
    EXPECT_EQ(RescuePreparation::card_text(w, "scrap"), "废料 ×1\n! 备足 2 份");
    EXPECT_EQ(RescuePreparation::card_text(w, "hull"), "耐久 25 / 100\n! 需维修");
    EXPECT_EQ(RescuePreparation::card_tooltip("thirst"), "先补满淡水；建议至少留 20 份备用。");
}

}  // namespace
