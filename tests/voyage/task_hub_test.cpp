// The task hub in the live world: which ways in open it and on which page, the HUD it gives
// back on every way out, the daily page's claims against the device's coin cap, the chests,
// the day turning under an open page, and the hub's waypoints.
#include <gtest/gtest.h>

#include "data/economy_account.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "live_voyage.h"
#include "quests/activity_track.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/daily_tasks.h"
#include "quests/next_step_guide.h"
#include "quests/quest_panel.h"
#include "quests/task_hub.h"
#include "save/game_save.h"
#include "shell/touch_scroll.h"
#include "trade/ledger_world.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"

namespace {

using game::ActivityPage;
using game::DailyTasks;
using game::TaskHub;
using json = nlohmann::json;

// 2026-01-01 00:00 UTC; the account day turns at 20:00 UTC (04:00 in Beijing).
constexpr double NOW = 1767225600.0;
constexpr double TURN = NOW + 20 * 3600.0;

struct Hub : live_voyage::LiveWorld {
    TaskHub* hub = nullptr;
    DailyTasks* tasks = nullptr;
    game::SeaTrade* trade = nullptr;
    Hub() {
        world->save().economy.path = live_voyage::test_file(".economy.json");
        world->save().economy.clock_override = NOW;
        world->save().economy.memory = json::object();
        world->save().daily_state = json::object();
        hub = world->component<TaskHub>();
        tasks = world->component<DailyTasks>();
        trade = world->component<game::SeaTrade>();
        place_boat({-200.0f, 0.0f, -250.0f});
    }
    bool hud() const { return world->hud.root->is_visible(); }
    void frames(double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) tree.advance(1.0 / 60.0);
    }
    ActivityPage& page() { return *hub->activity; }
    ActivityPage::Row& row(const std::string& id) {
        for (auto& r : page().rows)
            if (r.id == id) return r;
        throw std::runtime_error("no row " + id);
    }
    std::string footer() { return page().footer->text(); }
    void finish(const char* id) { tasks->record(id, DailyTasks::task(id).target); }
    void escape() {
        eng::InputEvent ev = eng::InputEvent::key(eng::key::ESCAPE, true);
        world->handle_input(ev);
    }
};

TEST(TaskHub, TheTrackerOpensTheHubOnItsLastPageAndNotWhileTheWorldIsHeld) {
    Hub h;
    ASSERT_NE(h.hub, nullptr);
    auto* tracker = h.world->component<game::CommissionController>()->tracker;
    ASSERT_NE(tracker, nullptr);
    struct Held {
        const char* what;
        std::function<void(bool)> set;
    };
    const Held held[] = {
        {"fishing", [&](bool on) { h.world->fishing = on; }},
        {"title menu", [&](bool on) { h.world->voyage.menu_active = on; }},
        {"catch showcase", [&](bool on) { h.world->showcase_timer = on ? 2.0 : 0.0; }},
    };
    for (const Held& c : held) {
        SCOPED_TRACE(c.what);
        c.set(true);
        tracker->press();
        EXPECT_FALSE(h.hub->shown());
        c.set(false);
    }
    tracker->press();
    ASSERT_TRUE(h.hub->shown());
    EXPECT_EQ(h.hub->page, TaskHub::ACTIVITY_PAGE);
    EXPECT_TRUE(h.world->ledger_world().peer<game::PanelHold>()->panels_held()) << "the hub holds the boat";
    h.hub->choose_tab(TaskHub::BOUNTY_PAGE);
    EXPECT_EQ(h.hub->heading->text(), "码头上的托付");
    h.hub->close();
    tracker->press();
    EXPECT_EQ(h.hub->page, TaskHub::BOUNTY_PAGE) << "the tracker keeps the last page";
    h.hub->close();
    h.hub->open(TaskHub::ACTIVITY_PAGE);
    EXPECT_EQ(h.hub->heading->text(), "航海任务");
}

// The step rebuilds the tracker's caption a few times a second: it still follows what it
// shows within a fraction of a second, and is current the moment the tracker shows again.
TEST(TaskHub, TheTrackerCaptionFollowsTheDailyTasksWhileSailing) {
    Hub h;
    auto* tracker = h.world->component<game::CommissionController>()->tracker;
    ASSERT_NE(tracker, nullptr);
    auto* caption = dynamic_cast<eng::Label*>(tracker->find_child("Caption", false));
    ASSERT_NE(caption, nullptr);
    h.frames(0.5);
    EXPECT_NE(caption->text().find("活跃"), std::string::npos) << caption->text();
    const std::string before = caption->text();
    h.finish("caught");
    h.frames(0.25);
    EXPECT_NE(caption->text(), before);
    EXPECT_NE(caption->text().find("项每日奖励可领取"), std::string::npos) << caption->text();
    // Hidden over the fishing view while the tasks change, then shown again: current at once.
    h.world->fishing = true;
    h.frames(0.05);
    EXPECT_FALSE(tracker->is_visible());
    const std::string ready = caption->text();
    for (const auto& task : DailyTasks::TASKS) h.finish(std::string(task.id).c_str());
    h.world->fishing = false;
    h.tree.advance(1.0 / 60.0);
    EXPECT_TRUE(tracker->is_visible());
    EXPECT_NE(caption->text(), ready) << "the new count shows with the tracker";
}

TEST(TaskHub, TheConversationsTaskTopicClosesItAndOpensTheBountyPage) {
    Hub h;
    auto* router = h.world->component<game::ConversationRouter>();
    ASSERT_NE(router, nullptr);
    h.world->voyage.story["fishing_tutorial_seen"] = true;
    h.hub->open(TaskHub::ACTIVITY_PAGE);
    h.hub->close();
    eng::Node3D* corn = h.world->resident(0);
    ASSERT_NE(corn, nullptr);
    const glm::vec3 p = corn->global_position();
    h.place_boat({p.x + 3.0f, 0.0f, p.z});
    ASSERT_EQ(router->open_panel(0), "");
    const auto titles = router->panel->topic_titles();
    const auto at = std::find(titles.begin(), titles.end(), "任务中心 · 每日与悬赏");
    ASSERT_NE(at, titles.end());
    ASSERT_TRUE(router->panel->choose_topic(int(at - titles.begin())));
    EXPECT_FALSE(router->panel_open());
    ASSERT_TRUE(h.hub->shown());
    EXPECT_EQ(h.hub->page, TaskHub::BOUNTY_PAGE) << "always the bounty page from a conversation";
    h.hub->close();
    EXPECT_TRUE(h.hud()) << "the HUD the conversation hid comes back";
}

TEST(TaskHub, EveryWayOutGivesBackTheHudAsItWasAtOpening) {
    struct Case {
        const char* name;
        bool hud_before;
        std::function<void(Hub&)> leave;
    };
    const Case cases[] = {
        {"close button", true, [](Hub& h) { h.hub->close_button->press(); }},
        {"escape", true, [](Hub& h) { h.escape(); }},
        {"trade back router", true, [](Hub& h) { h.world->ledger_world().peer<game::PanelHold>()->close_top_panel(); }},
        {"escape, HUD hidden before", false, [](Hub& h) { h.escape(); }},
        {"nearest shop", true, [](Hub& h) { h.hub->nearest_shop(); }},
        {"deliver opens the conversation, which gives the HUD back", true,
         [](Hub& h) {
             h.hub->deliver_order(0);
             h.world->component<game::ConversationRouter>()->close_panel();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hub h;
        h.world->hud.root->set_visible(c.hud_before);
        h.hub->open();
        ASSERT_TRUE(h.hub->shown());
        EXPECT_FALSE(h.hud());
        c.leave(h);
        EXPECT_FALSE(h.hub->shown());
        EXPECT_EQ(h.hud(), c.hud_before);
        // A second round trip is no different (nothing left over from the first).
        h.hub->open();
        h.hub->close();
        EXPECT_EQ(h.hud(), c.hud_before);
    }
}

TEST(TaskHub, ADayChangeRebuildsTheOpenPageWithinAQuarterSecond) {
    Hub h;
    h.hub->open(TaskHub::BOUNTY_PAGE);
    const int day = h.hub->displayed_day;
    h.world->voyage.day_number = day + 1;
    h.frames(0.3);
    EXPECT_EQ(h.hub->displayed_day, day + 1);

    // The account day turning at 04:00 Beijing time rebuilds the daily page with rows at 0.
    h.hub->choose_tab(TaskHub::ACTIVITY_PAGE);
    h.tasks->record("caught", 2);
    h.frames(0.3);
    EXPECT_EQ(h.row("caught").count->text(), "2 / 3");
    h.world->save().economy.clock_override = TURN;
    h.frames(0.3);
    EXPECT_EQ(h.row("caught").count->text(), "0 / 3");
}

TEST(TaskHub, ClaimsPayWhatTheCapAllowsAndTheClaimedRowAndChestShowWhatWasPaid) {
    Hub h;
    h.world->save().account().state()["spent"] = 76;
    h.finish("caught");
    h.hub->open(TaskHub::ACTIVITY_PAGE);
    EXPECT_EQ(h.row("caught").coins->text(), "+4");
    EXPECT_EQ(h.row("caught").action->text(), "领取");
    const int64_t before = h.world->ledger().coins();
    h.row("caught").action->press();
    EXPECT_EQ(h.world->ledger().coins(), before + 4);
    EXPECT_EQ(h.footer(), "✓  银币 +4     今日活跃 +25");
    EXPECT_EQ(h.row("caught").coins->text(), "+4") << "what was paid, not the face value";
    EXPECT_EQ(h.row("caught").action->text(), "已领取");
    // The chest of the first 25 points, cut by the cap to 4 of its 5.
    h.world->save().account().state()["spent"] = 76;
    game::ActivityReward& chest = *h.page().track->chests[0];
    chest.press();
    EXPECT_EQ(h.world->ledger().coins(), before + 8);
    EXPECT_EQ(h.footer(), "✓  宝箱已开启     银币 +4");
    h.page().refresh();
    EXPECT_TRUE(chest.claimed);
    EXPECT_EQ(chest.caption(), "已领 4 银币");
    // Reopened, the page still remembers both figures.
    h.hub->close();
    h.hub->open(TaskHub::ACTIVITY_PAGE);
    EXPECT_EQ(h.row("caught").coins->text(), "+4");
    EXPECT_EQ(h.page().track->chests[0]->caption(), "已领 4 银币");
    EXPECT_TRUE(h.row("caught").action->disabled());
    // A second press pays nothing.
    h.row("caught").action->press();
    EXPECT_EQ(h.world->ledger().coins(), before + 8);
    // Finished tasks wait for the page: nothing claims itself while the hub is built.
    h.hub->close();
    h.finish("sold");
    h.frames(0.5);
    EXPECT_EQ(h.tasks->state()["claimed"], json({"caught"}));
}

TEST(TaskHub, ChestsClaimAtTheirThresholdAndSayWhatIsMissingBefore) {
    Hub h;
    h.finish("caught");
    ASSERT_TRUE(h.tasks->claim_task("caught", h.tasks->state()["day"].get<int64_t>()));
    h.hub->open(TaskHub::ACTIVITY_PAGE);
    game::ActivityTrack& track = *h.page().track;
    EXPECT_DOUBLE_EQ(track.shown_points, 25.0) << "the first refresh shows the points at once";
    track.chests[1]->press();
    EXPECT_EQ(h.footer(), "再获得 25 活跃，就能开启这个宝箱 · 内含 8 银币");
    const int64_t before = h.world->ledger().coins();
    track.chests[0]->press();
    EXPECT_EQ(h.world->ledger().coins(), before + 5);
    EXPECT_EQ(h.footer(), "✓  宝箱已开启     银币 +5");
    EXPECT_TRUE(track.chests[0]->claimed);
    // A claimed chest does nothing more.
    track.chests[0]->press();
    EXPECT_EQ(h.world->ledger().coins(), before + 5);
    // A claim while the page is open moves the number over 0.6 s.
    h.finish("sold");
    h.row("sold").action->press();
    h.frames(0.3);
    EXPECT_GT(track.shown_points, 25.0);
    EXPECT_LT(track.shown_points, 50.0);
    h.frames(0.5);
    EXPECT_DOUBLE_EQ(track.shown_points, 50.0);
    EXPECT_TRUE(track.chests[1]->ready);
}

TEST(TaskHub, ThePageRefusesAClaimForADayThatHasEnded) {
    Hub h;
    h.finish("caught");
    h.hub->open(TaskHub::ACTIVITY_PAGE);
    const int64_t before = h.world->ledger().coins();
    // The account day turns between the frame and the press.
    h.world->save().economy.clock_override = TURN;
    h.tasks->state();
    h.row("caught").action->press();
    EXPECT_EQ(h.world->ledger().coins(), before);
    EXPECT_EQ(h.row("caught").count->text(), "0 / 3");
}

TEST(TaskHub, GoRowsRouteThePlayer) {
    Hub h;
    // "Visit" goes to the first shop not called at today.
    h.tasks->state()["ports"] = json({"harbor", "town"});
    h.hub->open(TaskHub::ACTIVITY_PAGE);
    h.row("visit").action->press();
    EXPECT_FALSE(h.hub->shown());
    ASSERT_TRUE(h.world->voyage.has_waypoint);
    const glm::vec3 industry = game::TradeCatalog::SHOPS[2].approach;
    EXPECT_NEAR(h.world->voyage.waypoint.x, industry.x, 0.01);
    EXPECT_NEAR(h.world->voyage.waypoint.z, industry.z, 0.01);
    // "Bounty" switches to the bounty page.
    h.hub->open(TaskHub::ACTIVITY_PAGE);
    h.row("bounty").action->press();
    EXPECT_TRUE(h.hub->shown());
    EXPECT_EQ(h.hub->page, TaskHub::BOUNTY_PAGE);
    h.hub->close();
    // A finished commission of island 0 points at the home berth, not the fog harbour's shop.
    h.hub->open();
    h.hub->track_order(json{{"kind", "fish"}, {"island", 0}}, true);
    EXPECT_FALSE(h.hub->shown());
    EXPECT_NEAR(h.world->voyage.waypoint.x, game::home_island::BERTH.x, 0.01);
    EXPECT_NEAR(h.world->voyage.waypoint.z, game::home_island::BERTH.z, 0.01);
}

// Small windows shrink the whole hub evenly; on a phone held upright the daily rows take their
// narrow form on the very first opening, so no row's button lies under the list's scroll bar.
TEST(TaskHub, SmallWindowsShrinkTheWholeHubEvenlyAndKeepTheRowsClearOfTheBar) {
    const struct {
        eng::Vec2 view;
        float scale;
    } cases[] = {{{640, 360}, 2.0f / 3.0f}, {{540, 960}, 0.9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.x << "x" << c.view.y);
        Hub h;
        eng::Ui* ui = eng::Ui::of(&h.tree);
        ui->set_viewport_size(c.view);
        h.hub->open(TaskHub::ACTIVITY_PAGE);
        h.frames(0.05);
        ui->layout();
        EXPECT_NEAR(h.hub->scale().x, c.scale, 0.001f);
        const eng::Rect2 panel = h.hub->panel->global_rect();
        EXPECT_GE(panel.position.x, 0.0f);
        EXPECT_GE(panel.position.y, 0.0f);
        EXPECT_LE(panel.position.x + panel.size.x, c.view.x + 0.5f);
        EXPECT_LE(panel.position.y + panel.size.y, c.view.y + 0.5f);
        auto* list = dynamic_cast<eng::Control*>(h.page().find_child("TaskList", true));
        ASSERT_NE(list, nullptr);
        const eng::Rect2 shown = list->global_rect();
        const float bar_left = shown.position.x + shown.size.x - game::TouchScroll::BAR_WIDTH * c.scale;
        ASSERT_FALSE(h.page().rows.empty());
        for (auto& row : h.page().rows) {
            const eng::Rect2 b = row.action->global_rect();
            EXPECT_LE(b.position.x + b.size.x, bar_left + 0.5f) << row.id;
        }
    }
}

}  // namespace
