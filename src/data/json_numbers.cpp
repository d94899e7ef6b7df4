#include "data/json_numbers.h"

#include <limits>

#include "engine/core/json_util.h"

namespace game::JsonNumbers {

// Thin forms of the engine's JSON number rules, so there is one implementation of each.

std::optional<double> finite(const nlohmann::json& value) {
    constexpr double MAX = std::numeric_limits<double>::max();
    if (!eng::json_util::is_number_in(value, -MAX, MAX)) return std::nullopt;
    return value.get<double>();
}

double number_or(const nlohmann::json& object, std::string_view key, double fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    return finite(*it).value_or(fallback);
}

}  // namespace game::JsonNumbers
