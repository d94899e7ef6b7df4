/*
 * Checks the JSON helpers: number tests, a parser with limits, two printers, text length and
 * clamped conversion. The parser and the pretty-printer are held against nlohmann::json, which
 * serves as the reference: the same texts must be accepted, the same trees built and the same
 * bytes printed. Failures are expected as return values, with the caller's output left unchanged,
 * and not as exceptions.
 */
#include "engine/core/json_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ju = eng::json_util;
using nlohmann::json;

TEST(JsonUtil, WholeNumberRules) {
    const double inf = std::numeric_limits<double>::infinity();
    // Both bounds are inclusive, so 10.0 passes with an upper bound of 10. Size alone does not
    // disqualify a value, as 1e300 shows, but NaN and infinity fail even between infinite bounds.
    // Strings, booleans and null are not converted to numbers.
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
    // nested(2) gives [[]], so the argument is the exact depth of the text.
    auto nested = [](int n) { return std::string(size_t(n), '[') + std::string(size_t(n), ']'); };
    // The default depth limit accepts 64 levels and refuses 65. Brackets inside a string do not
    // count, and an escaped quote must not end the string early, or the brackets after it would be
    // counted.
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
        // The value keep is a marker: a failed parse has to leave it in place and fill in an error
        // text.
        json out = "keep";
        std::string err;
        EXPECT_EQ(ju::parse(c.text, out, &err), c.ok) << c.text.substr(0, 40);
        if (!c.ok) {
            EXPECT_EQ(out, "keep");
            EXPECT_NE(err, "");
        }
    }
    json out;
    // The text is 7 bytes long, so a limit of 6 refuses it and 7 accepts it. The null error
    // pointer shows that the message is optional.
    EXPECT_FALSE(ju::parse("[1,2,3]", out, nullptr, 6));
    EXPECT_TRUE(ju::parse("[1,2,3]", out, nullptr, 7));
    // A caller's own deeper limit holds too.
    EXPECT_TRUE(ju::parse(nested(400), out, nullptr, ju::DEFAULT_MAX_BYTES, 400));
    EXPECT_FALSE(ju::parse(nested(401), out, nullptr, ju::DEFAULT_MAX_BYTES, 400));
}

// Same kind of node all the way down (5 unsigned is not 5 signed; -0.0 is not 0.0).
bool same_tree(const json& a, const json& b) {
    // The == operator of the library compares numbers across kinds, so a signed and an unsigned 5
    // would pass as equal. Comparing the types first rules that out.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // The sizes are equal by now, so the two iterators reach their ends together. Objects keep
        // their keys sorted, which lets both be walked in step.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same_tree(ia.value(), ib.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same_tree(a[i], b[i])) return false;
        return true;
    }
    // -0.0 == 0.0 holds for doubles, so the sign bit is compared as well.
    if (a.is_number_float())
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

TEST(JsonUtil, ParseAcceptsAndBuildsExactlyWhatTheLibraryDoes) {
    const std::string long_plain(70, 'Q');
    // Valid and invalid texts are mixed without marking which is which, since the library decides
    // that at run time. All stay far below the depth limit, which the library does not share. The
    // two strings built with an explicit length contain a NUL that would otherwise cut them short.
    const std::vector<std::string> texts = {
        // numbers: kinds, limits and overflow into a double
        "[0, -0, 1, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808,"
        " -9223372036854775809, 1.5, -0.0, 1e5, 1E-5, 2.5e+3, 0.1, 123456789012345678901234567890]",
        "1e400",
        "-1e400",
        "1e-400",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "1e+",
        "-01",
        "0x10",
        // strings: escapes, surrogates, UTF-8 and control characters
        R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u4e2d", "\ud83d\udc1f", "\u0000x"])",
        R"("\ud83d")",
        R"("\udc1f")",
        R"("\ud83d\u0041")",
        R"("\x")",
        R"("\u12g4")",
        "\"\xe9\x9b\xbe\xe6\xb8\xaf\"",
        "\"\xf0\x9f\x90\x9f\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xe6\xbe\"",
        "\"\xff\"",
        "\"a\tb\"",
        "\"\x7f\"",
        // long strings, with the character that ends a run at every place of a 16-byte block
        "\"" + long_plain + "\"",
        "\"" + long_plain + "\\n" + long_plain + "\"",
        "\"" + long_plain + "\xe9\x9b\xbe" + long_plain + "\"",
        "\"" + long_plain,
        "\"" + long_plain + "\n\"",
        // structure
        "{\"b\": 1, \"a\": 2, \"b\": 3}",
        "{}",
        "[]",
        " [ ] ",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "[1,]",
        "[1 2]",
        "{1:2}",
        "\xef\xbb\xbf{\"bom\": true}",
        "\xef\xbb{}",
        "[true, false, null]",
        "tru",
        "nulll",
        "[1]\n",
        "[1] x",
        std::string("[1]\0x", 5),
        std::string("\0", 1),
        "",
        "   ",
    };
    std::vector<std::string> all = texts;
    // Moves the stopping character through 20 positions, more than one full block of 16. With the
    // opening quote in front, at = 15 puts it at offset 16, the first byte of the second block.
    for (size_t at = 0; at < 20; ++at) {
        std::string head(at, 'w');
        for (const char* stop : {"\\\"", "\"", "\xc3\xa9", "\x01"})
            all.push_back("\"" + head + stop + long_plain + "\"");
    }
    for (const auto& text : all) {
        json expected;
        bool library_ok = true;
        // The library reports bad input by throwing, so the exception is turned into a flag to
        // compare with the return value of ju::parse.
        try {
            expected = json::parse(text);
        } catch (const std::exception&) {
            library_ok = false;
        }
        json out = "keep";
        EXPECT_EQ(ju::parse(text, out), library_ok) << text;
        if (library_ok)
            EXPECT_TRUE(same_tree(out, expected))
                << text << " -> " << out.dump(-1, ' ', false, json::error_handler_t::replace);
        else
            EXPECT_EQ(out, "keep") << text;
    }
}

TEST(JsonUtil, DumpIsSortedAndTabIndented) {
    // zeta is given first on purpose, so that the expected text shows the sorting.
    json v = {{"zeta", 1}, {"alpha", {{"b", true}, {"a", json::array({1, 2})}}}};
    EXPECT_EQ(ju::dump_pretty(v),
              "{\n\t\"alpha\": {\n\t\t\"a\": [\n\t\t\t1,\n\t\t\t2\n\t\t],\n\t\t\"b\": true\n\t},"
              "\n\t\"zeta\": 1\n}");
    EXPECT_EQ(ju::dump_compact(v), "{\"alpha\":{\"a\":[1,2],\"b\":true},\"zeta\":1}");
    // Chinese text stays readable UTF-8; broken UTF-8 is replaced, not thrown.
    EXPECT_EQ(ju::dump_compact(json("雾港")), "\"雾港\"");
    // Each broken byte is replaced by its own U+FFFD, written as ef bf bd, so two bad bytes give
    // two of them.
    EXPECT_EQ(ju::dump_compact(json(std::string("a\xff\xfe"))), "\"a\xef\xbf\xbd\xef\xbf\xbd\"");
    EXPECT_EQ(ju::dump_pretty(json(std::string("a\xff\xfe"))), "\"a\xef\xbf\xbd\xef\xbf\xbd\"");
}

// The pretty-printer writes its own structure and plain strings: byte for byte the library's
// text, over every kind of value and string, at every depth.
TEST(JsonUtil, PrettyDumpIsTheLibrarysTextByteForByte) {
    const std::vector<json> scalars = {json(nullptr),
                                       json(true),
                                       json(false),
                                       json(0),
                                       json(-1),
                                       json(int64_t(INT64_MIN)),
                                       json(uint64_t(UINT64_MAX)),
                                       json(0.1),
                                       json(-0.0),
                                       json(1e300),
                                       json(5e-324),
                                       json(2.0),
                                       json(1234.5678),
                                       json(""),
                                       json("plain base64+/="),
                                       json("quote\" back\\ slash"),
                                       json("tab\tnew\nline\x01\x1f\x7f"),
                                       json("雾港 ok"),
                                       json(std::string("\xc3\x28 bad")),
                                       json(std::string(100000, 'Q')),
                                       json::object(),
                                       json::array()};
    std::vector<json> docs = scalars;
    json nested = json::object();
    json list = json::array();
    // Every scalar appears as a member value, alone in an array and as an element of a long list.
    // The second key contains a quote and a cut-off UTF-8 byte, so keys need escaping and
    // replacement just as values do.
    for (size_t i = 0; i < scalars.size(); ++i) {
        nested["k" + std::to_string(i)] = scalars[i];
        nested[std::string("key \"") + std::to_string(i) + "\xe9"] = json::array({scalars[i]});
        list.push_back(scalars[i]);
    }
    docs.push_back(nested);
    docs.push_back(list);
    // Puts the same content several levels deeper, where wrong indentation would show.
    docs.push_back(json{{"a", {{"b", {{"c", list}}}}}, {"d", json::array({nested, list, {}})}});
    // And the saves the tests keep, as the game reads them.
    const char* fixtures = std::getenv("LZ_FIXTURES");
    for (const auto& entry : std::filesystem::directory_iterator(
             std::string(fixtures ? fixtures : LZ_SOURCE_DIR "/tests/fixtures") + "/saves")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        json doc;
        // A file that does not parse is passed over, and the count below limits how many may be
        // lost that way.
        if (ju::parse(text.str(), doc)) docs.push_back(doc);
    }
    // Three documents were added by hand, so more than six beyond the scalars means that at least
    // four saves were read. An empty fixture folder thus cannot pass unnoticed.
    ASSERT_GT(docs.size(), scalars.size() + 6);
    for (const json& doc : docs)
        EXPECT_EQ(ju::dump_pretty(doc), doc.dump(1, '\t', false, json::error_handler_t::replace))
            << doc.dump(-1, ' ', true, json::error_handler_t::replace).substr(0, 200);
}

TEST(JsonUtil, TextLengthCountsCodePoints) {
    // The count is in code points, not bytes: the letter, two Chinese characters and the fish take
    // 1 + 3 + 3 + 4 = 11 bytes and count as 4. Bytes that form no valid character count one each.
    // The last literal is split because the a would otherwise be read as part of the hex escape.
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
    // NaN compares false with everything, so plain min and max logic could let it through; the
    // lower bound is the defined answer.
    EXPECT_EQ(ju::clamp_double(nan, 1, 5), 1);
    EXPECT_EQ(ju::clamp_double(9, 1, 5), 5);
    // Converting a double outside the range of int64_t is undefined in C++, so the limits have to
    // apply before the cast. Values in range are cut toward zero, as 3.9 to 3 and -3.9 to -3.
    // INT64_MAX itself has no exact double and rounds up to 2 to the power of 63, so a bound at
    // that end needs care.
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
