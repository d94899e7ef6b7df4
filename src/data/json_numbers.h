#pragma once

// Number rules for values read from JSON: numbers come back as reals, so a whole-number rule
// accepts a real with a whole value, and every rule refuses NaN and infinity. The rules
// themselves are eng::json_util's (is_whole, text_length); these add the finite-value and
// keyed-lookup forms.

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::JsonNumbers {

// The value of a finite number (integer or real), nullopt for anything else.
std::optional<double> finite(const nlohmann::json& value);
// The finite number under key of an object, or fallback.
double number_or(const nlohmann::json& object, std::string_view key, double fallback);

}  // namespace game::JsonNumbers
