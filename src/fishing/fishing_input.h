#pragma once
// The fishing view's input map: the rebindable commands it reads through GameSettings (each
// known by its default key), the fixed keys, and the helpers its two handlers share. The
// handlers, the primary press and release, the recall, pointer capture and the fixed step are
// FishingStudio's members in fishing_input.cpp.
#include <string>

#include "engine/core/input_event.h"
#include "engine/input/keys.h"

namespace eng {
class Node;
}

namespace game {

namespace FishingInput {

// Commands by their default key.
inline constexpr int CMD_SPACE = eng::key::SPACE;
inline constexpr int CMD_E = 'E';
inline constexpr int CMD_F = 'F';
inline constexpr int CMD_Q = 'Q';
inline constexpr int CMD_A = 'A';
inline constexpr int CMD_D = 'D';
inline constexpr int CMD_SHIFT = eng::key::SHIFT;

inline constexpr int MOUSE_LEFT = 1;
inline constexpr int MOUSE_RIGHT = 2;
inline constexpr int MOUSE_WHEEL_UP = 4;
inline constexpr int MOUSE_WHEEL_DOWN = 5;

inline constexpr double DEPTH_STEP = 0.1;
inline constexpr double DRAG_STEP = 0.05;
inline constexpr double CAST_WARNING_SECONDS = 4.0;
inline constexpr double YAW_LIMIT = 1.48;
inline constexpr double PITCH_MIN = -0.9;
inline constexpr double PITCH_MAX = 0.7;
inline constexpr double AIM_LIMIT = 0.95;

// The command an event stands for: GameSettings' answer when the service runs, else the key
// itself (the default bindings).
int command_of(const eng::Node* any, const eng::InputEvent& ev);
// Whether a command is held (false without the settings service).
bool held(const eng::Node* any, int command);
// The physical key, or the logical one when the physical is unset.
int key_of(const eng::InputEvent& ev);
// Wheel direction of an event: +1 up, -1 down, 0 none (a WHEEL event or buttons 4/5).
int wheel_of(const eng::InputEvent& ev);

}  // namespace FishingInput

// What the player is holding and aiming right now, and the view's pointer: the handlers write
// it, the fixed step and the presentation read it.
struct FishingInputState {
    bool pointer_captured = false;
    bool mouse_reel = false;
    bool space_reel = false;
    bool space_charging = false;
    bool mouse_lift = false;
    bool ui_lift = false;
    bool aim_drag = false;
    double ui_side = 0.0;
    double side = 0.0;
    double look_yaw = 0.0;
    double look_pitch = -0.08;
    bool pointer_ui = false;
    bool recall_queued = false;
    double gear_switch_time = -1.0;
    int pending_gear = -1;
    std::string cast_warning;
    double cast_warning_timer = 0.0;
    bool cast_warning_visible = false;
    double mobile_fov = 82.0;
    double intro_clock = 0.0;
    bool input_on = false;

    bool is_reeling() const { return mouse_reel || space_reel; }
    // Lets go of every held press (reel, lift, aim drag, steering, charge).
    void release_held();
};

}  // namespace game
