#pragma once
// One event record for every kind of player input and app notice. Actions are polled from
// the input map, so there is no action event.
#include <glm/vec2.hpp>
#include <string>

namespace eng {

struct InputEvent {
    enum class Type {
        NONE,
        KEY,
        TEXT,          // composed text input (UTF-8 in `text`)
        MOUSE_BUTTON,  // `button`: 1 left, 2 right, 3 middle
        MOUSE_MOTION,
        WHEEL,  // `wheel`: x to the right, y away from the user
        TOUCH,  // finger down/up: `index`, `pressed`, `position`
        DRAG,   // finger moved: `index`, `position`, `relative`
        APP,    // `notice`
    };
    enum class Notice {
        NONE,
        FOCUS_LOST,
        FOCUS_GAINED,
        PAUSED,  // app sent to the background
        RESUMED,
        BACK_REQUEST,  // Android back button / gesture
    };

    Type type = Type::NONE;

    // KEY
    int keycode = 0;       // game key code (engine/input/keys.h), layout-dependent
    int physical = 0;      // game key code of the physical (scancode) position
    bool pressed = false;  // KEY, MOUSE_BUTTON, TOUCH
    bool echo = false;     // key repeat
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;

    // TEXT
    std::string text;

    // MOUSE_BUTTON
    int button = 0;
    bool double_click = false;

    // pointers: window pixels
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 relative{0.0f, 0.0f};
    glm::vec2 wheel{0.0f, 0.0f};
    int index = 0;  // TOUCH, DRAG: finger index

    Notice notice = Notice::NONE;

    // Set by a handler that consumed the event; later phases skip it.
    bool handled = false;

    bool is_key_press() const { return type == Type::KEY && pressed && !echo; }
    bool is_pointer() const {
        return type == Type::MOUSE_BUTTON || type == Type::MOUSE_MOTION || type == Type::WHEEL ||
               type == Type::TOUCH || type == Type::DRAG;
    }

    static InputEvent key(int code, bool down, bool repeat = false) {
        InputEvent e;
        e.type = Type::KEY;
        e.keycode = code;
        e.physical = code;
        e.pressed = down;
        e.echo = repeat;
        return e;
    }
    static InputEvent mouse_button(int b, bool down, glm::vec2 pos) {
        InputEvent e;
        e.type = Type::MOUSE_BUTTON;
        e.button = b;
        e.pressed = down;
        e.position = pos;
        return e;
    }
    static InputEvent mouse_motion(glm::vec2 pos, glm::vec2 rel) {
        InputEvent e;
        e.type = Type::MOUSE_MOTION;
        e.position = pos;
        e.relative = rel;
        return e;
    }
    static InputEvent touch(int finger, bool down, glm::vec2 pos) {
        InputEvent e;
        e.type = Type::TOUCH;
        e.index = finger;
        e.pressed = down;
        e.position = pos;
        return e;
    }
    static InputEvent app(Notice n) {
        InputEvent e;
        e.type = Type::APP;
        e.notice = n;
        return e;
    }
};

}  // namespace eng
