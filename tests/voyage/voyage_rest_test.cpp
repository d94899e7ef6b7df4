// The rest and the hull repairs aboard in the built world: what a night's sleep costs and moves
// on, the early wake and the cancelled picker, the repair checks and what a finished, cancelled
// or refused repair settles, the alarm clock's lines, and the gulls' daylight.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "data/trade_catalog.h"
#include "engine/input/keys.h"
#include "engine/input/sdl_events.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "guidance/repair_show.h"
#include "guidance/rest_activity.h"
#include "guidance/rest_flock.h"
#include "engine/ui/ui.h"
#include "guidance/sleep_clock.h"
#include "rescue/rescue_films.h"
#include "rescue/survival_rescue.h"
#include "trade/boat_storage.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"

namespace {

using game::RestActivity;

// Launches a new game with persistence off and watches the rest activity in it. A test sets voyage
// values directly, starts a sleep or a repair, steps time with run or run_to_end, and then reads
// the mode, the supplies, the event line and the two counters. The DayTurned handler captures
// `this`, so an Aboard has to stay where it was built: a copy or a move would leave the handler
// counting into the old object.
struct Aboard : voyage_fixture::Launched {
    RestActivity* rest = nullptr;
    game::SeaTrade* trade = nullptr;
    int saves = 0;
    voyage_fixture::SaveCounter save_counter;
    int midnight = 0;
    explicit Aboard(const std::string& path) : Launched("new", path, false) {
        rest = world->component<RestActivity>();
        trade = world->component<game::SeaTrade>();
        save_counter.install(*world, saves);
        world->events.on<game::DayTurned>(rest, [this](const game::DayTurned&) { ++midnight; });
        // Far from the docks and the merchant, nothing else holds the boat.
        world->boat->set_position({0.0f, 0.0f, 150.0f});
        world->boat->sync_transform();
    }
    // Steps in whole frames of 1/60 s, so the time that passes is rounded up: run(0.02) advances
    // two frames, about 0.033 s.
    void run(double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) tree.advance(1.0 / 60.0);
    }
    // Frames until the activity ends (at most `limit` seconds).
    void run_to_end(double limit = 10.0) {
        // The limit keeps an activity that never finishes from hanging the test; the mode checks
        // after the call then fail instead. Ten seconds outlasts the longest sleep, 8.4 s for
        // twelve hours.
        for (double t = 0.0; t < limit && rest->busy(); t += 1.0 / 60.0) tree.advance(1.0 / 60.0);
    }
    // Hands the key straight to the activity's own input, past the tree's dispatch, so no other
    // node can take it first.
    void key(int code) {
        eng::InputEvent ev = eng::InputEvent::key(code, true);
        rest->input(ev);
    }
    // Without a label the text reads as empty, so an expectation fails with a message instead of
    // dereferencing null.
    std::string event() const { return world->hud.event_label ? world->hud.event_label->text() : ""; }
};

// Supplies the path_ that each test passes to its own Aboard, so the counters and the voyage
// values start afresh every time.
class RestTest : public voyage_fixture::SaveFolderTest {};

TEST_F(RestTest, EightHoursFromTenAtNightCostsTheirSuppliesAndWakesAtSix) {
    Aboard a(path_);
    ASSERT_NE(a.rest, nullptr);
    // The picker opens at eight hours, and 22 + 8 = 30, which is 06:00 on the next day. The sleep
    // therefore crosses midnight exactly once, which the day number and the DayTurned count
    // confirm separately.
    a.world->voyage.world_time = 22.0 / 24.0;
    a.world->voyage.day_number = 4;
    const int day = a.world->voyage.day_number;
    a.rest->open_sleep();
    ASSERT_EQ(a.rest->mode, "choose_sleep");
    EXPECT_TRUE(a.trade->is_busy()) << "the picker holds the world like a panel";
    a.rest->begin_sleep();
    ASSERT_EQ(a.rest->mode, "sleep");
    // Real seconds, not game hours: the eight hours play out in six seconds of frames.
    EXPECT_DOUBLE_EQ(a.rest->duration, 6.0);
    a.run_to_end();
    EXPECT_EQ(a.rest->mode, "");
    // Eight hours cost 3.6 food and 5.6 water from supplies that start at 100. The tight tolerance
    // shows that the many small frame charges add up to the quoted cost.
    EXPECT_NEAR(a.world->voyage.hunger, 100.0 - 3.6, 1e-6);
    EXPECT_NEAR(a.world->voyage.thirst, 100.0 - 5.6, 1e-6);
    EXPECT_EQ(a.world->voyage.day_number, day + 1);
    EXPECT_EQ(a.midnight, 1);
    EXPECT_NEAR(a.world->voyage.world_time * 24.0, 6.0, 1e-6);
    EXPECT_EQ(a.event(), "精神饱满，继续出海吧");
    // One save for the whole night: neither opening the picker, nor starting the sleep, nor the
    // midnight on the way adds another to the count.
    EXPECT_EQ(a.saves, 1);
    EXPECT_FALSE(a.trade->is_busy());
}

TEST_F(RestTest, WakingEarlyKeepsWhatWasSpentAndTheCancelledPickerSavesNothing) {
    Aboard a(path_);
    a.world->voyage.world_time = 0.5;
    a.rest->open_sleep();
    // Escape in the picker leaves before begin_sleep, so no hours pass, no supplies are spent and
    // no save is asked for.
    a.key(eng::key::ESCAPE);
    EXPECT_EQ(a.rest->mode, "");
    EXPECT_EQ(a.saves, 0);
    EXPECT_DOUBLE_EQ(a.world->voyage.hunger, 100.0);

    a.rest->open_sleep();
    a.rest->begin_sleep();
    a.run(3.0);  // half the real time of an 8 h rest
    // The rest key ends a running sleep, and what was charged up to that frame stays charged.
    a.key('R');
    EXPECT_EQ(a.rest->mode, "");
    const double spent = 100.0 - a.world->voyage.hunger;
    EXPECT_GT(spent, 0.0);
    // Half the real time passes less than half the hours, because sleep_progress(3, 6) is below
    // 0.5. The food spent must therefore stay under 1.8, half of the full 3.6.
    EXPECT_LT(spent, 3.6 / 2.0) << "the clock starts slowly";
    EXPECT_EQ(a.event(), "已起床，按实际休息时长消耗补给");
    EXPECT_EQ(a.saves, 1);
}

TEST_F(RestTest, ARestMayNotEmptyASupply) {
    // Exactly the cost would leave nothing, and an empty supply starts a rescue.
    const RestActivity::Cost c = RestActivity::cost_for(8);
    EXPECT_NEAR(c.food, 3.6, 1e-9);
    EXPECT_NEAR(c.water, 5.6, 1e-6);
    struct Case {
        double hunger, thirst;
        // The comparison is strict and covers both supplies: owning exactly the cost of either one
        // is refused even when the other is full, and 0.01 more of each is enough.
        bool ok;
    } cases[] = {{c.food, 100.0, false}, {100.0, c.water, false}, {c.food + 0.01, c.water + 0.01, true}, {0.0, 0.0, false}};
    for (const Case& k : cases) EXPECT_EQ(RestActivity::affordable(k.hunger, k.thirst, 8), k.ok) << k.hunger << " " << k.thirst;

    Aboard a(path_);
    a.world->voyage.hunger = c.food;
    a.rest->open_sleep();
    // The refused start leaves the picker open instead of closing it, so the player can still
    // choose fewer hours.
    a.rest->begin_sleep();
    EXPECT_EQ(a.rest->mode, "choose_sleep") << "the sleep does not start";
    EXPECT_TRUE(a.rest->alarm->start->disabled());
    EXPECT_NE(a.rest->alarm->supplies->text().find("补给不足，请先吃东西、喝水"), std::string::npos);
    // Eight hours become four. Hunger still equals the eight-hour cost of 3.6, so the cheaper rest
    // leaves something over and the start button comes back.
    a.rest->alarm->adjust(-4);
    EXPECT_FALSE(a.rest->alarm->start->disabled()) << "fewer hours cost less";
}

TEST_F(RestTest, ARescueEndsTheRestOrTheRepairItFindsAndTheSleepAsksForOne) {
    // `start` puts the boat into a sleep or a repair, and `run_out` empties one supply or the hull
    // a second later, while the activity is still running. Both take the Aboard as an argument
    // because each case builds a new one.
    struct Case {
        const char* what;
        std::function<void(Aboard&)> start;
        std::function<void(Aboard&)> run_out;
    };
    const Case cases[] = {
        // The hull gives out while the boat sleeps: the world's own step is held, the rescue is
        // asked by whoever looks first.
        {"sleep, hull at 0", [](Aboard& a) { a.rest->open_sleep(); a.rest->begin_sleep(); },
         [](Aboard& a) {
             a.world->voyage.hull = 0.0;
             a.world->component<game::SurvivalRescue>()->check_exhaustion();
         }},
        // Water the night drinks to the last drop: the sleep's own step asks, before the
        // world's next step would.
        {"sleep, water drunk", [](Aboard& a) { a.rest->open_sleep(); a.rest->begin_sleep(); },
         [](Aboard& a) {
             a.world->voyage.thirst = 0.05;
             // tick is called directly so that the sleep alone moves on and the world's step
             // cannot ask for the rescue first. The 0.05 of water left is under a hundredth of the
             // night's 5.6, so half a second of sleep drinks it.
             a.rest->tick(0.5);
         }},
        {"repair", [](Aboard& a) { a.world->voyage.scrap = 2; a.world->voyage.hull = 90.0; a.rest->begin_repair("scrap"); },
         [](Aboard& a) {
             // Here hunger runs out while the hull is still at 90, so the rescue comes from a
             // supply and not from the damage under repair.
             a.world->voyage.hunger = 0.0;
             a.world->component<game::SurvivalRescue>()->check_exhaustion();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Aboard a(path_);
        auto* rescue = a.world->component<game::SurvivalRescue>();
        ASSERT_NE(rescue, nullptr);
        c.start(a);
        a.run(1.0);
        ASSERT_TRUE(a.rest->busy());
        // Captured first, so that the later check for a visible pointer can pass only if the
        // rescue changed the mode.
        eng::set_mouse_mode(eng::MouseMode::CAPTURED);
        c.run_out(a);
        EXPECT_TRUE(rescue->active);
        EXPECT_FALSE(a.rest->busy()) << "the activity ends unfinished";
        EXPECT_FALSE(a.trade->is_busy());
        // The rescue pauses the tree, so the film is completed by hand below instead of by
        // advancing frames.
        EXPECT_TRUE(a.tree.paused);
        EXPECT_EQ(eng::mouse_mode(), eng::MouseMode::VISIBLE) << "the pointer is shown for the result";
        ASSERT_NE(rescue->film, nullptr);
        // The film ends and the rescue settles with the activity gone.
        rescue->film->complete();
        EXPECT_TRUE(rescue->settled);
        EXPECT_FALSE(a.rest->busy());
        // The mouse mode is global and outlives this Aboard, so it is put back before the next
        // case.
        eng::set_mouse_mode(eng::MouseMode::VISIBLE);
    }
}

TEST_F(RestTest, TheRescueFilmsNameTheSkipKeyAsBound) {
    Aboard a(path_);
    auto* rescue = a.world->component<game::SurvivalRescue>();
    ASSERT_NE(rescue, nullptr);
    EXPECT_EQ(rescue->skip_hint(false), "空格 · 跳过过场");
    EXPECT_EQ(rescue->skip_hint(true), "空格 · 跳过");
    // The skip key has no binding of its own: it follows the fishing command, so moving that
    // command to V changes the hints too.
    ASSERT_EQ(a.settings->bind_key(game::World::CMD_FISH, 0, 'V'), "");
    EXPECT_EQ(rescue->skip_hint(false), "V · 跳过过场");
    // The tow film's last line is the short form of the same key.
    a.world->voyage.hull = 0.0;
    // The hull at zero is enough for check_exhaustion to start a rescue and return true. The key
    // was rebound beforehand, so the film made here carries the new name.
    ASSERT_TRUE(rescue->check_exhaustion());
    ASSERT_NE(rescue->film, nullptr);
    EXPECT_EQ(rescue->film->skip_line, "V · 跳过");
    rescue->film->complete();
}

TEST_F(RestTest, TheTimeLapseEasesInAndEndsExactly) {
    EXPECT_DOUBLE_EQ(RestActivity::sleep_progress(0.0, 6.0), 0.0);
    EXPECT_DOUBLE_EQ(RestActivity::sleep_progress(6.0, 6.0), 1.0);
    // Time past the end is held at 1, so a late frame cannot charge more than the whole rest.
    EXPECT_DOUBLE_EQ(RestActivity::sleep_progress(9.0, 6.0), 1.0);
    EXPECT_LT(RestActivity::sleep_progress(3.0, 6.0), 0.5);
    // At the start the clock runs at 12 % of its cruising speed.
    const double cruise = 1.0 / 6.0, early = RestActivity::sleep_progress(0.001, 6.0) / 0.001;
    // The speed rises from 12 % to full as 1 - 0.88 e^(-t/0.65). Over six seconds that ramp loses
    // 0.88 * 0.65, about 0.572 s of full-speed travel, so the full speed has to be 1 / 5.428,
    // about 0.184 per second, for the progress to end at exactly 1. Dividing the first
    // millisecond's speed of about 0.022 by it gives 0.12.
    EXPECT_NEAR(early / (cruise * 6.0 / (6.0 - 0.88 * 0.65 * (1.0 - std::exp(-6.0 / 0.65)))), 0.12, 0.01);
    EXPECT_DOUBLE_EQ(RestActivity::sleep_length(12), 8.4);
}

TEST_F(RestTest, ASleepAcrossTheWeatherPeriodRollsOnceAndAForcedWeatherStays) {
    Aboard a(path_);
    a.world->voyage.weather = 1;
    // Close enough to the end of a period that the night carries the clock over it. The clock must
    // come out near 4, which shows that the time past the boundary is kept and not dropped.
    a.world->voyage.weather_clock = 178.0;
    // The forced weather, 3, differs from the stored one, 1, so the last check also shows that the
    // sleep does not copy the forced value into the voyage.
    a.rest->host.forced_weather = [] { return 3; };
    a.rest->open_sleep();
    a.rest->begin_sleep();
    a.run_to_end();
    EXPECT_NEAR(a.world->voyage.weather_clock, 4.0, 0.05) << "one period passed";
    EXPECT_EQ(a.world->voyage.weather, 1) << "the sleep does not pick a weather over the forced one";
}

TEST_F(RestTest, TheAlarmClockShowsTheWakeUpTimeAndKeepsTheHoursInRange) {
    Aboard a(path_);
    a.world->voyage.world_time = 23.5 / 24.0;
    a.rest->open_sleep();
    game::SleepClock& clock = *a.rest->alarm;
    // 23.5 + 8 = 31.5 hours wraps to 07:30. The shown hours are compared modulo 12 because a clock
    // face cannot tell morning from evening.
    EXPECT_EQ(clock.time_line(), "07:30 起床");
    EXPECT_NEAR(std::fmod(clock.shown_hours(), 12.0), 7.5, 1e-9);
    // Steps beyond the range stop at its ends: 8 - 20 gives 1 and 1 + 40 gives 12. The button that
    // could only go further is then disabled.
    clock.adjust(-20);
    EXPECT_EQ(a.rest->hours, 1);
    a.run(0.02);
    EXPECT_TRUE(clock.minus->disabled());
    clock.adjust(40);
    EXPECT_EQ(a.rest->hours, 12);
    a.run(0.02);
    EXPECT_TRUE(clock.plus->disabled());
    a.key('-');
    EXPECT_EQ(a.rest->hours, 11);
    // − and + stand clear of the supplies box, and the box clear of "睡下", at the buttons'
    // real height.
    a.run(0.05);
    // Rectangles are read only after a layout pass, otherwise they could still be those from
    // before the last change.
    if (eng::Ui* ui = eng::Ui::find(&a.tree)) ui->layout();
    const eng::Rect2 box = clock.supplies->global_rect();
    for (const eng::Control* b : {static_cast<eng::Control*>(clock.minus), static_cast<eng::Control*>(clock.plus),
                                  static_cast<eng::Control*>(clock.start)})
        EXPECT_FALSE(b->global_rect().intersects(box)) << b->name();
}

TEST_F(RestTest, TheHourButtonsStandClearOfTheCostCardOnEveryWindow) {
    // Landscape, portrait and a larger landscape window. Each gets its own Aboard, so no layout
    // from the previous size is carried over.
    for (const eng::Vec2 view : {eng::Vec2(1280, 720), eng::Vec2(540, 960), eng::Vec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(int(view.x)) + "x" + std::to_string(int(view.y)));
        Aboard a(path_);
        eng::Ui::of(&a.tree)->set_viewport_size(view);
        a.rest->open_sleep();
        a.run(0.1);
        eng::Ui::of(&a.tree)->layout();
        const game::SleepClock& clock = *a.rest->alarm;
        ASSERT_TRUE(clock.supplies->is_visible_in_tree());
        const eng::Rect2 card = clock.supplies->global_rect();
        for (const eng::Button* b : {clock.minus, clock.plus}) {
            // The lower edge of each button may touch the top of the card but not pass it.
            EXPECT_LE(b->global_rect().end().y, card.position.y) << b->text() << " reaches under the cost card";
            // Half a pixel of slack at the clock's top edge allows for rounding in the layout.
            EXPECT_GE(b->global_rect().position.y + 0.5f, clock.global_rect().position.y);
        }
        // The picker keeps the size its Part gives it on every window.
        EXPECT_FLOAT_EQ(clock.scale().x, 1.0f);
    }
}

TEST_F(RestTest, RepairChecksRefuseWithTheirReasons) {
    Aboard a(path_);
    game::VoyageState& v = a.world->voyage;
    game::TradeLedger& ledger = *a.trade->ledger;
    // Each refused row breaks a single rule and meets the others, so the expected text belongs to
    // that rule whatever order the checks run in. The accepted scrap row has no coins, which shows
    // that a scrap repair is free of charge. The structure rows depend on `damage`: with none, a
    // hull at 90 is still refused because its upper limit is intact.
    struct Case {
        const char* kind;
        const char* shop;
        int scrap;
        double hull, damage;
        int64_t coins;
        const char* error;
    } cases[] = {
        {"scrap", "", 1, 90.0, 0.0, 500, "修理需要 2 份废料"},
        {"scrap", "", 2, 100.0, 0.0, 500, "船体完好"},
        {"scrap", "", 2, 90.0, 0.0, 0, ""},
        {"structure", "harbor", 2, 90.0, 5.0, 5000, "请前往铁锚船具行"},
        {"structure", "industry", 2, 90.0, 0.0, 5000, "船体上限完好"},
        {"structure", "industry", 2, 90.0, 5.0, 0, "银币不足"},
        {"structure", "industry", 2, 90.0, 5.0, 5000, ""},
        {"supply", "harbor", 2, 100.0, 0.0, 5000, "船体完好"},
        {"supply", "harbor", 2, 90.0, 0.0, 0, "银币不足"},
        {"supply", "harbor", 2, 90.0, 0.0, 5000, ""},
    };
    for (const Case& k : cases) {
        v.scrap = k.scrap;
        v.hull = k.hull;
        // Pinned for every row, so that 100 reads as an intact hull and 90 as one with something
        // to mend.
        v.hull_max = 100.0;
        v.hull_damage = k.damage;
        ledger.set_coins(k.coins);
        EXPECT_EQ(a.rest->repair_error(k.kind, k.shop), k.error) << k.kind << " at " << k.shop;
    }
}

TEST_F(RestTest, AScrapRepairHammersInItsWorkingWindowThenSettles) {
    Aboard a(path_);
    a.world->voyage.scrap = 2;
    a.world->voyage.hull = 90.0;
    a.rest->begin_repair("scrap");
    ASSERT_EQ(a.rest->mode, "repair");
    EXPECT_DOUBLE_EQ(a.rest->duration, game::RepairShow::SCRAP_SECONDS);
    // Ends at most one frame past 0.6 s, still short of the first blow.
    a.run(0.6);
    EXPECT_EQ(a.rest->blows_sounded, 0) << "no blow before 0.65 s";
    EXPECT_FALSE(a.rest->hammer->visible());
    a.run(1.0);
    EXPECT_GT(a.rest->blows_sounded, 0);
    // On the hull's side, just aft of the bow.
    EXPECT_TRUE(a.rest->hammer->visible());
    const glm::vec3 off = a.rest->hammer->global_position() - a.world->boat_position();
    EXPECT_LT(glm::length(off), 8.0f) << off.x << " " << off.y << " " << off.z;
    // Measured without the height: together with the 8 m bound it keeps the hammer near the boat
    // but away from its centre line, where it would be inside the hull.
    EXPECT_GT(glm::length(glm::vec2(off.x, off.z)), 1.0f);
    a.key('R');
    EXPECT_EQ(a.rest->mode, "repair") << "the rest key does not end a repair";
    a.run_to_end();
    EXPECT_EQ(a.rest->mode, "");
    // ⌊2.4 t⌋ from 1 at 0.65 s to 10 just before 4.55 s.
    EXPECT_EQ(a.rest->blows_sounded, 10);
    EXPECT_DOUBLE_EQ(a.world->voyage.hull, 100.0);
    EXPECT_EQ(a.world->voyage.scrap, 0);
    EXPECT_EQ(a.event(), "维修完成");
    EXPECT_EQ(a.saves, 1);

    struct Window {
        double t;
        bool working;
    } window[] = {{0.64, false}, {0.65, true}, {4.54, true}, {4.55, false}, {6.04, true}, {6.05, false}};
    // The window includes its start and excludes its end: 0.65 works, 4.55 does not. Times past 5
    // s are tested against the longer shop repair, which stops working at 6.05.
    for (const Window& w : window) {
        const double total = w.t > 5.0 ? game::RepairShow::SHOP_SECONDS : game::RepairShow::SCRAP_SECONDS;
        EXPECT_EQ(game::RepairShow::working(w.t, total), w.working) << w.t;
    }
}

TEST_F(RestTest, ACancelledRepairSettlesNothingButSavesAndARefusalSaysWhy) {
    Aboard a(path_);
    a.world->voyage.scrap = 1;
    a.world->voyage.hull = 90.0;
    a.rest->begin_repair("scrap");
    EXPECT_EQ(a.rest->mode, "");
    EXPECT_EQ(a.event(), "修理需要 2 份废料");

    a.world->voyage.scrap = 3;
    a.rest->begin_repair("scrap");
    a.run(2.0);
    // Two seconds in, the hammer is already at work, yet cancelling takes no scrap and mends
    // nothing, since both are settled only at the end.
    a.key(eng::key::ESCAPE);
    EXPECT_EQ(a.rest->mode, "");
    EXPECT_EQ(a.world->voyage.scrap, 3);
    EXPECT_DOUBLE_EQ(a.world->voyage.hull, 90.0);
    // The count covers both halves of the test: the refusal asked for no save, the cancelled
    // repair for one.
    EXPECT_EQ(a.saves, 1);
}

TEST_F(RestTest, AShopRepairChargesAtTheEndAndChecksAgainThen) {
    Aboard a(path_);
    game::TradeLedger& ledger = *a.trade->ledger;
    a.world->voyage.hull = 50.0;
    ledger.set_coins(1000);
    a.rest->begin_repair("supply", "harbor");
    ASSERT_EQ(a.rest->mode, "repair");
    EXPECT_DOUBLE_EQ(a.rest->duration, game::RepairShow::SHOP_SECONDS);
    EXPECT_EQ(ledger.coins(), 1000) << "nothing is charged before the work is done";
    a.run_to_end();
    EXPECT_EQ(a.rest->mode, "");
    // The supply repair gives back 30 points, from 50 to 80, and does not fill the hull. That
    // leaves damage for the second repair below to start on.
    EXPECT_DOUBLE_EQ(a.world->voyage.hull, 80.0);
    EXPECT_LT(ledger.coins(), 1000);
    EXPECT_EQ(a.event(), "维修完成");

    // The coins went during the work: the settlement refuses and changes nothing.
    a.rest->begin_repair("supply", "harbor");
    ledger.set_coins(0);
    a.run_to_end();
    EXPECT_DOUBLE_EQ(a.world->voyage.hull, 80.0);
    EXPECT_EQ(a.event(), "银币不足");
}

TEST_F(RestTest, TheRepairKeyAndTheWarehouseRowStartTheScrapRepair) {
    Aboard a(path_);
    a.world->voyage.scrap = 2;
    a.world->voyage.hull = 70.0;
    a.world->phases.command(game::World::CMD_REPAIR);
    EXPECT_EQ(a.rest->mode, "repair");
    // Cancelling keeps the two pieces of scrap, which the repair started from the warehouse needs
    // again.
    a.key(eng::key::ESCAPE);
    auto* storage = a.world->component<game::BoatStorage>();
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(bool(storage->host.repair_boat));
    storage->open();
    ASSERT_TRUE(storage->shown());
    // Called while the warehouse is open, as its row would do. The open panel has to give way, or
    // the activity would find the world busy and refuse.
    storage->host.repair_boat();
    EXPECT_EQ(a.rest->mode, "repair") << "a repair asked for from the warehouse passes its busy test";
    EXPECT_FALSE(storage->shown());
}

TEST(RestFlockTest, GullsFlyOnlyByDay) {
    // The weight climbs from 0 to 1 between 6:00 and 7:00 and falls back between 17:30 and 19:00.
    // At 18:25 hundredths, that is 18.25, (19 - 18.25) / 1.5 gives 0.5.
    struct Case {
        double hour, weight;
    } cases[] = {{3.0, 0.0}, {6.0, 0.0}, {6.5, 0.5}, {7.0, 1.0}, {12.0, 1.0}, {17.5, 1.0}, {18.25, 0.5}, {19.0, 0.0}, {23.0, 0.0}};
    for (const Case& k : cases) EXPECT_NEAR(game::RestFlock::daylight(k.hour), k.weight, 1e-9) << k.hour;
}

TEST(RepairShowTest, ALongerBoatPutsTheCameraFartherButNeverCloserThanTenMetres) {
    EXPECT_DOUBLE_EQ(game::RepairShow::reach(1.0, 1.0), 10.0);
    EXPECT_DOUBLE_EQ(game::RepairShow::reach(4.0, 4.0), 15.2);
    EXPECT_DOUBLE_EQ(game::RepairShow::lift(0.65), 0.0);
    // At 2.4 blows a second one blow lasts about 0.417 s. The hammer is highest a quarter of the
    // way through, about 0.104 s after the work starts, and is down again at three quarters.
    EXPECT_NEAR(game::RepairShow::lift(0.65 + 0.25 / 2.4), 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(game::RepairShow::lift(0.65 + 0.75 / 2.4), 0.0) << "the second half of a blow rests on the hull";
}

}  // namespace
