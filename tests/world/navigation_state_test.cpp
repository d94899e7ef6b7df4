/*
 * Checks the saved position, heading, waypoint and camera: valid is tried against single changes
 * to a good record, and make is fed values outside the ranges and must still write a record that
 * valid accepts. The two are not equally strict about angles: valid takes any finite heading,
 * while make brings it into the range from -pi up to but not including pi.
 */
#include "world/navigation_state.h"

#include <numbers>

#include "engine/core/json_util.h"
#include "mutation_cases.h"

namespace {

using namespace record_test;
using game::NavigationState::make;
using game::NavigationState::valid;

TEST(NavigationState, RulesOfTheSavedPosition) {
    json base = {{"position", {10.5, -20}}, {"heading", 1.0},     {"waypoint", {0, 0}},
                 {"has_waypoint", false},   {"camera_yaw", -3.2}, {"camera_pitch", 0.5},
                 {"camera_distance", 40}};
    // Both ends of a range belong to it: 380 and -380 are still on the sea, pitch 1.12 and
    // distance 18 still pass. Flags must be real booleans, so 1 is refused for has_waypoint.
    check_cases(base,
                {
                    {"corner of the sea", set("position", {380, -380}), true},
                    {"beyond the edge", set("position", {380.01, 0}), false},
                    {"three coordinates", set("position", {1, 2, 3}), false},
                    {"one coordinate", set("waypoint", {1}), false},
                    {"coordinate NaN", set("waypoint/1", NaN), false},
                    {"coordinate text", set("position/0", "1"), false},
                    {"heading beyond pi is fine", set("heading", 4.0), true},
                    {"heading infinite", set("heading", INF), false},
                    {"yaw NaN", set("camera_yaw", NaN), false},
                    {"pitch 0.2", set("camera_pitch", 0.2), false},
                    {"pitch bounds", set("camera_pitch", 1.12), true},
                    {"pitch 1.13", set("camera_pitch", 1.13), false},
                    {"distance 18", set("camera_distance", 18), true},
                    {"distance 100.5", set("camera_distance", 100.5), false},
                    {"waypoint flag as number", set("has_waypoint", 1), false},
                    {"waypoint flag missing", erase("has_waypoint"), false},
                    {"heading missing", erase("heading"), false},
                },
                valid);
}

TEST(NavigationState, WrittenRecordAlwaysPasses) {
    constexpr double pi = std::numbers::pi;
    struct In {
        double x, z, heading, wx, wz, yaw, pitch, distance;
    };
    const In inputs[] = {
        {0, 0, 0, 0, 0, 0, 0.5, 40},
        {380.0001, -380.5, 4.0, 1e9, -1e9, -3.2, 0.0, 500},  // just past the edges
        {NaN, INF, NaN, -INF, NaN, INF, NaN, NaN},
        {760.0, -1140.0, 1e12, 0, 0, -1e12, 2.0, 0.0},
    };
    for (const In& in : inputs) {
        json out = make(in.x, in.z, in.heading, in.wx, in.wz, true, in.yaw, in.pitch, in.distance);
        EXPECT_TRUE(valid(out)) << out.dump();
        // The record must also pass after a trip through text, since number formatting could push
        // a value that sits on a bound just past it.
        json reread;
        ASSERT_TRUE(eng::json_util::parse(eng::json_util::dump_pretty(out), reread));
        EXPECT_TRUE(valid(reread)) << out.dump();
        double h = out["heading"].get<double>();
        EXPECT_TRUE(h >= -pi && h < pi) << h;
    }
    // The sea is 760 across, so 380.0001 comes back in at 380.0001 - 760 = -379.9999. Clamping
    // would give 380, which valid accepts too, so only this exact check tells the two apart.
    json out = make(380.0001, 0, 4.0, 0, 0, false, -3.2, 0.5, 40);
    EXPECT_NEAR(out["position"][0].get<double>(), -379.9999, 1e-6);  // wrapped, not clamped
    EXPECT_DOUBLE_EQ(out["heading"].get<double>(), 4.0 - 2 * pi);
    EXPECT_DOUBLE_EQ(out["camera_yaw"].get<double>(), -3.2 + 2 * pi);
}

}  // namespace
