/*
 * Checks the core helpers through their results: hashes and base64 against known values, random
 * numbers by repeatability, range and spread, clocks by order and text format, and the log by
 * reading back its file. The crypto, generator and clock tests share no state with each other. The
 * log test does touch settings that outlive it, so it switches them for its own two messages and
 * changes them again before checking anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/crypto.h"
#include "engine/core/rng.h"

namespace {

TEST(Crypto, Sha256AndBase64KnownValues) {
    EXPECT_EQ(eng::sha256_hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(eng::sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The two-block message and the million-byte one of the standard vectors.
    EXPECT_EQ(eng::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // One million is 15625 blocks of 64 bytes exactly, so the closing padding needs a block of its
    // own.
    EXPECT_EQ(eng::sha256_hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The first four rows cover an empty input and each remainder modulo three. The row with a
    // zero byte needs its explicit length, because a plain C string would end at that byte.
    struct Case {
        std::string raw, b64;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {std::string("\0\xff\x10", 3), "AP8Q"},
                 {"澪舟", "5r6q6Iif"}};
    for (const auto& c : cases) {
        EXPECT_EQ(eng::base64_encode(c.raw), c.b64);
        auto back = eng::base64_decode(c.b64);
        // A fatal check, because the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << c.b64;
        EXPECT_EQ(*back, c.raw);
    }
    EXPECT_EQ(eng::base64_decode("Zm9v\nYmFy").value_or("?"), "foobar");
    // In turn: a length that is no multiple of four, a character outside the alphabet, a single
    // data character (6 bits, too few for a byte), and padding in front.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "=Zm9"})
        EXPECT_FALSE(eng::base64_decode(bad).has_value()) << bad;
}

TEST(Crypto, Base64RoundTripsEveryLengthAndRefusesStrayCharacters) {
    // Grows by one byte per pass, so n is also its length, from 0 to 49.
    std::string raw;
    for (int n = 0; n < 50; ++n) {
        std::string text = eng::base64_encode(raw);
        EXPECT_EQ(eng::base64_decode(text).value_or("?"), raw) << n;
        // Whitespace anywhere is ignored.
        std::string spaced;
        // The gaps fall before characters 0, 5, 10 and so on, so they also split groups of four at
        // each inner position.
        for (size_t i = 0; i < text.size(); ++i)
            spaced += (i % 5 == 0 ? " \n\t\r" : "") + text.substr(i, 1);
        EXPECT_EQ(eng::base64_decode(spaced + "\n").value_or("?"), raw) << n;
        // A character outside the alphabet, or padding before the end, anywhere before the
        // padding.
        const size_t data = text.size() - size_t(std::count(text.begin(), text.end(), '='));
        for (size_t at = 0; at < data; ++at) {
            // The last two are negative where char is signed, which catches an alphabet lookup
            // indexed by a plain char.
            for (char stray : {'*', '-', '_', '=', '\0', '\x80', '\xff'}) {
                // Padding that only lengthens the final padding is still well-formed.
                if (stray == '=' && at + 1 == data && at + 2 >= text.size()) continue;
                // With text shaped like "Zm8=", a '=' at index 2 gives the well-formed "Zm==" and
                // was skipped above. With "Zg==", a '=' at index 1 gives "Z===", which must still
                // be refused.
                std::string bad = text;
                bad[at] = stray;
                EXPECT_FALSE(eng::base64_decode(bad).has_value()) << n << " at " << at;
            }
        }
        if (!text.empty()) {
            // One character less or more leaves a length that is not a multiple of four.
            EXPECT_FALSE(eng::base64_decode(text.substr(1)).has_value()) << n;
            EXPECT_FALSE(eng::base64_decode(text + "=").has_value()) << n;
        }
        raw += static_cast<char>(n * 53 + 7);
    }
}

TEST(Rng, SeededSequencesRepeatAndRangesHold) {
    eng::Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.randi();
        EXPECT_EQ(x, b.randi());
        // Single draws may coincide, so one difference in 100 is enough. The |= does not
        // short-circuit, so c draws in every round and stays level with a and b.
        differs |= x != c.randi();
    }
    EXPECT_TRUE(differs);

    eng::Rng r(7);
    std::set<int64_t> seen;
    double sum = 0, sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        float f = r.randf();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        float g = r.randf_range(-2.0f, 3.0f);
        EXPECT_GE(g, -2.0f);
        EXPECT_LE(g, 3.0f);
        int64_t k = r.randi_range(5, 1);  // either order, both ends included
        EXPECT_GE(k, 1);
        EXPECT_LE(k, 5);
        seen.insert(k);
        double z = r.randfn(10.0, 2.0);
        sum += z;
        sq += z * z;
    }
    // All of 1 to 5 turned up, so both ends can be reached.
    EXPECT_EQ(seen.size(), 5u);
    // Deviation from the running sums: the root of the mean square less the squared mean. With
    // 20000 draws the mean's standard error is about 0.014, far inside the 0.1 allowed.
    double mean = sum / n, dev = std::sqrt(sq / n - mean * mean);
    EXPECT_NEAR(mean, 10.0, 0.1);
    EXPECT_NEAR(dev, 2.0, 0.1);
    // This range holds 2^64 values, a count that wraps to 0 in 64 bits. Multiplying by 0 discards
    // the drawn value, as just returning matters.
    EXPECT_EQ(r.randi_range(INT64_MIN, INT64_MAX) * 0, 0);  // full range does not hang
}

TEST(Rng, RandomBytesHaveTheLengthAskedFor) {
    EXPECT_TRUE(eng::random_bytes(0).empty());
    auto a = eng::random_bytes(32), b = eng::random_bytes(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
}

TEST(Clock, MonotonicAndCalendar) {
    uint64_t u0 = eng::ticks_usec();
    uint64_t m0 = eng::ticks_msec();
    EXPECT_GE(eng::ticks_usec(), u0);
    EXPECT_GE(eng::ticks_msec(), m0);
    EXPECT_GT(eng::unix_time(), 1.6e9);
    // The offset is in seconds, so eight hours move midnight to 08:00 on the same Wednesday,
    // weekday 3.
    auto d = eng::datetime_from_unix(1767139200, 8 * 3600);  // 2025-12-31 00:00 UTC
    EXPECT_EQ(eng::datetime_text(d), "2025-12-31T08:00:00");
    EXPECT_EQ(d.weekday, 3);
    std::string local = eng::local_datetime_text();
    // Ten characters of date, a separator at index 10 and eight of time.
    EXPECT_EQ(local.size(), 19u);
    EXPECT_EQ(local[10], ' ');
}

}  // namespace

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace {

TEST(Log, WritesTaggedLinesToTheFile) {
    const std::string path = eng::files::join(eng::files::data_dir(), "log_test.txt");
    // Lines left by an earlier run could otherwise satisfy the searches below.
    eng::files::remove_file(path);
    eng::log_set_file(path);
    eng::log_set_quiet(true);
    // The counter may already hold errors from elsewhere, so the test compares the increase.
    int errors = eng::log_error_count();
    eng::log_error("save failed: %s (%d)", "disk full", 28);
    eng::log_info("progress 100%");  // a plain message keeps its percent sign
    // Both calls come before the checks, because a failed ASSERT_TRUE returns at once and would
    // skip them.
    eng::log_set_file("");
    eng::log_set_quiet(false);
    EXPECT_EQ(eng::log_error_count(), errors + 1);
    std::string text;
    ASSERT_TRUE(eng::files::read_file(path, text, 1 << 20));
    EXPECT_NE(text.find("ERROR: save failed: disk full (28)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("INFO: progress 100%\n"), std::string::npos) << text;
}

}  // namespace
