/*
 * Turns SDL events into InputEvents and drives SDL's pointer, cursors and rumble. Each event goes
 * through translate(), which fills in one InputEvent or gives nothing when the event carries no
 * input the engine uses. Most events translate on their own; touches depend on the finger map,
 * which a finger's down event fills and its lift or a move to the background empties. Synthetic
 * keys take the opposite way, from engine code to an SDL event in the queue. Mouse mode, cursor
 * shape and the haptic device are kept in file-level or function-local statics shared by the whole
 * program.
 */
#include "engine/input/sdl_events.h"

#include <algorithm>
#include <array>

#include "engine/input/input_map.h"
#include "engine/input/keys.h"

namespace eng {

namespace {

// Each KMOD mask used here covers the left and right copies of its key, so either one sets the
// flag.
void set_modifiers(InputEvent& e, Uint16 mod) {
    e.shift = (mod & KMOD_SHIFT) != 0;
    e.ctrl = (mod & KMOD_CTRL) != 0;
    e.alt = (mod & KMOD_ALT) != 0;
    e.meta = (mod & KMOD_GUI) != 0;
}

}  // namespace

// Gives 0 for a button without a mapping, which translate() takes as a reason to drop the event.
int mouse_button_from_sdl(int sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return mouse::LEFT;
        case SDL_BUTTON_MIDDLE:
            return mouse::MIDDLE;
        case SDL_BUTTON_RIGHT:
            return mouse::RIGHT;
        case SDL_BUTTON_X1:
            return 8;
        case SDL_BUTTON_X2:
            return 9;
        default:
            return 0;
    }
}

// Clamped to at least 1, so a zero or negative size cannot collapse every touch onto one point or
// mirror it.
void SdlEventTranslator::set_fallback_size(int width, int height) {
    fallback_w_ = std::max(1, width);
    fallback_h_ = std::max(1, height);
}

// Gives the index held by a finger, or -1 for an unknown one when `allocate` is false. A second
// down for an id already in the map keeps its index.
int SdlEventTranslator::finger_index(SDL_FingerID id, bool allocate) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The lowest free index, so a lone finger is always 0.
    int index = 0;
    // Ends after at most one step more than there are fingers. With 0 and 1 down, lifting 0 frees
    // it, so the next finger gets 0 while the other stays 1.
    for (;;) {
        bool taken = std::any_of(fingers_.begin(), fingers_.end(),
                                 [&](const auto& f) { return f.second == index; });
        if (!taken) break;
        ++index;
    }
    fingers_.emplace(id, index);
    return index;
}

// SDL reports finger positions as fractions of the window, so they are multiplied by its size: x
// 0.5 in a window 800 wide becomes 400. The fallback serves when the window is unknown, video is
// not running or the size is zero.
glm::vec2 SdlEventTranslator::touch_scale(Uint32 window_id) const {
    if (window_id != 0 && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* w = SDL_GetWindowFromID(window_id)) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            if (ww > 0 && wh > 0) return {float(ww), float(wh)};
        }
    }
    return {float(fallback_w_), float(fallback_h_)};
}

std::optional<InputEvent> SdlEventTranslator::translate(const SDL_Event& ev) {
    using T = InputEvent::Type;
    InputEvent e;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& ks = ev.key.keysym;
#ifdef __ANDROID__
            // The system back button and gesture arrive as this key.
            if (ks.scancode == SDL_SCANCODE_AC_BACK) {
                // Only the first press counts. The release and the repeats are swallowed, so
                // holding the key asks to go back once.
                if (ev.type != SDL_KEYDOWN || ev.key.repeat) return std::nullopt;
                return InputEvent::app(InputEvent::Notice::BACK_REQUEST);
            }
#endif
            e.type = T::KEY;
            e.physical = key_from_scancode(ks.scancode);
            e.keycode = key_from_keycode(ks.sym);
            e.pressed = ev.type == SDL_KEYDOWN;
            e.echo = ev.key.repeat != 0;
            set_modifiers(e, ks.mod);
            // One known code is enough to pass the key on; it is dropped when neither numbering
            // has it.
            if (e.physical == 0 && e.keycode == 0) return std::nullopt;
            return e;
        }
        case SDL_TEXTINPUT:
            e.type = T::TEXT;
            e.text = ev.text.text;
            if (e.text.empty()) return std::nullopt;
            return e;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = mouse_button_from_sdl(ev.button.button);
            if (b == 0) return std::nullopt;
            e = InputEvent::mouse_button(b, ev.type == SDL_MOUSEBUTTONDOWN,
                                         {float(ev.button.x), float(ev.button.y)});
            // A third quick click has a count of 3 and is flagged too; a release never is.
            e.double_click = e.pressed && ev.button.clicks >= 2;
            // Mouse events carry no modifiers of their own, unlike key events, so the current
            // keyboard state is read.
            set_modifiers(e, Uint16(SDL_GetModState()));
            return e;
        }
        case SDL_MOUSEMOTION:
            return InputEvent::mouse_motion({float(ev.motion.x), float(ev.motion.y)},
                                            {float(ev.motion.xrel), float(ev.motion.yrel)});
        case SDL_MOUSEWHEEL: {
            e.type = T::WHEEL;
            // A flipped wheel reports negated values, so multiplying by -1 gives the normal
            // direction back.
            float dir = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            e.wheel = {ev.wheel.preciseX * dir, ev.wheel.preciseY * dir};
            // The whole-step values stand in when the precise ones are both zero; if those are
            // zero too, there is no movement to report.
            if (e.wheel.x == 0.0f && e.wheel.y == 0.0f) {
                e.wheel = {float(ev.wheel.x) * dir, float(ev.wheel.y) * dir};
            }
            if (e.wheel.x == 0.0f && e.wheel.y == 0.0f) return std::nullopt;
            e.position = {float(ev.wheel.mouseX), float(ev.wheel.mouseY)};
            set_modifiers(e, Uint16(SDL_GetModState()));
            return e;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            bool down = ev.type == SDL_FINGERDOWN;
            int index = finger_index(ev.tfinger.fingerId, down);
            if (index < 0) return std::nullopt;  // a lift we never saw go down
            // Erased after the lookup, so the lift still reports the finger's index and the next
            // finger down can reuse it.
            if (!down) fingers_.erase(ev.tfinger.fingerId);
            glm::vec2 s = touch_scale(ev.tfinger.windowID);
            return InputEvent::touch(index, down, {ev.tfinger.x * s.x, ev.tfinger.y * s.y});
        }
        case SDL_FINGERMOTION: {
            // Motion never allocates an index: a finger without a recorded down is ignored until
            // it goes down again.
            int index = finger_index(ev.tfinger.fingerId, false);
            if (index < 0) return std::nullopt;
            glm::vec2 s = touch_scale(ev.tfinger.windowID);
            e.type = T::DRAG;
            e.index = index;
            e.position = {ev.tfinger.x * s.x, ev.tfinger.y * s.y};
            e.relative = {ev.tfinger.dx * s.x, ev.tfinger.dy * s.y};
            return e;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return InputEvent::app(InputEvent::Notice::FOCUS_LOST);
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return InputEvent::app(InputEvent::Notice::FOCUS_GAINED);
                default:
                    return std::nullopt;
            }
        case SDL_APP_WILLENTERBACKGROUND:
            // Fingers lifted in the background never report.
            fingers_.clear();
            return InputEvent::app(InputEvent::Notice::PAUSED);
        case SDL_APP_DIDENTERFOREGROUND:
            return InputEvent::app(InputEvent::Notice::RESUMED);
        default:
            return std::nullopt;
    }
}

// Built on first use and shared by every caller, so finger indices and the fallback size set here
// apply to the free translate() as well.
SdlEventTranslator& sdl_translator() {
    static SdlEventTranslator t;
    return t;
}

std::optional<InputEvent> translate(const SDL_Event& ev) {
    return sdl_translator().translate(ev);
}

InputEvent make_key_event(int physical_code, bool pressed, bool echo) {
    InputEvent e = InputEvent::key(physical_code, pressed, echo);
    // The logical code of a key is what a US layout gives, which is the same number.
    return e;
}

// The event starts zeroed, so its repeat count is 0 and it translates as a fresh press, not an
// echo. The result is also false when the code maps to no SDL key or SDL does not accept the
// event.
bool push_key_event(int physical_code, bool pressed) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event ev{};
    ev.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    ev.key.timestamp = SDL_GetTicks();
    ev.key.keysym.scancode = scancode_from_key(physical_code);
    ev.key.keysym.sym = keycode_from_key(physical_code);
    ev.key.keysym.mod = KMOD_NONE;
    // Either a scancode or a keycode will do, since translate() needs just one of the two.
    if (ev.key.keysym.scancode == SDL_SCANCODE_UNKNOWN && ev.key.keysym.sym == SDLK_UNKNOWN) {
        return false;
    }
    return SDL_PushEvent(&ev) == 1;
}

// --- pointer -------------------------------------------------------------------------------

namespace {
// Holds the last requested mode, even if it was set while video was not running.
MouseMode g_mouse_mode = MouseMode::VISIBLE;
CursorShape g_cursor = CursorShape::ARROW;

SDL_SystemCursor system_cursor(CursorShape s) {
    switch (s) {
        case CursorShape::ARROW:
            return SDL_SYSTEM_CURSOR_ARROW;
        case CursorShape::IBEAM:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case CursorShape::POINTING_HAND:
            return SDL_SYSTEM_CURSOR_HAND;
        case CursorShape::CROSS:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case CursorShape::WAIT:
            return SDL_SYSTEM_CURSOR_WAIT;
        case CursorShape::BUSY:
            return SDL_SYSTEM_CURSOR_WAITARROW;
        case CursorShape::MOVE:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case CursorShape::FORBIDDEN:
            return SDL_SYSTEM_CURSOR_NO;
        case CursorShape::HSIZE:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case CursorShape::VSIZE:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case CursorShape::FDIAGSIZE:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case CursorShape::BDIAGSIZE:
            return SDL_SYSTEM_CURSOR_SIZENESW;
    }
    // Reached only by a value outside the enum, which gets the arrow.
    return SDL_SYSTEM_CURSOR_ARROW;
}
}  // namespace

void set_mouse_mode(MouseMode mode) {
    g_mouse_mode = mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_SetRelativeMouseMode(mode == MouseMode::CAPTURED ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(mode == MouseMode::VISIBLE || mode == MouseMode::CONFINED ? SDL_ENABLE
                                                                             : SDL_DISABLE);
    // The grab belongs to a window: the one under the pointer, or else the one with keyboard
    // focus. Modes that do not hold the pointer pass false, which releases an earlier grab on that
    // window.
    SDL_Window* w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    if (w) {
        bool grab = mode == MouseMode::CONFINED || mode == MouseMode::CAPTURED;
        SDL_SetWindowMouseGrab(w, grab ? SDL_TRUE : SDL_FALSE);
    }
}

MouseMode mouse_mode() {
    return g_mouse_mode;
}

void set_cursor_shape(CursorShape shape) {
    g_cursor = shape;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // System cursors are made once and kept for the run.
    static std::array<SDL_Cursor*, 12> cursors{};
    // The shape's number is its slot, so the array needs one entry per CursorShape; a shape beyond
    // the end is ignored.
    size_t i = size_t(shape);
    if (i >= cursors.size()) return;
    // A failed creation leaves the slot null, so the current cursor stays and the next request for
    // this shape tries again.
    if (!cursors[i]) cursors[i] = SDL_CreateSystemCursor(system_cursor(shape));
    if (cursors[i]) SDL_SetCursor(cursors[i]);
}

CursorShape cursor_shape() {
    return g_cursor;
}

// --- vibration -----------------------------------------------------------------------------

namespace {
// Opens the device on the first call and keeps the outcome for the run. A failure is remembered
// too, so later calls return null without probing again.
SDL_Haptic* haptic_device() {
    static bool tried = false;
    static SDL_Haptic* device = nullptr;
    if (tried) return device;
    tried = true;
    if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    if (SDL_NumHaptics() <= 0) return nullptr;
    device = SDL_HapticOpen(0);
    // Rumble must be initialised before it can play, so a device that cannot do it is closed and
    // counts as none.
    if (device && SDL_HapticRumbleInit(device) != 0) {
        SDL_HapticClose(device);
        device = nullptr;
    }
    return device;
}
}  // namespace

bool has_vibration() {
    return haptic_device() != nullptr;
}

bool vibrate(int duration_ms, float strength) {
    // Written as a negated comparison so that a NaN strength is refused along with zero and
    // negative ones.
    if (duration_ms <= 0 || !(strength > 0.0f)) return false;
    SDL_Haptic* d = haptic_device();
    if (!d) return false;
    // Strength above 1 is capped, so 1.7 plays as 1.0.
    return SDL_HapticRumblePlay(d, std::min(strength, 1.0f), Uint32(duration_ms)) == 0;
}

}  // namespace eng
