/*
 * Turns key, mouse and wheel events into casting, reeling, depth, drag and camera look, and
 * advances the fishing session by physics steps. early_input claims what must not reach other
 * controls and passes captured clicks to late_input, which takes the rest. Left button and Space
 * both go through primary_down and primary_up, where bait and landing checks decide whether a
 * charge becomes a cast. The handlers mostly leave held flags in `controls`; physics_step folds
 * them into the reel, lift and side values for session.tick, then refreshes visuals and UI.
 */
#include "fishing/fishing_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_presentation.h"
#include "fishing/fishing_studio.h"
#include "fishing/fishing_view_hint.h"
#include "shell/game_settings.h"
#include "shell/tovane_gate.h"

namespace game {

namespace FishingInput {

// When settings are found their answer is final, even if it is 0 for a key they do not bind. The
// fixed key list serves only a node without a tree or settings.
int command_of(const eng::Node* any, const eng::InputEvent& ev) {
    if (any && any->tree())
        if (const GameSettings* s = GameSettings::find(any)) return s->command_key(ev);
    int code = key_of(ev);
    switch (code) {
        case CMD_SPACE:
        case CMD_E:
        case CMD_F:
        case CMD_Q:
        case CMD_A:
        case CMD_D:
        case CMD_SHIFT:
        case eng::key::ESCAPE: return code;
        default: return 0;
    }
}

// Unlike command_of there is no fallback: without a tree or settings every command reads as not
// held.
bool held(const eng::Node* any, int command) {
    if (!any || !any->tree()) return false;
    const GameSettings* s = GameSettings::find(any);
    return s && s->down(command);
}

// The physical key comes first, so commands stay at the same place on different keyboard layouts.
int key_of(const eng::InputEvent& ev) { return ev.physical != 0 ? ev.physical : ev.keycode; }

// Reduces both forms of wheel event to 1, -1 or 0 and drops the size, so a y of 3.0 is still one
// step. The button form counts on the press alone, or one notch would step twice.
int wheel_of(const eng::InputEvent& ev) {
    if (ev.type == eng::InputEvent::Type::WHEEL) {
        if (ev.wheel.y > 0.0f) return 1;
        if (ev.wheel.y < 0.0f) return -1;
        return 0;
    }
    if (ev.type == eng::InputEvent::Type::MOUSE_BUTTON && ev.pressed) {
        if (ev.button == MOUSE_WHEEL_UP) return 1;
        if (ev.button == MOUSE_WHEEL_DOWN) return -1;
    }
    return 0;
}

}  // namespace FishingInput

using namespace FishingInput;
using T = eng::InputEvent::Type;

namespace {

bool aiming_or_charge(Phase p) { return p == Phase::READY || p == Phase::CHARGE; }

}  // namespace

// The order of the tests is their priority, and most matches end the call. `handled` is set only
// where the event is used up.
void FishingStudio::early_input(eng::InputEvent& ev) {
    if (!controls.input_on || ev.handled) return;
    // Tested before the pause checks, so held inputs are dropped even if focus goes while paused.
    if (ev.type == T::APP && ev.notice == eng::InputEvent::Notice::FOCUS_LOST) {
        focus_lost();
        return;
    }
    const Phase ph = session.phase;
    const bool key = ev.type == T::KEY;
    // Esc leaves the hosted view.
    if (key && ev.pressed && !ev.echo && key_of(ev) == eng::key::ESCAPE && hosted && host_active &&
        !game_paused()) {
        // This sits above the simulation pause test, so Esc still leaves when only the simulation
        // is paused; a paused game blocks it.
        ev.handled = true;
        exit_requested.emit();
        return;
    }
    // A paused game or simulation takes no fishing keys.
    if (simulation_paused || game_paused()) return;
    const int cmd = key ? command_of(this, ev) : 0;
    // Next line reel (no repeat).
    if (key && ev.pressed && !ev.echo && cmd == CMD_E) {
        ev.handled = true;
        quick_switch_line_reel();
        return;
    }
    // Wheel: depth while aiming.
    if (int w = wheel_of(ev); w != 0 && aiming_or_charge(ph)) {
        ev.handled = true;
        // Rolling up acts like the minus key: w = 1 passes -DEPTH_STEP.
        session.adjust_depth(w > 0 ? -DEPTH_STEP : DEPTH_STEP);
        return;
    }
    // Minus / plus: depth, with the key repeat.
    if (key && ev.pressed && aiming_or_charge(ph)) {
        int k = ev.physical;
        if (k == '-' || k == eng::key::KP_SUBTRACT) {
            ev.handled = true;
            session.adjust_depth(-DEPTH_STEP);
            return;
        }
        if (k == '=' || k == '+' || k == eng::key::KP_ADD) {
            ev.handled = true;
            session.adjust_depth(DEPTH_STEP);
            return;
        }
    }
    // Tab: the cursor mode.
    if (key && ev.physical == eng::key::TAB) {
        // Repeats and the release are swallowed too, but only a fresh press switches the mode.
        ev.handled = true;
        if (ev.pressed && !ev.echo) {
            controls.pointer_ui = !controls.pointer_ui;
            controls.mouse_reel = false;
            controls.mouse_lift = false;
            // The press that was charging has just been forgotten, so its release must not find a
            // charge left to cast.
            if (ph == Phase::CHARGE) session.recall();
            // Must follow the flip of pointer_ui, from which the capture is worked out.
            sync_pointer();
        }
        return;
    }
    // Mouse look while captured.
    if (ev.type == T::MOUSE_MOTION && controls.pointer_captured) {
        ev.handled = true;
        // At sensitivity 1, 100 units to the right take 0.25 off the yaw. The aim below has the
        // opposite sign, so from the centre it becomes 0.25 to the right, within the limits.
        controls.look_yaw = std::clamp(controls.look_yaw - ev.relative.x * 0.0025 * camera_state.sensitivity, -YAW_LIMIT, YAW_LIMIT);
        controls.look_pitch =
            std::clamp(controls.look_pitch - ev.relative.y * 0.0025 * camera_state.sensitivity, PITCH_MIN, PITCH_MAX);
        if (aiming_or_charge(ph)) {
            session.aim = std::clamp(-controls.look_yaw, -AIM_LIMIT, AIM_LIMIT);
            // Level view gives half loft; a pitch of 0.4 gives 0.5 + 0.26 = 0.76.
            session.loft = std::clamp(0.5 + controls.look_pitch * 0.65, 0.0, 1.0);
        }
        return;
    }
    // Captured clicks go straight to the late handler.
    if (ev.type == T::MOUSE_BUTTON && controls.pointer_captured && ph != Phase::RESULT) {
        // Called directly, then marked handled whatever it did, so no control under the hidden
        // cursor also gets the click.
        late_input(ev);
        ev.handled = true;
        return;
    }
    // A release ends the press wherever it comes up (goes on afterwards).
    if (ev.type == T::MOUSE_BUTTON && !ev.pressed && !touch_device) {
        if (ev.button == MOUSE_LEFT) {
            if (controls.mouse_reel) primary_up();
            controls.ui_lift = false;
            controls.ui_side = 0.0;
        } else if (ev.button == MOUSE_RIGHT) {
            controls.mouse_lift = false;
            controls.aim_drag = false;
        }
    }
    // The Space command.
    if (key && cmd == CMD_SPACE) {
        const bool fresh = ev.pressed && !ev.echo;
        // A broken line is cleared by one press. Both Space flags are reset first, so the key
        // still being held neither reels nor charges afterwards.
        if (ph == Phase::RESULT && session.line_broken && !session.landed) {
            ev.handled = true;
            if (fresh) {
                controls.space_reel = false;
                controls.space_charging = false;
                primary_down();
            }
            return;
        }
        if (ev.pressed) {
            if (ph == Phase::BITE && fresh) {
                ev.handled = true;
                // The press that answers the bite also counts as a reel hold, so the player need
                // not press again for the fight.
                controls.space_reel = true;
                session.press();
                return;
            }
            if (ph == Phase::HOOK || ph == Phase::FIGHT) {
                ev.handled = true;
                // Repeats are swallowed without setting the flag, so a key held since an earlier
                // phase does not start reeling by itself.
                if (fresh) controls.space_reel = true;
                return;
            }
            if (ph == Phase::LAND) {
                ev.handled = true;
                return;
            }
            // Only a fresh press recalls. Holding Space to charge sends repeats, which therefore
            // cannot cancel their own cast.
            if (fresh && (ph == Phase::CAST || ph == Phase::WAIT || ph == Phase::NIBBLE ||
                          ph == Phase::CHARGE)) {
                ev.handled = true;
                request_recall();
                return;
            }
        } else {
            // Checked before the reel flag, because this release has to reach primary_up to let
            // the cast go.
            if (controls.space_charging) {
                ev.handled = true;
                controls.space_charging = false;
                primary_up();
                return;
            }
            if (controls.space_reel || ph == Phase::HOOK || ph == Phase::FIGHT || ph == Phase::LAND) {
                ev.handled = true;
                controls.space_reel = false;
                return;
            }
        }
    }
}

// Does not look at `handled`, so early_input can call it directly. In cursor mode buttons and
// wheel are ignored here, except on the result.
void FishingStudio::late_input(eng::InputEvent& ev) {
    if (!controls.input_on || game_paused()) return;
    const Phase ph = session.phase;
    if (ev.type == T::MOUSE_BUTTON) {
        if (touch_device) return;
        if (controls.pointer_ui && ph != Phase::RESULT) return;
        if (int w = wheel_of(ev); w != 0) {
            ev.handled = true;
            if (aiming_or_charge(ph)) {
                session.adjust_depth(w > 0 ? -DEPTH_STEP : DEPTH_STEP);
            } else {
                // Rounding to multiples of 0.05 keeps repeated steps from drifting: a sum of 0.52
                // becomes 0.5, while 0.98 becomes 1.0 and is then held to 0.95.
                session.drag = std::clamp(
                    std::round((session.drag + (w > 0 ? DRAG_STEP : -DRAG_STEP)) / 0.05) * 0.05,
                    0.15, 0.95);
            }
            return;
        }
        if (ev.button == MOUSE_LEFT) {
            ev.handled = true;
            if (ev.pressed) primary_down();
            else primary_up();
            return;
        }
        if (ev.button == MOUSE_RIGHT) {
            ev.handled = true;
            controls.mouse_lift = ev.pressed;
            // One button has three uses: it lifts while held, its press also goes to the session
            // while the line is out, and during aiming it drags the aim.
            if (ev.pressed && (ph == Phase::WAIT || ph == Phase::NIBBLE || ph == Phase::BITE)) {
                session.press();
            } else if (aiming_or_charge(ph)) {
                controls.aim_drag = ev.pressed;
            }
            return;
        }
        return;
    }
    if (ev.type == T::WHEEL) {
        if (int w = wheel_of(ev); w != 0) {
            if (controls.pointer_ui && ph != Phase::RESULT) return;
            ev.handled = true;
            if (aiming_or_charge(ph)) session.adjust_depth(w > 0 ? -DEPTH_STEP : DEPTH_STEP);
            else
                session.drag = std::clamp(
                    std::round((session.drag + (w > 0 ? DRAG_STEP : -DRAG_STEP)) / 0.05) * 0.05,
                    0.15, 0.95);
        }
        return;
    }
    if (ev.type == T::MOUSE_MOTION) {
        if (controls.aim_drag && aiming_or_charge(ph)) {
            ev.handled = true;
            // Dragging moves the aim itself, not the view: at sensitivity 1, 100 units right add
            // 0.25 and 100 units up add 0.35 loft.
            session.aim = std::clamp(session.aim + ev.relative.x * 0.0025 * camera_state.sensitivity, -0.48, 0.48);
            session.loft = std::clamp(session.loft - ev.relative.y * 0.0035 * camera_state.sensitivity, 0.0, 1.0);
        }
        return;
    }
    if (ev.type != T::KEY || ev.echo || !ev.pressed) return;
    const int cmd = command_of(this, ev);
    if (cmd == CMD_F || cmd == CMD_Q) {
        ev.handled = true;
        // A negative gear_switch_time means no swap is running; rods are inspected or changed only
        // then, and only before a cast.
        if (ph != Phase::READY || controls.gear_switch_time >= 0.0) {
            show_event(RETRACT_FIRST, 1.5);
            return;
        }
        if (cmd == CMD_F) {
            bool special = held(this, CMD_SHIFT) || ev.shift;
            std::string title = rig ? rig->inspect_rod(special) : std::string();
            if (!title.empty()) show_event(title, 1.5);
        } else {
            quick_switch_rod();
        }
        return;
    }
    if (cmd == CMD_SPACE && (ph == Phase::READY || ph == Phase::RESULT)) {
        ev.handled = true;
        // This flag is what makes early_input turn the later key release into primary_up.
        controls.space_charging = true;
        primary_down();
        return;
    }
    if (!hosted && key_of(ev) == eng::key::ESCAPE) {
        ev.handled = true;
        if (ph == Phase::RESULT) finish_catch(false);
        else session.recall();
    }
}

// Shared by mouse and Space, so mouse_reel is set for either. A press during a rod swap is
// ignored, and one that closes a result without a catch does nothing more.
void FishingStudio::primary_down() {
    if (controls.gear_switch_time >= 0.0) return;
    controls.cast_warning_timer = 0.0;
    if (rig) rig->cancel_inspection();
    if (session.phase == Phase::RESULT && !session.landed) {
        session.finish_result(false);
        return;
    }
    if (session.phase == Phase::READY && !has_bait()) {
        show_cast_warning(NO_BAIT);
        return;
    }
    controls.mouse_reel = true;
    session.press();
}

// Only a release from CHARGE can cast and needs the checks below; in other phases it is just
// passed on.
void FishingStudio::primary_up() {
    controls.mouse_reel = false;
    if (session.phase != Phase::CHARGE) {
        session.release();
        return;
    }
    if (!has_bait()) {
        session.recall();
        show_cast_warning(NO_BAIT);
        return;
    }
    if (cast_validator) {
        double b = session.predicted_bearing(), d = session.predicted_distance();
        // Bearing 0 points along negative Z, so a distance of 10 lands 10 units ahead of the rig.
        // The point is flattened to local height 0 before it is turned into world space.
        glm::vec3 p = rig_position() +
                      glm::vec3(float(std::sin(b)), 0.0f, float(-std::cos(b))) * float(d);
        p.y = 0.0f;
        eng::Transform3D g = global_transform();
        std::string reason = cast_validator(g.xform(p));
        // An empty reason means allowed. The path is asked about only once the landing point has
        // passed, and not at all without a cast_validator.
        if (reason.empty() && cast_path_validator)
            reason = cast_path_validator(rig ? rig->global_position() : g.origin, g.xform(p));
        if (!reason.empty()) {
            // The charge is dropped before the warning, so a refused cast leaves nothing for a
            // later release to fire.
            session.recall();
            show_cast_warning(reason + (touch_device ? REFUSAL_TOUCH : REFUSAL_DESKTOP));
            return;
        }
    }
    // Emitted while the session still holds the charge, before release changes it.
    cast_requested.emit();
    session.release();
}

// A cast in flight is not cut short: the request is queued and physics_step carries it out once
// the phase is WAIT.
void FishingStudio::request_recall() {
    controls.mouse_reel = controls.space_reel = controls.space_charging = controls.mouse_lift = controls.ui_lift = false;
    if (session.phase == Phase::CAST) {
        controls.recall_queued = true;
        return;
    }
    session.recall();
}

void FishingStudio::show_cast_warning(const std::string& reason) {
    controls.cast_warning = reason;
    controls.cast_warning_timer = CAST_WARNING_SECONDS;
    controls.cast_warning_visible = true;
}

// Works out capture afresh from the current state, so call it after changing the mode, host or
// phase. Touch devices get free look but no capture.
void FishingStudio::sync_pointer() {
    bool free_look = (!hosted || host_active) && !controls.pointer_ui && session.phase != Phase::RESULT &&
                     !game_paused();
    bool capture = free_look && !touch_device;
    controls.pointer_captured = capture;
    if (pointer_mode) pointer_mode(capture);
    if (hud.view_hint) {
        hud.view_hint->set_free_look(free_look);
        hud.view_hint->set_visible(session.phase != Phase::RESULT && !touch_device);
    }
}

void FishingInputState::release_held() {
    mouse_reel = space_reel = space_charging = mouse_lift = aim_drag = ui_lift = false;
    ui_side = 0.0;
}

void FishingStudio::release_held_inputs() {
    controls.release_held();
    // A charge nobody holds any more would fire on the next release: drop it.
    if (session.phase == Phase::CHARGE) session.recall();
}

void FishingStudio::focus_lost() {
    if (rig) rig->cancel_inspection();
    // Staying in cursor mode keeps sync_pointer from capturing the mouse again merely because
    // focus returned.
    controls.pointer_ui = true;
    controls.pointer_captured = false;
    if (pointer_mode) pointer_mode(false);
    release_held_inputs();
    if (hud.view_hint) hud.view_hint->set_free_look(false);
}

void FishingStudio::physics_process(double delta) {
    // Standalone the engine drives the step; hosted the world root does.
    if (!hosted) physics_step(delta);
}

// Order matters: settings and voices are updated before the pause return, the swap before the
// tick, and the visuals after it so they show this step's result.
void FishingStudio::physics_step(double delta) {
    // The store gate freezes the step while play is not allowed.
    if (tree())
        if (auto* gate = tree()->service_as<TovaneGate>(TovaneGate::SERVICE_NAME); gate && !gate->can_play())
            return;
    if (tree())
        if (const GameSettings* gs = GameSettings::find(this)) {
            camera_state.shake_setting = std::clamp(gs->values.get_real("shake"), 0.0, 1.0);
            camera_state.sensitivity = std::clamp(gs->values.get_real("sensitivity"), 0.3, 2.0);
        }
    if (rig) rig->set_voices_paused(simulation_paused);
    if (simulation_paused) return;
    // The rod swap: lowered by 0.27 s, the new rod at 0.3 s, done at 0.8 s.
    if (controls.gear_switch_time >= 0.0) {
        controls.gear_switch_time += delta;
        double t = controls.gear_switch_time;
        using FishingPresentation::smoothstep;
        // The product of two ramps lowers the rod and raises it again: 0.5 at 0.135 s, 1 from 0.27
        // to 0.32 s, 0.5 at 0.535 s and 0 from 0.75 s.
        if (rig) rig->swap_lowering = float(smoothstep(0.0, 0.27, t) * (1.0 - smoothstep(0.32, 0.75, t)));
        if (t >= 0.3 && controls.pending_gear >= 0) {
            // Session, menu and model change together while the rod is fully down. Setting
            // pending_gear to -1 afterwards makes this happen once per swap, and a long step past
            // 0.8 s still does it before finishing.
            session.gear = controls.pending_gear;
            if (equipment.settings.size() > size_t(FishingEquipment::ROD))
                equipment.settings[FishingEquipment::ROD].selected = controls.pending_gear;
            if (rig) rig->set_equipment_visual(session.bait, controls.pending_gear);
            controls.pending_gear = -1;
        }
        if (t >= 0.8) {
            controls.gear_switch_time = -1.0;
            if (rig) rig->swap_lowering = 0.0f;
        }
    }
    // Opposite keys cancel out, and a key plus the on-screen control cannot exceed full: 1 + 1 is
    // clamped to 1.
    double s = controls.ui_side + (held(this, CMD_D) ? 1.0 : 0.0) - (held(this, CMD_A) ? 1.0 : 0.0);
    controls.side = std::clamp(s, -1.0, 1.0);
    bool lift = controls.mouse_lift || controls.ui_lift || held(this, CMD_SHIFT);
    // While this holds, the session clock stands still but visuals and UI keep running.
    bool wait_for_rod = session.gear == 6 && session.phase == Phase::CAST && rig &&
                        rig->christmas_returning();
    session.shark_enabled = hosted && !(host && host->lesson_active());
    if (!wait_for_rod) session.tick(delta, is_reeling() && controls.gear_switch_time < 0.0, lift, controls.side);
    // Comes after the tick, so a cast that lands in this step is recalled in the same step.
    if (controls.recall_queued && session.phase == Phase::WAIT) {
        controls.recall_queued = false;
        session.recall();
    }
    update_visuals(delta, lift);
    update_ui();
}

void FishingStudio::frame_update(double delta) {
    if (!hosted || !host_active || simulation_paused || session.phase != Phase::INTRO ||
        !camera_state.camera_path.prepared() || !camera)
        return;
    // The clock stops at the intro's length, so the camera rests on the last pose: with a length
    // of 3.0, 2.99 + 0.02 gives 3.0.
    controls.intro_clock = std::min(controls.intro_clock + delta, session.intro_duration);
    camera_state.camera_path.apply(*camera, controls.intro_clock, camera_state.intro_target_basis, camera_state.intro_live_eye);
}

}  // namespace game
