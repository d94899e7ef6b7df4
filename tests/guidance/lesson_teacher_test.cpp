#include "guidance/lesson_teacher.h"

#include <gtest/gtest.h>

namespace {

using game::LessonTeacher;

// On the strike page the float dips for the last 2 s of every 5.5 s since the page was set.
TEST(LessonTeacher, TheFloatDipsForABiteOnlyOnTheStrikePage) {
    struct Case {
        int page;
        double elapsed;
        bool dipped;
    };
    const Case cases[] = {{3, 0.0, false}, {3, 3.49, false}, {3, 3.5, true},  {3, 5.4, true},
                          {3, 5.6, false}, {3, 9.1, true},   {2, 4.0, false}, {3, 14.6, true}};
    for (const Case& c : cases) {
        float lift = 0.0f, tilt = 0.0f;
        LessonTeacher::float_pose(c.page, c.elapsed, 1.0, lift, tilt);
        EXPECT_EQ(lift < -0.1f, c.dipped) << c.page << " at " << c.elapsed;
        if (c.dipped) {
            EXPECT_FLOAT_EQ(tilt, 0.15f);
        }
    }
}

}  // namespace
