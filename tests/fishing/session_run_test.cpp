// Whole sessions played headless on the fixed tick by a scripted angler, from the first cast to
// a full journal.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/format.h"
#include "fishing/fishing_session.h"
#include "fishing/session_fixture.h"

using namespace fishing_test;

namespace {

// Which phase may follow which (a change to the same phase is allowed too).
const std::map<Phase, std::set<Phase>> NEXT = {
    {Phase::READY, {Phase::CHARGE}},
    {Phase::CHARGE, {Phase::CAST, Phase::READY}},
    {Phase::CAST, {Phase::WAIT}},
    {Phase::WAIT, {Phase::NIBBLE, Phase::RESULT, Phase::RECALL}},
    {Phase::NIBBLE, {Phase::WAIT, Phase::BITE, Phase::RESULT, Phase::RECALL}},
    {Phase::BITE, {Phase::HOOK, Phase::RESULT, Phase::RECALL}},
    {Phase::HOOK, {Phase::FIGHT, Phase::LAND, Phase::RECALL}},
    {Phase::FIGHT, {Phase::LAND, Phase::RESULT, Phase::RECALL}},
    {Phase::LAND, {Phase::RESULT, Phase::HOOK}},
    {Phase::RESULT, {Phase::READY}},
    {Phase::RECALL, {Phase::READY}},
};

// What a run leaves behind, in a form that two runs can be compared by: the journal as text lines
// and a count for each way a cast ended.
struct Outcome {
    std::vector<std::string> journal;
    std::map<std::string, int> results;
    int casts = 0;
    int sharks = 0;
    int ticks = 0;
};

// A scripted angler. Mostly careful: aims a little, charges for a while, strikes half a second
// into the bite, follows the fish with the rod and reels while the line is safe. Some casts it
// spoils on purpose: strikes too early, misses the bite, leaves the line slack, overloads it or
// gives the fish up. Keeps two fish of three.
enum Style { CAREFUL, EARLY, LATE, SLACK, OVERLOAD, GIVE_UP };

// Plays until the given number of casts is over. Each round looks at the phase, picks the angler's
// input for it and advances the session by one tick.
Outcome play(uint64_t seed, int gear, int casts) {
    FishingSession s(seed);
    s.gear = gear;
    s.shark_enabled = true;
    // The angler draws from a generator of its own, so its choices take no numbers from the
    // session's. Its seed comes from the same argument, which keeps the whole run repeatable.
    eng::Rng player(seed * 7919 + 1);
    Outcome out;
    Phase last = s.phase;
    bool legal = true;
    s.phase_changed.connect([&] {
        const auto it = NEXT.find(last);
        // Runs on every change, so several changes within one tick are checked link by link. A bad
        // step only sets the flag, which is asserted once after the run. INTRO has no entry in
        // NEXT, so leaving it counts as illegal.
        if (s.phase != last && (it == NEXT.end() || !it->second.count(s.phase))) legal = false;
        last = s.phase;
    });
    s.feedback.connect([&](game::FeedbackKind k) {
        if (k == game::FeedbackKind::SHARK) ++out.sharks;
    });
    int hold = 0, strike = 0;
    Style style = CAREFUL;
    // The tick limit stops a session that never finishes; the caller then sees too few casts or
    // endings.
    while (out.ticks < 4000000) {
        bool reel = false, lift = false;
        double side = 0.0;
        switch (s.phase) {
            case Phase::READY: {
                // Leaves only the switch; the check before the tick then ends the loop. Without
                // this line a further charge would start and that check would not see READY.
                if (out.casts == casts) break;
                s.aim = player.randf_range(-0.5f, 0.5f);
                s.depth = 0.8 + 0.1 * static_cast<double>(player.randi_range(0, 10));
                hold = static_cast<int>(player.randi_range(5, 90));
                const double r = player.randd();
                // The thresholds cut 0 to 1 into shares of 0.60, 0.08, 0.08, 0.10, 0.08 and 0.06,
                // so a draw of 0.80 gives SLACK.
                style = r < 0.6 ? CAREFUL
                        : r < 0.68 ? EARLY
                        : r < 0.76 ? LATE
                        : r < 0.86 ? SLACK
                        : r < 0.94 ? OVERLOAD
                                   : GIVE_UP;
                s.press();
                break;
            }
            case Phase::CHARGE:
                // The hold is counted in ticks: a draw of 5 releases on the fifth round spent in
                // CHARGE.
                if (--hold <= 0) {
                    s.release();
                    ++out.casts;
                }
                break;
            case Phase::WAIT:
                if (style == EARLY && s.phase_time > 1.0) s.press();
                break;
            case Phase::BITE:
                // The delay is drawn only in the round that sees the bite before any time has
                // passed; later rounds count it down. LATE draws one too but never strikes.
                if (s.phase_time == 0.0) strike = static_cast<int>(player.randi_range(20, 50));
                if (style != LATE && --strike <= 0) s.press();
                break;
            case Phase::FIGHT:
                if (style == GIVE_UP && s.fight_time > 3.0) {
                    s.recall();
                    // A recall goes back to READY without passing through RESULT, so it is counted
                    // here by hand. The next round no longer sees FIGHT, which keeps it to one
                    // count.
                    out.results["收回"]++;
                    break;
                }
                side = style == SLACK ? 0.0 : s.direction_hint;
                if (style == OVERLOAD) {
                    reel = lift = true;
                } else if (style == SLACK) {
                    // Reels for the first second of every eight: at 8.4 s the remainder is 0.4 and
                    // it reels, at 9.5 s it is 1.5 and it does not.
                    reel = std::fmod(s.fight_time, 8.0) < 1.0;
                } else {
                    reel = s.tension < 0.7;
                    lift = !reel && s.tension < 0.5;
                }
                break;
            case Phase::RESULT:
                out.results[s.result]++;
                // Casts whose number divides by three are released, so 1 and 2 are kept and 3 is
                // not.
                s.finish_result(out.casts % 3 != 0);
                break;
            default: break;
        }
        if (out.casts == casts && s.phase == Phase::READY) break;
        s.tick(DT, reel, lift, side);
        ++out.ticks;
    }
    EXPECT_TRUE(legal) << "seed " << seed;
    for (const auto& e : s.journal) {
        out.journal.push_back(eng::format("%s  %.2f kg  %s", e.name, e.weight, e.kept ? "入护" : "放流"));
    }
    EXPECT_LE(s.journal.size(), 12u);
    int kept = 0;
    for (const auto& e : s.journal) kept += e.kept ? 1 : 0;
    // Not an equality, because the journal holds at most 12 entries while a session can keep more
    // fish than that.
    EXPECT_LE(kept, s.kept_count);
    return out;
}

TEST(FishingSessionRun, SeededSessionsPlayThroughTheirJournal) {
    for (int gear : {0, 2, 3, 5}) {
        const Outcome a = play(1234 + gear, gear, 40);
        EXPECT_EQ(a.casts, 40);
        // The lookup is guarded because at() throws when no cast ended this way.
        int landed = a.results.count("成功上鱼") ? a.results.at("成功上鱼") : 0;
        EXPECT_GE(landed, 12) << "rod " << gear;
        int ended = 0;
        for (const auto& [text, n] : a.results) ended += n;
        EXPECT_EQ(ended, 40) << "every cast ends in a result or a recall";
        EXPECT_GE(a.results.size(), 4u) << "rod " << gear;
        EXPECT_EQ(a.journal.size(), 12u) << "rod " << gear;
        // The same seed replays the same session.
        const Outcome b = play(1234 + gear, gear, 40);
        // Comparing the tick count as well catches runs that drift apart in timing yet end with
        // the same journal.
        EXPECT_EQ(a.journal, b.journal);
        EXPECT_EQ(a.results, b.results);
        EXPECT_EQ(a.ticks, b.ticks);
        std::string summary;
        for (const auto& [text, n] : a.results) summary += eng::format("%s ×%d; ", text, n);
        RecordProperty("rod" + std::to_string(gear), summary + eng::format("sharks %d, %.0f s", a.sharks, a.ticks * DT));
        if (gear == 2) {
            for (const auto& line : a.journal) RecordProperty("journal", line);
        }
    }
}

}  // namespace
