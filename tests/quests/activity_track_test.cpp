// The activity bar's gold rail: the first 25 points fill the stretch up to the first chest, and
// every further 25 points one gap between chests.
#include <gtest/gtest.h>

#include "quests/activity_track.h"

namespace {

using game::ActivityTrack;

TEST(ActivityTrack, TheLitRailFollowsThePointsPieceByPiece) {
    const float w = 900.0f;
    const float x0 = ActivityTrack::node_x(0, w), x1 = ActivityTrack::node_x(1, w),
                x2 = ActivityTrack::node_x(2, w), x3 = ActivityTrack::node_x(3, w);
    EXPECT_FLOAT_EQ(x0, 248.0f);
    EXPECT_FLOAT_EQ(x3, w - 65.0f);
    struct Case {
        double points;
        float end;
    };
    const Case cases[] = {
        {0.0, ActivityTrack::RAIL_START},
        {12.5, (ActivityTrack::RAIL_START + x0) * 0.5f},
        {25.0, x0},
        {60.0, x1 + (x2 - x1) * 0.4f},
        {75.0, x2},
        {100.0, x3},
        {140.0, x3},
        {-5.0, ActivityTrack::RAIL_START},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_NEAR(ActivityTrack::lit_end(c.points, w), c.end, 1e-3);
    }
}

}  // namespace
