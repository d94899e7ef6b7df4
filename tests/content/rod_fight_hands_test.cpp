// Every rod through the fight's poses on the generated angler: the hand on the reel's knob
// stays on it, and its sleeve stays on the hand, whether the fish pulls, strains, the rod is
// lifted or the angler leans.
#include <gtest/gtest.h>

#include <string>

#include "content/rod_rig_fixture.h"
#include "fishing/fishing_session.h"
#include "rig/fisher_hand.h"

namespace game {
namespace {

constexpr float DT = 1.0f / 60.0f;

struct FightPose {
    const char* name;
    double tension, tug, struggle;
    int pull_side;
    bool lift;
};
const FightPose FIGHT_POSES[] = {
    {"steady", 0.4, 0.0, 0.0, 0, false},  {"pull left", 0.7, 1.0, 0.0, -1, false},
    {"pull right", 0.7, 1.0, 0.0, 1, false}, {"strain", 0.9, 0.3, 1.0, 1, false},
    {"lift", 0.5, 0.0, 0.0, 0, true},     {"pull while lifting", 0.8, 1.0, 0.6, -1, true},
};

using RodFight = RodRigFixture;

TEST_F(RodFight, TheKnobHandStaysOnTheKnobAndInItsSleeveInEveryFightPose) {
    for (int gear = 0; gear < ROD_LEVELS; ++gear) {
        // The henglan rod is fought with both hands on the blank, off the reel.
        if (gear == 5) continue;
        FishingSession session{12};
        session.gear = gear;
        session.reel_speed = 0.5;
        rig->set_equipment_visual(0, gear);
        auto hold = [&](Phase phase, float seconds, bool reeling, bool lift) {
            session.phase = phase;
            for (int i = 0; i < int(seconds / DT); ++i) {
                session.phase_time += DT;
                session.elapsed += DT;
                rig->animate_session(session, reeling, lift, DT);
            }
        };
        // The Christmas rod's right hand goes over to the knob; every other rod's left hand
        // is on it from the start.
        const bool right = gear == 6;
        const std::string side = right ? "R" : "L";
        auto expect_on_knob = [&](const char* when) {
            SCOPED_TRACE(when);
            eng::Node3D* knob = find_node3d(rig->rod, "CrankKnob");
            FisherHand* hand = right ? rig->detailed_hand_r : rig->detailed_hand_l;
            ASSERT_NE(knob, nullptr);
            ASSERT_NE(hand, nullptr);
            EXPECT_LT(glm::length(hand->global_position() - knob->global_position()), 0.03f);
            // The forearm's sleeve ends at the wrist.
            const glm::vec3 wrist = hand->global_transform().xform(hand->wrist_position());
            const eng::Transform3D fore = rig->part("Forearm" + side)->global_transform();
            EXPECT_LT(glm::length(fore.xform({0.0f, 0.5f, 0.0f}) - wrist), 0.02f);
        };
        for (const FightPose& p : FIGHT_POSES) {
            SCOPED_TRACE(testing::Message() << "rod " << gear << ", " << p.name);
            session.tension = p.tension;
            session.tug = p.tug;
            session.struggle = p.struggle;
            session.pull_side = p.pull_side;
            // From the ready pose into the fight without reeling yet, then reeling, then
            // letting go; each long enough for the easing to settle.
            hold(Phase::READY, 0.1f, false, false);
            session.phase_time = 0.0;
            hold(Phase::FIGHT, 0.75f, false, p.lift);
            expect_on_knob("before reeling");
            hold(Phase::FIGHT, 1.0f, true, p.lift);
            hold(Phase::FIGHT, 0.75f, false, p.lift);
            expect_on_knob("after reeling");
        }
    }
}

}  // namespace
}  // namespace game
