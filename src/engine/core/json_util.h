#pragma once
// JSON helpers over nlohmann::json (objects keep ascending keys). Nothing here throws.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng::json_util {

constexpr size_t DEFAULT_MAX_BYTES = size_t(32) << 20;
constexpr int DEFAULT_MAX_DEPTH = 64;

// False (out untouched, *err set) for bad syntax, more than max_bytes or deeper nesting than
// max_depth (a scalar at top level is depth 0, "[]" depth 1).
bool parse(std::string_view text, nlohmann::json& out, std::string* err = nullptr,
           size_t max_bytes = DEFAULT_MAX_BYTES, int max_depth = DEFAULT_MAX_DEPTH);
// What one document may build: every value and key counts toward max_values, and no string
// or key may be longer than max_string_bytes. A text past a limit is refused while reading,
// before it costs the memory.
struct ParseLimits {
    size_t max_values = SIZE_MAX;
    size_t max_string_bytes = SIZE_MAX;
};
bool parse_bounded(std::string_view text, nlohmann::json& out, const ParseLimits& limits,
                   std::string* err = nullptr, size_t max_bytes = DEFAULT_MAX_BYTES,
                   int max_depth = DEFAULT_MAX_DEPTH);
// Ascending keys, one tab per level, "\n" line ends; invalid UTF-8 is replaced, never thrown.
std::string dump_pretty(const nlohmann::json& v);
std::string dump_compact(const nlohmann::json& v);

// A number (integer or real) with a whole value in [lo, hi]; NaN and infinities refused.
bool is_whole(const nlohmann::json& v, double lo, double hi);
// A finite number in [lo, hi].
bool is_number_in(const nlohmann::json& v, double lo, double hi);

// Code points of a UTF-8 text (an invalid byte counts as one).
size_t text_length(std::string_view utf8);
// NaN gives lo.
double clamp_double(double v, double lo, double hi);
// Clamped as a double first, then truncated toward zero; NaN gives lo.
int64_t to_int_clamped(double v, int64_t lo, int64_t hi);

}  // namespace eng::json_util
