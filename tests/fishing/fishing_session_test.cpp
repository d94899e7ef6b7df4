/*
 * Drives a FishingSession headlessly and reads back its fields and the events a Recorder hears.
 * The tests move it in two ways: through the player's commands (press, release, recall,
 * adjust_depth, finish_result), or by change(), which jumps straight to a phase to test it alone.
 * Time passes in fixed ticks of DT, 1/60 s, so a duration in seconds is checked as a tick count,
 * 1.6 s being 96 ticks. Random draws come from the constructor's seed: exact rules are checked on
 * single seeds, and odds by counting over many seeds within loose bounds.
 */
#include "fishing/fishing_session.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/fish_catalog.h"
#include "fishing/session_fixture.h"

using namespace fishing_test;
using game::Finisher;
using game::Move;
namespace FishCatalog = game::FishCatalog;

namespace {

// ---- charge and cast ----

struct ReleaseCase {
    int gear;
    double no_tick;   // press and release in the same frame
    double one_tick;  // one fixed step in CHARGE between them
};

// The quoted release figures (7.9 / 10.4 / 12.9 / 15.4 m) hold only with no tick in CHARGE;
// one 1/60 s step already adds 0.012 power.
TEST(FishingSessionCast, ReleaseDistanceWithAndWithoutATickInCharge) {
    // The figures fit distance = 6 + (max - 6) * power, with max 25, 50, 75 and 100 m for rods 0
    // to 3. Press starts power at 0.1, so rod 0 gives 6 + 19 * 0.1 = 7.9 m; one tick makes power
    // 0.112 and the distance 8.128 m. Rods 4 to 6 match rod 3.
    const ReleaseCase cases[] = {
        {0, 7.9, 8.128},  {1, 10.4, 10.928}, {2, 12.9, 13.728}, {3, 15.4, 16.528},
        {4, 15.4, 16.528}, {5, 15.4, 16.528}, {6, 15.4, 16.528},
    };
    for (const auto& c : cases) {
        FishingSession a(1);
        a.gear = c.gear;
        a.press();
        a.release();
        EXPECT_NEAR(a.cast_distance, c.no_tick, 1e-9) << "rod " << c.gear;

        FishingSession b(1);
        b.gear = c.gear;
        b.press();
        b.tick(DT);
        b.release();
        EXPECT_NEAR(b.cast_distance, c.one_tick, 1e-9) << "rod " << c.gear;
        EXPECT_EQ(b.phase, Phase::CAST);
    }
}

TEST(FishingSessionCast, FullChargeHoldsAtOneAndRodZeroNeverPasses25m) {
    FishingSession s(2);
    s.gear = 0;
    s.press();
    // 0.1 + 0.72 t reaches 1 at 1.25 s = 75 steps.
    for (int i = 0; i < 74; ++i) s.tick(DT);
    // After 74 steps power is 0.1 + 74 * 0.012 = 0.988, still short of full.
    EXPECT_LT(s.power, 1.0);
    s.tick(DT);
    EXPECT_NEAR(s.power, 1.0, 1e-9);
    for (int i = 0; i < 300; ++i) s.tick(DT);
    // Exact equality, because power is capped and not merely close: uncapped it would have climbed
    // to 0.1 + 375 * 0.012 = 4.6 by now.
    EXPECT_EQ(s.power, 1.0);
    s.release();
    EXPECT_DOUBLE_EQ(s.cast_distance, 25.0);
    EXPECT_DOUBLE_EQ(s.cast_duration(), 1.6);
}

struct DurationCase {
    int gear;
    double power;
    double distance;
    double duration;
    // The duration times 60: 2.05 s is 123 steps and 1.45 s is 87.
    int ticks;  // fixed steps CAST lasts
};

TEST(FishingSessionCast, CastDurationsOnTheFixedTick) {
    // Rods 1 to 3 take longer for a longer cast: rod 2 needs 1.6 s for 12.9 m but 2.5 s for 75 m.
    // Rod 5 keeps to 5.0 s at both ends of its range.
    const DurationCase cases[] = {
        {0, 0.1, 7.9, 1.6, 96},     {0, 1.0, 25.0, 1.6, 96},   {1, 1.0, 50.0, 2.05, 123},
        {2, 1.0, 75.0, 2.5, 150},   {2, 0.1, 12.9, 1.6, 96},   {3, 1.0, 100.0, 2.8, 168},
        {4, 1.0, 100.0, 2.8, 168},  {3, 0.1, 15.4, 1.45, 87},  {5, 1.0, 100.0, 5.0, 300},
        {5, 0.1, 15.4, 5.0, 300},   {6, 0.5, 53.0, 5.2, 312},
    };
    for (const auto& c : cases) {
        FishingSession s(3);
        Recorder rec(s);
        cast_now(s, 0, c.gear, c.power);
        EXPECT_NEAR(s.cast_distance, c.distance, 1e-9) << "rod " << c.gear;
        EXPECT_NEAR(s.cast_duration(), c.duration, 1e-9) << "rod " << c.gear;
        const int n = ticks_until(s, [&] { return s.phase != Phase::CAST; });
        EXPECT_EQ(n, c.ticks) << "rod " << c.gear << " power " << c.power;
        EXPECT_EQ(s.phase, Phase::WAIT);
        // Guards the size() - 2 index below, which would wrap round on a shorter list.
        ASSERT_GE(rec.events.size(), 2u);
        // The phase signal comes before the splash, so a listener to the splash already finds the
        // session in WAIT.
        EXPECT_EQ(rec.events[rec.events.size() - 2], "phase:WAIT");
        EXPECT_EQ(rec.events.back(), "splash");
    }
}

TEST(FishingSessionCast, ReleaseTimesByRod) {
    const std::pair<int, double> cases[] = {{0, 0.45}, {1, 0.45}, {2, 0.45}, {3, 0.3},
                                            {4, 0.3},  {5, 58.0 / 24.0}, {6, 2.38}};
    for (const auto& [gear, t] : cases) {
        FishingSession s(1);
        s.gear = gear;
        EXPECT_DOUBLE_EQ(s.cast_release_time(), t) << gear;
    }
}

TEST(FishingSessionCast, ReleaseDrawsASizedFishAndAFreshCast) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        FishingSession s(seed);
        // These fields play the part of leftovers from an earlier fish. Apart from depth, which is
        // the player's setting and counts in the wait below, the release must put them back.
        s.depth = 3.0;
        s.move = Move::REST;
        s.move_timer = 2.5;
        s.stamina = 0.0;
        s.line_broken = true;
        s.result = "x";
        cast_now(s, -1, 2, 0.6);
        const auto& row = FishCatalog::SPECIES[s.species];
        EXPECT_GE(s.weight, row.weight.min - 0.005);
        EXPECT_LE(s.weight, row.weight.max + 0.005);
        // Weight is rounded to two decimals and length to one. This is why the range checks above
        // allow half a weight step, 0.005.
        EXPECT_NEAR(s.weight * 100.0, std::round(s.weight * 100.0), 1e-6);
        EXPECT_NEAR(s.fish_length * 10.0, std::round(s.fish_length * 10.0), 1e-6);
        // Weight and length must sit at the same fraction of their ranges, so a heavy fish is also
        // a long one. The tolerance leaves room for the rounding of length, up to 0.05.
        const double w = (s.weight - row.weight.min) / (row.weight.max - row.weight.min);
        const double l = (s.fish_length - row.length.min) / (row.length.max - row.length.min);
        EXPECT_NEAR(w, l, 0.06 / (row.length.max - row.length.min) + 1e-6);
        // zone 0 prefers 0.8 m: 2.2 m off adds 5.28 s
        EXPECT_GE(s.wait_duration, 3.8 + 5.28 - 1e-9);
        EXPECT_LE(s.wait_duration, 7.0 + 5.28 + 1e-9);
        EXPECT_EQ(s.stamina, 1.0);
        EXPECT_FALSE(s.line_broken);
        EXPECT_TRUE(s.result.empty());
        EXPECT_EQ(s.tension, 0.08);
        // The new fish does not inherit the last fish's move.
        EXPECT_EQ(s.move, Move::CRUISE);
        EXPECT_EQ(s.move_timer, 0.0);
    }
}

TEST(FishingSessionCast, SpeciesAndShinyOverrides) {
    // An override past the end is held to the last row, so 120 gives 79. The -1 used below means
    // no override.
    const std::pair<int, int> species[] = {{120, 79}, {79, 79}, {5, 5}, {0, 0}};
    for (const auto& [override_row, expected] : species) {
        FishingSession s(4);
        cast_now(s, override_row);
        EXPECT_EQ(s.species, expected);
    }
    // The pick is drawn either way, so the draws after it match with and without an override.
    FishingSession own(9), forced(9);
    cast_now(own, -1);
    cast_now(forced, 3);
    // Taking off the depth part, 2.4 s per metre away from 0.8 m, leaves the random base of the
    // wait. It matches only if both sessions used up the same number of draws before it.
    EXPECT_DOUBLE_EQ(own.wait_duration - std::abs(own.depth - 0.8) * 2.4,
                     forced.wait_duration - std::abs(forced.depth - 0.8) * 2.4);

    for (uint64_t seed = 1; seed <= 30; ++seed) {
        FishingSession never(seed), always(seed);
        never.shiny_override = 0;
        always.shiny_override = 1;
        cast_now(never, 2);
        cast_now(always, 2);
        EXPECT_FALSE(never.shiny);
        EXPECT_TRUE(always.shiny);
    }
    // Without an override the shiny odds apply. The bounds below accept a rate from about 3 % to 7
    // % of the 2000 casts.
    int shiny = 0;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        FishingSession s(seed);
        cast_now(s, 2);
        shiny += s.shiny ? 1 : 0;
    }
    EXPECT_GT(shiny, 60);
    EXPECT_LT(shiny, 145);
}

// ---- wait, nibble, bite, hook ----

TEST(FishingSessionBite, HookQualityAcrossTheWindow) {
    // Quality is 1 - |t - 0.55| / 1.7 with a floor of 0.4, best at 33 ticks = 0.55 s. At 96 ticks,
    // 1.6 s, the formula gives 0.38, so the floor applies.
    const std::pair<int, double> cases[] = {
        {0, 1.0 - 0.55 / 1.7}, {33, 1.0}, {60, 1.0 - 0.45 / 1.7}, {90, 1.0 - 0.95 / 1.7}, {96, 0.4}};
    for (const auto& [ticks, quality] : cases) {
        FishingSession s(5);
        Recorder rec(s);
        s.change(Phase::BITE);
        for (int i = 0; i < ticks; ++i) s.tick(DT);
        ASSERT_EQ(s.phase, Phase::BITE) << ticks;
        // Drops the event from change(), so that the list holds what press() alone caused.
        rec.clear();
        s.press();
        EXPECT_NEAR(s.hook_quality, quality, 1e-9) << ticks;
        EXPECT_EQ(s.phase, Phase::HOOK);
        EXPECT_EQ(rec.events, (std::vector<std::string>{"phase:HOOK", "hook"}));
    }
}

TEST(FishingSessionBite, WindowClosesInTheFirstStepPast1_6s) {
    FishingSession s(5);
    Recorder rec(s);
    s.change(Phase::BITE);
    const int n = ticks_until(s, [&] { return s.phase != Phase::BITE; });
    EXPECT_EQ(n, 97);  // 96 steps are exactly 1.6 s, not past it
    EXPECT_EQ(s.phase, Phase::RESULT);
    EXPECT_EQ(s.result, "错过扬竿时机，鱼已吐饵");
    EXPECT_FALSE(s.landed);
    EXPECT_EQ(rec.events.back(), "escape");
}

TEST(FishingSessionBite, AtMostOneFalseNibblePerCast) {
    int false_nibbles = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        FishingSession s(seed);
        Recorder rec(s);
        cast_now(s, 3);
        ticks_until(s, [&] { return s.phase == Phase::BITE; }, 20000);
        ASSERT_EQ(s.phase, Phase::BITE) << seed;
        // The recorder was attached before the cast, so it counts the first nibble as well as a
        // possible second. Each false nibble goes back to WAIT, which is why two nibbles come with
        // two WAIT events.
        const int nibbles = rec.count("phase:NIBBLE");
        ASSERT_GE(nibbles, 1);
        ASSERT_LE(nibbles, 2) << seed;
        EXPECT_EQ(s.nibble_rounds, nibbles - 1);
        if (nibbles == 2) {
            ++false_nibbles;
            EXPECT_EQ(rec.count("phase:WAIT"), 2);
        }
        EXPECT_EQ(rec.events.back(), "bite");
    }
    // 35 % of casts
    EXPECT_GT(false_nibbles, 45);
    // 35 % of 200 casts is 70; the bounds leave 25 on either side.
    EXPECT_LT(false_nibbles, 95);
}

TEST(FishingSessionBite, NibbleAndWaitLastTheirTimesOnTheTick) {
    FishingSession s(6);
    cast_now(s, 3);
    ticks_until(s, [&] { return s.phase == Phase::WAIT; });
    // Set after WAIT is entered, to replace the random wait with a known 4 s, or 240 ticks.
    s.wait_duration = 4.0;
    EXPECT_EQ(ticks_until(s, [&] { return s.phase != Phase::WAIT; }), 240);
    EXPECT_EQ(s.phase, Phase::NIBBLE);
    EXPECT_EQ(ticks_until(s, [&] { return s.phase != Phase::NIBBLE; }), 120);
    // A nibble leads either to BITE or, when it was false, back to WAIT with a new and shorter
    // wait. Which one this seed gives does not matter here.
    if (s.phase == Phase::WAIT) {
        EXPECT_GE(s.wait_duration, 1.5);
        EXPECT_LE(s.wait_duration, 3.0);
    }
}

// One row of a command table: the phase the command is given in, the phase it leaves, and the
// events it fires in order. An empty list means the command must be ignored.
struct CommandCase {
    Phase from;
    Phase after;
    std::vector<std::string> events;
};

TEST(FishingSessionCommands, RecallMatrix) {
    const CommandCase cases[] = {
        {Phase::READY, Phase::READY, {}},
        {Phase::CHARGE, Phase::READY, {"phase:READY"}},
        {Phase::CAST, Phase::CAST, {}},
        {Phase::WAIT, Phase::RECALL, {"phase:RECALL"}},
        {Phase::NIBBLE, Phase::RECALL, {"phase:RECALL"}},
        {Phase::BITE, Phase::RECALL, {"phase:RECALL"}},
        {Phase::HOOK, Phase::RECALL, {"phase:RECALL"}},
        {Phase::FIGHT, Phase::RECALL, {"phase:RECALL"}},
        {Phase::LAND, Phase::LAND, {}},
        {Phase::RESULT, Phase::RESULT, {}},
        {Phase::RECALL, Phase::RECALL, {}},
        {Phase::INTRO, Phase::INTRO, {}},
    };
    for (const auto& c : cases) {
        FishingSession s(7);
        s.change(c.from);
        s.stow_time = 0.5;
        // Gives phase_time a value other than zero where the phase runs its clock, so that a
        // wrongly accepted recall, which resets it, would show up below.
        s.tick(DT);
        const double t = s.phase_time;
        Recorder rec(s);
        s.recall();
        EXPECT_EQ(s.phase, c.after) << Recorder::name(c.from);
        EXPECT_EQ(rec.events, c.events) << Recorder::name(c.from);
        // A recall given while already in RECALL is ignored, so stow_time is checked only when the
        // phase is newly entered.
        if (c.after == Phase::RECALL && c.from != Phase::RECALL) {
            EXPECT_EQ(s.stow_time, 0.0);
        }
        if (c.events.empty()) {
            EXPECT_EQ(s.phase_time, t);
        }
    }
}

TEST(FishingSessionCommands, PressMatrix) {
    // Press depends on the phase: it starts the charge in READY, hooks in BITE and loses the fish
    // in WAIT or NIBBLE. In the other phases it does nothing.
    const CommandCase cases[] = {
        {Phase::READY, Phase::CHARGE, {"phase:CHARGE"}},
        {Phase::CHARGE, Phase::CHARGE, {}},
        {Phase::CAST, Phase::CAST, {}},
        {Phase::WAIT, Phase::RESULT, {"phase:RESULT", "escape"}},
        {Phase::NIBBLE, Phase::RESULT, {"phase:RESULT", "escape"}},
        {Phase::BITE, Phase::HOOK, {"phase:HOOK", "hook"}},
        {Phase::HOOK, Phase::HOOK, {}},
        {Phase::FIGHT, Phase::FIGHT, {}},
        {Phase::LAND, Phase::LAND, {}},
        {Phase::RESULT, Phase::RESULT, {}},
        {Phase::RECALL, Phase::RECALL, {}},
        {Phase::INTRO, Phase::INTRO, {}},
    };
    for (const auto& c : cases) {
        FishingSession s(7);
        s.change(c.from);
        Recorder rec(s);
        s.press();
        EXPECT_EQ(s.phase, c.after) << Recorder::name(c.from);
        EXPECT_EQ(rec.events, c.events) << Recorder::name(c.from);
        // Pulling too early counts as an escape, not a broken line, so line_broken stays false.
        if (c.after == Phase::RESULT && c.from != Phase::RESULT) {
            EXPECT_EQ(s.result, "扬竿过早，鱼饵脱钩");
            EXPECT_FALSE(s.landed);
            EXPECT_FALSE(s.line_broken);
        }
    }
}

TEST(FishingSessionCommands, ChangeToTheSamePhaseStillResetsAndSignals) {
    FishingSession s(8);
    s.change(Phase::WAIT);
    for (int i = 0; i < 30; ++i) s.tick(DT);
    Recorder rec(s);
    s.change(Phase::WAIT);
    // Half a second had passed in WAIT, so a zero here shows that change() has no shortcut for the
    // phase it is already in.
    EXPECT_EQ(s.phase_time, 0.0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"phase:WAIT"}));
}

TEST(FishingSessionCommands, AdjustDepthOnlyWhileReadyOrCharging) {
    struct Case {
        Phase phase;
        double from, amount, to;
    };
    // Depth is held between 0.5 and 3.0 m and snapped to 0.1 m: 1.24 with a change of 0.0 becomes
    // 1.2. The WAIT and FIGHT rows show the call being ignored.
    const Case cases[] = {
        {Phase::READY, 3.0, 0.1, 3.0},   {Phase::READY, 1.2, 0.1, 1.3},
        {Phase::CHARGE, 0.5, -0.1, 0.5}, {Phase::CHARGE, 1.24, 0.0, 1.2},
        {Phase::WAIT, 1.2, 0.1, 1.2},    {Phase::FIGHT, 1.2, -0.5, 1.2},
    };
    for (const auto& c : cases) {
        FishingSession s(1);
        s.change(c.phase);
        s.depth = c.from;
        s.adjust_depth(c.amount);
        EXPECT_NEAR(s.depth, c.to, 1e-12) << Recorder::name(c.phase) << " " << c.from;
    }
}

TEST(FishingSessionCommands, IntroAndRecallTimes) {
    FishingSession s(1);
    s.intro_duration = 6.9;
    s.change(Phase::INTRO);
    EXPECT_EQ(ticks_until(s, [&] { return s.phase != Phase::INTRO; }), 414);
    EXPECT_EQ(s.phase, Phase::READY);

    // 13.6 m of line at 14 m/s, then 0.8 s of stowing.
    s.change(Phase::RECALL);
    s.distance = 15.0;
    s.stow_time = 0.0;
    // Each step takes in 14 / 60 = 0.233 m, so 13.6 m needs 59 steps, the last one a part step
    // held at 1.4 m. Stowing adds 0.8 s = 48 steps, 107 together.
    EXPECT_EQ(ticks_until(s, [&] { return s.phase != Phase::RECALL; }), 107);
    EXPECT_EQ(s.phase, Phase::READY);
    EXPECT_DOUBLE_EQ(s.distance, 1.4);
}

// ---- hook, quick catch, landing ----

TEST(FishingSessionLanding, QuickCatchOnlyForSmallFish) {
    const int small = species_in_band(0);
    const int large = species_in_band(2);
    int quick = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        FishingSession s(seed);
        Recorder rec(s);
        cast_now(s, small);
        s.change(Phase::HOOK);
        EXPECT_EQ(ticks_until(s, [&] { return s.phase != Phase::HOOK; }), 27);  // 0.45 s
        // A quick catch skips the fight: the session goes from HOOK straight to LAND with the
        // fish's stamina at zero.
        if (s.quick_catch) {
            ++quick;
            EXPECT_EQ(s.phase, Phase::LAND);
            EXPECT_EQ(s.stamina, 0.0);
            EXPECT_EQ(s.finisher, Finisher::LIFT);
            EXPECT_EQ(rec.events.back(), "quick_hook");
        } else {
            EXPECT_EQ(s.phase, Phase::FIGHT);
        }

        // The same seed with a large fish must go to FIGHT, whatever the small fish's draw was.
        FishingSession big(seed);
        cast_now(big, large, 3);
        big.change(Phase::HOOK);
        ticks_until(big, [&] { return big.phase != Phase::HOOK; });
        EXPECT_EQ(big.phase, Phase::FIGHT);
        EXPECT_FALSE(big.quick_catch);
    }
    // The bounds accept roughly 22 % to 38 % of the 300 hooks.
    EXPECT_GT(quick, 65);
    EXPECT_LT(quick, 115);
}

struct LandCase {
    bool quick;
    Finisher finisher;
    int shark_check_tick;
    int result_tick;
};

TEST(FishingSessionLanding, LandingTimesAndTheSharkCheckMoment) {
    // Times that fall between ticks are met on the next one: 0.21 s is 12.6 ticks, so the POWER
    // check comes on tick 13.
    const LandCase cases[] = {
        {false, Finisher::LIFT, 24, 168},    // 0.4 s, 2.8 s
        {false, Finisher::SPIRAL, 24, 168},
        {false, Finisher::POWER, 13, 123},   // 0.21 s, 2.05 s
        {true, Finisher::LIFT, 15, 102},     // about 0.24 s and 1.70 s of real time
    };
    for (const auto& c : cases) {
        FishingSession s(11);
        cast_now(s, 3);
        s.shark_enabled = true;
        // Set after the cast and before LAND is entered, so that they are in place when the
        // landing starts.
        s.finisher = c.finisher;
        s.quick_catch = c.quick;
        s.change(Phase::LAND);
        int checked_at = -1;
        int tick = 0;
        while (s.phase == Phase::LAND && tick < 1000) {
            s.tick(DT);
            ++tick;
            // Keeps the first tick on which the flag is seen; later ticks leave the value alone.
            if (checked_at < 0 && s.shark_checked) checked_at = tick;
        }
        if (s.shark_active) continue;  // this seed's draw took the fish
        EXPECT_EQ(checked_at, c.shark_check_tick);
        EXPECT_EQ(tick, c.result_tick);
        EXPECT_EQ(s.phase, Phase::RESULT);
        EXPECT_TRUE(s.landed);
        EXPECT_EQ(s.result, "成功上鱼");
    }
}

// ---- result and journal ----

void land_one(FishingSession& s, int species, bool keep) {
    cast_now(s, species);
    s.change(Phase::LAND);
    ticks_until(s, [&] { return s.phase == Phase::RESULT; });
    // A failed ASSERT leaves this helper only, not the test that called it; finish_result() is
    // then skipped and the fish never reaches the journal.
    ASSERT_TRUE(s.landed);
    s.finish_result(keep);
}

TEST(FishingSessionJournal, KeepsTwelveNewestFirst) {
    FishingSession s(12);
    // Shiny fish get a prefix on their name, which would break the comparison with the plain title
    // below.
    s.shiny_override = 0;
    double kept_weight = 0.0;
    int kept = 0;
    for (int i = 0; i < 13; ++i) {
        // Releases fish 1, 4, 7 and 10 and keeps the other nine. Released fish enter the journal
        // too, with kept set to false.
        const bool keep = i % 3 != 1;
        land_one(s, i, keep);
        EXPECT_EQ(s.phase, Phase::READY);
        if (keep) {
            kept_weight += s.weight;
            ++kept;
        }
        EXPECT_EQ(s.journal.front().name, FishCatalog::SPECIES[i].title);
        EXPECT_EQ(s.journal.front().kept, keep);
        EXPECT_EQ(s.journal.front().weight, s.weight);
        EXPECT_EQ(s.journal.front().length, s.fish_length);
    }
    ASSERT_EQ(s.journal.size(), 12u);
    // The first fish (row 0) was pushed out by the 13th.
    EXPECT_EQ(s.journal.back().name, FishCatalog::SPECIES[1].title);
    // The totals run apart from the list: the kept fish that dropped off the journal's end still
    // counts.
    EXPECT_EQ(s.kept_count, kept);
    EXPECT_NEAR(s.kept_weight, kept_weight, 1e-9);
}

TEST(FishingSessionJournal, OnceOnlyNeverForFailuresAndShinyNamed) {
    FishingSession s(13);
    s.shiny_override = 1;
    land_one(s, 5, true);
    ASSERT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.journal[0].name, std::string("✦ 炫彩 · ") + std::string(FishCatalog::SPECIES[5].title));
    EXPECT_TRUE(s.journal[0].shiny);
    s.finish_result(true);  // no longer in RESULT
    EXPECT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.kept_count, 1);

    cast_now(s, 6);
    // Skips the flight of the cast, so that the press comes during WAIT and the cast fails.
    s.change(Phase::WAIT);
    s.press();  // too early
    ASSERT_EQ(s.phase, Phase::RESULT);
    // Even with keep set, a failed cast adds no entry and no count; the call just returns the
    // session to READY.
    s.finish_result(true);
    EXPECT_EQ(s.phase, Phase::READY);
    EXPECT_EQ(s.journal.size(), 1u);
    EXPECT_EQ(s.kept_count, 1);

    s.shiny_override = 0;
    land_one(s, 7, false);
    EXPECT_EQ(s.journal.size(), 2u);
    EXPECT_FALSE(s.journal[0].kept);
    EXPECT_EQ(s.kept_count, 1);
}

// ---- advice ----

TEST(FishingSessionAdvice, UpgradeAdviceLines) {
    struct Case {
        const char* reason;
        // The session's reel level and rod, and the highest rod the player owns, -1 for none.
        int reel, gear, owned;
        const char* text;
    };
    // In these rows a reel is suggested only for the high-tension reason and below level 3, and a
    // rod only below rod 3. With rod 1 in hand and rod 3 owned, the next rod is offered as a
    // switch, not a purchase. When neither applies, the general handling tip is given.
    const Case cases[] = {
        {"高张力", 0, 0, 0, "↑ 换更强鱼线轮：青潮纺车轮 · 岛屿商店 · 补给\n↑ 换更高级竿：蓝钢纺车竿 · 岛屿商店"},
        {"高张力", 2, 1, 3, "↑ 换更强鱼线轮：金潮深海轮 · 海上雾灯行商\n↑ 换更高级竿：黄铜深海竿 · 已拥有，收回后切换"},
        {"高张力", 3, 3, 3, "装备已足够 · 留余线、降低泄力，安全后及时收线"},
        {"高张力", 1, 4, 3, "↑ 换更强鱼线轮：蓝钢编织轮 · 岛屿商店 · 补给"},
        {"松线外跑", 0, 2, -1, "↑ 换更高级竿：屠龙鱼竿 · 搜索宝箱"},
        {"余线耗尽", 0, 1, 1, "↑ 换更高级竿：黄铜深海竿 · 雾灯行商"},
        {"大白鲨", 0, 6, -1, "装备已足够 · 留余线、降低泄力，安全后及时收线"},
    };
    for (const auto& c : cases) {
        FishingSession s(1);
        s.break_reason = c.reason;
        s.line_reel_level = c.reel;
        s.gear = c.gear;
        EXPECT_EQ(s.upgrade_advice(c.owned), c.text) << c.reason << " " << c.gear;
    }
}

TEST(FishingSessionAdvice, FloatDipByPhase) {
    FishingSession s(1);
    EXPECT_EQ(s.float_dip(), 0.0);
    s.change(Phase::BITE);
    EXPECT_DOUBLE_EQ(s.float_dip(), 0.36);
    s.change(Phase::FIGHT);
    // In a fight the dip follows float_submerge directly, while a bite has a fixed dip.
    s.float_submerge = 0.7;
    EXPECT_DOUBLE_EQ(s.float_dip(), 0.7);
    s.change(Phase::NIBBLE);
    // Written after change(), which resets phase_time to 0. The expected dip is about 0.078.
    s.phase_time = 0.1;
    EXPECT_NEAR(s.float_dip(), std::sin(0.9) * 0.1, 1e-12);
}

}  // namespace
