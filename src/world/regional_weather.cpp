/*
 * Draws the next weather for an area from a fixed table of four weights, and separately decides
 * when the boat has really changed area. The static draws take the roll as an argument, and pick()
 * and pick_next() supply it from the object's generator. The remembered area is changed by
 * crossed() alone, and the draws do not consult it.
 */
#include "world/regional_weather.h"

#include <algorithm>

namespace game {

RegionalWeather::RegionalWeather() = default;

RegionalWeather::RegionalWeather(uint64_t seed) : rng_(seed) {}

std::array<double, 4> RegionalWeather::weights(std::string_view area) {
    if (area == "家") return {0.04, 0.90, 0.05, 0.01};
    if (area == "雾港") return {0.48, 0.17, 0.08, 0.27};
    return {0.04, 0.86, 0.09, 0.01};
}

bool RegionalWeather::crossed(std::string_view area, double delta) {
    if (area_.empty()) {
        area_ = std::string(area);
        return false;
    }
    // Being back in the remembered area drops the candidate and its time, so short trips over a
    // border never add up to a crossing.
    if (area == area_) {
        pending_.clear();
        pending_time_ = 0.0;
        return false;
    }
    if (area != pending_) {
        pending_ = std::string(area);
        pending_time_ = 0.0;
    }
    pending_time_ += std::max(delta, 0.0);
    if (pending_time_ < CROSS_SECONDS - TIME_EPSILON) return false;
    area_ = pending_;
    pending_.clear();
    pending_time_ = 0.0;
    return true;
}

int RegionalWeather::sample(std::string_view area, double roll) {
    const std::array<double, 4> w = weights(area);
    double total = 0.0;
    for (int i = 0; i < 4; ++i) {
        total += w[size_t(i)];
        if (roll < total) return i;
    }
    return 3;
}

int RegionalWeather::pick(std::string_view area) { return sample(area, rng_.randd()); }

int RegionalWeather::pick_with(std::string_view area, int current, double roll) {
    const std::array<double, 4> w = weights(area);
    double total = 0.0;
    for (int i = 0; i < 4; ++i)
        if (i != current) total += w[size_t(i)];
    // The roll is stretched over the weights that remain: in 雾港 with `current` 0 they total 0.52,
    // so a roll of 0.5 gives x = 0.26, which runs past 0.17 and 0.08 and lands on 3.
    double x = std::clamp(roll, 0.0, 1.0) * total;
    int last = -1;
    for (int i = 0; i < 4; ++i) {
        if (i == current) continue;
        last = i;
        if (x < w[size_t(i)]) return i;
        x -= w[size_t(i)];
    }
    return last;
}

int RegionalWeather::pick_next(std::string_view area, int current) {
    return pick_with(area, current, rng_.randd());
}

}  // namespace game
