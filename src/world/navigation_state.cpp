/*
 * Checks and builds the saved navigation record. valid() refuses bad values, while make() repairs
 * them: positions and angles wrap round, pitch and distance stop at their limits.
 */
#include "world/navigation_state.h"

#include <cmath>
#include <numbers>

#include "data/record_checks.h"
#include "engine/core/json_util.h"

namespace game::NavigationState {

namespace {

bool valid_point(const json& v) {
    return v.is_array() && v.size() == 2 && RecordChecks::number(v[0], -WORLD_LIMIT, WORLD_LIMIT) &&
           RecordChecks::number(v[1], -WORLD_LIMIT, WORLD_LIMIT);
}

// Into [-half, half); non-finite values give 0.
double wrap_centred(double v, double half) {
    if (!std::isfinite(v)) return 0.0;
    double period = 2.0 * half;
    // With half 380, 400 becomes 780, leaves 20 and ends at -360. For -400 the remainder is -20,
    // lifted to 740, giving 360.
    double r = std::fmod(v + half, period);
    if (r < 0) r += period;
    r -= half;
    // Adding the period to a tiny negative remainder can round up to the full period, which would
    // land on the excluded upper end.
    if (!(r < half)) r = -half;
    return r;
}

}  // namespace

bool valid(const json& value) {
    using RecordChecks::at;
    if (!value.is_object()) return false;
    if (!valid_point(at(value, "position")) || !valid_point(at(value, "waypoint"))) return false;
    for (const char* key : {"heading", "camera_yaw", "camera_pitch", "camera_distance"}) {
        if (!RecordChecks::finite(at(value, key))) return false;
    }
    if (!at(value, "has_waypoint").is_boolean()) return false;
    // A const json must not be indexed with a missing key, so these reads follow the loop's
    // checks.
    return RecordChecks::number(value["camera_pitch"], MIN_PITCH, MAX_PITCH) &&
           RecordChecks::number(value["camera_distance"], MIN_DISTANCE, MAX_DISTANCE);
}

json make(double x, double z, double heading, double waypoint_x, double waypoint_z,
          bool has_waypoint, double camera_yaw, double camera_pitch, double camera_distance) {
    using eng::json_util::clamp_double;
    constexpr double pi = std::numbers::pi;
    // Clamping cannot order NaN, hence the test first; positive infinity also gives the minimum.
    double pitch =
        std::isfinite(camera_pitch) ? clamp_double(camera_pitch, MIN_PITCH, MAX_PITCH) : MIN_PITCH;
    double distance = std::isfinite(camera_distance)
                          ? clamp_double(camera_distance, MIN_DISTANCE, MAX_DISTANCE)
                          : MIN_DISTANCE;
    // The waypoint is written even when has_waypoint is false, since valid() requires it either
    // way.
    return json{
        {"position", json::array({wrap_centred(x, WORLD_LIMIT), wrap_centred(z, WORLD_LIMIT)})},
        {"heading", wrap_centred(heading, pi)},
        {"waypoint", json::array({wrap_centred(waypoint_x, WORLD_LIMIT),
                                  wrap_centred(waypoint_z, WORLD_LIMIT)})},
        {"has_waypoint", has_waypoint},
        {"camera_yaw", wrap_centred(camera_yaw, pi)},
        {"camera_pitch", pitch},
        {"camera_distance", distance}};
}

}  // namespace game::NavigationState
