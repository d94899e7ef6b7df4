#pragma once
// The POWER landing finisher (强力甩竿): its landing clock and the angler's procedural pose.
// Stateless; the session takes its landing timings from here when the finisher is POWER.

#include <glm/vec3.hpp>

namespace game {

struct PowerHaulPose {
    glm::vec3 grip{0.0f};  // rod hand in the angler's frame (x right, y up, -z forward)
    double angle = 0.0;    // rod pitch (rig rest value -1.14)
    double bend = 0.0;     // rod bend
    double lean = 0.0;     // upper body; positive tilts back, away from the water
    double roll = 0.0;     // extra rod roll (the body takes half)
    double crouch = 0.0;   // vertical body offset, negative is lower
    double support = 0.0;  // how firmly the second hand holds the rod, 0..1
};

namespace PowerHaul {

inline constexpr double SNAP_START = 0.28;  // the brace ends, the snap begins
inline constexpr double LAUNCH = 0.42;      // the fish leaves the water
inline constexpr double FLIGHT_END = 1.3;   // the fish's flight ends
inline constexpr double DURATION = 2.05;    // the landing ends

// time: the landing clock; grip, angle, bend: the rig's rod state when the landing began.
PowerHaulPose pose(double time, const glm::vec3& grip, double angle, double bend);

}  // namespace PowerHaul
}  // namespace game
