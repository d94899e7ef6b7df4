/*
 * Checks the saved clock record from both sides: which records valid accepts, and whether make can
 * turn arbitrary numbers into a record that valid accepts. The first test edits one good record
 * field by field through check_cases. The second feeds make drifted, oversized and non-finite
 * values, then sends the result through text and back. Exact results for carried days and clamped
 * values follow at the end.
 */
#include "world/clock_state.h"

#include "engine/core/json_util.h"
#include "mutation_cases.h"

namespace {

using namespace record_test;
using game::ClockState::make;
using game::ClockState::valid;

TEST(ClockState, RulesOfTheSavedClock) {
    // Three values sit right at their upper edge: the cases below refuse weather 4, weather_clock
    // 180 and, on day 2, night_slot 17.
    json base = {
        {"day", 2}, {"time", 0.5}, {"weather", 3}, {"weather_clock", 179.9}, {"night_slot", 16}};
    check_cases(base,
                {
                    {"reals with whole values", set("day", 2.0), true},
                    {"time just below one", set("time", 0.9999999), true},
                    {"time one", set("time", 1.0), false},
                    {"time negative", set("time", -0.01), false},
                    {"time NaN", set("time", NaN), false},
                    {"time text", set("time", "0.5"), false},
                    {"day 0", set("day", 0), false},
                    {"day at the bound", set("day", 999999), true},
                    {"day beyond", set("day", 1000000), false},
                    {"day huge", set("day", 1e300), false},
                    {"day fractional", set("day", 2.5), false},
                    {"day infinite", set("day", INF), false},
                    {"weather 4", set("weather", 4), false},
                    {"weather 1.5", set("weather", 1.5), false},
                    {"weather clock 180", set("weather_clock", 180.0), false},
                    {"weather clock negative", set("weather_clock", -1.0), false},
                    {"night slot 17 on day 2", set("night_slot", 17), false},
                    {"night slot none yet", set("night_slot", -1), true},
                    {"night slot -2", set("night_slot", -2), false},
                    {"night slot missing", erase("night_slot"), false},
                    {"weather missing", erase("weather"), false},
                    {"not an object", [](json& v) { v = json::array(); }, false},
                },
                valid);
    EXPECT_TRUE(valid(game::ClockState::initial()));
}

// Whatever the world holds, the record it writes must load again.
TEST(ClockState, WrittenRecordAlwaysPasses) {
    // Every field is a double so that NaN, infinities and values like 1e12 can reach make
    // unchanged.
    struct In {
        double day, time, weather, clock, slot;
    };
    const In inputs[] = {
        {1, 0.32, 1, 0, -1},
        {5, 1.0, 2, 180.0, 39},      // float drift at the edge of both
                                     // wraps
        {5, -1e-18, 0, -1e-15, 39},  // tiny negatives round up to the period
        {2e6, 0.5, 9, 1e9, 1e12},    // beyond every range
        {NaN, NaN, NaN, NaN, NaN},
        {INF, -INF, -INF, INF, INF},
        {-5, 3.25, -3, 361.5, -40},
    };
    for (const In& in : inputs) {
        json out = make(in.day, in.time, in.weather, in.clock, in.slot);
        EXPECT_TRUE(valid(out)) << out.dump();
        json reread;
        // A time just below one that was rounded to 1.0 in the text would be refused on loading,
        // so the reread copy is validated too.
        ASSERT_TRUE(eng::json_util::parse(eng::json_util::dump_pretty(out), reread));
        EXPECT_TRUE(valid(reread)) << out.dump();
    }
    // Midnight reached by drift is the next day's midnight, not a day back.
    json drift = make(5, 1.0, 2, 180.0, 39);
    EXPECT_EQ(drift["day"], 6);
    EXPECT_EQ(drift["time"].get<double>(), 0.0);
    EXPECT_EQ(drift["weather_clock"].get<double>(), 0.0);
    // In doubles -1e-18 + 1.0 is exactly 1.0, so borrowing a day would give day 4 with a time that
    // valid refuses.
    json before_midnight = make(5, -1e-18, 2, 0, 39);
    EXPECT_EQ(before_midnight["day"], 5);
    EXPECT_LT(before_midnight["time"].get<double>(), 1.0);
    // Three whole days carry 7 to 10 and leave 0.25; 361.5 loses two periods of 180 and leaves
    // 1.5.
    json wrapped = make(7, 3.25, 2, 361.5, 40);
    EXPECT_EQ(wrapped["day"], 10);
    EXPECT_DOUBLE_EQ(wrapped["time"].get<double>(), 0.25);
    EXPECT_DOUBLE_EQ(wrapped["weather_clock"].get<double>(), 1.5);
    EXPECT_EQ(wrapped["night_slot"].get<int>(), 40);
    // A day past the range is clamped to the last one valid accepts.
    EXPECT_EQ(make(2e6, 0.5, 1, 0, 1e12)["day"].get<int64_t>(), 999999);
}

}  // namespace
