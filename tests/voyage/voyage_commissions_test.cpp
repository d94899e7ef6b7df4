// The residents' commissions in the live world: the day's offers, taking one at the resident,
// the two presses of a delivery, abandoning, and the bonus allowance when a save fails.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "data/economy_account.h"
#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/quest_validation.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "live_voyage.h"
#include "quests/commission_card.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "quests/daily_tasks.h"
#include "save/game_save.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "trade/trade_ledger.h"

namespace {

using game::CommissionController;
using json = nlohmann::json;

struct Commissions : live_voyage::LiveWorld {
    CommissionController* quests = nullptr;
    explicit Commissions(bool persistence = false) : LiveWorld(persistence) {
        quests = world->component<CommissionController>();
    }
    // Beside the resident of `island` with its card open.
    void at_resident(int island) {
        place_boat(island == 0 ? game::home_island::BERTH
                               : game::TradeCatalog::SHOPS[size_t(island)].approach);
        quests->close_card();
        quests->open_card(island);
    }
    // The conversation page the card is drawn on, its main button and its receipt.
    game::QuestPanel* panel() const { return world->component<game::ConversationRouter>()->panel; }
    eng::Button* main_button() const {
        return dynamic_cast<eng::Button*>(panel()->actions->find_child("QuestMainAction", false));
    }
    game::BountyReceipt* receipt() const {
        return dynamic_cast<game::BountyReceipt*>(panel()->content->find_child("BountyReceipt", false));
    }
    // Catches of the commission's fish put into the hold.
    void stock(const json& quest, int count, bool shiny = false) {
        const int row = game::CommissionRules::species_index(quest);
        const auto& sp = game::FishCatalog::SPECIES[size_t(row)];
        for (int i = 0; i < count; ++i)
            world->voyage.hold.push_back(
                game::FishCatalog::make_catch(row, sp.length.min + i, sp.weight.min, shiny));
    }
};

TEST(Commissions, OffersHoldThroughTheDayAndTurnWithIt) {
    Commissions live;
    ASSERT_NE(live.quests, nullptr);
    game::World& w = *live.world;
    w.voyage.day_number = 7;
    const json first = live.quests->offer(2);
    const json again = live.quests->offer(2);
    for (const char* key : {"species", "amount", "spot_x", "spot_z", "spot_area"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(first.contains(key));
        EXPECT_EQ(first[key], again[key]);
    }
    EXPECT_TRUE(game::QuestValidation::valid_quest(first));
    // Small fish are asked for by the day: island 1 on day 7 wants 1 + (8 mod 3) = 3.
    const json town = live.quests->offer(1);
    const auto& sp = game::FishCatalog::species_by_id(town["species"].get<std::string>());
    EXPECT_EQ(town["amount"], game::FishCatalog::fish_size_band(sp) == 0 ? 3 : 1);
    // The roaming water keeps clear of every mooring and lies off the region it is named for.
    for (int i = 0; i < 5; ++i) {
        const json o = live.quests->offer(i);
        ASSERT_TRUE(o.contains("spot_x"));
        const glm::vec3 p(o["spot_x"].get<float>(), 0.0f, o["spot_z"].get<float>());
        for (const auto& shop : game::TradeCatalog::SHOPS)
            EXPECT_GT(glm::length(game::World::navigation_offset(shop.approach, p)), 85.0f);
        bool named = false;
        for (const auto& r : game::World::REGIONS)
            if (o["spot_area"] == std::string(r.title) + "周边游弋鱼群") {
                named = true;
                const glm::vec3 d = game::World::navigation_offset(r.center, p);
                const float off = std::sqrt(d.x * d.x + d.z * d.z);
                EXPECT_GE(off, 95.0f - 0.01f);
                EXPECT_LE(off, 165.0f + 0.01f);
            }
        EXPECT_TRUE(named) << o["spot_area"];
    }
    w.voyage.day_number = 8;
    const json next_day = live.quests->offer(2);
    EXPECT_NE(next_day["spot_x"], first["spot_x"]);
}

// The day's offers go into the daily record together and are saved once, after the card's
// rebuild rather than inside it; the record brings the same offers back.
TEST(Commissions, TheDaysOffersAreKeptWithOneSave) {
    Commissions live;
    CommissionController& q = *live.quests;
    live.world->save().daily_state = game::DailyTasks::initial(3);
    int saves = 0;
    q.host.save = [&saves] {
        ++saves;
        return true;
    };
    const json first = q.offer(2);
    for (int i = 0; i < 5; ++i) q.offer(i);
    EXPECT_EQ(saves, 0);
    q.physics_process(1.0 / 60.0);
    q.physics_process(1.0 / 60.0);
    EXPECT_EQ(saves, 1);
    const json& kept = live.world->save().daily_state["offers"];
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(live.world->save().daily_state["offers_day"], live.world->voyage.day_number);
    // The stored copy carries neither the terms nor the bonus of the moment.
    EXPECT_FALSE(kept["2"].contains("economy_terms"));
    EXPECT_TRUE(game::DailyTasks::valid(live.world->save().daily_state));
    // A controller that lost its memory (a load) finds the same offer, spot included.
    q.offers.clear();
    q.offer_day = -1;
    const json again = q.offer(2);
    EXPECT_EQ(again["species"], first["species"]);
    EXPECT_EQ(again["spot_x"], first["spot_x"]);
    q.physics_process(1.0 / 60.0);
    EXPECT_EQ(saves, 1);
}

TEST(Commissions, AcceptanceTable) {
    Commissions live;
    CommissionController& q = *live.quests;
    game::World& w = *live.world;
    struct Case {
        const char* name;
        int at;          // where the boat is (-1: out at sea)
        int offer_from;  // whose offer is taken
        bool story;
        bool accepted;
        const char* status;
    };
    const Case cases[] = {
        {"away from the resident", -1, 2, false, false, ""},
        {"another island's offer", 2, 3, false, false, ""},
        {"the resident's own offer", 2, 2, false, true, "已接取"},
        {"while an order is held", 2, 2, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.at >= 0) live.at_resident(c.at);
        else {
            live.place_boat({0.0f, 0.0f, 330.0f});
            q.selected = 2;
        }
        q.status.clear();
        const json offer = q.offer(c.offer_from);
        EXPECT_EQ(q.accept_request(offer), c.accepted);
        EXPECT_EQ(q.status.rfind(c.status, 0), 0u) << q.status;
    }
    ASSERT_TRUE(q.has_order());
    const json& held = w.voyage.island_quest;
    EXPECT_TRUE(held.value("bonus_reserved", false));
    EXPECT_EQ(held["bonus"], game::CommissionRules::bonus(held));
    EXPECT_EQ(w.voyage.story["bounty_day"], w.voyage.day_number);
    EXPECT_TRUE(w.voyage.habitat_marker.value("quest_marker", false));
    EXPECT_TRUE(w.voyage.has_waypoint);

    // Abandoning takes two presses, leaves the hold alone and keeps the day used.
    live.stock(held, 1);
    const size_t fish = w.voyage.hold.size();
    q.abandon();
    EXPECT_TRUE(q.has_order());
    EXPECT_EQ(q.status, "放弃后不消耗物资，也不获得奖励。");
    q.abandon();
    EXPECT_FALSE(q.has_order());
    EXPECT_EQ(q.status, "已放弃委托");
    EXPECT_EQ(w.voyage.hold.size(), fish);
    EXPECT_FALSE(w.voyage.habitat_marker.value("quest_marker", false));
    live.at_resident(3);
    EXPECT_FALSE(q.accept_request(q.offer(3)));
    EXPECT_EQ(q.status, CommissionController::DAY_LIMIT_TEXT);
    // The card shows the offer with the day's acceptance used.
    ASSERT_NE(live.main_button(), nullptr);
    EXPECT_EQ(live.main_button()->text(), "明日再来");
    EXPECT_TRUE(live.main_button()->disabled());
    EXPECT_EQ(live.panel()->subtitle->text(), "今日已接，明日再来");
    // A story order still goes through, without a day or an allowance.
    json story = {{"kind", "fish"}, {"species", "silver"}, {"amount", 1}, {"island", 0},
                  {"corn_step", "silver"}};
    live.at_resident(0);
    ASSERT_EQ(w.nearby_resident(), 0);
    EXPECT_TRUE(q.accept_request(story));
    EXPECT_FALSE(w.voyage.island_quest.contains("bonus_reserved"));
    // A later game day opens acceptance again.
    q.abandon();
    q.abandon();
    w.voyage.day_number += 1;
    live.at_resident(3);
    EXPECT_TRUE(q.accept_request(q.offer(3)));
}

// With the day's commission taken there is nothing to go back to the resident for: a card
// seen from out at sea keeps its "明日再来" button and offers no way back.
TEST(Commissions, ADayUsedOffersNoWayBack) {
    Commissions live;
    CommissionController& q = *live.quests;
    live.at_resident(2);
    ASSERT_TRUE(q.accept_request(q.offer(2)));
    q.abandon();
    q.abandon();
    ASSERT_FALSE(q.daily_available());
    live.at_resident(3);
    live.place_boat({0.0f, 0.0f, 330.0f});
    ASSERT_NE(live.world->nearby_resident(), 3);
    q.status.clear();
    live.panel()->rebuild();
    eng::Button* main = live.main_button();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text(), "明日再来");
    EXPECT_TRUE(main->is_visible());
    EXPECT_TRUE(main->disabled());
    EXPECT_EQ(live.panel()->primary, main);
    EXPECT_EQ(live.panel()->actions->find_child("homeAction", false), nullptr);
}

TEST(Commissions, DeliveryTakesTwoPressesAndPays) {
    Commissions live;
    CommissionController& q = *live.quests;
    game::World& w = *live.world;
    live.at_resident(4);
    ASSERT_TRUE(q.accept_request(q.offer(4)));
    const json order = w.voyage.island_quest;
    const int amount = order["amount"];
    // Short of fish: no delivery, the way forward is the fishing water.
    q.deliver();
    EXPECT_TRUE(q.has_order());
    ASSERT_NE(live.panel()->primary, nullptr);
    EXPECT_EQ(live.panel()->primary->text(), "前往钓点");

    live.stock(order, amount);
    q.refresh_tracker();
    // Collected: the spot marker gives way to the issuer's mooring.
    EXPECT_FALSE(w.voyage.habitat_marker.value("quest_marker", false));
    EXPECT_LT(glm::length(game::World::navigation_offset(
                  w.voyage.waypoint, CommissionController::mooring(4))),
              0.1f);
    EXPECT_NE(w.hud.event_label->text().find("靠近岛民按 F 交付"), std::string::npos);

    const int64_t coins = live.world->ledger().coins();
    const int payment = game::CommissionRules::settlement(order, q.delivery_fish(order));
    live.panel()->rebuild();
    EXPECT_EQ(live.main_button()->text(), "交付");
    q.deliver();
    EXPECT_EQ(live.world->ledger().coins(), coins);
    EXPECT_EQ(live.main_button()->text(), "确认交付");
    ASSERT_NE(live.panel()->content->find_child("DeliverySummary", true), nullptr);
    // Closing the card forgets the first press.
    q.close_card();
    q.open_card(4);
    EXPECT_EQ(live.main_button()->text(), "交付");
    q.deliver();
    q.deliver();
    EXPECT_FALSE(q.has_order());
    EXPECT_EQ(live.world->ledger().coins(), coins + payment);
    EXPECT_EQ(w.voyage.hold.size(), 0u);
    EXPECT_EQ(live.world->ledger().reputation["reef"], 1);
    EXPECT_EQ(live.world->save().bounty_reward.completed, 1);
    EXPECT_EQ(q.status, eng::format("银币 +%d    岛屿威望 +1 · 好感 +8 · 悬赏每天限接一次", payment));
    ASSERT_NE(live.receipt(), nullptr);
    EXPECT_EQ(live.receipt()->person, 4);
    live.receipt()->time = 1.0;
    EXPECT_EQ(live.receipt()->shown_coins(), payment);
    game::BountyReceipt nothing(0, 2);
    for (double t : {0.0, 0.3, 0.7, 1.0}) {
        nothing.time = t;
        EXPECT_EQ(nothing.shown_coins(), 0);
    }
}

// The talk key opens the conversation on the resident's card and then presses its main button:
// F, F accepts.
TEST(Commissions, TheTalkKeyOpensTheCardAndPressesItsButton) {
    Commissions live;
    CommissionController& q = *live.quests;
    live.place_boat(game::TradeCatalog::SHOPS[3].approach);
    // The ferryman's side story waits at Copper's, so his conversation opens on the card.
    live.world->voyage.story["islanders"]["people"]["post"]["node"] = "visit";
    auto press = [&](int code) {
        eng::InputEvent down = eng::InputEvent::key(code, true);
        live.tree.dispatch_unhandled(down);
        eng::InputEvent up = eng::InputEvent::key(code, false);
        live.tree.dispatch_unhandled(up);
    };
    press('F');
    ASSERT_TRUE(q.card_open());
    EXPECT_EQ(q.selected, 3);
    EXPECT_TRUE(live.world->voyage.island_quest.empty());
    EXPECT_FALSE(q.has_order());
    press('F');
    EXPECT_TRUE(q.has_order());
    EXPECT_EQ(live.world->voyage.island_quest["island"], 3);
    press(eng::key::ESCAPE);
    EXPECT_FALSE(q.card_open());
    EXPECT_FALSE(live.world->hud.root && !live.world->hud.root->is_visible());
}

// A commission taken while the save cannot be written gives its bonus allowance back at the
// next start, when no written save has it; once written, the allowance stays spent.
TEST(Commissions, BonusAllowanceFollowsTheWrittenSave) {
    const std::string account = live_voyage::test_file("_account.json");
    std::filesystem::remove(account);
    auto bounties = [&] {
        std::ifstream in(account);
        json rec = json::parse(in, nullptr, false);
        return rec.is_object() ? rec.value("bounties", -1) : -1;
    };
    for (bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "save written" : "save refused");
        std::filesystem::remove(account);
        {
            Commissions live(true);
            live.world->save().economy.path = account;
            if (!writable) {
                // A folder where the save file should be: every save is refused.
                live.world->save().save_path = live_voyage::test_file("_blocked");
                std::filesystem::create_directories(live.world->save().save_path);
            }
            live.at_resident(1);
            ASSERT_TRUE(live.quests->accept_request(live.quests->offer(1)));
            EXPECT_EQ(bounties(), 1);
            EXPECT_GT(live.world->voyage.island_quest.value("bonus", 0), 0);
        }
        Commissions next(true);
        next.world->save().economy.path = account;
        // The same slot as before, now loaded without the order.
        if (!writable) next.world->save().save_path = live_voyage::test_file("_blocked");
        game::EconomyAccount& acc = next.world->save().account();
        // As the controller does at the start of a world, with this test's account.
        next.quests->settle_earlier_bonus();
        EXPECT_EQ(acc.pending_bounty(next.world->save().save_path), "");
        EXPECT_EQ(bounties(), writable ? 1 : 0);
    }
}

// A commission for a habitat's fish marks its water with the weather, bait, rod and hour it
// bites in, as the chart's route card shows them; an ordinary fish's water carries none.
TEST(Commissions, TheChartMarkerKeepsTheWatersConditions) {
    Commissions live;
    CommissionController& q = *live.quests;
    const json habitat = {{"kind", "fish"}, {"species", "catfish"}, {"amount", 1}, {"island", 2}};
    q.mark_fishing_spot(habitat, false);
    const json& m = live.world->voyage.habitat_marker;
    EXPECT_TRUE(m.value("quest_marker", false));
    EXPECT_EQ(m["id"], "catfish");
    EXPECT_EQ(m["weather"], json({0, 3}));
    EXPECT_EQ(m["bait"], json({1, 2}));
    EXPECT_EQ(m["gear"], 1);
    EXPECT_EQ(m["night"], true);
    EXPECT_EQ(m["area"].get<std::string>().rfind("任务鱼 · ", 0), 0u);
    q.clear_fishing_marker();
    const json ordinary = {{"kind", "fish"}, {"species", "anthias"}, {"amount", 1}, {"island", 2}};
    q.mark_fishing_spot(ordinary, false);
    EXPECT_TRUE(live.world->voyage.habitat_marker.value("quest_marker", false));
    EXPECT_FALSE(live.world->voyage.habitat_marker.contains("weather"));
}

}  // namespace
