/*
 * Draws a weather index from 0 to 3 by the area's weights, and tells when the boat has settled in
 * another area. The draws keep no state beyond the random generator, while crossed counts time
 * between its calls and so needs the time passed since the last one.
 */
#include "sea/regional_weather.h"

#include <algorithm>

namespace game {

RegionalWeather::RegionalWeather() : rng_(std::random_device{}()) {}

double RegionalWeather::roll() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

const RegionalWeather::Weights& RegionalWeather::weights(std::string_view area) {
    if (area == "家") return HOME;
    if (area == "雾港") return HARBOR;
    return ISLANDS;
}

int RegionalWeather::sample(std::string_view area, double roll) {
    const Weights& w = weights(area);
    double total = 0.0;
    for (int i = 0; i < 4; ++i) {
        total += w[size_t(i)];
        if (roll < total) return i;
    }
    return 3;
}

int RegionalWeather::pick(std::string_view area) { return sample(area, roll()); }

int RegionalWeather::pick_next_with(std::string_view area, int current, double unit_roll) {
    const Weights& w = weights(area);
    current = std::clamp(current, 0, 3);
    // The roll is scaled to the weight left without the current weather. At home in clear weather
    // 0.5 becomes 0.05: mist takes 0.04, the remaining 0.01 falls within rain's 0.05, and 2 is
    // returned.
    double r = unit_roll * (1.0 - w[size_t(current)]);
    int last = current;
    for (int i = 0; i < 4; ++i) {
        if (i == current) continue;
        last = i;
        r -= w[size_t(i)];
        if (r < 0.0) return i;
    }
    // A roll of 1 can leave nothing below zero; the last other weather then stands.
    return last;
}

int RegionalWeather::pick_next(std::string_view area, int current) {
    return pick_next_with(area, current, roll());
}

bool RegionalWeather::crossed(std::string_view area, double delta) {
    // The first area is taken as settled at once and is not reported as a crossing.
    if (!seen_) {
        seen_ = true;
        region = std::string(area);
        return false;
    }
    if (area == region) {
        pending_region.clear();
        boundary_time = 0.0;
        return false;
    }
    // Entering yet another area restarts the wait.
    if (area != pending_region) {
        pending_region = std::string(area);
        boundary_time = 0.0;
    }
    boundary_time += std::max(0.0, delta);
    if (boundary_time < CROSSING_SECONDS) return false;
    region = pending_region;
    pending_region.clear();
    boundary_time = 0.0;
    return true;
}

}  // namespace game
