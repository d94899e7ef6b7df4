#include "engine/core/json_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

namespace ju = eng::json_util;
using nlohmann::json;

TEST(JsonUtil, WholeNumberRules) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        json v;
        double lo, hi;
        bool whole;
    } cases[] = {
        {json(3), 0, 10, true},
        {json(3.0), 0, 10, true},  // a real with a whole value counts
        {json(3.5), 0, 10, false},
        {json(-1), 0, 10, false},
        {json(10.0), 0, 10, true},
        {json(11), 0, 10, false},
        {json(std::nan("")), -inf, inf, false},
        {json(inf), -inf, inf, false},
        {json("3"), 0, 10, false},
        {json(true), 0, 10, false},
        {json(nullptr), 0, 10, false},
        {json(uint64_t(18446744073709551615ull)), 0, 1e6, false},
        {json(1e300), 0, 1e301, true},
        {json(-0.0), 0, 1, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ju::is_whole(c.v, c.lo, c.hi), c.whole) << c.v.dump();
    EXPECT_TRUE(ju::is_number_in(json(0.5), 0, 1));
    EXPECT_FALSE(ju::is_number_in(json(std::nan("")), -inf, inf));
    EXPECT_FALSE(ju::is_number_in(json("0.5"), 0, 1));
}

TEST(JsonUtil, ParseLimitsDepthAndSizeWithoutThrowing) {
    auto nested = [](int n) { return std::string(size_t(n), '[') + std::string(size_t(n), ']'); };
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {nested(64), true},
        {nested(65), false},
        {"[\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]", true},
        {"{\"a\":1,}", false},
        {"", false},
        {"{\"a\": [1, 2, {\"b\": null}]}", true},
        {"[1] trailing", false},
        {"\"\\\"[[[\"", true},  // escaped quote inside a string
    };
    for (const auto& c : cases) {
        json out = "keep";
        std::string err;
        EXPECT_EQ(ju::parse(c.text, out, &err), c.ok) << c.text.substr(0, 40);
        if (!c.ok) {
            EXPECT_EQ(out, "keep");
            EXPECT_NE(err, "");
        }
    }
    json out;
    EXPECT_FALSE(ju::parse("[1,2,3]", out, nullptr, 6));
    EXPECT_TRUE(ju::parse("[1,2,3]", out, nullptr, 7));
}

TEST(JsonUtil, DumpIsSortedAndTabIndented) {
    json v = {{"zeta", 1}, {"alpha", {{"b", true}, {"a", json::array({1, 2})}}}};
    EXPECT_EQ(ju::dump_pretty(v),
              "{\n\t\"alpha\": {\n\t\t\"a\": [\n\t\t\t1,\n\t\t\t2\n\t\t],\n\t\t\"b\": true\n\t},"
              "\n\t\"zeta\": 1\n}");
    EXPECT_EQ(ju::dump_compact(v), "{\"alpha\":{\"a\":[1,2],\"b\":true},\"zeta\":1}");
    // Chinese text stays readable UTF-8; broken UTF-8 is replaced, not thrown.
    EXPECT_EQ(ju::dump_compact(json("雾港")), "\"雾港\"");
    EXPECT_NO_THROW(ju::dump_compact(json(std::string("\xff\xfe"))));
}

TEST(JsonUtil, TextLengthCountsCodePoints) {
    struct Case {
        std::string text;
        size_t n;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"老玉米", 3},
        {"a澪舟🐟", 4},
        {"\xe6\xbe", 2},
        {"\xff"
         "a",
         2},
    };
    for (const auto& c : cases) EXPECT_EQ(ju::text_length(c.text), c.n) << c.text;
}

TEST(JsonUtil, ClampBeforeConverting) {
    const double nan = std::nan("");
    EXPECT_EQ(ju::clamp_double(nan, 1, 5), 1);
    EXPECT_EQ(ju::clamp_double(9, 1, 5), 5);
    struct Case {
        double v;
        int64_t lo, hi, out;
    } cases[] = {
        {3.9, 0, 10, 3},
        {-3.9, -10, 10, -3},
        {1e300, 0, INT64_MAX, INT64_MAX},
        {-1e300, INT64_MIN, 0, INT64_MIN},
        {nan, 2, 9, 2},
        {std::numeric_limits<double>::infinity(), 0, 999, 999},
    };
    for (const auto& c : cases) EXPECT_EQ(ju::to_int_clamped(c.v, c.lo, c.hi), c.out) << c.v;
}

}  // namespace
