// The daily tasks in the built world: what counts and what does not, the port calls, the two
// day clocks, and the payments through the device's coin account: the 80-coin cap, a token
// claimed in another save, a legacy state, and exactly-once payment whatever write fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/economy_account.h"
#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/save_disk.h"
#include "data/trade_catalog.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/label.h"
#include "quests/daily_tasks.h"
#include "save/game_save.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"

namespace {

namespace fs = std::filesystem;
using game::DailyTasks;
using game::EconomyAccount;
using nlohmann::json;

// 2026-01-01 00:00 UTC; the account day turns at 20:00 UTC (04:00 in Beijing).
constexpr double NOW = 1767225600.0;
constexpr double TURN = NOW + 20 * 3600.0;
constexpr double TICK = 1.0 / 60.0;

json list_of(const json& v) { return v.is_array() ? v : json::array(); }
bool listed(const json& list, const json& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// A launched world whose save and coin account live in the test's own folder.
struct Day : voyage_fixture::Launched {
    DailyTasks* tasks = nullptr;
    game::SeaTrade* trade = nullptr;
    int saves = 0;
    voyage_fixture::SaveCounter save_counter;
    Day(const std::string& mode, const std::string& folder, bool persistence,
        const std::string& save_name = game::GameSave::SAVE_FILE)
        : Launched(mode, folder + "/" + save_name, persistence) {
        world->save().economy.path = folder + "/" + EconomyAccount::FILE_NAME;
        world->save().economy.clock_override = NOW;
        // A world with no files may already have started a day on the real clock at its launch
        // (the day's commission offers ask for it): it starts again on the test's own.
        if (!persistence) {
            world->save().economy.memory = json::object();
            world->save().daily_state = json::object();
        }
        tasks = world->component<DailyTasks>();
        trade = world->component<game::SeaTrade>();
        // Claims are made by hand here unless a test lets them run by themselves.
        tasks->auto_claim = false;
    }
    // Counts the saves that the trade controller is asked for, writing none.
    void count_saves() {
        save_counter.install(*world, saves);
    }
    EconomyAccount& account() { return world->save().account(); }
    json& daily() { return tasks->state(); }
    int64_t day() { return daily()["day"].get<int64_t>(); }
    int64_t coins() { return world->ledger().coins(); }
    int64_t progress(const char* id) { return daily()["progress"][id].get<int64_t>(); }
    std::string event() const { return world->hud.event_label->text(); }
    void at(const glm::vec3& p) {
        world->boat->set_position({p.x, 0.0f, p.z});
        world->boat->sync_transform();
    }
    // The boat moved by `dx` metres east in one tick at `speed`.
    void drive(double dx, double speed = 4.0) {
        at(world->boat_position() + glm::vec3(float(dx), 0.0f, 0.0f));
        world->speed = speed;
        tasks->tick(TICK);
    }
    void finish(const char* id) {
        tasks->record(id, DailyTasks::task(id).target);
    }
    void expect_save_loads() {
        json doc = world->save().snapshot(world->ledger_world());
        EXPECT_TRUE(world->save().restore(doc, world->ledger_world(), true))
            << doc["daily_tasks"].dump();
    }
};

class DailyTasksLive : public voyage_fixture::SaveFolderTest {
  protected:
    std::string folder() const { return dir_.string(); }
};

const glm::vec3 OPEN_SEA{-200.0f, 0.0f, -250.0f};

TEST_F(DailyTasksLive, RecordsCountUpToTheTargetAndAnnounceTheCompletionOnce) {
    Day d("new", folder(), false);
    ASSERT_NE(d.tasks, nullptr);
    d.tasks->record("caught", 5);
    EXPECT_EQ(d.progress("caught"), 3);
    EXPECT_EQ(d.event(), "每日任务完成：今日渔获 · 打开任务领取");
    d.world->show_event("");
    d.tasks->record("caught");
    EXPECT_EQ(d.event(), "");
    const json before = d.daily();
    d.tasks->record("sold", 0);
    d.tasks->record("sold", -3);
    d.tasks->record("dance");
    d.tasks->record("visit", 2);  // only ports approached count as visits
    d.world->set_flag("menu_active", true);
    d.tasks->record("sold");
    d.world->set_flag("menu_active", false);
    EXPECT_EQ(d.daily(), before);
    d.expect_save_loads();
}

TEST_F(DailyTasksLive, SailingCountsWholeMetresDrivenAndNothingWhileTheWorldIsHeld) {
    Day d("new", folder(), false);
    d.count_saves();
    d.at(OPEN_SEA);
    d.tasks->tick(TICK);
    d.drive(0.6);
    d.drive(0.6);
    EXPECT_EQ(d.progress("sail"), 1);
    EXPECT_NEAR(d.tasks->travel, 0.2, 1e-4);
    d.drive(3.0);  // a jump, not a drive
    EXPECT_EQ(d.progress("sail"), 1);
    d.drive(-1.0, -2.0);  // in reverse
    EXPECT_EQ(d.progress("sail"), 2);
    d.drive(1.0, 0.2);  // drifting below the threshold
    EXPECT_EQ(d.progress("sail"), 2);

    struct Hold {
        const char* what;
        std::function<void(bool)> set;
    };
    const Hold holds[] = {
        {"fishing", [&](bool on) { d.world->fishing = on; }},
        {"a shop panel", [&](bool on) { d.trade->panel->set_visible(on); }},
        {"paused", [&](bool on) { d.tree.paused = on; }},
        {"the title menu", [&](bool on) { d.world->set_flag("menu_active", on); }},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.what);
        h.set(true);
        for (int i = 0; i < 5; ++i) d.drive(1.0);
        h.set(false);
        EXPECT_EQ(d.progress("sail"), 2);
        // Nothing piled up while held: the next tick counts only its own metre.
        d.drive(1.0);
        EXPECT_EQ(d.progress("sail"), 3);
        d.tasks->travel = 0.0;
        d.daily()["progress"]["sail"] = 2;
    }

    // Reaching 500 saves once.
    d.daily()["progress"]["sail"] = 498;
    const int saves = d.saves;
    d.drive(1.5);
    EXPECT_EQ(d.saves, saves);
    d.drive(1.5);
    EXPECT_EQ(d.progress("sail"), 500);
    EXPECT_EQ(d.saves, saves + 1);
    d.drive(1.5);
    EXPECT_EQ(d.saves, saves + 1);
    d.expect_save_loads();
}

// The count reads the record only when a metre is due: a day that turns between two of them
// still drops what was sailed before it, and only that.
TEST_F(DailyTasksLive, TheSailingCountStartsAfreshWhenTheDayTurnsBetweenTwoMetres) {
    Day d("new", folder(), false);
    d.world->save().economy.clock_override = TURN - 60.0;
    d.at(OPEN_SEA);
    d.tasks->tick(TICK);
    d.drive(0.6);
    EXPECT_EQ(d.progress("sail"), 0);
    d.world->save().economy.clock_override = TURN + 60.0;
    for (double dx : {0.3, 0.3, 0.5}) d.drive(dx);
    EXPECT_EQ(d.progress("sail"), 1);
    EXPECT_NEAR(d.tasks->travel, 0.1, 1e-4);
    d.drive(0.6);
    EXPECT_EQ(d.progress("sail"), 1);
    d.drive(0.3);
    EXPECT_EQ(d.progress("sail"), 2);
}

TEST_F(DailyTasksLive, PortsCountOncePerDayAndEachNewOneIsSaved) {
    Day d("new", folder(), false);
    d.count_saves();
    namespace cat = game::TradeCatalog;
    d.at(cat::shop("town").approach + glm::vec3(11.0f, 0.0f, 0.0f));
    d.tasks->tick(TICK);
    EXPECT_EQ(d.daily()["ports"], json({"town"}));
    EXPECT_EQ(d.saves, 1);
    d.at(OPEN_SEA);
    d.tasks->tick(TICK);
    d.at(cat::shop("town").approach);
    d.tasks->tick(TICK);
    EXPECT_EQ(d.daily()["ports"], json({"town"}));
    EXPECT_EQ(d.progress("visit"), 1);
    EXPECT_EQ(d.saves, 1);
    d.at(game::home_island::BERTH);
    d.tasks->tick(TICK);
    EXPECT_EQ(d.daily()["ports"], json({"town", "home"}));
    EXPECT_EQ(d.progress("visit"), 2);
    EXPECT_EQ(d.event(), "每日任务完成：群岛走访 · 打开任务领取");
    for (const char* id : {"harbor", "industry", "transit", "reef"}) {
        d.at(cat::shop(id).approach);
        d.tasks->tick(TICK);
    }
    EXPECT_EQ(d.daily()["ports"].size(), 6u);
    EXPECT_EQ(d.progress("visit"), 2);
    EXPECT_EQ(d.saves, 6);
    d.expect_save_loads();
}

TEST_F(DailyTasksLive, TheCountersCountFishSoldAndSuppliesBought) {
    Day d("new", folder(), false);
    namespace cat = game::TradeCatalog;
    d.world->voyage.hold = json::array({game::FishCatalog::make_catch(0, 30, 1),
                                        game::FishCatalog::make_catch(0, 31, 1)});
    d.at(cat::shop("harbor").position);
    d.trade->open_shop("harbor");
    d.world->voyage.hull = 10.0;
    d.trade->buy_supply("hull");  // a repair is no supply run
    EXPECT_EQ(d.progress("supply"), 0);
    // The repair took the boat from the counter; ending it and coming back.
    d.trade->close_panel();
    d.trade->open_shop("harbor");
    d.world->voyage.fuel = 40.0;
    d.trade->buy_supply("fuel");
    EXPECT_EQ(d.progress("supply"), 1);
    d.trade->sell_fish(d.world->voyage.hold[0]["uid"].get<std::string>());
    EXPECT_EQ(d.progress("sold"), 1);
    d.trade->sell("fish_count", 1);
    EXPECT_EQ(d.progress("sold"), 2);
    d.expect_save_loads();
}

TEST_F(DailyTasksLive, TheCapPaysSeventySixThenFourThenNothing) {
    Day d("new", folder(), false);
    d.account().state()["spent"] = 76;
    const int64_t start = d.coins();
    d.finish("caught");
    d.finish("sold");
    EXPECT_EQ(d.tasks->payout("task:caught", 6), 4);
    ASSERT_TRUE(d.tasks->claim_task("caught", d.day()));
    EXPECT_EQ(d.tasks->last_paid, 4);
    EXPECT_EQ(d.coins(), start + 4);
    ASSERT_TRUE(d.tasks->claim_task("sold", d.day()));
    EXPECT_EQ(d.tasks->last_paid, 0);
    EXPECT_EQ(d.coins(), start + 4);
    EXPECT_EQ(d.tasks->points(), 50);
    ASSERT_TRUE(d.tasks->claim_reward(25, d.day()));
    EXPECT_EQ(d.tasks->last_paid, 0);
    // What each claim really paid, not its face value.
    EXPECT_EQ(d.daily()["paid"], json({{"task:caught", 4}, {"task:sold", 0}, {"milestone:25", 0}}));
    EXPECT_EQ(d.account().state()["spent"], 80);
    // Claimed once only, and a chest beyond the points is refused.
    EXPECT_FALSE(d.tasks->claim_task("caught", d.day()));
    EXPECT_FALSE(d.tasks->claim_reward(75, d.day()));
    EXPECT_FALSE(d.tasks->claim_task("sail", d.day()));  // not finished
    d.expect_save_loads();
}

TEST_F(DailyTasksLive, FourClaimsOpenEveryChestAndAFifthStillPays) {
    Day d("new", folder(), false);
    const int64_t start = d.coins();
    for (const char* id : {"caught", "sold", "hooked", "released", "supply"}) d.finish(id);
    for (const char* id : {"caught", "sold", "hooked", "released"})
        ASSERT_TRUE(d.tasks->claim_task(id, d.day())) << id;
    EXPECT_EQ(d.tasks->points(), 100);
    EXPECT_EQ(d.tasks->ready_count(), 1 + 4);
    ASSERT_TRUE(d.tasks->claim_task("supply", d.day()));
    EXPECT_EQ(d.tasks->points(), 100);
    EXPECT_EQ(d.tasks->last_paid, 2);
    for (int m : DailyTasks::MILESTONES) ASSERT_TRUE(d.tasks->claim_reward(m, d.day())) << m;
    EXPECT_EQ(d.coins(), start + 6 + 6 + 4 + 6 + 2 + 40);
    EXPECT_EQ(d.tasks->ready_count(), 0);
    d.expect_save_loads();
}

TEST_F(DailyTasksLive, FinishedTasksClaimThemselvesOnceTheSeaViewIsFree) {
    Day d("new", folder(), false);
    d.tasks->auto_claim = true;
    d.at(OPEN_SEA);
    const int64_t start = d.coins();
    d.world->fishing = true;
    d.finish("caught");
    d.tasks->tick(TICK);
    EXPECT_EQ(d.coins(), start);  // not while fishing
    d.world->fishing = false;
    d.tasks->tick(TICK);
    EXPECT_EQ(d.coins(), start + 6 + 5);
    EXPECT_EQ(d.event(), "每日任务完成：今日渔获 · 银币 +6 · 活跃宝箱 25 · 银币 +5");
    EXPECT_EQ(d.daily()["claimed"], json({"caught"}));
    EXPECT_EQ(d.daily()["rewards"], json({25}));
    // At the cap the notice says what was really paid.
    d.account().state()["spent"] = 78;
    d.finish("sold");
    d.tasks->tick(TICK);
    EXPECT_EQ(d.event(), "每日任务完成：码头生意 · 银币 +2（今日上限 80） · 活跃宝箱 50 · 银币 +0（今日上限 80）");
    d.expect_save_loads();
}

TEST_F(DailyTasksLive, ATokenClaimedInAnotherSlotPaysNothingThere) {
    int64_t first_coins = 0;
    {
        Day a("new", folder(), true, "slot_a.json");
        a.finish("caught");
        ASSERT_TRUE(a.tasks->claim_task("caught", a.day()));
        EXPECT_EQ(a.tasks->last_paid, 6);
        first_coins = a.coins();
    }
    Day b("new", folder(), true, "slot_b.json");
    const int64_t start = b.coins();
    b.finish("caught");
    EXPECT_EQ(b.tasks->payout("task:caught", 6), 0);
    ASSERT_TRUE(b.tasks->claim_task("caught", b.day()));
    EXPECT_EQ(b.tasks->last_paid, 0);
    EXPECT_EQ(b.coins(), start);
    EXPECT_EQ(b.daily()["paid"]["task:caught"], 0);
    EXPECT_TRUE(listed(b.daily()["claimed"], json("caught")));
    EXPECT_EQ(b.account().state()["spent"], 6);
    EXPECT_EQ(first_coins, start + 6);
    b.expect_save_loads();
}

TEST_F(DailyTasksLive, TheDayTurnsAtFourInTheMorningBeijingTime) {
    Day d("new", folder(), false);
    d.world->save().economy.clock_override = TURN - 1.0;
    const int64_t before = d.day();
    d.finish("caught");
    d.daily()["offers"] = json::object();
    d.daily()["offers_day"] = 3;
    d.tasks->travel = 0.7;
    EXPECT_EQ(d.progress("caught"), 3);
    d.world->save().economy.clock_override = TURN;
    EXPECT_EQ(d.day(), before + 1);
    EXPECT_EQ(d.progress("caught"), 0);
    EXPECT_FALSE(d.daily().contains("offers"));
    EXPECT_FALSE(d.daily().contains("offers_day"));
    EXPECT_EQ(d.tasks->travel, 0.0);
    EXPECT_TRUE(d.daily()["real_day"].get<bool>());
    // A screen built for yesterday claims nothing today.
    d.finish("caught");
    EXPECT_FALSE(d.tasks->claim_task("caught", before));
    EXPECT_TRUE(d.tasks->claim_task("caught", before + 1));
    // A clock set back does not reopen the day.
    d.world->save().economy.clock_override = TURN - 3600.0;
    EXPECT_EQ(d.day(), before + 1);
    EXPECT_TRUE(listed(d.daily()["claimed"], json("caught")));
    d.expect_save_loads();
}

TEST_F(DailyTasksLive, AnOlderStateMovesToTodayWithItsClaimsPaidAtTheirFormerPrices) {
    struct Case {
        const char* what;
        json claimed, rewards;
        int64_t spent;  // the former prices of the claims
        int64_t next;   // what claiming "released" (6) pays then
    };
    const Case cases[] = {
        {"one claim", json({"caught"}), json::array(), 15, 6},
        {"claims past the cap", json({"caught", "sold", "sail"}), json({25, 50}), 88, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Day d("new", folder(), false);
        json old = DailyTasks::initial(37);  // an older game-day number
        for (const char* id : {"caught", "sold", "sail", "released"})
            old["progress"][id] = DailyTasks::task(id).target;
        old["claimed"] = c.claimed;
        old["rewards"] = c.rewards;
        ASSERT_TRUE(DailyTasks::valid(old));
        d.world->save().daily_state = old;
        const int64_t start = d.coins();
        EXPECT_EQ(d.day(), d.account().day());
        EXPECT_TRUE(d.daily()["real_day"].get<bool>());
        EXPECT_EQ(d.daily()["claimed"], c.claimed);
        EXPECT_EQ(d.account().state()["spent"], c.spent);
        for (const json& id : c.claimed)
            EXPECT_TRUE(listed(d.account().state()["claimed"], "task:" + id.get<std::string>()));
        ASSERT_TRUE(d.tasks->claim_task("released", d.day()));
        EXPECT_EQ(d.tasks->last_paid, c.next);
        EXPECT_EQ(d.coins(), start + c.next);
        d.expect_save_loads();
    }
}

TEST_F(DailyTasksLive, AnUnusableAccountPaysNothingButProgressCounts) {
    ASSERT_TRUE(eng::files::write_atomic(folder() + "/" + EconomyAccount::FILE_NAME, "{broken").empty());
    Day d("new", folder(), true);
    d.finish("caught");
    EXPECT_EQ(d.progress("caught"), 3);
    EXPECT_EQ(d.tasks->payout("task:caught", 6), 0);
    const int64_t start = d.coins();
    EXPECT_FALSE(d.tasks->claim_task("caught", d.day()));
    EXPECT_EQ(d.coins(), start);
    EXPECT_TRUE(list_of(d.daily()["claimed"]).empty());
    std::string text;
    ASSERT_TRUE(eng::files::read_file(folder() + "/" + EconomyAccount::FILE_NAME, text, 1024));
    EXPECT_EQ(text, "{broken");  // never overwritten
}

// Every write of a claim fails once in turn and the game restarts right after: the coins
// arrive exactly once, the claim is kept, and no receipt stays pending.
TEST_F(DailyTasksLive, AClaimPaysExactlyOnceWhicheverWriteFails) {
    struct Case {
        const char* what;
        int failing;  // 1 the account's reservation, 2 the game save, 3 the acknowledgement
        bool claimed_at_once;
    };
    const Case cases[] = {{"the reservation", 1, false},
                          {"the save", 2, true},
                          {"the acknowledgement", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        int64_t start = 0;
        {
            Day first("new", folder(), true);
            first.finish("caught");
            ASSERT_EQ(first.world->save_now(), "");
            start = first.coins();
            game::SaveDisk& disk = *game::SaveDisk::of(&first.tree);
            int writes = 0;
            disk.set_writer([&](const std::string& path, std::string_view data) {
                if (++writes == c.failing) return std::string("simulated crash");
                return eng::files::write_atomic(path, data);
            });
            EXPECT_EQ(first.tasks->claim_task("caught", first.day()), c.claimed_at_once);
            if (c.failing == 2) {
                EXPECT_EQ(first.event(), DailyTasks::SAVE_RETRY);
            }
            disk.set_writer(nullptr);
        }
        // A new run reads both files again; the trade controller settles what is pending.
        Day second("menu", folder(), true);
        for (int i = 0; i < 3; ++i) second.tree.advance(TICK);
        second.tasks->claim_task("caught", second.day());  // claiming again must not pay twice
        EXPECT_EQ(second.coins(), start + 6);
        EXPECT_TRUE(listed(second.daily()["claimed"], json("caught")));
        EXPECT_TRUE(second.account().pending(second.world->save().save_path).empty());
        EXPECT_EQ(second.account().state()["spent"], 6);
        second.expect_save_loads();
        ASSERT_EQ(second.world->save_now(), "");
        Day third("menu", folder(), true);
        EXPECT_EQ(third.coins(), start + 6);
    }
}

}  // namespace
