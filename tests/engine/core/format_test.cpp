/*
 * Checks number rounding and the printf-like formatter through tables of inputs and expected
 * results. round_int gives whole numbers, fixed gives text with a set number of decimals, and
 * format puts arguments of mixed types into a pattern.
 */
#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using eng::Rounding;

TEST(Format, RoundingTable) {
    // ROUND takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3, while CEILING and FLOOR
    // follow the sign: -2.5 gives -2 and -3. A value too large for int64_t stops at INT64_MAX, and
    // NaN becomes 0.
    struct Case {
        double v;
        int64_t trunc, round, ceil, floor;
    } cases[] = {
        {2.5, 2, 3, 3, 2},
        {-2.5, -2, -3, -2, -3},
        {2.4999, 2, 2, 3, 2},
        {0.0, 0, 0, 0, 0},
        {-0.4, 0, 0, 0, -1},
        {7.0, 7, 7, 7, 7},
        {1e30, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX},
        {std::nan(""), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::round_int(c.v, Rounding::TRUNCATE), c.trunc) << c.v;
        EXPECT_EQ(eng::round_int(c.v, Rounding::ROUND), c.round) << c.v;
        EXPECT_EQ(eng::round_int(c.v, Rounding::CEILING), c.ceil) << c.v;
        EXPECT_EQ(eng::round_int(c.v, Rounding::FLOOR), c.floor) << c.v;
    }

    // Rounding may carry into a new digit, as 9.995 to 10.00, and a result of zero loses its minus
    // sign. CEILING leaves 2.67 alone because nothing remains after the second decimal.
    struct Fixed {
        double v;
        int places;
        Rounding mode;
        const char* text;
    } fixed[] = {
        {2.675, 2, Rounding::ROUND, "2.68"},  // on the decimal value, not 2.67499999...
        {2.675, 2, Rounding::TRUNCATE, "2.67"}, {2.671, 2, Rounding::CEILING, "2.68"},
        {2.67, 2, Rounding::CEILING, "2.67"},   {-2.671, 2, Rounding::CEILING, "-2.67"},
        {-2.671, 2, Rounding::FLOOR, "-2.68"},  {9.995, 2, Rounding::ROUND, "10.00"},
        {-0.004, 2, Rounding::ROUND, "0.00"},   {0.5, 0, Rounding::ROUND, "1"},
        {1.05, 1, Rounding::ROUND, "1.1"},      {12.0, 1, Rounding::TRUNCATE, "12.0"},
    };
    for (const auto& f : fixed)
        EXPECT_EQ(eng::fixed(f.v, f.places, f.mode), f.text) << f.v << " " << int(f.mode);
}

TEST(Format, ConversionsTable) {
    // The format calls run while the table is built; the loop only compares. An unknown conversion
    // such as %q and a lone % at the end are printed as they stand. A star takes its width from
    // the arguments before the value, so 4 and 7 give three spaces and a 7.
    struct Case {
        std::string got, want;
    } cases[] = {
        {eng::format("%s入舱 · %.2f kg · 估价 %d 银币", "金枪鱼", 12.345, 88),
         "金枪鱼入舱 · 12.35 kg · 估价 88 银币"},
        {eng::format("%d", 3.99), "3"},  // a real under %d is cut toward zero
        {eng::format("%d", -3.99), "-3"},
        {eng::format("%02d:%02d", 7, 5), "07:05"},
        {eng::format("%d%%", 88), "88%"},
        {eng::format("%.1f", -0.04), "0.0"},  // no negative zero on screen
        {eng::format("%5s|%-5s|", "ab", "cd"), "   ab|cd   |"},
        {eng::format("%4s|", "鱼竿"), "  鱼竿|"},  // padding counts characters
        {eng::format("%.1s", "鱼竿"), "鱼"},
        {eng::format("%s", std::string("银币")), "银币"},
        {eng::format("%s %s", 5, true), "5 true"},
        {eng::format("%s", 2.0), "2.0"},
        {eng::format("%x %X %o", 255, 255, 8), "ff FF 10"},
        {eng::format("%+d %05d %-4d|", 5, -42, 7), "+5 -0042 7   |"},
        {eng::format("%c%c", 0x6FAA, "舟!"), "澪舟"},
        {eng::format("%d and %s"), " and "},  // missing arguments print nothing
        {eng::format("100%"), "100%"},
        {eng::format("%q", 1), "%q"},
        {eng::format("%*d|", 4, 7), "   7|"},
        {eng::format("%u", uint64_t(18446744073709551615ull)), "18446744073709551615"},
        {eng::format("%d", int64_t(INT64_MIN)), "-9223372036854775808"},
    };
    // The largest uint64_t and the smallest int64_t must print exactly, which a detour through
    // double would not allow.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
