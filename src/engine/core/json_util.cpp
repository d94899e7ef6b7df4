#include "engine/core/json_util.h"

#include <cmath>
#include <limits>

namespace eng::json_util {

namespace {
// Deepest bracket nesting outside strings, stopping early once past the limit.
int nesting_depth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool in_string = false, escape = false;
    for (char c : text) {
        if (in_string) {
            if (escape) {
                escape = false;
            } else if (c == '\\') {
                escape = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

bool parse(std::string_view text, nlohmann::json& out, std::string* err, size_t max_bytes,
           int max_depth) {
    if (text.size() > max_bytes) {
        if (err) *err = "JSON text too large (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    if (nesting_depth(text, max_depth) > max_depth) {
        if (err) *err = "JSON nested deeper than " + std::to_string(max_depth) + " levels";
        return false;
    }
    try {
        nlohmann::json v = nlohmann::json::parse(text.begin(), text.end());
        out = std::move(v);
        return true;
    } catch (const std::exception& e) {
        if (err) *err = std::string("JSON parse error: ") + e.what();
        return false;
    }
}

std::string dump_pretty(const nlohmann::json& v) {
    try {
        return v.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null";
    }
}

std::string dump_compact(const nlohmann::json& v) {
    try {
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null";
    }
}

bool is_number_in(const nlohmann::json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && d >= lo && d <= hi;
}

bool is_whole(const nlohmann::json& v, double lo, double hi) {
    if (v.is_number_integer()) {
        // Compare as integers where a double would lose precision.
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            return double(u) >= lo && double(u) <= hi;
        }
        int64_t i = v.get<int64_t>();
        return double(i) >= lo && double(i) <= hi;
    }
    if (!v.is_number_float()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && std::floor(d) == d && d >= lo && d <= hi;
}

double number_or(const nlohmann::json& v, double fallback) {
    return v.is_number() ? v.get<double>() : fallback;
}

size_t text_length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 1;
        // A truncated or broken sequence counts its lead byte alone.
        bool ok = i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) ok = ((unsigned char)s[i + k] >> 6) == 0x2;
        i += ok ? len : 1;
        ++n;
    }
    return n;
}

double clamp_double(double v, double lo, double hi) {
    if (std::isnan(v)) return lo;
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

int64_t to_int_clamped(double v, int64_t lo, int64_t hi) {
    if (std::isnan(v)) return lo;
    double d = clamp_double(std::trunc(v), double(lo), double(hi));
    // double(hi) may round above hi (int64 max): check before converting.
    if (d >= double(hi)) return hi;
    if (d <= double(lo)) return lo;
    return int64_t(d);
}

}  // namespace eng::json_util
