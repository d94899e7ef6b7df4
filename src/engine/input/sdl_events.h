#pragma once
// SDL events to the engine's InputEvent, and the pointer, cursor and vibration services that sit
// directly on SDL.
#include <SDL.h>

#include <map>
#include <optional>

#include "engine/core/input_event.h"

namespace eng {

// Keeps what translation needs between events: which finger has which index.
class SdlEventTranslator {
  public:
    std::optional<InputEvent> translate(const SDL_Event& ev);
    // Touch positions are scaled to the finger's window; without one, to this size.
    void set_fallback_size(int width, int height);
    // Fingers currently down.
    size_t finger_count() const { return fingers_.size(); }
    void reset() { fingers_.clear(); }

  private:
    int finger_index(SDL_FingerID id, bool allocate);
    glm::vec2 touch_scale(Uint32 window_id) const;

    std::map<SDL_FingerID, int> fingers_;
    int fallback_w_ = 1;
    int fallback_h_ = 1;
};

// Through the app-wide translator. Events that carry no input give nothing.
std::optional<InputEvent> translate(const SDL_Event& ev);
SdlEventTranslator& sdl_translator();

// SDL's buttons (1 left, 2 middle, 3 right, 4/5 extra) to the engine's numbering (input_map.h).
int mouse_button_from_sdl(int sdl_button);

// A synthetic key event with both codes set and the modifier flags cleared.
InputEvent make_key_event(int physical_code, bool pressed, bool echo = false);
// Queues a key event in SDL's event queue (so it takes the app's normal input path); false when
// SDL's event system is not running.
bool push_key_event(int physical_code, bool pressed);

// --- pointer -------------------------------------------------------------------------------
enum class MouseMode {
    VISIBLE,   // the system pointer, free
    HIDDEN,    // no pointer drawn, still free
    CAPTURED,  // hidden and held in the window; motion reports only relative movement
    CONFINED,  // visible and held inside the window
};
void set_mouse_mode(MouseMode mode);
MouseMode mouse_mode();

enum class CursorShape {
    ARROW,
    IBEAM,
    POINTING_HAND,
    CROSS,
    WAIT,
    BUSY,
    MOVE,
    FORBIDDEN,
    HSIZE,
    VSIZE,
    FDIAGSIZE,
    BDIAGSIZE
};
// A no-op without a video system.
void set_cursor_shape(CursorShape shape);
CursorShape cursor_shape();

// --- vibration -----------------------------------------------------------------------------
// Vibrates the first haptic device for `duration_ms` at `strength` 0..1; false (and no effect)
// where there is none.
bool vibrate(int duration_ms, float strength);
bool has_vibration();

}  // namespace eng
