/*
 * Keeps a capped stock of trial casts and a flag for the one in progress: begin_cast() takes a
 * cast and raises the flag, finish_cast() lowers it, and no second trial cast starts in between.
 */
#include "data/dragon_rod_trial.h"

#include <algorithm>
#include <cmath>

#include "data/record_checks.h"
#include "engine/core/json_util.h"

namespace game {

bool DragonRodTrial::valid(const nlohmann::json& value) {
    return eng::json_util::is_whole(value, 0, double(MAX_CASTS));
}

void DragonRodTrial::grant() {
    remaining = std::min(remaining + GRANT_CASTS, MAX_CASTS);
}

bool DragonRodTrial::available() const {
    // The running cast counts as well: begin_cast() has already taken it, so during the last one
    // remaining is 0.
    return remaining > 0 || cast_active;
}

bool DragonRodTrial::begin_cast(int gear, int owned_gear) {
    if (cast_active || gear != ROD_LEVEL || owned_gear >= ROD_LEVEL || remaining <= 0) {
        return false;
    }
    --remaining;
    cast_active = true;
    return true;
}

void DragonRodTrial::finish_cast() {
    cast_active = false;
}

void DragonRodTrial::restore(const nlohmann::json& value) {
    const double v = RecordChecks::finite_value(value).value_or(0.0);
    // Clamped as a real first so a hostile count cannot overflow the conversion.
    remaining = static_cast<int64_t>(std::floor(std::clamp(v, 0.0, double(MAX_CASTS))));
    cast_active = false;
}

}  // namespace game
