/*
 * Builds and checks the saved record of the reserve hold. The room it has is the boat's base
 * capacity plus 30 per level, shared by the three reserves. make() repairs what it is given so
 * that it fits, while valid() only accepts or refuses a record and changes nothing.
 */
#include "world/storage_state.h"

#include <cmath>

#include "data/record_checks.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"

namespace game::StorageState {

json initial() {
    return json{{"reserves", json{{"fuel", 0}, {"hunger", 0}, {"thirst", 0}}}, {"level", 0}};
}

bool valid(const json& value, double base_capacity) {
    using RecordChecks::at;
    using RecordChecks::whole;
    if (!value.is_object()) return false;
    const json& reserves = at(value, "reserves");
    if (!reserves.is_object()) return false;
    const json& level = at(value, "level");
    if (!whole(level, 0, MAX_LEVEL)) return false;
    // A loose bound taken at the highest level; the sum below is held to the record's own level.
    // With base 60 and level 1, reserves of 50, 30 and 20 each pass here, but their 100 exceeds
    // the 90 allowed.
    double per_item = base_capacity + PER_LEVEL * MAX_LEVEL;
    double sum = 0.0;
    for (const char* id : RESERVES) {
        const json& amount = at(reserves, id);
        if (!whole(amount, 0, per_item)) return false;
        sum += amount.get<double>();
    }
    return sum <= base_capacity + PER_LEVEL * level.get<double>();
}

json make(double fuel, double hunger, double thirst, double level, double base_capacity) {
    using eng::json_util::clamp_double;
    // Whole units only, as the amounts are; a base that is not finite falls back to 60, the
    // default valid() uses.
    double base = std::isfinite(base_capacity) ? std::max(0.0, std::floor(base_capacity)) : 60.0;
    int64_t lvl =
        eng::json_util::to_int_clamped(std::floor(clamp_double(level, 0, MAX_LEVEL)), 0, MAX_LEVEL);
    double per_item = base + PER_LEVEL * MAX_LEVEL;
    double capacity = base + PER_LEVEL * static_cast<double>(lvl);
    double amounts[3] = {fuel, hunger, thirst};
    double sum = 0;
    for (double& a : amounts) {
        a = std::floor(clamp_double(a, 0.0, per_item));
        sum += a;
    }
    if (sum > capacity) {
        eng::log_error("reserve hold of %d units exceeds its capacity of %d; trimmed for the save",
                       static_cast<int64_t>(sum), static_cast<int64_t>(capacity));
        // Runs from the last reserve to the first, taking only the excess. With room for 60 and
        // amounts 40, 30 and 20, thirst loses all 20, hunger loses 10, and fuel keeps its 40.
        for (int i = 2; i >= 0 && sum > capacity; --i) {
            double cut = std::min(amounts[i], sum - capacity);
            amounts[i] -= cut;
            sum -= cut;
        }
    }
    return json{{"reserves", json{{"fuel", static_cast<int64_t>(amounts[0])},
                                  {"hunger", static_cast<int64_t>(amounts[1])},
                                  {"thirst", static_cast<int64_t>(amounts[2])}}},
                {"level", lvl}};
}

}  // namespace game::StorageState
