/*
 * Tests and reads single JSON values taken from records, without trusting their type. The tests
 * answer false for a value of the wrong type, while the numeric readers go through finite_value or
 * finite and hand back the caller's fallback. at joins lookup to reading: a missing key gives
 * null, which the number readers treat like any other value that is not a number.
 */
#include "data/record_checks.h"

#include <cmath>
#include <limits>

#include "engine/core/json_util.h"

namespace game::RecordChecks {

bool whole(const json& v, double lo, double hi) {
    return eng::json_util::is_whole(v, lo, hi);
}

bool number(const json& v, double lo, double hi) {
    return eng::json_util::is_number_in(v, lo, hi);
}

bool finite(const json& v) {
    return finite_value(v).has_value();
}

std::optional<double> finite_value(const json& v) {
    constexpr double MAX = std::numeric_limits<double>::max();
    if (!eng::json_util::is_number_in(v, -MAX, MAX)) return std::nullopt;
    return v.get<double>();
}

double number_or(const json& object, std::string_view key, double fallback) {
    return finite_value(at(object, key)).value_or(fallback);
}

double real(const json& v, double lo, double hi, double fallback) {
    std::optional<double> d = finite_value(v);
    return d ? eng::json_util::clamp_double(*d, lo, hi) : fallback;
}

bool text(const json& v, size_t max_chars, size_t min_chars) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    // A code point takes one to four bytes, so a long text is refused before counting.
    if (s.size() / 4 > max_chars) return false;
    size_t n = eng::json_util::text_length(s);
    return n >= min_chars && n <= max_chars;
}

bool flag(const json& v) {
    return v.is_boolean();
}

bool is_true(const json& v) {
    return v.is_boolean() && v.get<bool>();
}

const json& at(const json& v, std::string_view key) {
    // Static, so the reference handed out for a missing key stays valid after the call. A found
    // value is a reference into v and lives only as long as v does.
    static const json null_value;
    if (!v.is_object()) return null_value;
    auto it = v.find(key);
    return it == v.end() ? null_value : *it;
}

int64_t to_int(const json& v, int64_t lo, int64_t hi, int64_t fallback) {
    if (!finite(v)) return fallback;
    // Rounds down, not toward zero: -0.5 becomes -1 before the clamp, and 2.9 becomes 2.
    return eng::json_util::to_int_clamped(std::floor(v.get<double>()), lo, hi);
}

std::string clip_text(std::string_view text, size_t max_chars) {
    // Steps through the text exactly as text_length counts it, so the cut text never counts
    // longer than max_chars, broken sequences included.
    size_t count = 0;
    size_t i = 0;
    while (i < text.size() && count < max_chars) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 1;
        // A sequence cut off by the end of the text, or with a wrong continuation byte, is taken
        // as one character of one byte, so the walk still moves on.
        bool ok = i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k) {
            ok = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
        }
        i += ok ? len : 1;
        ++count;
    }
    return std::string(text.substr(0, i));
}

}  // namespace game::RecordChecks
