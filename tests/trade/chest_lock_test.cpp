// The chest lock as the player meets it: the windows it draws, what a press counts as, and
// which way and when the pointer turns.
#include "trade/chest_lock.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using game::ChestLock;

struct Lock {
    ChestLock lock;
    std::vector<std::string> sounds;
    int unlocked = 0;
    Lock() {
        lock.sound_requested.connect([this](const std::string& k) { sounds.push_back(k); });
        lock.unlocked.connect([this] { ++unlocked; });
        lock.random.seed(3);
        lock.start("沉箱");
        lock.begin_lock();
    }
    // A press with the pointer put at `offset` from the window's centre.
    void press_at(double offset) {
        lock.angle = std::fmod(lock.target + offset + 2 * ChestLock::TWO_PI, ChestLock::TWO_PI);
        lock.attempt();
    }
    void wait_out_cooldown() { lock.cooldown = 0.0; }
};

TEST(ChestLock, WindowsNarrowPerPinAndWidenAfterMisses) {
    struct Case {
        int stage, mistakes;
        double tolerance;
    };
    const Case cases[] = {{0, 0, 0.34},  {1, 0, 0.295}, {2, 0, 0.25},  {0, 1, 0.365},
                          {1, 4, 0.395}, {2, 5, 0.37},  {2, 9, 0.37}, {1, 5, 0.415}};
    for (const Case& c : cases)
        EXPECT_NEAR(ChestLock::pin_tolerance(c.stage, c.mistakes), c.tolerance, 1e-12)
            << c.stage << " pins, " << c.mistakes << " misses";
    for (int stage : {0, 1, 2}) EXPECT_NEAR(ChestLock::pin_speed(stage), 1.35 + 0.32 * stage, 1e-12);
}

TEST(ChestLock, PressesOnTheEdgeAndAcrossTheSeamCount) {
    Lock l;
    const double tol = l.lock.tolerance;
    ASSERT_NEAR(tol, 0.34, 1e-12);
    l.press_at(tol);  // exactly on the edge
    EXPECT_EQ(l.lock.stage, 1);
    EXPECT_EQ(l.sounds.back(), "pin");

    // A window centred just past 0: the pointer just before 2π is inside it.
    l.wait_out_cooldown();
    l.lock.target = 0.1;
    l.lock.angle = ChestLock::TWO_PI - 0.15;
    l.lock.attempt();
    EXPECT_EQ(l.lock.stage, 2);

    l.wait_out_cooldown();
    l.press_at(-(l.lock.tolerance + 0.01));
    EXPECT_EQ(l.lock.stage, 2);
    EXPECT_EQ(l.lock.mistakes, 1);
    EXPECT_EQ(l.sounds.back(), "miss");
    EXPECT_EQ(l.lock.message, ChestLock::MISS_MESSAGE);
}

TEST(ChestLock, MissesWidenOnlyTheWindowsAfterThem) {
    Lock l;
    for (int i = 0; i < 3; ++i) {
        l.wait_out_cooldown();
        l.press_at(3.0);
    }
    EXPECT_EQ(l.lock.mistakes, 3);
    EXPECT_NEAR(l.lock.tolerance, 0.34, 1e-12) << "the pin being worked keeps its window";
    l.wait_out_cooldown();
    l.press_at(0.0);
    EXPECT_NEAR(l.lock.tolerance, 0.295 + 0.075, 1e-12);
}

TEST(ChestLock, PointerTurnsByPinAndStandsStillInACooldown) {
    Lock l;
    l.lock.angle = 1.0;
    l.lock.tick(0.1);
    EXPECT_NEAR(l.lock.angle, 1.0 + 0.135, 1e-9) << "first pin clockwise";
    l.press_at(0.0);
    ASSERT_EQ(l.lock.stage, 1);
    const double stood = l.lock.angle;
    l.lock.tick(0.2);  // inside the 0.24 s pause
    EXPECT_EQ(l.lock.angle, stood);
    l.lock.attempt();  // ignored
    EXPECT_EQ(l.lock.stage, 1);
    EXPECT_EQ(l.lock.mistakes, 0);
    l.wait_out_cooldown();
    l.lock.tick(0.1);
    EXPECT_NEAR(l.lock.angle, stood - 0.167, 1e-9) << "second pin anticlockwise";
    l.press_at(0.0);
    l.wait_out_cooldown();
    const double third = l.lock.angle;
    l.lock.tick(0.1);
    EXPECT_NEAR(l.lock.angle, third + 0.199, 1e-9) << "third pin clockwise";
}

TEST(ChestLock, ThirdPinUnlocksOnceAndStops) {
    Lock l;
    for (int i = 0; i < 3; ++i) {
        l.wait_out_cooldown();
        l.press_at(0.0);
    }
    EXPECT_EQ(l.lock.stage, 3);
    EXPECT_EQ(l.unlocked, 1);
    EXPECT_FALSE(l.lock.running);
    EXPECT_EQ(l.lock.message, ChestLock::OPEN_MESSAGE);
    l.wait_out_cooldown();
    l.lock.attempt();
    EXPECT_EQ(l.unlocked, 1);
    EXPECT_EQ(l.sounds, (std::vector<std::string>{"pin", "pin", "pin"}));
}

TEST(ChestLock, NewWindowsLieAheadOfThePointer) {
    Lock l;
    for (int i = 0; i < 200; ++i) {
        l.lock.start("沉箱");
        l.lock.angle = double(i) * 0.031;
        l.lock.begin_lock();
        const double ahead = std::fmod(l.lock.target - l.lock.angle + ChestLock::TWO_PI, ChestLock::TWO_PI);
        EXPECT_GE(ahead, 1.0 - 1e-6);
        EXPECT_LE(ahead, 4.6 + 1e-6);
    }
}

}  // namespace
