// The voyage log in the built world: the trip detector round the home berth, the coin book,
// the keepsakes and memories, the return card, and that every log the game writes loads again.
#include <gtest/gtest.h>

#include <string>

#include "codex/fish_codex.h"
#include "codex/fish_handbook.h"
#include "codex/voyage_log.h"
#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "save/game_save.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"

#include "../world/mutation_cases.h"

namespace {

using game::VoyageLog;
using nlohmann::json;
using record_test::cjk;

constexpr glm::vec3 BERTH = game::home_island::BERTH;

struct Logbook : voyage_fixture::Launched {
    VoyageLog* log = nullptr;
    int saves = 0;
    voyage_fixture::SaveCounter save_counter;
    Logbook() : Launched("new", testing::TempDir() + "/logbook_unused.json", false) {
        log = world->component<VoyageLog>();
        save_counter.install(*world, saves);
    }
    // The boat a given distance east of the berth, at rest.
    void at(double metres_east) {
        world->boat->set_position(BERTH + glm::vec3(float(metres_east), 0.0f, 0.0f));
        world->boat->sync_transform();
        world->speed = 0.0;
    }
    // Sails east to `to` in steps short enough to count, one detector tick each.
    void sail(double from, double to, double step = 10.0) {
        for (double x = from; x < to; x += step) {
            at(std::min(x + step, to));
            world->speed = 4.0;
            log->tick();
        }
    }
    json& state() { return log->state(); }
    json& active() { return log->state()["active"]; }
    std::string event() const { return world->hud.event_label->text(); }
    // The whole save as the game would write it now passes the game's own rules.
    void expect_save_loads() {
        json doc = world->save().snapshot(world->ledger_world());
        EXPECT_TRUE(world->save().restore(doc, world->ledger_world(), true)) << doc["story"].dump();
    }
};

TEST(VoyageLogbook, ATripFromTheBerthAndBackEndsWithTheReturnCard) {
    Logbook b;
    ASSERT_NE(b.log, nullptr);
    b.at(5);
    b.log->tick();
    EXPECT_TRUE(b.log->armed);
    EXPECT_TRUE(b.active().empty());

    b.at(45);  // beyond the arming ring, not yet away
    b.log->tick();
    EXPECT_TRUE(b.active().empty());
    b.at(51);
    b.log->tick();
    ASSERT_FALSE(b.active().empty());
    EXPECT_EQ(b.active()["title"], "随心出航");
    EXPECT_TRUE(b.active()["departed"].get<bool>());

    b.sail(51, 151);
    // A tow of 40 m in one tick books no distance.
    b.at(191);
    b.log->tick();
    EXPECT_NEAR(b.active()["distance"].get<double>(), 100.0, 1e-3);

    // A purchase of 90 and a sale of 40 between two looks are booked as their sum.
    b.world->ledger().stored_coins -= 90;
    b.world->ledger().stored_coins += 40;
    b.log->caught("silver", true);
    b.log->caught("silver", false);
    b.log->note("途中遇见：雾中货箱");
    b.sail(191, 201);
    EXPECT_EQ(b.active()["expense"], 50.0);
    EXPECT_EQ(b.active()["income"], 0);
    b.world->ledger().stored_coins += 75;

    // Back at the berth, but still moving: nothing ends.
    b.at(20);
    b.world->speed = 2.0;
    b.log->tick();
    EXPECT_FALSE(b.active().empty());
    // While fishing, or with a panel open, nothing ends either.
    b.world->speed = 0.0;
    b.world->fishing = true;
    b.log->tick();
    EXPECT_FALSE(b.active().empty());
    b.world->fishing = false;

    const int saves_before = b.saves;
    b.log->tick();
    ASSERT_TRUE(b.active().empty());
    const json& trip = b.state()["records"][0];
    EXPECT_EQ(trip["fish"], json({"silver"}));
    EXPECT_EQ(trip["new_fish"], json({"silver"}));
    EXPECT_EQ(trip["income"], 75.0);
    EXPECT_EQ(trip["expense"], 50.0);
    EXPECT_TRUE(trip.contains("end_day"));
    EXPECT_TRUE(trip.contains("end_time"));
    EXPECT_EQ(b.saves, saves_before + 1);
    EXPECT_EQ(b.event(), VoyageLog::FINISHED_EVENT);
    EXPECT_EQ(b.log->card_text, "这趟回来了 · 新发现 1 种\n银币 +75 / -50 · 点击看回顾");
    EXPECT_TRUE(b.log->armed);

    const std::string summary = b.log->summary(trip);
    EXPECT_NE(summary.find("航行约 110 m"), std::string::npos) << summary;
    EXPECT_NE(summary.find("新发现：" + std::string(game::FishCatalog::species_by_id("silver").title)),
              std::string::npos);
    EXPECT_NE(summary.find("这次独自航行"), std::string::npos);
    EXPECT_NE(summary.find("途中遇见：雾中货箱"), std::string::npos);
    b.expect_save_loads();
}

TEST(VoyageLogbook, ALoadAtSeaWaitsForTheBerthButALandedFishStartsATripAtOnce) {
    Logbook b;
    b.log->reset();  // as after a load at sea
    b.at(200);
    b.log->tick();
    EXPECT_FALSE(b.log->armed);
    EXPECT_TRUE(b.active().empty());
    b.log->caught("silver", false);
    EXPECT_FALSE(b.active().empty());

    // A trip begun by a fish near the berth does not end there until it has been away.
    Logbook near;
    near.at(10);
    near.log->caught("silver", true);
    near.log->tick();
    EXPECT_FALSE(near.active()["departed"].get<bool>());
    EXPECT_FALSE(near.active().empty());
    near.sail(10, 60);
    EXPECT_TRUE(near.active()["departed"].get<bool>());
    near.sail(60, 60);
    near.at(3);
    near.log->tick();
    EXPECT_TRUE(near.active().empty());
    EXPECT_EQ(near.state()["records"].size(), 1u);
}

TEST(VoyageLogbook, EveryCapHoldsWhenWritingSoTheSaveStillLoads) {
    Logbook b;
    b.at(5);
    b.log->tick();
    // 21 trips: the oldest goes.
    for (int i = 0; i < 21; ++i) {
        b.log->start(i == 0 ? cjk(150) : "第" + std::to_string(i) + "趟");
        b.sail(5, 65, 20);
        b.at(1);
        b.log->tick();
    }
    ASSERT_EQ(b.state()["records"].size(), VoyageLog::MAX_RECORDS);
    EXPECT_EQ(b.state()["records"][0]["title"], "第20趟");
    EXPECT_EQ(b.state()["records"][19]["title"], "第1趟");

    b.log->start(cjk(150), "not_a_fish");
    EXPECT_EQ(b.active()["title"], cjk(100));
    EXPECT_EQ(b.active()["target"], "");
    b.log->note(cjk(400));
    EXPECT_EQ(b.active()["events"][0], cjk(300));
    for (int i = 0; i < 120; ++i) b.log->note("line " + std::to_string(i));
    EXPECT_EQ(b.active()["events"].size(), VoyageLog::MAX_LIST);
    b.log->note("");
    b.log->caught("no_such_fish", true);
    EXPECT_TRUE(b.active()["fish"].empty());
    for (int i = 0; i < 70; ++i)
        b.log->album("keepsake_" + std::to_string(i), cjk(600), cjk(600), cjk(600));
    EXPECT_EQ(b.state()["album"].size(), VoyageLog::MAX_ALBUM);
    b.log->album(cjk(81), "t", "x");
    EXPECT_FALSE(b.state()["album"].contains(cjk(81)));
    EXPECT_TRUE(VoyageLog::valid(b.state()));
    b.expect_save_loads();
}

TEST(VoyageLogbook, PortsKeepsakesAndWhatResidentsRemember) {
    Logbook b;
    b.log->start("看看大家");
    b.log->visit(2);
    b.log->visit(2);
    b.log->visit(0);
    EXPECT_EQ(b.state()["visited"], json({"industry", "home"}));
    EXPECT_FALSE(b.state()["album"].contains("three_ports"));
    b.log->visit(5);
    EXPECT_EQ(b.state()["visited"], json({"industry", "home", "harbor"}));
    ASSERT_TRUE(b.state()["album"].contains("three_ports"));
    EXPECT_EQ(b.state()["album"]["three_ports"]["day"], b.world->voyage.day_number);
    EXPECT_EQ(b.active()["people"], json({"老铜", "老玉米", "阿苇"}));
    const json& events = b.active()["events"];
    EXPECT_NE(std::find(events.begin(), events.end(), json("纪念：三港问候")), events.end());
    // Earned once: a later day does not rewrite it.
    b.world->voyage.day_number += 3;
    for (int p : {1, 3, 4}) b.log->visit(p);
    EXPECT_EQ(b.state()["album"]["three_ports"]["day"], b.world->voyage.day_number - 3);
    EXPECT_TRUE(b.state()["album"].contains("all_ports"));

    // The last delivery is remembered; a supply delivery forgets the fish.
    EXPECT_EQ(b.log->greeting(2), "");
    b.log->delivered(2, "silver");
    const std::string line = b.log->greeting(2);
    EXPECT_EQ(line.rfind("老铜：", 0), 0u) << line;
    EXPECT_NE(line.find(game::FishCatalog::species_by_id("silver").title), std::string::npos);
    b.log->delivered(2);
    EXPECT_EQ(b.state()["deliveries"]["2"], "");
    EXPECT_EQ(b.log->greeting(2), "");
    b.log->delivered(7, "silver");  // no such resident
    EXPECT_FALSE(b.state()["deliveries"].contains("7"));

    // The bounty keepsakes follow the reward's count.
    b.world->save().bounty_reward.completed = 10;
    b.log->tick();
    EXPECT_TRUE(b.state()["album"].contains("bounty_5"));
    EXPECT_TRUE(b.state()["album"].contains("bounty_10"));
    EXPECT_FALSE(b.state()["album"].contains("bounty_20"));
    EXPECT_EQ(b.state()["album"]["bounty_10"]["title"], "群岛鱼信 · 10 次");
    b.expect_save_loads();
}

TEST(VoyageLogbook, TheReturnCardShowsOnlyWhileTheSeaViewIsFree) {
    Logbook b;
    ASSERT_NE(b.log->card, nullptr);
    EXPECT_FALSE(b.log->card->is_visible());
    b.at(5);
    b.log->tick();
    b.sail(5, 80);
    b.at(2);
    b.log->tick();
    b.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(b.log->card_shown());
    EXPECT_EQ(b.log->card_label->text(), b.log->card_text);
    // Both lines fit in the card, and the card in a 1280-wide view.
    const eng::Rect2 card = b.log->card->global_rect();
    EXPECT_GE(b.log->card_button->size().y, b.log->card_label->size().y);
    EXPECT_GT(card.size.x, 150.0f);
    EXPECT_LE(card.position.x + card.size.x, 1280.0f);

    b.world->fishing = true;
    b.tree.advance(1.0 / 60.0);
    EXPECT_FALSE(b.log->card_shown());
    b.world->fishing = false;
    b.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(b.log->card_shown());

    // The time runs down, also while hidden.
    b.log->card_time = 0.01;
    b.tree.advance(1.0 / 30.0);
    EXPECT_FALSE(b.log->card_shown());

    // Its button opens the handbook on the trip history, and the card goes.
    b.log->card_time = 10.0;
    b.tree.advance(1.0 / 60.0);
    b.log->card_button->pressed.emit();
    EXPECT_FALSE(b.log->card_shown());
    game::FishHandbook* book = b.world->component<game::FishHandbook>();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->codex_visible());
    EXPECT_TRUE(book->codex_panel->history_open);
    // While the handbook is up the card stays away.
    b.log->card_time = 10.0;
    b.tree.advance(1.0 / 60.0);
    EXPECT_FALSE(b.log->card_shown());
    book->toggle_codex();
    EXPECT_FALSE(book->codex_visible());
    b.log->card_time = 10.0;
    b.tree.advance(1.0 / 60.0);
    b.log->card_close->pressed.emit();
    EXPECT_EQ(b.log->card_time, 0.0);
    EXPECT_FALSE(b.log->card_shown());
}

TEST(VoyageLogbook, TheCardSitsBelowTheMinimapAndEndsInsideTheView) {
    struct Place {
        float width, card, left;
    };
    const Place places[] = {
        {1280, 250, 980},  // 300 px from the right edge
        {1920, 250, 1620},
        {720, 250, 420},   // a portrait window's HUD keeps the card at its size
        {720, 320, 392},   // a wider card is pulled in to end inside
        {200, 320, 0},
    };
    for (const Place& p : places) {
        const VoyageLog::CardPlace at = VoyageLog::card_place(p.width, p.card);
        EXPECT_FLOAT_EQ(at.left, p.left) << p.width << " " << p.card;
        EXPECT_FLOAT_EQ(at.top, 330.0f);
    }
}

TEST(VoyageLogbook, TheDetectorRunsOnGameTimeAndStopsUnderTheMenu) {
    Logbook b;
    b.at(5);
    b.tree.advance(0.3);
    EXPECT_FALSE(b.log->armed);  // not yet half a second
    b.tree.advance(0.3);
    EXPECT_TRUE(b.log->armed);
    b.at(80);
    b.world->set_flag("menu_active", true);
    b.tree.advance(1.0);
    EXPECT_TRUE(b.active().empty());
    b.world->set_flag("menu_active", false);
    b.tree.advance(0.6);
    EXPECT_FALSE(b.active().empty());
}

}  // namespace
