#pragma once
// NavigationState, the boat's place saved as "navigation":
// {"position": [x, z], "heading", "waypoint": [x, z], "has_waypoint",
//  "camera_yaw", "camera_pitch", "camera_distance"}.

#include <nlohmann/json.hpp>

namespace game::NavigationState {

using json = nlohmann::json;

inline constexpr double WORLD_LIMIT = 380.0;
inline constexpr double MIN_PITCH = 0.22;
inline constexpr double MAX_PITCH = 1.12;
inline constexpr double MIN_DISTANCE = 18.0;
inline constexpr double MAX_DISTANCE = 100.0;

// The navigation rules of the save document (`valid_navigation`): coordinates finite and
// within ±380, angles and distance finite, pitch 0.22..1.12, distance 18..100.
bool valid(const json& value);
// The record the world writes. Coordinates are wrapped onto the ±380 sea, heading and yaw
// wrapped into [-pi, pi), pitch and distance clamped, and non-finite values replaced (0 for
// coordinates and angles, the nearest bound for pitch and distance), so the record always
// passes `valid`.
json make(double x, double z, double heading, double waypoint_x, double waypoint_z,
          bool has_waypoint, double camera_yaw, double camera_pitch, double camera_distance);

}  // namespace game::NavigationState
