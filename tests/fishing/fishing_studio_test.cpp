// Hosting: the on/off contract with the world root, the order in which the view and the host
// react to a phase change, a refused activation, and the standalone test switch.
#include <gtest/gtest.h>

#include "fishing/catch_showcase.h"
#include "fishing/fishing_audio.h"
#include "fishing/fishing_splash.h"
#include "fishing/fishing_view_hint.h"
#include "studio_fixture.h"

using namespace studio_test;

// hosted() only builds the view under the host and never calls set_host_active, so the values
// checked here are the resting state that every activation starts from.
TEST(FishingStudio, HostedViewStartsIdleAndHidden) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    EXPECT_EQ(v.name(), "FishingStudio");
    EXPECT_FALSE(v.host_active);
    EXPECT_EQ(v.session.phase, Phase::READY);
    EXPECT_FALSE(v.rig->visible());
    EXPECT_FALSE(v.camera->is_current());
    EXPECT_FALSE(v.hud.hud_layer->is_visible());
    EXPECT_FALSE(v.controls.input_on);
    EXPECT_FALSE(v.is_physics_processing());  // the host drives the step
    // The rig stands at the deck berth, its meshes on render layer 2.
    EXPECT_EQ(v.rig->position(), s.host.berth);
    // The fishing show's parts exist from the start, the showcase hidden.
    ASSERT_NE(v.fishing_audio, nullptr);
    ASSERT_NE(v.hud.showcase, nullptr);
    EXPECT_FALSE(v.hud.showcase->is_visible());
}

// One view goes through a whole trip: values are dirtied by hand, activation must reset them, a
// cast is pushed into a fight, and deactivation must hide everything again and hand the pointer
// back.
TEST(FishingStudio, SwitchOnAndOffContract) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    std::array<int, 3> stock{2, 0, 0};
    // Leftovers of an earlier trip that switching must clear.
    v.controls.look_yaw = 1.0;
    v.controls.look_pitch = 0.5;
    v.session.aim = 0.4;
    v.session.loft = 0.9;
    v.controls.mouse_reel = v.controls.space_reel = v.controls.space_charging = v.controls.ui_lift = v.controls.aim_drag = true;
    v.camera_state.cam.shake = 0.05;
    v.controls.recall_queued = true;
    bool captured = false;
    // The callback has to be in place before activation, because the capture is requested inside
    // set_host_active. The same variable shows the release after switching off.
    v.pointer_mode = [&](bool c) { captured = c; };
    ASSERT_TRUE(v.set_host_active(true, s.world_camera));
    v.configure_host_equipment(stock, 1);
    EXPECT_TRUE(v.host_active);
    EXPECT_EQ(v.session.phase, Phase::INTRO);
    EXPECT_DOUBLE_EQ(v.session.intro_duration, 6.9);
    EXPECT_DOUBLE_EQ(v.controls.look_yaw, 0.0);
    // Look pitch and loft don't reset to zero: they return to their resting values of -0.08 and
    // 0.5, while yaw and aim go back to 0.
    EXPECT_DOUBLE_EQ(v.controls.look_pitch, -0.08);
    EXPECT_DOUBLE_EQ(v.session.aim, 0.0);
    EXPECT_DOUBLE_EQ(v.session.loft, 0.5);
    // The flags are joined with ||, so a single one left set fails the check. A held flag that
    // survived would act as input nobody is giving on the new trip.
    EXPECT_FALSE(v.controls.mouse_reel || v.controls.space_reel || v.controls.space_charging || v.controls.ui_lift || v.controls.aim_drag);
    EXPECT_FALSE(v.controls.recall_queued);
    EXPECT_DOUBLE_EQ(v.camera_state.cam.shake, 0.0);
    EXPECT_TRUE(captured);
    EXPECT_TRUE(v.controls.input_on);
    EXPECT_TRUE(v.camera->is_current());
    EXPECT_TRUE(v.hud.hud_layer->is_visible());
    EXPECT_TRUE(v.rig->visible());
    // The camera took the world camera's place to start the flight from.
    EXPECT_NEAR(glm::length(v.camera->global_position() - s.world_camera->global_position()), 0.0f, 1e-4f);

    // Into a fight, then off: back to READY with nothing recorded.
    ASSERT_TRUE(s.until(Phase::READY));
    v.session.species_override = 3;
    // Press, hold for 20 steps, release: the release is what turns the charge into a CAST.
    v.primary_down();
    s.step(20);
    v.primary_up();
    ASSERT_EQ(v.session.phase, Phase::CAST);
    // Changing the phase directly skips the wait and the bite, so switching off is tested from the
    // middle of a fight without depending on when a fish bites.
    v.session.change(Phase::FIGHT);
    s.step(5);
    ASSERT_TRUE(v.set_host_active(false));
    EXPECT_FALSE(v.host_active);
    EXPECT_EQ(v.session.phase, Phase::READY);
    EXPECT_TRUE(v.session.journal.empty());
    EXPECT_FALSE(v.float_root->visible());
    EXPECT_FALSE(v.line->visible());
    EXPECT_FALSE(v.leader->visible());
    EXPECT_FALSE(v.ripple->visible());
    EXPECT_FALSE(v.splash->visible());
    EXPECT_FALSE(v.rig->visible());
    EXPECT_FALSE(v.rig->active);
    // The head's flag is separate from the rig's: the rig is hidden after switching off, yet its
    // head must be left visible for the next time the rig is shown.
    EXPECT_TRUE(v.rig->head()->visible());
    EXPECT_FALSE(v.camera->is_current());
    EXPECT_FALSE(v.hud.hud_layer->is_visible());
    EXPECT_FALSE(v.controls.input_on);
    EXPECT_FALSE(captured);
    EXPECT_FALSE(v.presentation.float_view_drawing);
    // The choices of the trip stay.
    EXPECT_EQ(v.session.gear, 1);
}

// Activation can fail, and set_host_active then returns false. The view must stay as it was, and
// the world camera must remain current, or the player would be left with neither view working.
TEST(FishingStudio, RefusedActivationChangesNothing) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    // A wall of rock all round the boat: every one of the six paths is blocked.
    auto* rock = s.world->add_child<eng::CollisionBody3D>("Rock");
    rock->add_shape(eng::ConvexShape::box({40.0f, 40.0f, 40.0f}),
                    eng::Transform3D::translated({0, 45, 0}));
    auto* ring = s.world->add_child<eng::CollisionBody3D>("Ring");
    for (float x : {-6.0f, 6.0f}) ring->add_shape(eng::ConvexShape::box({1.5f, 30.0f, 30.0f}), eng::Transform3D::translated({x, 0, 0}));
    // Counting the calls, rather than keeping the last value, also catches a capture that is
    // immediately followed by a release.
    int pointer_calls = 0;
    v.pointer_mode = [&](bool) { ++pointer_calls; };
    EXPECT_FALSE(v.set_host_active(true, s.world_camera));
    // A chosen index of -1 together with an unprepared path means that no camera flight was found.
    EXPECT_EQ(v.camera_state.camera_path.chosen, -1);
    EXPECT_FALSE(v.camera_state.camera_path.prepared());
    EXPECT_FALSE(v.host_active);
    EXPECT_EQ(v.session.phase, Phase::READY);
    EXPECT_FALSE(v.camera->is_current());
    EXPECT_FALSE(v.hud.hud_layer->is_visible());
    EXPECT_FALSE(v.controls.input_on);
    EXPECT_EQ(pointer_calls, 0);
    EXPECT_TRUE(s.world_camera->is_current());
}

// Each handler writes a line to one shared log, with the view's state at that moment as a suffix.
// Comparing the log with a fixed list therefore checks both the order of phases and what the view
// had finished before the host ran.
TEST(FishingStudio, ViewReactsBeforeHostAndDecisionsComeAfterReady) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    std::array<int, 3> stock{5, 5, 5};
    std::vector<std::string> log;
    bool discovered_read_before_added = true;
    std::vector<std::string> discovered;
    // The host connects after the view entered the scene, as the world root does.
    v.session.phase_changed.connect([&] {
        const Phase p = v.session.phase;
        std::string e = "host:" + std::to_string(int(p));
        // What the view's own reaction has already done when the host runs.
        if (p == Phase::CAST) e += v.presentation.cast_released || v.presentation.cast_sounded ? " stale" : " fresh";
        // At HOOK the fish must be prepared but still hidden; either condition failing gives
        // "nofish".
        if (p == Phase::HOOK) e += v.presentation.fish_prepared && !v.presentation.fish_actor->visible() ? " fish" : " nofish";
        if (p == Phase::READY) e += v.equipment.settings[FishingEquipment::BAIT].enabled ? " open" : " shut";
        if (p == Phase::RESULT) {
            e += v.hud.view_hint->is_visible() ? " hint" : " nohint";
            if (v.session.landed) {
                std::string id(FishCatalog::SPECIES[size_t(v.session.species)].id);
                // The lookup has to come before the push_back below. With the order reversed the
                // species would find itself in the list, and first would be false even for a new
                // catch.
                bool first = std::find(discovered.begin(), discovered.end(), id) == discovered.end();
                v.set_meta("first_discovery", first);
                discovered_read_before_added = discovered_read_before_added && first;
                discovered.push_back(id);
            }
        }
        log.push_back(e);
    });
    // The suffix records the phase at the time of the signal: "ready" means the session was
    // already back in READY when the decision arrived.
    v.catch_decided.connect([&](bool keep) {
        log.push_back(std::string("decided:") + (keep ? "keep" : "release") +
                      (v.session.phase == Phase::READY ? " ready" : " early"));
    });
    ASSERT_TRUE(v.set_host_active(true, s.world_camera));
    v.configure_host_equipment(stock, 2);
    ASSERT_TRUE(s.until(Phase::READY));
    // Drops the entries from the intro and the first READY, so that the log begins with the press
    // that starts the charge.
    log.clear();
    v.session.species_override = 3;
    v.primary_down();
    s.step(10);
    v.primary_up();
    ASSERT_TRUE(s.until(Phase::BITE, 60 * 120));
    v.primary_down();
    ASSERT_TRUE(s.until(Phase::FIGHT));
    v.session.change(Phase::LAND);
    // landed has to be true before the change to RESULT, since the host's handler reads it during
    // that call. Set afterwards, the discovery branch would be skipped and first_discovery never
    // written.
    v.session.landed = true;
    v.session.change(Phase::RESULT);
    EXPECT_TRUE(v.meta_flag("first_discovery"));
    v.finish_catch(true);
    const std::vector<std::string> expected = {
        "host:1", "host:2 fresh", "host:3", "host:4", "host:5", "host:6 fish",
        "host:7", "host:8",       "host:9 nohint", "host:0 open", "decided:keep ready"};
    // The float may be nibbled at several times (WAIT, NIBBLE, WAIT …): compare without the
    // nibbles and their repeats.
    std::vector<std::string> seen;
    // With the nibbles removed, the waits on either side become neighbours and are merged: host:3,
    // host:4, host:3, host:4, host:5 becomes host:3, host:5.
    for (const auto& e : log)
        if (e != "host:4" && (seen.empty() || seen.back() != e)) seen.push_back(e);
    std::vector<std::string> want;
    for (const auto& e : expected)
        if (e != "host:4") want.push_back(e);
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(discovered_read_before_added);
    EXPECT_EQ(v.session.journal.size(), 1u);
}

// Leaving by Esc is neither keep nor release, so the catch must not reach the journal and
// catch_decided must stay silent.
TEST(FishingStudio, EscWithALandedFishOnShowClosesWithoutADecision) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    int decisions = 0, exits = 0;
    v.catch_decided.connect([&](bool) { ++decisions; });
    v.exit_requested.connect([&] {
        ++exits;
        // The view is switched off from inside its own signal, so early_input must cope with the
        // session being reset before the emit returns.
        v.set_host_active(false);  // the host's finish_fishing
    });
    ASSERT_TRUE(v.set_host_active(true, s.world_camera));
    ASSERT_TRUE(s.until(Phase::READY));
    v.session.change(Phase::RESULT);
    v.session.landed = true;
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    v.early_input(esc);
    EXPECT_TRUE(esc.handled);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(decisions, 0);
    EXPECT_EQ(v.session.phase, Phase::READY);
    EXPECT_TRUE(v.session.journal.empty());
}

TEST(FishingStudio, StandaloneTestSwitchWaitsInReadyForTheCheck) {
    Studio s;
    s.standalone(true);
    EXPECT_EQ(s.view->session.phase, Phase::READY);
    EXPECT_TRUE(s.view->camera->is_current());
    EXPECT_TRUE(s.view->controls.input_on);
    // Without the switch the range starts with its 1.1 s intro.
    Studio t;
    // A second fixture is used because the switch is given when the view is built.
    t.standalone(false);
    EXPECT_EQ(t.view->session.phase, Phase::INTRO);
    EXPECT_DOUBLE_EQ(t.view->session.intro_duration, 1.1);
    ASSERT_TRUE(t.until(Phase::READY, 120));
}

// Two things halve the close-up, tier 0 or the second argument: (0, false) and (1, true) give half
// size, (2, false) and (1, false) give full size.
TEST(FishingStudio, FloatCloseUpHalfResolutionAtTierZeroAndDrawsOnlyWhileShown) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    v.apply_quality(2, false);
    glm::ivec2 full = v.float_view->size();
    v.apply_quality(0, false);
    EXPECT_EQ(v.float_view->size(), full / 2);
    v.apply_quality(1, true);
    EXPECT_EQ(v.float_view->size(), full / 2);
    v.apply_quality(1, false);
    EXPECT_EQ(v.float_view->size(), full);
    s.step(2);
    EXPECT_FALSE(v.presentation.float_view_drawing);  // READY: the panel is hidden
    v.session.species_override = 3;
    v.primary_down();
    s.step(10);
    v.primary_up();
    ASSERT_TRUE(s.until(Phase::WAIT, 600));
    s.step(1);
    EXPECT_TRUE(v.presentation.float_view_drawing);
    EXPECT_EQ(v.float_view->update_mode, eng::SubViewport::UpdateMode::ALWAYS);
    // Battery saver on a touch device: a single frame every 1/15 s.
    v.touch_device = true;
    v.mobile_economy = true;
    int onces = 0;
    for (int i = 0; i < 60; ++i) {
        // Resetting the mode before each step means that a ONCE seen afterwards was set in that
        // very step. Otherwise one request could be counted again on later steps.
        v.float_view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
        s.step(1);
        // A nibble or bite ends the WAIT phase, and the steps after it would no longer measure the
        // same thing.
        if (v.session.phase != Phase::WAIT) break;
        if (v.float_view->update_mode == eng::SubViewport::UpdateMode::ONCE) ++onces;
    }
    // At 60 steps a second, 1/15 s is 4 steps, so the full loop gives about 15 frames. The upper
    // bound of 16 allows one extra at the start, and the lower bound leaves room for an early end
    // of the wait.
    EXPECT_GE(onces, 10);
    EXPECT_LE(onces, 16);
}

namespace {

// A rig that records what the view asks of it.
struct RecordingRig : game::PlainCastingRig {
    // Not owned, and used without a null check, so it must be set before the view makes its first
    // call to the rig.
    std::vector<std::string>* log = nullptr;
    void set_equipment_visual(int bait, int rod) override {
        log->push_back("visual " + std::to_string(bait) + " " + std::to_string(rod));
        PlainCastingRig::set_equipment_visual(bait, rod);
    }
    void animate_session(const FishingSession& s, bool reeling, bool lift, double dt) override {
        // Runs of animate calls are kept as one entry, so the log stays short however many steps
        // are taken.
        if (log->empty() || log->back() != "animate") log->push_back("animate");
        PlainCastingRig::animate_session(s, reeling, lift, dt);
    }
    void cancel_inspection() override { log->push_back("cancel"); }
};

}  // namespace

// The scene is built by hand here instead of through the fixture's helpers, because the factory
// must be set before the view enters the tree and creates its rig.
TEST(FishingStudio, TheRigGivenByTheFactoryIsDrivenThroughItsInterface) {
    Studio s;
    std::vector<std::string> log;
    s.tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto root = std::make_unique<eng::Node3D>("Range");
    s.world = root.get();
    s.tree.set_scene_now(std::move(root));
    auto v = std::make_unique<FishingStudio>();
    v->test_studio = true;
    v->rig_factory = [&log] {
        auto r = std::make_unique<RecordingRig>();
        r->log = &log;
        return r;
    };
    // The raw pointer is taken before the move, which leaves v empty.
    s.view = v.get();
    s.world->add_child(std::move(v));
    ASSERT_NE(dynamic_cast<RecordingRig*>(s.view->rig), nullptr);
    s.step(1);
    EXPECT_EQ(log.back(), "animate");
    s.view->equipment.settings[FishingEquipment::ROD].choose(2);  // a swap: the rod changes at 0.3 s
    // The cancel is logged by choose itself, before any further step runs, so an inspection ends
    // as soon as a swap begins.
    EXPECT_EQ(log.back(), "cancel");
    s.step(20);
    // Searched for anywhere in the log, since animate entries may follow it. The bait was not
    // touched and stays 0, while the rod is the chosen 2.
    EXPECT_NE(std::find(log.begin(), log.end(), "visual 0 2"), log.end());
    // The rig's meshes sit on render layer 2 only.
    for (eng::Node* n : s.view->rig->find_children("*")) {
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) {
            EXPECT_EQ(m->layers(), FishingStudio::RIG_LAYER);
        }
    }
}
