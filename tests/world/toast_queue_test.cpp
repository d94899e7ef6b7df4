// The event line's toasts: one at a time, each for its whole screen time, and a toast with no
// room keeps its time until it has room.
#include <gtest/gtest.h>

#include "world/toast_queue.h"

namespace {

using game::ToastQueue;

void run(ToastQueue& q, double seconds, double step = 0.1) {
    for (double t = 0.0; t < seconds - 1e-9; t += step) q.tick(step);
}

TEST(ToastQueue, BehindAWaitingToastEachHasItsWholeTimeInTurn) {
    ToastQueue q;
    q.push("一", 4.0);
    q.set_room(false);
    q.push("二", 2.0);
    EXPECT_EQ(q.current(), "一");
    EXPECT_EQ(q.waiting(), 1u);
    q.set_room(true);
    run(q, 3.9);
    EXPECT_EQ(q.current(), "一");
    run(q, 0.2);
    EXPECT_EQ(q.current(), "二");
    EXPECT_NEAR(q.remaining(), 2.0 - 0.1, 0.11) << "the second starts its clock only when it shows";
    // On screen a newer toast takes the line at once.
    q.push("三", 4.0);
    EXPECT_EQ(q.current(), "三");
    EXPECT_EQ(q.waiting(), 0u);
    run(q, 4.05);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.current(), "");
}

TEST(ToastQueue, WithNoRoomTheClockStands) {
    ToastQueue q;
    q.push("等一等", 4.0);
    run(q, 1.0);
    q.set_room(false);
    run(q, 30.0);
    EXPECT_EQ(q.current(), "等一等");
    EXPECT_FALSE(q.showing());
    EXPECT_NEAR(q.remaining(), 3.0, 1e-6);
    q.set_room(true);
    EXPECT_TRUE(q.showing());
    run(q, 2.9);
    EXPECT_EQ(q.current(), "等一等");
    run(q, 0.2);
    EXPECT_TRUE(q.empty());
}

TEST(ToastQueue, RepeatsMergeAndOldNewsGoes) {
    ToastQueue q;
    q.push("撞击", 4.0);
    run(q, 3.0);
    q.push("撞击", 4.0);  // the same line again: it keeps the screen for a whole time
    EXPECT_EQ(q.waiting(), 0u);
    EXPECT_NEAR(q.remaining(), 4.0, 1e-6);
    q.push("", 4.0);
    EXPECT_EQ(q.waiting(), 0u) << "an empty toast is no toast";
    q.set_room(false);
    for (const char* t : {"a", "b", "c", "d", "e"}) q.push(t, 1.0);
    EXPECT_EQ(q.waiting(), ToastQueue::MAX_WAITING);
    EXPECT_EQ(q.current(), "撞击") << "the waiting one keeps its place";
    q.set_room(true);
    run(q, 4.05);
    EXPECT_EQ(q.current(), "c") << "the oldest waiting went first";
    q.set_last_length(9.0);
    q.drop_current();
    EXPECT_EQ(q.current(), "d");
    run(q, 1.05);
    EXPECT_EQ(q.current(), "e");
    EXPECT_NEAR(q.remaining(), 9.0, 0.11) << "the newest keeps the length it was given";
}

}  // namespace
