#pragma once
// The one set of rules for numbers and texts read from a record (saves, the daily account,
// the catalogs' records). Numbers from a parsed save are reals: a whole-number test accepts a
// real with a whole value, and every number test refuses NaN and infinity. Text limits count
// code points.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::RecordChecks {

using json = nlohmann::json;

// A finite whole number within lo..hi.
bool whole(const json& v, double lo, double hi);
// A finite number within lo..hi.
bool number(const json& v, double lo, double hi);
// A finite number of any size.
bool finite(const json& v);
// The value of a finite number, nullopt for anything else.
std::optional<double> finite_value(const json& v);
// The finite number under key of an object, or fallback.
double number_or(const json& object, std::string_view key, double fallback);
// A finite number clamped to lo..hi, or fallback for anything else.
double real(const json& v, double lo, double hi, double fallback);
// A text of at most max_chars code points (and at least min_chars).
bool text(const json& v, size_t max_chars, size_t min_chars = 0);
bool flag(const json& v);
// Exactly the boolean true (1 does not count).
bool is_true(const json& v);
// v[key] when v is an object holding it, else a shared null.
const json& at(const json& v, std::string_view key);
// The key's value as a whole number clamped to lo..hi, or fallback when it is not a finite
// number. Clamped as a double first, so huge values never overflow the conversion.
int64_t to_int(const json& v, int64_t lo, int64_t hi, int64_t fallback);
// A copy of text cut to at most max_chars code points, never splitting a character.
std::string clip_text(std::string_view text, size_t max_chars);

}  // namespace game::RecordChecks
