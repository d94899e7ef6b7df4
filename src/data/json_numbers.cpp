#include "data/json_numbers.h"

#include <cmath>

namespace game::JsonNumbers {

std::optional<double> finite(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

bool is_whole(const nlohmann::json& value, double lo, double hi) {
    const auto v = finite(value);
    return v && *v == std::floor(*v) && *v >= lo && *v <= hi;
}

double number_or(const nlohmann::json& object, std::string_view key, double fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    return finite(*it).value_or(fallback);
}

size_t text_length(std::string_view utf8) {
    size_t n = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace game::JsonNumbers
