/*
 * Feeds synthetic key, wheel and focus events, and presses made from code, into an InputMap, then
 * checks what its actions answer. Held state and strength change as soon as an event is fed, while
 * the just_pressed and just_released edges show after begin_process or begin_physics_step, each of
 * which consumes edges on its own. One test lets a SceneTree make those calls instead. Others
 * check that an ActionHandle agrees with the plain name, and how four actions combine into a
 * vector.
 */
#include "engine/input/input_map.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"

namespace {

using eng::InputBinding;
using eng::InputEvent;
using eng::InputMap;

// Gives each test a fresh map whose "forward" action has two keys, so a test can hold, swap or
// release them independently.
class InputMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        map.add_action("forward");
        map.bind("forward", 'W');
        map.bind("forward", eng::key::UP);
    }
    // Only feeds the event; a test that looks at edges must call begin_process or
    // begin_physics_step afterwards.
    void key(int code, bool down, bool echo = false) {
        map.feed(InputEvent::key(code, down, echo));
    }
    InputMap map;
};

TEST_F(InputMapTest, TwoKeysHoldOneAction) {
    key('W', true);
    map.begin_process();
    EXPECT_TRUE(map.is_pressed("forward"));
    EXPECT_TRUE(map.just_pressed("forward"));
    EXPECT_FLOAT_EQ(map.strength("forward"), 1.0f);

    // The second key joins without a new edge; releasing one key keeps the action down.
    key(eng::key::UP, true);
    map.begin_process();
    EXPECT_FALSE(map.just_pressed("forward"));
    key('W', false);
    map.begin_process();
    EXPECT_TRUE(map.is_pressed("forward"));
    EXPECT_FALSE(map.just_released("forward"));

    // The last held key going up is what makes the release edge, and the begin_process after next
    // clears it again.
    key(eng::key::UP, false);
    map.begin_process();
    EXPECT_FALSE(map.is_pressed("forward"));
    EXPECT_TRUE(map.just_released("forward"));
    map.begin_process();
    EXPECT_FALSE(map.just_released("forward"));
}

TEST_F(InputMapTest, CodePressCarriesStrengthAndKeysOverrideIt) {
    map.press("forward", 0.4f);
    map.begin_process();
    EXPECT_TRUE(map.is_pressed("forward"));
    EXPECT_TRUE(map.just_pressed("forward"));
    EXPECT_FLOAT_EQ(map.strength("forward"), 0.4f);

    // Strength from code is capped at 1, so 1.7 reads as 1.0, and it changes at once without a new
    // frame.
    map.press("forward", 1.7f);
    EXPECT_FLOAT_EQ(map.strength("forward"), 1.0f);
    map.press("forward", std::nanf(""));  // a stick's 0/0 counts as no push
    EXPECT_FLOAT_EQ(map.strength("forward"), 0.0f);
    // A NaN let through here would spread to whatever is computed from the vector, so it is
    // checked on the combined result too.
    EXPECT_FALSE(std::isnan(map.vector("left", "right", "forward", "back").y));
    // Code and key presses are kept apart: the key raises 0.25 to 1.0 while held, and letting it
    // go uncovers the 0.25 again.
    map.press("forward", 0.25f);
    key('W', true);
    EXPECT_FLOAT_EQ(map.strength("forward"), 1.0f);
    key('W', false);
    EXPECT_FLOAT_EQ(map.strength("forward"), 0.25f);

    map.release("forward");
    map.begin_process();
    EXPECT_FALSE(map.is_pressed("forward"));
    EXPECT_FLOAT_EQ(map.strength("forward"), 0.0f);
    EXPECT_TRUE(map.just_released("forward"));
}

TEST_F(InputMapTest, ReleaseFromCodeIgnoresAKeyStillHeld) {
    key('W', true);
    map.release("forward");
    EXPECT_FALSE(map.is_pressed("forward"));
    key('W', true, /*echo=*/true);  // the held key repeating does not press it again
    EXPECT_FALSE(map.is_pressed("forward"));
    // Only a real release followed by a new press takes hold again after the action was let go
    // from code.
    key('W', false);
    key('W', true);
    EXPECT_TRUE(map.is_pressed("forward"));
}

TEST_F(InputMapTest, MatchesThePhysicalCodeOnly) {
    // On an AZERTY layout the key at W's place gives Z as its logical code.
    InputEvent e = InputEvent::key('W', true);
    e.keycode = 'Z';
    map.feed(e);
    EXPECT_TRUE(map.is_pressed("forward"));
    EXPECT_TRUE(map.event_is_action(e, "forward"));

    InputEvent other = InputEvent::key('Z', true);
    other.physical = 'Y';
    EXPECT_FALSE(map.event_is_action(other, "forward"));
}

TEST_F(InputMapTest, ClearingBindingsLetsGoOfHeldKeys) {
    key('W', true);
    map.clear_bindings("forward");
    EXPECT_FALSE(map.is_pressed("forward"));
    EXPECT_TRUE(map.bindings("forward").empty());
    key('W', true);
    EXPECT_FALSE(map.is_pressed("forward"));
    // The raw key state is separate from the actions, so W still counts as down with nothing bound
    // to it.
    EXPECT_TRUE(map.is_key_pressed('W'));
}

TEST_F(InputMapTest, FocusLossReleasesEverything) {
    key('W', true);
    map.press("brake");
    // Key releases may never arrive once focus is gone, so both the held key and the press made
    // from code must be dropped here.
    map.feed(InputEvent::app(InputEvent::Notice::FOCUS_LOST));
    EXPECT_FALSE(map.is_pressed("forward"));
    EXPECT_FALSE(map.is_pressed("brake"));
    EXPECT_FALSE(map.is_key_pressed('W'));
}

TEST_F(InputMapTest, WheelNotchIsAPressAndARelease) {
    map.bind("zoom_in", InputBinding::mouse_button(eng::mouse::WHEEL_UP));
    map.bind("zoom_out", InputBinding::mouse_button(eng::mouse::WHEEL_DOWN));
    InputEvent wheel;
    wheel.type = InputEvent::Type::WHEEL;
    // A positive y is a notch up. The wheel has no held state, so one event leaves both edges set
    // and the action up.
    wheel.wheel = {0.0f, 1.0f};
    map.feed(wheel);
    map.begin_process();
    EXPECT_TRUE(map.just_pressed("zoom_in"));
    EXPECT_TRUE(map.just_released("zoom_in"));
    EXPECT_FALSE(map.is_pressed("zoom_in"));
    EXPECT_FALSE(map.just_pressed("zoom_out"));
}

TEST_F(InputMapTest, EdgesReachTheNextFrameAndTheNextStepOnce) {
    key('W', true);
    // A frame with two fixed steps: only the first sees the edge, processing sees it too.
    map.begin_physics_step();
    EXPECT_TRUE(map.just_pressed("forward"));
    map.begin_physics_step();
    EXPECT_FALSE(map.just_pressed("forward"));
    map.begin_process();
    EXPECT_TRUE(map.just_pressed("forward"));

    // A frame with no fixed step: the edge waits for the step of the next frame.
    key('W', false);
    map.begin_process();
    EXPECT_TRUE(map.just_released("forward"));
    map.begin_process();
    EXPECT_FALSE(map.just_released("forward"));
    // Processing has already used up this release, but no fixed step has seen it yet, so the step
    // still gets it.
    map.begin_physics_step();
    EXPECT_TRUE(map.just_released("forward"));
}

TEST_F(InputMapTest, FollowsTheSceneTree) {
    eng::SceneTree tree;
    map.attach(tree);
    key('W', true);
    // Slightly more than one step of time, so rounding cannot leave the frame without a fixed
    // step. The attached tree starts the step and the processing itself.
    tree.advance(eng::SceneTree::PHYSICS_DT * 1.01);
    EXPECT_TRUE(map.just_pressed("forward"));  // still the processing of that frame
    tree.advance(eng::SceneTree::PHYSICS_DT * 1.01);
    EXPECT_FALSE(map.just_pressed("forward"));
}

// A handle named once answers as the name does through rebinding, an action erased and made
// again, one that did not exist yet, and another map.
TEST_F(InputMapTest, AHandleFollowsItsActionThroughEveryChangeOfTheMap) {
    const eng::ActionHandle forward("forward"), later("later");
    // Asks by handle and by name and expects equal answers; the label tells which change of the
    // map broke them.
    auto same = [&](const char* what) {
        EXPECT_EQ(map.is_pressed(forward), map.is_pressed("forward")) << what;
        EXPECT_FLOAT_EQ(map.strength(forward), map.strength("forward")) << what;
        EXPECT_EQ(map.is_pressed(later), map.is_pressed("later")) << what;
        EXPECT_FLOAT_EQ(map.strength(later), map.strength("later")) << what;
    };
    same("at first");
    key('W', true);
    EXPECT_TRUE(map.is_pressed(forward));
    same("key held");
    map.clear_bindings("forward");
    map.bind("forward", 'S');
    same("rebound while held");
    key('S', true);
    EXPECT_TRUE(map.is_pressed(forward));
    same("the new key");
    map.erase_action("forward");
    EXPECT_FALSE(map.is_pressed(forward)) << "erased";
    map.press("forward", 0.25f);
    EXPECT_FLOAT_EQ(map.strength(forward), 0.25f) << "made again by a press";
    same("made again");
    // Asked before the action exists on purpose: a handle that held on to this miss would fail
    // after the bind below.
    EXPECT_FALSE(map.is_pressed(later));
    map.bind("later", 'L');
    key('L', true);
    EXPECT_TRUE(map.is_pressed(later)) << "an action that came after the handle first asked";
    map.add_action("other");
    same("another action added");

    // The same handle now alternates between two maps, so its answer must come from the map being
    // asked and not from the one asked last.
    InputMap second;
    EXPECT_FALSE(second.is_pressed(forward)) << "another map has no such action";
    second.press("forward");
    EXPECT_TRUE(second.is_pressed(forward));
    map.release("forward");
    EXPECT_FALSE(map.is_pressed(forward)) << "back on the first map";
    EXPECT_TRUE(second.is_pressed(forward));
}

TEST(InputMapVector, DiagonalIsNormalised) {
    InputMap map;
    map.press("right");
    map.press("up");
    // Right and up give (1, 1), of length about 1.414, which is scaled back to length 1: 0.7071 on
    // each axis.
    glm::vec2 v = map.vector("left", "right", "down", "up");
    EXPECT_NEAR(v.x, 0.70710678f, 1e-5f);
    EXPECT_NEAR(v.y, 0.70710678f, 1e-5f);
    map.release("up");
    // A length of 0.5 is under 1 and stays as it is, so a half push is not stretched to a full
    // one.
    map.press("right", 0.5f);
    v = map.vector("left", "right", "down", "up");
    EXPECT_FLOAT_EQ(v.x, 0.5f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
}

}  // namespace
