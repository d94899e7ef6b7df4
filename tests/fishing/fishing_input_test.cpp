// The input map of the fishing view: (phase, event) → the call it makes, the refusals, and the
// fixed step's queued recall.
#include <gtest/gtest.h>

#include <functional>

#include "fishing/fishing_input.h"
#include "fishing/fishing_view_hint.h"
#include "studio_fixture.h"

using namespace studio_test;
using T = eng::InputEvent::Type;

namespace {

// The defaults make a fresh press, so key(' ') is a new press and key('-', true, true) is the
// repeat of a held key.
eng::InputEvent key(int code, bool down = true, bool repeat = false) {
    return eng::InputEvent::key(code, down, repeat);
}
// Clicks all land at the same point, so the cases differ by button and phase and never by
// position. Button 1 is the left one and 2 the right, as the case names use them.
eng::InputEvent mouse(int button, bool down) {
    return eng::InputEvent::mouse_button(button, down, {640, 360});
}
// A positive y is wheel up: in the table +1 makes the bait shallower and -1 deeper. Fields other
// than the type and the wheel keep their defaults.
eng::InputEvent wheel(float y) {
    eng::InputEvent e;
    e.type = T::WHEEL;
    e.wheel = {0, y};
    return e;
}

// Both handlers, as the tree runs them.
void send(FishingStudio& v, eng::InputEvent ev) {
    // The event is a by-value copy, so a handled mark left by the early handler is seen on the
    // next line but never reaches the caller. Without that check one press could act twice.
    v.early_input(ev);
    if (!ev.handled) v.late_input(ev);
}

// Puts a standalone view's session into a phase with a cast behind it.
void enter(Studio& s, Phase p) {
    FishingStudio& v = *s.view;
    // Set ahead of the early returns, so a session left in READY or CHARGE carries the same
    // override as one taken further.
    v.session.species_override = 3;
    if (p == Phase::READY) return;
    // Must start from READY, since this is the real step into CHARGE and not a forced change of
    // phase.
    v.session.press();
    if (p == Phase::CHARGE) return;
    // No time is stepped between press and release, so the charge would not grow by itself;
    // writing it here gives each cast the same strength.
    v.session.power = 0.3;
    v.session.release();
    // release() already ends in CAST, so that phase needs no change. Later ones are forced
    // straight from CAST: FIGHT, for example, is reached with no WAIT, BITE or HOOK before it.
    if (p != Phase::CAST) v.session.change(p);
}

}  // namespace

// Each row sends one event to a new view and then runs its own predicate, which may look at the
// session, the controls or the HUD. A new binding needs only a new row.
TEST(FishingInput, PhaseAndEventToCall) {
    struct Case {
        const char* what;
        Phase phase;
        std::function<eng::InputEvent()> event;
        std::function<bool(FishingStudio&)> expect;
    };
    // The depth a new session starts with. One wheel notch or key press moves it by 0.1, so the
    // rows expect 1.1 for shallower and 1.3 for deeper.
    const double d0 = 1.2;
    const Case cases[] = {
        {"wheel up in READY: shallower", Phase::READY, [] { return wheel(1); },
         [=](FishingStudio& v) { return std::abs(v.session.depth - (d0 - 0.1)) < 1e-9; }},
        {"wheel down in CHARGE: deeper", Phase::CHARGE, [] { return wheel(-1); },
         [=](FishingStudio& v) { return std::abs(v.session.depth - (d0 + 0.1)) < 1e-9; }},
        {"minus repeat in READY: shallower", Phase::READY, [] { return key('-', true, true); },
         [=](FishingStudio& v) { return std::abs(v.session.depth - (d0 - 0.1)) < 1e-9; }},
        {"keypad plus in READY: deeper", Phase::READY, [] { return key(eng::key::KP_ADD); },
         [=](FishingStudio& v) { return std::abs(v.session.depth - (d0 + 0.1)) < 1e-9; }},
        {"wheel in FIGHT: drag up", Phase::FIGHT, [] { return wheel(1); },
         [](FishingStudio& v) { return std::abs(v.session.drag - 0.6) < 1e-9; }},
        {"Space in READY: a Space charge", Phase::READY, [] { return key(' '); },
         [](FishingStudio& v) { return v.session.phase == Phase::CHARGE && v.controls.space_charging; }},
        {"fresh Space in CHARGE: cancelled", Phase::CHARGE, [] { return key(' '); },
         [](FishingStudio& v) { return v.session.phase == Phase::READY; }},
        {"Space in CAST: recall queued", Phase::CAST, [] { return key(' '); },
         [](FishingStudio& v) { return v.controls.recall_queued && v.session.phase == Phase::CAST; }},
        {"Space in WAIT: recall", Phase::WAIT, [] { return key(' '); },
         [](FishingStudio& v) { return v.session.phase == Phase::RECALL; }},
        {"Space in BITE: hook and reel", Phase::BITE, [] { return key(' '); },
         [](FishingStudio& v) { return v.session.phase == Phase::HOOK && v.controls.space_reel; }},
        {"Space in FIGHT: reel", Phase::FIGHT, [] { return key(' '); },
         [](FishingStudio& v) { return v.controls.space_reel && v.is_reeling(); }},
        {"Space in LAND: swallowed", Phase::LAND, [] { return key(' '); },
         [](FishingStudio& v) { return !v.controls.space_reel && v.session.phase == Phase::LAND; }},
        {"right press in WAIT: too early", Phase::WAIT, [] { return mouse(2, true); },
         [](FishingStudio& v) { return v.session.phase == Phase::RESULT && !v.session.landed; }},
        {"right press in BITE: hook", Phase::BITE, [] { return mouse(2, true); },
         [](FishingStudio& v) { return v.session.phase == Phase::HOOK && v.controls.mouse_lift; }},
        {"right press in READY: drag-aim", Phase::READY, [] { return mouse(2, true); },
         [](FishingStudio& v) { return v.controls.aim_drag; }},
        {"left press in READY: charge", Phase::READY, [] { return mouse(1, true); },
         [](FishingStudio& v) { return v.session.phase == Phase::CHARGE && v.controls.mouse_reel; }},
        {"left press in FIGHT: reel", Phase::FIGHT, [] { return mouse(1, true); },
         [](FishingStudio& v) { return v.controls.mouse_reel; }},
        {"F outside READY: refused", Phase::FIGHT, [] { return key('F'); },
         [](FishingStudio& v) { return v.hud.event_text == FishingStudio::RETRACT_FIRST; }},
        {"E outside READY: refused", Phase::WAIT, [] { return key('E'); },
         [](FishingStudio& v) { return v.controls.cast_warning == FishingEquipment::REEL_REFUSED; }},
        {"E in READY: next reel", Phase::READY, [] { return key('E'); },
         [](FishingStudio& v) { return v.session.line_reel_level == 1; }},
        {"Esc standalone: recall", Phase::WAIT, [] { return key(eng::key::ESCAPE); },
         [](FishingStudio& v) { return v.session.phase == Phase::RECALL; }},
        {"Tab in CHARGE: cursor mode, charge cancelled", Phase::CHARGE, [] { return key(eng::key::TAB); },
         [](FishingStudio& v) { return v.controls.pointer_ui && v.session.phase == Phase::READY; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so a queued recall, a held reel or a changed depth cannot leak
        // into the next one.
        Studio s;
        s.standalone(true);
        // Captured pointer (the standalone view looks freely) except where the case says.
        s.view->controls.pointer_captured = false;
        enter(s, c.phase);
        // Guards the row's premise: from a wrong phase an expectation could hold for another
        // reason. A failure here ends the whole test, and the trace names the row.
        ASSERT_EQ(s.view->session.phase, c.phase);
        send(*s.view, c.event());
        EXPECT_TRUE(c.expect(*s.view));
    }
}

TEST(FishingInput, CursorModeIgnoresClicksExceptInResult) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    // The steps below share this one view and depend on their order: cursor mode stays on until
    // the second Tab at the end.
    send(v, key(eng::key::TAB));
    ASSERT_TRUE(v.controls.pointer_ui);
    EXPECT_STREQ(v.hud.view_hint->caption(), FishingViewHint::CURSOR_TEXT);
    send(v, mouse(1, true));
    EXPECT_EQ(v.session.phase, Phase::READY);  // a click on empty water does nothing
    send(v, wheel(1));
    EXPECT_NEAR(v.session.depth, 1.1, 1e-9);  // the wheel still sets the depth
    // Drives the session directly, so the cast goes through although cursor mode would ignore the
    // click that normally starts it.
    enter(s, Phase::WAIT);
    v.session.fail("扬竿过早，鱼饵脱钩");
    ASSERT_EQ(v.session.phase, Phase::RESULT);
    send(v, mouse(1, true));
    EXPECT_EQ(v.session.phase, Phase::READY);  // in RESULT the click still returns
    // Toggling twice gives the same badge.
    send(v, key(eng::key::TAB));
    EXPECT_STREQ(v.hud.view_hint->caption(), FishingViewHint::FREE_LOOK_TEXT);
}

TEST(FishingInput, MouseLookAimsOnlyWhileAiming) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    // The look turns by mouse motion here because the pointer is captured from the start; the
    // table test above switches that off.
    ASSERT_TRUE(v.controls.pointer_captured);
    // The motion below turns the yaw by 1.0 for 400 units, or 0.0025 a unit. At that rate 1000
    // units would give 2.5, so the 1.48 expected here is the limit.
    send(v, eng::InputEvent::mouse_motion({0, 0}, {-1000, 0}));
    EXPECT_NEAR(v.controls.look_yaw, 1.48, 1e-9);
    EXPECT_NEAR(v.session.aim, -0.95, 1e-9);  // the aim follows, limited to ±0.95
    enter(s, Phase::FIGHT);
    send(v, eng::InputEvent::mouse_motion({0, 0}, {400, 0}));
    // 1.48 - 400 * 0.0025 = 0.48. The turn starts from the limited yaw: an overshoot kept at 2.5
    // would still leave 1.5 and sit at the limit.
    EXPECT_NEAR(v.controls.look_yaw, 0.48, 1e-9);
    // A yaw of 0.48 lies well inside the aim's range, so an aim that still followed would have
    // left -0.95.
    EXPECT_NEAR(v.session.aim, -0.95, 1e-9);  // in FIGHT the look turns but not the aim
}

TEST(FishingInput, SpaceDuringMouseChargeCancelsAndQueuedRecallLandsThenReturns) {
    Studio s;
    s.standalone(true);
    FishingStudio& v = *s.view;
    v.primary_down();
    ASSERT_EQ(v.session.phase, Phase::CHARGE);
    send(v, key(' '));
    EXPECT_EQ(v.session.phase, Phase::READY);
    // A recall asked for in flight lands the float and takes it straight back in.
    enter(s, Phase::CAST);
    v.request_recall();
    ASSERT_TRUE(v.controls.recall_queued);
    // The bound makes a recall that never comes fail the test instead of looping forever.
    ASSERT_TRUE(s.until(Phase::RECALL, 600));
    // The request is used up once it is served; a flag left set could pull in the next cast as
    // well.
    EXPECT_FALSE(v.controls.recall_queued);
}

TEST(FishingInput, NoBaitAndRefusedLandingPointsKeepReady) {
    Studio s;
    s.hosted();
    FishingStudio& v = *s.view;
    std::array<int, 3> empty{0, 0, 0};
    int casts = 0;
    v.cast_requested.connect([&] { ++casts; });
    ASSERT_TRUE(v.set_host_active(true, s.world_camera));
    ASSERT_TRUE(s.until(Phase::READY));
    v.configure_host_equipment(empty, 0);  // as the host does on every READY
    EXPECT_FALSE(v.equipment.action_enabled);
    EXPECT_EQ(v.equipment.action_tooltip, FishingEquipment::ACTION_NO_BAIT);
    // With no bait the press is refused before any charge begins: the phase stays READY and only
    // the warning changes.
    v.primary_down();
    EXPECT_EQ(v.session.phase, Phase::READY);
    EXPECT_EQ(v.controls.cast_warning, FishingStudio::NO_BAIT);

    std::array<int, 3> stock{3, 0, 0};
    // The stock has to be given before the next press, or it would be refused for the bait again
    // and the validators never reached.
    v.configure_host_equipment(stock, 0, true);
    glm::vec3 asked{0.0f};
    // The validator answers with a reason: any text refuses the landing point, and an empty string
    // lets it pass.
    v.cast_validator = [&](const glm::vec3& p) {
        asked = p;
        return std::string("家园岛屿岸线 24 米内禁止垂钓");
    };
    v.primary_down();
    s.step(5);
    v.primary_up();
    // A refused point is not a failed cast: the view returns to READY without passing through
    // RESULT, and cast_requested stays silent.
    EXPECT_EQ(v.session.phase, Phase::READY);
    EXPECT_EQ(casts, 0);
    // The validator's reason comes first, and the view adds its own advice on a second line.
    EXPECT_EQ(v.controls.cast_warning, "家园岛屿岸线 24 米内禁止垂钓\n缩短蓄力或转向 · Esc 退出垂钓");
    EXPECT_NEAR(asked.y, 0.0f, 1e-4f);  // the landing point on the sea plane
    // The path validator is asked only when the point passes.
    int path_asks = 0;
    v.cast_validator = [](const glm::vec3&) { return std::string(); };
    v.cast_path_validator = [&](const glm::vec3&, const glm::vec3&) {
        ++path_asks;
        return std::string();
    };
    v.primary_down();
    s.step(5);
    v.primary_up();
    EXPECT_EQ(path_asks, 1);
    // Counted since the start of the test, so the 1 also shows that neither the press without bait
    // nor the refused point asked for a cast.
    EXPECT_EQ(casts, 1);
    EXPECT_EQ(v.session.phase, Phase::CAST);
}
