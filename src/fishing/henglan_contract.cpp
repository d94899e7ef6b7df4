#include "fishing/henglan_contract.h"

#include <algorithm>

namespace game {

namespace {
// Seal and guard sums on the 1/60 s tick land a hair off their limits.
constexpr double EPS = 1e-9;
}  // namespace

double HenglanContract::resolve(double dt, double desired, double current, bool reeling) {
    triggered = false;
    if (guard_time <= 0.0 && seals >= CAPACITY - EPS && desired > TRIGGER_TENSION) {
        seals = 0.0;
        guard_time = DURATION;
        triggered = true;
    }
    // The share of this step the guard still covers; the last step is eased in proportion.
    const double covered = std::min(dt, guard_time);
    guard_time = std::max(0.0, guard_time - dt);
    if (guard_time < EPS) guard_time = 0.0;
    if (covered > 0.0) {
        const double inside = covered / std::max(dt, 0.00001);
        return desired * (1.0 + (LOAD_MULTIPLIER - 1.0) * inside);
    }
    if (reeling && current >= 0.2 && current <= 0.7 && desired <= 0.7) {
        seals = std::min(CAPACITY, seals + BUILD_RATE * dt);
        if (seals > CAPACITY - EPS) seals = CAPACITY;
    }
    return desired;
}

void HenglanContract::reset() {
    seals = 0.0;
    guard_time = 0.0;
    triggered = false;
}

}  // namespace game
