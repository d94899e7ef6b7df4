/*
 * Checks the number and text helpers used on JSON records. finite_value and is_whole decide which
 * values count as numbers, number_or reads one under a key with a fallback, and text_length
 * measures strings. The tables mix good values with NaN, infinities and other JSON types, since
 * none of these may pass as a number.
 */
#include "data/record_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/json_util.h"

using nlohmann::json;
namespace numbers = game::RecordChecks;

namespace {

const double INF = std::numeric_limits<double>::infinity();

}  // namespace

TEST(RecordNumbers, FiniteAndWholeRules) {
    struct Case {
        const char* what;
        // The JSON type does not decide wholeness: 3.0 and -0.0 are whole, while 3.5 is finite but
        // not whole.
        json value;
        bool finite;
        bool whole_0_10;  // is_whole(value, 0, 10)
    };
    const Case cases[] = {
        {"integer", json(3), true, true},
        {"real with a whole value", json(3.0), true, true},
        {"negative zero", json(-0.0), true, true},
        {"fraction", json(3.5), true, false},
        {"below", json(-1), true, false},
        {"above", json(11), true, false},
        {"upper bound", json(10.0), true, true},
        {"huge real", json(1e300), true, false},
        {"largest unsigned", json(std::numeric_limits<uint64_t>::max()), true, false},
        {"NaN", json(std::nan("")), false, false},
        {"infinity", json(INF), false, false},
        {"minus infinity", json(-INF), false, false},
        {"text", json("3"), false, false},
        {"boolean", json(true), false, false},
        {"null", json(nullptr), false, false},
        {"array", json::array({3}), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers::finite_value(c.value).has_value(), c.finite) << c.what;
        EXPECT_EQ(eng::json_util::is_whole(c.value, 0, 10), c.whole_0_10) << c.what;
    }
    EXPECT_DOUBLE_EQ(*numbers::finite_value(json(2.25)), 2.25);
    EXPECT_DOUBLE_EQ(*numbers::finite_value(json(-7)), -7.0);
    // Bounds wide enough for the largest numbers still take them as whole.
    EXPECT_TRUE(eng::json_util::is_whole(json(1e300), 0, INF));
    // The largest unsigned value is about 1.8e19, just below this bound.
    EXPECT_TRUE(eng::json_util::is_whole(json(std::numeric_limits<uint64_t>::max()), 0, 1e20));
}

// The fallback of -1 equals none of the stored values, so getting it back proves that the entry
// was refused or absent.
TEST(RecordNumbers, NumberUnderAKey) {
    const json record = {{"length", 40.5}, {"count", 2},  {"bad", std::nan("")},
                         {"inf", INF},     {"text", "9"}, {"flag", true}};
    struct Case {
        const char* key;
        double expected;
    };
    const Case cases[] = {
        {"length", 40.5}, {"count", 2.0}, {"bad", -1.0},     {"inf", -1.0},
        {"text", -1.0},   {"flag", -1.0}, {"missing", -1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(numbers::number_or(record, c.key, -1.0), c.expected) << c.key;
    // A record that is not an object gives the fallback too, instead of throwing.
    EXPECT_DOUBLE_EQ(numbers::number_or(json::array({1}), "length", -1.0), -1.0);
    EXPECT_DOUBLE_EQ(numbers::number_or(json(5), "length", -1.0), -1.0);
}

TEST(RecordNumbers, TextLengthCountsCodePoints) {
    EXPECT_EQ(eng::json_util::text_length(""), 0u);
    EXPECT_EQ(eng::json_util::text_length("abc"), 3u);
    EXPECT_EQ(eng::json_util::text_length("雾港银鳞鱼"), 5u);
    // One, three and four bytes: eight in all, but three code points.
    EXPECT_EQ(eng::json_util::text_length("a鱼\xF0\x9F\x90\x9F"), 3u);  // one four-byte code point
}
