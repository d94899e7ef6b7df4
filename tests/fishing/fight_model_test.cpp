/*
 * Drives the fight phase of a fishing session step by step and checks move choice, distance,
 * tension, line wear, endings and the shark that can take a fish during landing. A typical test
 * brings a seeded session into the fight with start_fight, overwrites public fields so that a rule
 * is about to apply, then steps by DT (1/60 s) and reads the fields or the recorded event order. A
 * move_timer of 0 makes the next step choose a move, while a large one holds the current move.
 * Such writes come after start_fight, because a new fish resets its state. Probabilities are
 * measured over fixed ranges of seeds.
 */
#include "fishing/fight_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/fish_catalog.h"
#include "fishing/fishing_session.h"
#include "fishing/session_fixture.h"

using namespace fishing_test;
using game::Finisher;
using game::Move;
namespace FightModel = game::FightModel;
namespace FishCatalog = game::FishCatalog;

namespace {

// Profiles and species are parallel arrays joined by index, so inserting or moving a row in one
// table alone would pair fish with the wrong force and stamina. The id comparison catches that.
TEST(FightModelTables, ProfilesFollowTheSpeciesRows) {
    for (int i = 0; i < FishCatalog::SPECIES_COUNT; ++i) {
        EXPECT_EQ(FightModel::PROFILES[i].id, FishCatalog::SPECIES[i].id) << i;
        EXPECT_GE(FightModel::PROFILES[i].force, 0.48);
        EXPECT_LE(FightModel::PROFILES[i].force, 1.62);
        EXPECT_GE(FightModel::PROFILES[i].stamina, 0.6);
        EXPECT_LE(FightModel::PROFILES[i].stamina, 1.98);
    }
}

TEST(FightModelTables, HaulInAndMinimumDistances) {
    struct Case {
        double cast, body, stamina, haul, minimum;
    };
    // The haul-in distance is the body distance held between 10 and 12 m, but no more than the
    // cast. The minimum adds the stamina share of the remaining cast: for 60, 11 and 0.5 it is 11
    // + 0.5 * (60 - 11) = 35.5. A cast of 8 m is shorter than the 10 m floor, so both distances
    // become 8.
    const Case cases[] = {
        {60, 5.5, 1.0, 10, 60},  {60, 11, 0.5, 11, 35.5}, {60, 20, 0.0, 12, 12},
        {8, 5.5, 1.0, 8, 8},     {11, 12, 0.5, 11, 11},
    };
    for (const auto& c : cases) {
        FishingSession s(1);
        s.cast_distance = c.cast;
        s.body_landing_distance = c.body;
        s.stamina = c.stamina;
        EXPECT_DOUBLE_EQ(s.haul_in_distance(), c.haul);
        EXPECT_DOUBLE_EQ(s.minimum_fight_distance(), c.minimum);
    }
}

// ---- moves ----

TEST(FightModelMoves, FirstFightOpensWithAWindupThenTheRun) {
    FishingSession s(21);
    Recorder rec(s);
    start_fight(s, 3);
    rec.clear();
    s.tick(DT, true);
    EXPECT_EQ(s.move, Move::RUN);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"windup"}));
    EXPECT_DOUBLE_EQ(s.move_windup, 0.75);
    // The surge is counted when the windup begins, 45 steps before the run event itself.
    EXPECT_EQ(s.surge_count, 1);
    // The run strikes 0.75 s (45 steps) after the windup step.
    for (int i = 0; i < 44; ++i) {
        s.tick(DT, true);
        ASSERT_EQ(rec.count("run"), 0) << i;
        ASSERT_GT(s.move_windup, 0.0);
    }
    s.tick(DT, true);
    EXPECT_EQ(rec.count("run"), 1);
    EXPECT_EQ(s.move_windup, 0.0);
}

TEST(FightModelMoves, EveryNewFishStartsFresh) {
    FishingSession s(22);
    start_fight(s, 3);
    for (int i = 0; i < 30; ++i) s.tick(DT, true);
    // The last fish was resting with time left on its move.
    s.move = Move::REST;
    // If this timer survived into the next fight, the first step would keep the old rest and
    // choose nothing, so neither the run nor its windup would appear below.
    s.move_timer = 2.9;
    s.recall();
    ticks_until(s, [&] { return s.phase == Phase::READY; });
    Recorder rec(s);
    start_fight(s, 3);
    s.tick(DT, true);
    EXPECT_EQ(s.move, Move::RUN);
    EXPECT_EQ(rec.count("windup"), 1);
}

// Runs need (no run yet or 7.5 s since the last) and enough stamina.
TEST(FightModelMoves, MoveChoicePrecedence) {
    struct Case {
        double stamina;
        int surges;
        double since_last;
        Move previous;
        Move expected;
    };
    // The rows show which rule wins. At stamina 0.10 the fish rests although it has not run yet,
    // and a due run beats the follow-up to an earlier run. When no run is due, the move after a
    // run is a rest at stamina 0.50 and a turn at 0.80.
    const Case cases[] = {
        {0.10, 0, 0.0, Move::CRUISE, Move::REST},
        {0.50, 0, 0.0, Move::CRUISE, Move::RUN},
        {0.25, 0, 0.0, Move::RUN, Move::REST},  // no run yet, but too tired to run
        {0.50, 3, 7.6, Move::RUN, Move::RUN},
        {0.50, 3, 7.4, Move::RUN, Move::REST},
        {0.80, 3, 7.4, Move::RUN, Move::TURN},
        {0.80, 3, 7.5, Move::RUN, Move::TURN},  // more than 7.5 s is needed
        {0.25, 3, 9.0, Move::RUN, Move::REST},
    };
    for (const auto& c : cases) {
        FishingSession s(23);
        start_fight(s, 3);
        s.stamina = c.stamina;
        s.surge_count = c.surges;
        // Starting one step short brings the clock to 100 within the tested step, so the gap to
        // last_surge equals since_last. For 7.4 the last run was at 92.6 and no new one is due;
        // for 7.6 it was at 92.4 and one is.
        s.fight_time = 100.0 - DT;
        s.last_surge = 100.0 - c.since_last;
        s.move = c.previous;
        s.move_timer = 0.0;
        s.distance = s.haul_in_distance();
        s.tick(DT, false, true);
        EXPECT_EQ(s.move, c.expected) << c.stamina << " " << c.surges << " " << c.since_last;
    }
    // Otherwise one uniform pick over CRUISE, TURN, DIVE, RUN, TURN.
    int counts[5] = {};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        FishingSession s(seed);
        start_fight(s, 3);
        s.stamina = 0.5;
        s.surge_count = 1;
        s.fight_time = 10.0;
        // One second since the last run and a previous move other than RUN rule out the fixed
        // choices, which leaves the random pick. TURN holds two of its five slots, hence the share
        // of 0.4 against 0.2 for the others.
        s.last_surge = 9.0;
        s.move = Move::TURN;
        s.move_timer = 0.0;
        s.tick(DT, false, true);
        // The move's numeric value is the index, so counts needs a slot for each Move value and
        // must grow if a move is added.
        counts[static_cast<int>(s.move)]++;
        if (s.move == Move::DIVE) {
            EXPECT_DOUBLE_EQ(s.move_windup, 0.525);
        }
    }
    EXPECT_EQ(counts[static_cast<int>(Move::REST)], 0);
    // Over 2000 seeds a true share of 0.4 has a standard deviation of about 0.011, so the
    // tolerance of 0.05 is wide enough for chance yet still tells 0.4 from 0.2.
    EXPECT_NEAR(counts[static_cast<int>(Move::TURN)] / 2000.0, 0.4, 0.05);
    EXPECT_NEAR(counts[static_cast<int>(Move::CRUISE)] / 2000.0, 0.2, 0.04);
    EXPECT_NEAR(counts[static_cast<int>(Move::DIVE)] / 2000.0, 0.2, 0.04);
    EXPECT_NEAR(counts[static_cast<int>(Move::RUN)] / 2000.0, 0.2, 0.04);
}

TEST(FightModelMoves, TiredFishOnlyRestsAndRecoversUnderLowTension) {
    FishingSession s(24);
    start_fight(s, 6, 2, 1.0);
    s.stamina = 0.17;
    s.drag = 0.15;
    s.move_timer = 0.0;
    s.tick(DT, false, true);  // holding the rod up: no slack run, no reel pull
    EXPECT_EQ(s.move, Move::REST);
    for (int i = 0; i < 20; ++i) {
        // Clearing the timer forces a fresh choice in each step; otherwise the loop would only
        // watch the first rest run on.
        s.move_timer = 0.0;
        s.tick(DT, false, true);
        EXPECT_EQ(s.move, Move::REST);
    }
    // With the line nearly loose the resting fish gets 0.016 per second back.
    s.tension = 0.05;
    // Holding the rest keeps a new choice out of the measured step. The gain in one step is 0.016
    // / 60, about 0.00027, and the tolerance is less than a tenth of that.
    s.move_timer = 100.0;
    const double before = s.stamina;
    s.tick(DT);
    ASSERT_LT(s.tension, 0.13);
    EXPECT_NEAR(s.stamina - before, 0.016 * DT, 2e-5);
}

// Each way of bringing the fish in moves it by at most the per-step cap and never past the
// distance its strength allows; a fish left alone stays out.
TEST(FightModelMoves, BringingInIsCappedAndBoundedByStrength) {
    struct Case {
        const char* name;
        bool reel, lift;
        double side;  // multiplied by the pull direction
        bool comes_in;
    };
    const Case cases[] = {
        {"reel", true, false, 0.0, true},
        {"lift", false, true, 0.0, true},
        {"follow", false, false, 1.0, true},
        {"alone", false, false, 0.0, false},
    };
    for (const auto& c : cases) {
        FishingSession s(25);
        start_fight(s, 6, 2, 1.0);  // 75 m
        s.drag = 0.95;
        s.move = Move::CRUISE;
        s.move_timer = 1000.0;
        s.last_lift = c.lift;
        s.stamina = 0.4;
        // At stamina 0.4 on a 75 m cast the minimum distance lies near 36 or 37 m, so a fish at 60
        // m has room to come in.
        s.distance = 60.0;
        const double approach = s.cast_distance - s.haul_in_distance();
        // The cap grows with the length of the cast. With a haul-in distance of 10 m the approach
        // is 65 m, which gives 4 + 0.16 * 65 = 14.4 m/s, or 0.24 m per step.
        const double cap = DT * std::clamp(4.0 + 0.16 * approach, 4.0, 18.0);
        double moved = 0.0;
        for (int i = 0; i < 30; ++i) {  // under 0.65 s: no slack run yet
            const double before = s.distance;
            // Multiplying by the hint makes the follow case steer with the fish whichever way it
            // pulls, so the case does not depend on the seed.
            s.tick(DT, c.reel, c.lift, c.side * s.direction_hint);
            ASSERT_EQ(s.phase, Phase::FIGHT);
            EXPECT_LE(before - s.distance, cap + 1e-12) << c.name;
            EXPECT_GE(s.distance, s.minimum_fight_distance() - 1e-9) << c.name;
            moved += before - s.distance;
        }
        if (c.comes_in) {
            EXPECT_GT(moved, 0.5) << c.name;
        } else {
            EXPECT_EQ(moved, 0.0) << c.name;
        }
    }
}

// ---- slack ----

TEST(FightModelSlack, SlackRunStartsAfter0_65sAndBreaksAt15m) {
    FishingSession s(31);
    Recorder rec(s);
    start_fight(s, 6, 2, 0.1);  // a weak fish 12.9 m out on a 75 m line
    s.drag = 0.95;              // it never takes line against this drag
    s.move = Move::CRUISE;
    s.move_timer = 1000.0;
    const double start = s.distance;
    // 39 steps make 0.65 s, during which the distance must not change at all. The 40th step is the
    // first to carry the fish outwards.
    for (int i = 1; i <= 39; ++i) {
        s.tick(DT);
        ASSERT_DOUBLE_EQ(s.distance, start) << i;
    }
    s.tick(DT);
    EXPECT_GT(s.distance, start);
    const int n = ticks_until(s, [&] { return s.phase != Phase::FIGHT; }, 3000);
    ASSERT_GT(n, 0);
    EXPECT_EQ(s.break_reason, "松线外跑");
    EXPECT_EQ(s.result, "松线外跑 15 m · 鱼已挣断线逃跑");
    EXPECT_TRUE(s.line_broken);
    EXPECT_DOUBLE_EQ(s.slack_escape_distance, 15.0);
    // The fish ends near 27.9 m, far short of the 75 m line, so the slack limit ends this fight
    // and not the end of the line.
    EXPECT_NEAR(s.distance, start + 15.0, 1e-9);
    EXPECT_GE(rec.count("slack_run"), 1);
    // The phase has already changed when escape is sent, and snap follows last. Listeners can rely
    // on that order.
    const std::vector<std::string> tail(rec.events.end() - 3, rec.events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"phase:RESULT", "escape", "snap"}));
}

TEST(FightModelSlack, ReelingWinsTheRunOutBack) {
    FishingSession s(32);
    start_fight(s, 6, 2, 0.5);
    s.drag = 0.95;
    s.move = Move::CRUISE;
    s.move_timer = 1000.0;
    // These 2.5 s contain the 0.65 s delay, after which the run-out builds up. The guard below
    // makes sure there is a run-out to win back.
    for (int i = 0; i < 150; ++i) s.tick(DT);
    const double out = s.slack_escape_distance;
    ASSERT_GT(out, 1.0);
    s.tick(DT, true);
    EXPECT_LT(s.slack_escape_distance, out);
    EXPECT_TRUE(s.slack_recovering);
    for (int i = 0; i < 600 && s.phase == Phase::FIGHT; ++i) s.tick(DT, true);
    EXPECT_EQ(s.slack_escape_distance, 0.0);
}

// ---- tension and wear ----

// Holds a fish under heavy load: rod 0, strongest reel setting, reel and lift together.
void overload(FishingSession& s) {
    start_fight(s, 3, 0, 1.0);
    s.drag = 0.95;
    s.reel_speed = 1.0;
    s.move = Move::CRUISE;
    s.move_timer = 1000.0;
    s.last_lift = true;
}

TEST(FightModelWear, NoWearDuringTheFirst0_85sOfOverload) {
    FishingSession s(41);
    overload(s);
    int over = 0;
    for (int i = 0; i < 600 && s.phase == Phase::FIGHT; ++i) {
        // The session works out its own tension in each step, so the load is raised again
        // beforehand. Without this it could drop below the danger level and the overload would not
        // be continuous.
        s.tension = std::max(s.tension, 1.2);
        s.tick(DT, true, true);
        ASSERT_GT(s.tension, game::FishingSession::LINE_DANGER);
        ++over;
        // 51 steps are exactly 0.85 s, the last moment without wear. The result is checked again
        // at step 60, one full second in, and the steps between are left open.
        if (over <= 51) {
            ASSERT_EQ(s.integrity, 1.0) << over;
        } else if (over == 60) {
            EXPECT_LT(s.integrity, 1.0);
            break;
        }
    }
}

TEST(FightModelWear, LettingGoStopsTheWearFor0_4s) {
    FishingSession s(42);
    overload(s);
    for (int i = 0; i < 120; ++i) {
        // Two seconds of forced overload pass the initial 0.85 s, so wear is already under way
        // when the keys are released.
        s.tension = 1.2;
        s.tick(DT, true, true);
    }
    ASSERT_EQ(s.phase, Phase::FIGHT);
    ASSERT_LT(s.integrity, 1.0);
    const double held = s.integrity;
    // Let go: 23 steps of grace, wear again in the step at which 0.4 s have passed.
    for (int i = 1; i <= 23; ++i) {
        // Tension stays high although reel and lift are released. The pause in wear therefore
        // comes from letting go and not from a lighter load.
        s.tension = 1.2;
        s.tick(DT);
        ASSERT_EQ(s.integrity, held) << i;
    }
    s.tension = 1.2;
    s.tick(DT);
    EXPECT_LT(s.integrity, held);
}

TEST(FightModelWear, SustainedOverloadBreaksTheLine) {
    FishingSession s(43);
    Recorder rec(s);
    overload(s);
    // The stop condition also acts on the session: whenever it is evaluated it lifts the tension
    // back to at least 1.3, so the overload lasts until the line gives way.
    ticks_until(s, [&] { s.tension = std::max(s.tension, 1.3); return s.phase != Phase::FIGHT; },
                5000, true, true);
    EXPECT_EQ(s.break_reason, "高张力");
    EXPECT_EQ(s.result, "持续超载，鱼线耐受耗尽 · 高张力时松开收线键");
    EXPECT_GE(rec.count("strain"), 1);
    EXPECT_EQ(rec.events.back(), "snap");
}

TEST(FightModelWear, RodFourBufferFloor) {
    for (int gear : {3, 4}) {
        FishingSession s(44);
        start_fight(s, 6, gear, 0.2);
        s.move = Move::REST;
        s.move_timer = 1000.0;
        s.stamina = 0.5;
        s.tension = 0.5;
        double lowest = 1.0;
        for (int i = 0; i < 180 && s.phase == Phase::FIGHT; ++i) {
            // With no input the tension sinks from 0.5. Rod 4 settles on its floor of 0.18, while
            // rod 3, the control case, falls through it.
            s.tick(DT);
            lowest = std::min(lowest, s.tension);
            EXPECT_EQ(s.frontier_buffer_active, gear == 4);
        }
        if (gear == 4) {
            EXPECT_GE(lowest, 0.18 - 1e-12);
            EXPECT_NEAR(s.tension, 0.18, 1e-3);
        } else {
            EXPECT_LT(lowest, 0.18);
        }
        // Reeling switches the buffer off at once, even if it was active in the step before.
        s.tick(DT, true);
        EXPECT_FALSE(s.frontier_buffer_active);
    }
}

TEST(FightModelWear, RodThreeDoublesOnlyWhileFollowingClearly) {
    struct Case {
        int gear;
        double match, hint, multiplier;
    };
    // Doubling needs rod 3, a match of at least 0.65 and a hint other than 0. The sign of the hint
    // does not matter, and a perfect match without a hint still gives 1.
    const Case cases[] = {{3, 0.65, 1, 2.0}, {3, 0.64, 1, 1.0}, {3, 1.0, 0, 1.0},
                          {3, 1.0, -1, 2.0}, {4, 1.0, 1, 1.0},  {2, 1.0, 1, 1.0}};
    for (const auto& c : cases) {
        FishingSession s(1);
        s.gear = c.gear;
        s.direction_match = c.match;
        s.direction_hint = c.hint;
        EXPECT_EQ(s.follow_damage_multiplier(), c.multiplier);
    }
}

TEST(FightModelWear, HenglanContractFillsThenGuards) {
    game::HenglanContract c;
    // Filling takes 180 steps, 3 s at 10 seals per second. Until the guard triggers, the value
    // passed in comes back unchanged.
    for (int i = 0; i < 179; ++i) EXPECT_EQ(c.resolve(DT, 0.5, 0.5, true), 0.5);
    EXPECT_LT(c.seals, 30.0);
    c.resolve(DT, 0.5, 0.5, true);
    EXPECT_EQ(c.seals, 30.0);
    // Out of the band nothing builds and nothing triggers below 0.78.
    EXPECT_EQ(c.resolve(DT, 0.75, 0.75, true), 0.75);
    EXPECT_FALSE(c.triggered);
    EXPECT_NEAR(c.resolve(DT, 1.0, 0.75, true), 0.7, 1e-12);
    EXPECT_TRUE(c.triggered);
    EXPECT_EQ(c.seals, 0.0);
    // The triggering call counts as the first guarded step, so the 120 steps cover 2 s including
    // it. Once the guard has run out and the seals are spent, 1.0 passes through unreduced.
    int guarded = 1;
    while (c.guard_time > 0.0) {
        c.resolve(DT, 1.0, 0.75, false);
        EXPECT_FALSE(c.triggered);
        ++guarded;
    }
    EXPECT_EQ(guarded, 120);
    EXPECT_EQ(c.resolve(DT, 1.0, 0.75, false), 1.0);

    FishingSession s(45);
    Recorder rec(s);
    start_fight(s, 3, 5, 0.5);
    // The seals are filled by hand to skip the 3 s of building up; a single step under heavy load
    // then has to trigger the guard through the session.
    s.henglan_contract.seals = 30.0;
    s.tension = 1.0;
    s.drag = 0.95;
    s.reel_speed = 1.0;
    s.tick(DT, true, true);
    EXPECT_EQ(rec.count("henglan_guard"), 1);
    s.change(Phase::FIGHT);
    EXPECT_GT(s.henglan_contract.guard_time, 0.0);  // FIGHT to FIGHT keeps it
    s.change(Phase::RESULT);
    EXPECT_EQ(s.henglan_contract.guard_time, 0.0);
}

// ---- endings ----

TEST(FightModelEnd, TimeOutsByCastDistance) {
    // From 25 m upwards the limit grows by 30 s for each 25 m of cast, and the 12 m cast shares
    // the 150 s of the 25 m one.
    const std::pair<double, double> cases[] = {{12, 150}, {25, 150}, {50, 180}, {75, 210},
                                               {100, 240}};
    for (const auto& [cast, limit] : cases) {
        FishingSession s(51);
        Recorder rec(s);
        start_fight(s, 3, 3);
        s.cast_distance = cast;
        s.distance = cast;
        s.move = Move::CRUISE;
        s.move_timer = 1000.0;
        s.last_lift = true;
        // The first step brings the clock to the limit, which is still allowed, and the second
        // goes past it. A time-out frees the fish without breaking the line, so there is no snap
        // and no break reason.
        s.fight_time = limit - DT;
        s.tick(DT, false, true);
        ASSERT_EQ(s.phase, Phase::FIGHT) << cast;
        s.tick(DT, false, true);
        EXPECT_EQ(s.phase, Phase::RESULT) << cast;
        EXPECT_EQ(s.result, "遛鱼过久，鱼挣脱了鱼钩");
        EXPECT_FALSE(s.line_broken);
        EXPECT_TRUE(s.break_reason.empty());
        EXPECT_EQ(rec.count("snap"), 0);
        EXPECT_EQ(rec.events.back(), "escape");
    }
}

TEST(FightModelEnd, ExhaustedRetrievalWaitsAndNeverTimesOut) {
    FishingSession s(52);
    start_fight(s, 3, 2, 1.0);  // 75 m
    s.distance = 40.0;
    s.stamina = 0.0;
    s.request_landing();
    ASSERT_TRUE(s.landing_pending);
    EXPECT_EQ(s.phase, Phase::FIGHT);
    // This is far beyond the 210 s limit of a 75 m cast. A pending landing stops the fight clock,
    // the wear and the fish, so waiting costs nothing until the player reels.
    s.fight_time = 1000.0;
    s.integrity = 0.5;
    for (int i = 0; i < 600; ++i) s.tick(DT);
    EXPECT_EQ(s.phase, Phase::FIGHT);
    EXPECT_EQ(s.distance, 40.0);
    EXPECT_EQ(s.fight_time, 1000.0);
    EXPECT_EQ(s.integrity, 0.5);
    EXPECT_EQ(s.move, Move::REST);
    const int n = ticks_until(s, [&] { return s.phase != Phase::FIGHT; }, 1000, true);
    EXPECT_EQ(s.phase, Phase::LAND);
    EXPECT_NEAR(s.distance, 10.0, 1e-9);
    // (40 - 10) m at clamp(7.5 + 1.3 - 0.35 w^0.333, 4.5, 9) m/s
    const double speed = std::clamp(8.8 - 0.35 * std::pow(std::max(s.weight, 0.1), 0.333), 4.5, 9.0);
    // The millimetre taken off 30 m keeps rounding from adding a step. A fish of weight 1 would
    // come in at 8.45 m/s, about 0.141 m per step, and need 214 steps.
    EXPECT_EQ(n, static_cast<int>(std::ceil(29.999 / (speed * DT))));
}

TEST(FightModelEnd, ShortCastLandsWhereItIs) {
    FishingSession s(53);
    start_fight(s, 6, 0, 0.1);  // 7.9 m
    // The cast is shorter than the 10 m floor, so the haul-in distance is the cast itself. The
    // fish is already there and the landing starts without a pending retrieval.
    EXPECT_DOUBLE_EQ(s.haul_in_distance(), 7.9);
    s.stamina = 0.0;
    s.request_landing();
    EXPECT_FALSE(s.landing_pending);
    EXPECT_EQ(s.phase, Phase::LAND);
}

TEST(FightModelEnd, EndCheckOrder) {
    struct Case {
        const char* name;
        bool slack, edge, wear, timeout, exhausted;
        const char* reason;  // "" for a plain failure, "LAND" for a landing
    };
    // Several endings come due in the same step and the earlier one in the list must win: slack,
    // end of line, wear, time-out, exhaustion. In particular, a fish that tires out in the step
    // that exceeds the time limit is lost.
    const Case cases[] = {
        {"slack+edge+wear", true, true, true, false, false, "松线外跑"},
        {"edge+wear+timeout", false, true, true, true, false, "余线耗尽"},
        {"wear+timeout", false, false, true, true, false, "高张力"},
        {"timeout+exhausted", false, false, false, true, true, ""},
        {"exhausted", false, false, false, false, true, "LAND"},
    };
    for (const auto& c : cases) {
        FishingSession s(54);
        start_fight(s, 3, 2, 1.0);  // 75 m cast on a 75 m line
        s.move = Move::CRUISE;
        s.move_timer = 1000.0;
        s.drag = 0.15;
        s.stamina = 1.0;
        s.distance = 40.0;
        s.last_lift = true;
        const double cap = s.line_capacity();
        if (c.slack) {
            s.slack_time = 5.0;
            // Just 0.01 m is missing to the 15 m limit, so one step of slack run completes it.
            s.slack_escape_distance = 14.99;
            s.distance = cap - 0.05;
        }
        if (c.edge) {
            // One more step at the end of the line brings this to about 2.807 s, which is enough
            // to end the fight.
            s.line_edge_time = 2.79;
            s.distance = cap - 0.05;
        }
        if (c.wear) {
            s.integrity = 1e-6;
            s.tension = 2.0;
            // Being past the first 0.85 s of overload makes wear apply in this very step, and the
            // tiny integrity left cannot survive it.
            s.overload_time = 3.0;
        }
        if (c.timeout) s.fight_time = game::FightModel::fight_time_limit(s.cast_distance);
        if (c.exhausted) {
            s.drag = 0.95;
            s.stamina = 1e-12;
            s.distance = s.haul_in_distance();
        }
        // Holding the rod up prevents a slack run, so the lift is released only in the case that
        // needs one.
        const bool lift = !c.slack;
        s.tick(DT, false, lift);
        if (std::string(c.reason) == "LAND") {
            EXPECT_EQ(s.phase, Phase::LAND) << c.name;
            EXPECT_LE(static_cast<int>(s.finisher), 2);
            continue;
        }
        EXPECT_EQ(s.phase, Phase::RESULT) << c.name;
        EXPECT_EQ(s.break_reason, c.reason) << c.name;
        EXPECT_EQ(s.line_broken, std::string(c.reason) != "") << c.name;
    }
}

TEST(FightModelEnd, PowerHaulDrawnOncePerFish) {
    int power = 0, lifts = 0;
    const int runs = 400;
    for (uint64_t seed = 1; seed <= runs; ++seed) {
        FishingSession s(seed);
        Recorder rec(s);
        start_fight(s, 3, 2, 0.5);
        s.move = Move::REST;
        s.move_timer = 1000.0;
        s.stamina = 0.1;
        // Being at the haul-in distance with stamina still left is the situation for the draw,
        // which a single reeling step then makes.
        s.distance = s.haul_in_distance();
        s.tick(DT, true, false, 0.0);
        EXPECT_TRUE(s.power_roll_done);
        if (s.finisher == Finisher::POWER) {
            ++power;
            EXPECT_EQ(rec.count("power_haul"), 1);
            EXPECT_EQ(s.phase, Phase::LAND);
            EXPECT_EQ(s.stamina, 0.0);
            // power_haul comes before the landing's phase change
            const auto it = std::find(rec.events.begin(), rec.events.end(), "power_haul");
            EXPECT_EQ(*(it + 1), "phase:LAND");
            continue;
        }
        EXPECT_EQ(s.phase, Phase::FIGHT);
        // The draw failed: reeling on gives no second draw; the fish must be tired out.
        for (int i = 0; i < 20000 && s.phase == Phase::FIGHT; ++i) {
            s.tick(DT, true, false, s.direction_hint);
        }
        EXPECT_EQ(rec.count("power_haul"), 0);
        if (s.phase == Phase::LAND) {
            ++lifts;
            EXPECT_LE(static_cast<int>(s.finisher), 2);
        }
    }
    // The 400 seeds should give about 240 power hauls; 208 to 272 are accepted. The lift count
    // below proves that some failed draws still ended in a landing, so the finisher check really
    // ran.
    EXPECT_NEAR(power / double(runs), 0.6, 0.08);
    EXPECT_GT(lifts, 0);
}

// ---- the shark ----

// A session in LAND whose one shark draw takes the fish; seeds are tried in order.
std::unique_ptr<FishingSession> shark_landing(int gear, uint64_t& seed) {
    // The seed is passed by reference and stays on the one that succeeded. Callers must advance it
    // before the next search, or they would start again from the same seed. Null means that no
    // seed below the limit worked.
    for (; seed < 100000; ++seed) {
        auto s = std::make_unique<FishingSession>(seed);
        start_fight(*s, 3, gear, 1.0);
        s->shark_enabled = true;
        s->stamina = 0.0;
        s->distance = s->haul_in_distance();
        s->request_landing();
        ticks_until(*s, [&] { return s->phase != Phase::LAND || s->shark_checked; });
        if (s->shark_active) return s;
    }
    return nullptr;
}

TEST(FightModelShark, RodsZeroAndOneLoseTheSharkAtFiveSeconds) {
    uint64_t seed = 1;
    for (int gear : {0, 1}) {
        for (int style = 0; style < 3; ++style) {
            auto s = shark_landing(gear, seed);
            ASSERT_TRUE(s);
            ++seed;
            Recorder rec(*s);
            EXPECT_EQ(s->phase, Phase::HOOK);
            EXPECT_EQ(s->species, 79);
            EXPECT_EQ(ticks_until(*s, [&] { return s->phase != Phase::HOOK; }), 81);  // 1.35 s
            ASSERT_EQ(s->phase, Phase::FIGHT);
            // Whatever the player does.
            const bool reel = style == 1, lift = style == 2;
            // The three styles are idle, reeling, and lifting while steering to one side. All of
            // them must lose the shark after the same 300 steps, 5 s.
            const int n = ticks_until(*s, [&] { return s->phase != Phase::FIGHT; }, 2000, reel, lift,
                                      style == 2 ? 1.0 : 0.0);
            EXPECT_EQ(n, 300) << gear << " " << style;
            EXPECT_EQ(s->break_reason, "大白鲨");
            EXPECT_EQ(s->result, "大白鲨挣断鱼线逃跑 · 需要黄铜竿及以上品质的鱼竿");
            EXPECT_EQ(rec.events.back(), "snap");
            EXPECT_FALSE(s->landed);
        }
    }
}

TEST(FightModelShark, RodsTwoAndUpFightTheShark) {
    uint64_t seed = 1;
    for (int gear = 2; gear <= 6; ++gear) {
        auto s = shark_landing(gear, seed);
        ASSERT_TRUE(s);
        ++seed;
        EXPECT_EQ(s->species, 79);
        EXPECT_FALSE(s->shiny);
        // The shark replaces the hooked fish and restarts the fight at 24 m with full stamina,
        // whatever the first cast was. The line gets at least 0.7 integrity for it.
        EXPECT_DOUBLE_EQ(s->distance, 24.0);
        EXPECT_DOUBLE_EQ(s->cast_distance, 24.0);
        EXPECT_GE(s->integrity, 0.7);
        EXPECT_EQ(s->stamina, 1.0);
        const auto& shark = FishCatalog::SPECIES[79];
        EXPECT_GE(s->fish_length, shark.length.min);
        EXPECT_LE(s->fish_length, shark.length.max);
        Recorder rec(*s);
        ticks_until(*s, [&] { return s->phase != Phase::HOOK; });
        s->tick(DT, true);
        EXPECT_EQ(s->move, Move::RUN);
        EXPECT_EQ(rec.count("windup"), 1);
        // Its own landing is never intercepted.
        s->stamina = 0.0;
        // Zero stamina at the haul-in distance lets the landing begin at once, without a retrieval
        // phase.
        s->distance = s->haul_in_distance();
        s->request_landing();
        ASSERT_EQ(s->phase, Phase::LAND);
        ticks_until(*s, [&] { return s->phase != Phase::LAND; });
        EXPECT_EQ(s->phase, Phase::RESULT);
        EXPECT_TRUE(s->landed);
        EXPECT_EQ(s->species, 79);
    }
}

TEST(FightModelShark, OneDrawPerCastAndOffWhenDisabled) {
    int taken = 0;
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        FishingSession s(seed);
        start_fight(s, 3, 2);
        // Odd seeds run with the shark off, so they must leave the draw unmade. The final call has
        // to refuse in both groups, whether the draw is already spent or switched off.
        s.shark_enabled = seed % 2 == 0;
        s.stamina = 0.0;
        s.distance = s.haul_in_distance();
        s.request_landing();
        ticks_until(s, [&] { return s.phase != Phase::LAND; });
        EXPECT_EQ(s.shark_checked, s.shark_enabled);
        if (s.shark_active) ++taken;
        EXPECT_FALSE(s.try_shark_interception());
    }
    // Only the 500 even seeds can lose their fish, so the bounds accept a rate between roughly 2
    // and 9 percent.
    EXPECT_GT(taken, 10);
    EXPECT_LT(taken, 45);
}

}  // namespace
