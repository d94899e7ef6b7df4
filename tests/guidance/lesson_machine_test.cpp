/*
 * Drives the lesson's step machine against a fake host, one frame at a time, with no game running.
 * A test changes what the host reports (phase, bait, tension, hold, sales), calls frame or
 * on_catch_decided, and reads back the step, the flags, the waypoint and the toasts. Steps run
 * from 0 at the shore to 7 at the sale, which completes once the story's sold count has risen.
 * While restore_pending is set, a frame first reads back any saved record, so tests of a fresh
 * lesson clear it before they start.
 */
#include "guidance/lesson_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/story_catalog.h"
#include "world/voyage_state.h"

namespace {

using game::FishingGlance;
using game::LessonMachine;
using game::Phase;
using json = nlohmann::json;

// A running game as the lesson sees it; every save checks the record it would write.
struct FakeHost : game::LessonHost {
    // Handed out by reference through voyage(), so the lesson writes its waypoint and story
    // entries straight into the object the tests inspect.
    game::VoyageState state;
    FishingGlance glance;
    bool touch_device = false;
    glm::vec3 boat{0.0f};
    bool returning = false;
    bool held = false;
    bool paused = false;
    int saves = 0;
    std::vector<std::string> toasts;
    std::vector<json> written;

    // The lesson reads and writes story entries, and one test validates the whole story
    // afterwards, so it must begin as a proper initial story and not as empty JSON.
    FakeHost() { state.story = game::StoryCatalog::initial(); }
    game::VoyageState& voyage() override { return state; }
    FishingGlance fishing() const override { return glance; }
    bool touch() const override { return touch_device; }
    glm::vec3 boat_position() const override { return boat; }
    bool return_marked() const override { return returning; }
    bool menu_held() const override { return held; }
    bool game_paused() const override { return paused; }
    // Copies the record as it stands at this moment, so later steps do not alter earlier entries.
    // Without a record it stores null. Nothing is validated here;
    // EveryWrittenRecordPassesTheStoryRules goes through the copies.
    void save() override {
        ++saves;
        written.push_back(state.story.value("live_lesson", json()));
    }
    void toast(const std::string& text) override { toasts.push_back(text); }
    void redraw_chart() override {}
};

struct Lesson : ::testing::Test {
    // Must stay declared before the lesson: members are constructed in declaration order, and the
    // lesson is given a reference to this host.
    FakeHost host;
    LessonMachine lesson{host};

    // A lesson started and standing in the fishing view at `step`.
    void fishing_at(int step, Phase phase) {
        // Cleared before start() so that the next frame does not go looking for a saved record and
        // replace the step set below.
        lesson.restore_pending = false;
        lesson.start();
        host.glance.open = true;
        host.glance.phase = phase;
        // Makes the prior phase equal to the current one, so a phase left over from an earlier
        // script does not count as a change on the next frame.
        lesson.prior_phase = int(phase);
        // Comes after start(), which puts the lesson back at step 0.
        lesson.set_step(step);
    }
    void frame(Phase phase, double dt = 1.0 / 60.0) {
        host.glance.phase = phase;
        lesson.frame(dt);
    }
    // Only prepares the host; the test must still call on_catch_decided. With false the fish is
    // landed but the hold does not grow, which stands for both a released fish and a full hold.
    void keep_fish(bool kept) {
        if (kept) host.state.hold.push_back({{"uid", host.state.hold.size() + 1}, {"id", "silver"}});
        host.glance.landed = true;
    }
};

// The landed flag is set once before the first phase and holds for the whole sequence; it decides
// whether a RESULT counts as a catch or as a lost fish.
struct Script {
    const char* name;
    int from;
    std::vector<Phase> phases;  // one frame each, the view open
    bool landed;
    int to;
};

// Steps can move both ways. A cast returns step 5 to 3, and a lost fish returns 4 to 2, but a
// fight only raises the step: 3 becomes 4 while 5 stays 5. An instant catch goes from 3 to 6
// without any fight. One lesson serves all scripts, with fishing_at setting it up again for each.
TEST_F(Lesson, PhaseSequencesMoveTheStep) {
    const std::vector<Script> scripts = {
        {"the view opens", 0, {Phase::INTRO, Phase::READY}, false, 1},
        {"casting straight from step 1", 1, {Phase::CHARGE, Phase::CAST}, false, 3},
        {"a cast from any early step", 5, {Phase::CAST}, false, 3},
        {"a bite and a fight", 3, {Phase::WAIT, Phase::NIBBLE, Phase::BITE, Phase::HOOK, Phase::FIGHT}, false, 4},
        {"an instant catch", 3, {Phase::BITE, Phase::HOOK, Phase::LAND}, false, 6},
        {"a fight ends in a landing", 4, {Phase::FIGHT, Phase::LAND, Phase::RESULT}, true, 6},
        {"the fish escapes", 4, {Phase::FIGHT, Phase::RESULT}, false, 2},
        {"a strike too early", 3, {Phase::NIBBLE, Phase::RESULT, Phase::RECALL}, false, 2},
        {"recalled while waiting", 3, {Phase::WAIT, Phase::RECALL, Phase::READY}, false, 2},
        {"a fight already past step 4", 5, {Phase::WAIT, Phase::FIGHT}, false, 5},
        {"recalling at step 2 keeps it", 2, {Phase::CHARGE, Phase::RECALL, Phase::READY}, false, 2},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        fishing_at(s.from, Phase::READY);
        host.glance.landed = s.landed;
        for (Phase p : s.phases) frame(p);
        EXPECT_EQ(lesson.step, s.to);
    }
}

// The sale takes place at a shop, outside the fishing view, so closing the view at step 7 must not
// throw the progress away as it does at the earlier steps.
TEST_F(Lesson, LeavingTheViewReturnsToTheFirstStepButNotAtTheSale) {
    for (int step : {1, 4, 6}) {
        fishing_at(step, Phase::FIGHT);
        host.glance.open = false;
        lesson.frame(0.1);
        EXPECT_EQ(lesson.step, 0) << step;
    }
    fishing_at(7, Phase::RESULT);
    host.glance.open = false;
    lesson.frame(0.1);
    EXPECT_EQ(lesson.step, 7);
}

TEST_F(Lesson, RigStepWaitsForThePointerAndAStockedBait) {
    fishing_at(1, Phase::READY);
    // Bait 0 is out of stock and bait 1 has three. The pointer has to be shown and then hidden,
    // hence two frames. That visit still counts after the bait is switched, so the next frame
    // alone moves the step on.
    host.state.bait_stock_counts = {0, 3, 0};
    host.glance.bait = 0;
    host.glance.pointer_ui = true;
    frame(Phase::READY);
    host.glance.pointer_ui = false;
    frame(Phase::READY);
    EXPECT_EQ(lesson.step, 1) << "the selected bait is empty";
    host.glance.bait = 1;
    frame(Phase::READY);
    EXPECT_EQ(lesson.step, 2);

    // On a touch device a stocked bait is enough, so the view's opening skips step 1.
    host.touch_device = true;
    fishing_at(0, Phase::INTRO);
    frame(Phase::READY);
    EXPECT_EQ(lesson.step, 2);
}

// Reeling time on the right side adds up: 0.4 + 0.25 = 0.65 s is too little, and another 0.1 s
// makes 0.75 s and moves the step. Had the wrong-side 0.4 s counted, step 5 would have come a
// frame early; had it reset the sum, only 0.35 s would be there at the end.
TEST_F(Lesson, FollowingSumsReelingTowardThePullAndEasingNeedsOneStretch) {
    fishing_at(4, Phase::FIGHT);
    host.glance.direction_hint = -1.0;
    host.glance.rod_side = -0.8;
    host.glance.reeling = true;
    frame(Phase::FIGHT, 0.4);
    host.glance.rod_side = 0.8;  // the wrong side neither adds nor resets
    frame(Phase::FIGHT, 0.4);
    host.glance.rod_side = -0.8;
    frame(Phase::FIGHT, 0.25);
    EXPECT_EQ(lesson.step, 4);
    frame(Phase::FIGHT, 0.1);
    ASSERT_EQ(lesson.step, 5);

    host.glance.reeling = false;
    host.glance.tension = 0.3;
    frame(Phase::FIGHT, 0.4);
    // Two separate stretches of 0.4 s must not add up to 0.8 s, so the step stays at 5 after the
    // second one.
    host.glance.reeling = true;  // reeling starts the stretch again
    frame(Phase::FIGHT, 0.1);
    host.glance.reeling = false;
    frame(Phase::FIGHT, 0.4);
    EXPECT_EQ(lesson.step, 5);
    host.glance.tension = game::FishingSession::LINE_DANGER;
    frame(Phase::FIGHT, 0.3);
    EXPECT_EQ(lesson.step, 5) << "the tension is still too high";
    // Time under high tension still belongs to the stretch, it only cannot finish it: 0.4 + 0.3 +
    // 0.01 = 0.71 s is enough once the tension has dropped.
    host.glance.tension = 0.5;
    frame(Phase::FIGHT, 0.01);
    EXPECT_EQ(lesson.step, 6);
}

TEST_F(Lesson, KeepingAFishLeadsToTheNearestShopAndTheSaleCompletes) {
    fishing_at(6, Phase::RESULT);
    // The position decides which shop is chosen: from here it is "town", while the tests that
    // leave the boat at the origin get "harbor".
    host.boat = {-180.0f, 0.0f, -140.0f};
    // The hold has to grow before on_catch_decided is called, because the lesson checks that a
    // fish really was added.
    keep_fish(true);
    lesson.on_catch_decided(true);
    ASSERT_EQ(lesson.step, 7);
    EXPECT_EQ(lesson.sale_shop, "town");
    EXPECT_TRUE(host.state.has_waypoint);
    EXPECT_TRUE(lesson.owns_waypoint);
    EXPECT_TRUE(lesson.fishing_marker().empty());

    host.glance.open = false;
    lesson.frame(0.1);
    EXPECT_TRUE(lesson.active);
    // Raising the count alone changes nothing; the lesson notices it on the next frame, then
    // completes and takes its own waypoint away.
    host.state.story["sold"] = 1;
    lesson.frame(0.1);
    EXPECT_TRUE(lesson.completed);
    EXPECT_FALSE(lesson.active);
    EXPECT_TRUE(host.state.story["fishing_tutorial_seen"].get<bool>());
    EXPECT_EQ(host.state.story["corn_stage"], 3);
    EXPECT_FALSE(host.state.has_waypoint);
    EXPECT_EQ(host.toasts.back(), LessonMachine::DONE_TEXT);
}

TEST_F(Lesson, AFishNotTakenIntoTheHoldGoesBackToCasting) {
    // Released at the sale step while still in the view: back to 2 although the hold has fish.
    fishing_at(6, Phase::RESULT);
    keep_fish(true);
    lesson.on_catch_decided(true);
    ASSERT_EQ(lesson.step, 7);
    keep_fish(false);
    lesson.on_catch_decided(false);
    EXPECT_EQ(lesson.step, 2);
    EXPECT_EQ(host.toasts.back(), LessonMachine::NOT_KEPT_TEXT);
    // A full hold: kept, but nothing was added.
    keep_fish(false);
    // The player chose to keep the fish, but the hold still has the one fish from before, so the
    // lesson treats it as not kept.
    lesson.on_catch_decided(true);
    EXPECT_EQ(lesson.step, 2);
    keep_fish(true);
    lesson.on_catch_decided(true);
    EXPECT_EQ(lesson.step, 7);
}

// Joining needs all four conditions at once: never started, tutorial not seen, nothing sold, and
// the fish kept. Each refused row breaks exactly one of them, and a refusal must not save either.
TEST_F(Lesson, JoiningAtAFirstKeptFish) {
    struct Case {
        const char* name;
        bool started, seen, keep;
        int sold;
        bool joins;
    };
    const std::vector<Case> cases = {
        {"a new player keeps a first fish", false, false, true, 0, true},
        {"released", false, false, false, 0, false},
        {"a paused lesson", true, false, true, 0, false},
        {"the tutorial was seen", false, true, true, 0, false},
        {"something was sold", false, false, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost h;
        LessonMachine m(h);
        m.restore_pending = false;
        m.started = c.started;
        h.state.story["fishing_tutorial_seen"] = c.seen;
        h.state.story["sold"] = c.sold;
        if (c.keep) h.state.hold.push_back({{"uid", 1}});
        h.glance.open = true;
        h.glance.landed = true;
        m.on_catch_decided(c.keep);
        EXPECT_EQ(m.active, c.joins);
        EXPECT_EQ(m.step, c.joins ? 7 : 0);
        EXPECT_EQ(h.saves > 0, c.joins);
    }
}

// Here the lesson joins from a plain frame, without a catch. It remembers the sold count at that
// moment, so that only a later sale completes it.
TEST_F(Lesson, AHoldWithFishAndNothingSoldJoinsAtTheSaleOnceTheMenuIsGone) {
    host.state.hold.push_back({{"uid", 4}});
    host.held = true;
    lesson.frame(0.1);
    EXPECT_FALSE(lesson.started);
    host.held = false;
    lesson.frame(0.1);
    EXPECT_TRUE(lesson.active);
    EXPECT_EQ(lesson.step, 7);
    EXPECT_EQ(lesson.sold_before, 0);
}

struct Saved {
    const char* name;
    json record;
    int hold;
    int sold;
    bool waypoint;
    bool active;
    int step;
    const char* shop;
};

// An active lesson resumes at the sale only if the hold has a fish; otherwise it restarts at step
// 0, since a fight cannot be picked up midway. A paused or completed record keeps step 7 even with
// an empty hold.
TEST_F(Lesson, ReadingBackTheRecord) {
    auto rec = [](bool active, int step, int sold_before, bool completed) {
        return json{{"active", active}, {"step", step}, {"sold_before", sold_before}, {"completed", completed}};
    };
    const std::vector<Saved> cases = {
        {"mid-fight resumes at the shore", rec(true, 4, 0, false), 1, 0, false, true, 0, ""},
        {"sale step with an empty hold", rec(true, 7, 0, false), 0, 0, false, true, 0, ""},
        {"sale step with a fish", rec(true, 7, 0, false), 1, 0, false, true, 7, "harbor"},
        {"sale step over a saved waypoint", rec(true, 7, 0, false), 1, 0, true, true, 7, "harbor"},
        {"paused at the sale", rec(false, 7, 1, false), 0, 2, false, false, 7, "harbor"},
        {"completed", rec(false, 7, 0, true), 0, 1, false, false, 7, "harbor"},
    };
    for (const Saved& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost h;
        LessonMachine m(h);
        h.state.story["live_lesson"] = c.record;
        h.state.story["sold"] = c.sold;
        for (int i = 0; i < c.hold; ++i) h.state.hold.push_back({{"uid", i + 1}});
        const glm::vec3 saved_point{30.0f, 0.0f, -40.0f};
        h.state.has_waypoint = c.waypoint;
        h.state.waypoint = saved_point;
        // A frame of zero length is enough to read the record, and no lesson time passes.
        m.frame(0.0);
        EXPECT_FALSE(m.restore_pending);
        EXPECT_TRUE(m.started);
        EXPECT_EQ(m.active && !m.completed, c.active);
        EXPECT_EQ(m.step, c.step);
        EXPECT_EQ(m.sale_shop, c.shop);
        // Each row here expects 0 saves: the active ones have sold nothing, and the others are not
        // active.
        EXPECT_EQ(h.saves, c.active && c.step == 7 && c.sold > 0 ? 1 : 0) << "reading back writes nothing";
        // A waypoint already in the save stays where it was. Only when there is none does an
        // active lesson set its own, at step 0 as well as at the sale.
        if (c.waypoint) {
            EXPECT_EQ(h.state.waypoint.x, saved_point.x);
        } else if (c.active) {
            EXPECT_TRUE(m.owns_waypoint);
            EXPECT_TRUE(h.state.has_waypoint);
        }
        if (c.record["completed"].get<bool>()) {
            EXPECT_TRUE(h.state.story["fishing_tutorial_seen"].get<bool>());
        }
    }
}

// The count went from 1 to 2 since the record was written. The hold is empty too, which would
// otherwise send the lesson back to step 0, so the sale has to be noticed first.
TEST_F(Lesson, ASaleSinceTheSaveCompletesOnTheFirstFrame) {
    host.state.story["live_lesson"] = {{"active", true}, {"step", 7}, {"sold_before", 1}, {"completed", false}};
    host.state.story["sold"] = 2;
    lesson.frame(0.1);
    EXPECT_TRUE(lesson.completed);
    EXPECT_FALSE(lesson.active);
}

TEST_F(Lesson, NoRecordLeavesTheLessonUnstartedAndWritesNothing) {
    lesson.frame(0.1);
    lesson.on_catch_decided(false);
    EXPECT_FALSE(lesson.started);
    EXPECT_EQ(host.saves, 0);
    EXPECT_FALSE(host.state.story.contains("live_lesson"));
}

// Passes through starting, pausing, resuming, a catch, a sale and a restart to collect records
// from many states. Starting again after completion must write a fresh record, at step 0 and no
// longer completed, so the last entry is checked for both.
TEST_F(Lesson, EveryWrittenRecordPassesTheStoryRules) {
    fishing_at(3, Phase::WAIT);
    frame(Phase::FIGHT);
    lesson.pause();
    lesson.resume();
    frame(Phase::LAND);
    keep_fish(true);
    lesson.on_catch_decided(true);
    host.glance.open = false;
    host.state.story["sold"] = 1;
    lesson.frame(0.1);
    ASSERT_TRUE(lesson.completed);
    lesson.start();  // again after completion
    EXPECT_FALSE(host.written.empty());
    for (const json& r : host.written) EXPECT_TRUE(game::StoryCatalog::valid_lesson(r)) << r.dump();
    EXPECT_EQ(host.written.back()["completed"], false);
    EXPECT_EQ(host.written.back()["step"], 0);
    EXPECT_TRUE(game::StoryCatalog::valid(host.state.story));
}

// start() places the lesson's waypoint, so the changes that make it someone else's have to come
// after it. Pausing gives up ownership in each case but removes the waypoint only when it is still
// the lesson's own.
TEST_F(Lesson, PausingClearsOnlyTheLessonsOwnWaypoint) {
    struct Case {
        const char* name;
        bool moved, returning, quest_spot, cleared;
    };
    const std::vector<Case> cases = {
        {"the lesson's own", false, false, false, true},
        {"moved by the player", true, false, false, false},
        {"a commission's return", false, true, false, false},
        {"a commission's spot", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost h;
        LessonMachine m(h);
        m.restore_pending = false;
        m.start();
        if (c.moved) h.state.waypoint = {10.0f, 0.0f, 10.0f};
        h.returning = c.returning;
        if (c.quest_spot) h.state.habitat_marker = {{"quest_marker", true}};
        m.pause();
        EXPECT_EQ(h.state.has_waypoint, !c.cleared);
        EXPECT_FALSE(m.owns_waypoint);
        EXPECT_FALSE(m.active);
        EXPECT_EQ(h.toasts.back(), LessonMachine::PAUSED_TEXT);
        // Removes any waypoint that survived the pause, so one found after resuming could only
        // have been set by resume().
        h.state.has_waypoint = false;
        m.resume();
        EXPECT_TRUE(m.active);
        EXPECT_FALSE(h.state.has_waypoint) << "resuming sets no waypoint";
    }
}

// The sale shop is still chosen, so the text can name it, but the commission's waypoint must not
// be overwritten with the shop's position.
TEST_F(Lesson, AReturnMarkerKeepsItsWaypointAtTheSale) {
    fishing_at(6, Phase::RESULT);
    host.returning = true;
    host.state.waypoint = {50.0f, 0.0f, 50.0f};
    keep_fish(true);
    lesson.on_catch_decided(true);
    EXPECT_EQ(lesson.step, 7);
    EXPECT_FALSE(lesson.sale_shop.empty());
    EXPECT_EQ(host.state.waypoint.x, 50.0f);
}

// The view is already open and ready, so an unpaused frame would move to step 1 at once. While
// paused, frame returns false and leaves the step alone; the same call then succeeds after the
// pause ends.
TEST_F(Lesson, AHeldGameStopsTheSteps) {
    fishing_at(0, Phase::READY);
    host.paused = true;
    EXPECT_FALSE(lesson.frame(0.1));
    EXPECT_EQ(lesson.step, 0);
    host.paused = false;
    EXPECT_TRUE(lesson.frame(0.1));
    EXPECT_EQ(lesson.step, 1);
}

}  // namespace
