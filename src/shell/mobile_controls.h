#pragma once
// The touch controls service: a stick or a steering wheel, nine round action buttons whose
// caption and icon follow the game, one-finger look and two-finger zoom on empty screen,
// vibration on fishing moments, a help panel and the back gesture. The controls press the
// same input actions as the keys (with an analog strength) or call the world root's touch
// hooks; nothing else. On a desktop they are built only with "--touch-preview", where the
// mouse acts as the first finger.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/geometry.h"
#include "shell/touch_layout.h"

namespace eng {
class CanvasLayer;
class CommandLine;
class Control;
class Label;
}  // namespace eng

namespace game {

class MobileLayoutEditor;
class MobileWheel;
class TouchButton;
class TouchStick;
struct TouchWorld;

class MobileControls : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "MobileControls";
    static constexpr int KEY_ESCAPE = 4194305;
    static constexpr int KEY_SHIFT = 4194325;
    static constexpr int KEY_A = 65, KEY_D = 68, KEY_W = 87, KEY_S = 83, KEY_C = 67;
    MobileControls();
    ~MobileControls() override;
    static MobileControls* of(const eng::Node* node);
    static bool touch_mode(const eng::Node* node);
    // The touch icon of a caption ("help" for one not in the table).
    static std::string icon_for(const std::string& caption);

    // Reads the switch; in a desktop preview the mouse becomes the first finger.
    void start(const eng::CommandLine& cmd);
    // Touch mode on without a command line (tests).
    void enable_for_test();
    bool enabled() const { return enabled_; }
    // 0 stick, 1 steering wheel (the setting drive_style).
    int wheel_style() const;
    void release_all();
    // A short vibration for a fishing moment; nothing without touch mode.
    void fishing_haptic(const std::string& kind);
    void pulse_haptic(int duration_ms, double amplitude, bool preview = false);
    void test_haptic();
    void tap_key(int command);
    // `on_close` runs once the editor is closed (the settings book comes back to its page).
    void open_layout_editor(std::function<void()> on_close = {});
    void show_help(bool shown);
    bool help_shown() const;
    // The back gesture: the editor, then the help panel, else Esc.
    void back_gesture();

    // --- layout and placement ------------------------------------------------------------
    const std::string& mode() const { return current_mode_; }
    // What the mode would be now.
    std::string compute_mode() const;
    std::vector<std::string> layout_items(const std::string& kind, int style = -1) const;
    TouchLayout::Placement placement(const std::string& kind, const std::string& id,
                                     const TouchLayout::Layouts* data = nullptr) const;
    void layout();
    void apply_layout(const std::string& kind);
    // Writes the file and adopts `data`; empty on success, else the writer's error.
    std::string save_layouts(const TouchLayout::Layouts& data);
    void load_layouts();
    TouchLayout::Layouts custom_layouts;
    std::map<std::string, glm::dvec2> default_positions;
    glm::dvec2 safe_inset{24.0, 18.0};
    glm::dvec2 viewport_size{0.0, 0.0};
    std::string layout_path;
    MobileLayoutEditor* layout_editor() const;
    void editor_closed();

    // --- state, readable by tests and the editor ------------------------------------------
    int stick_index = -1;
    int wheel_index = -1;
    double wheel_previous = 0.0;
    struct Look {
        int index;
        eng::Vec2 position;
    };
    std::vector<Look> look_touches;
    double pinch_span = 0.0;
    std::map<std::string, std::string> held;
    bool suspended = false;
    double haptic_cooldown = 0.0;
    double inspect_time = -1.0;
    bool inspect_special = false;
    int last_drive_style = -1;
    // The last vibration asked of the device (duration ms, amplitude); the desktop has none.
    std::function<void(int, double)> vibrate;
    // Where the controls sit now (centre and scale), for tests and captures.
    TouchLayout::Placement placed(const std::string& id) const;
    bool control_shown(const std::string& id) const;
    // On screen, the top of the highest control shown in the lower half of a window `height`
    // tall (the height itself when none shows there): a notice goes above it.
    float lower_controls_top(float height) const;
    std::string caption(const std::string& id) const;
    double wheel_angle() const;
    eng::Vec2 stick_axis() const { return stick_axis_; }

    // --- input ---------------------------------------------------------------------------
    void input(eng::InputEvent& ev) override;
    void unhandled_input(eng::InputEvent& ev) override;
    void process(double dt) override;
    // A new finger, after the interface had its chance (true when taken).
    bool touch_down(int index, eng::Vec2 p);
    // Whether an interactive element of the game's interface lies under the point.
    static bool interface_hit(const eng::Node* root, eng::Vec2 p, const eng::Node* skip = nullptr);
    // The buttons' own presses (the button under a finger).
    void press_button(const std::string& id, int finger);
    void release_button(const std::string& id);
    int button_finger(const std::string& id) const;

  private:
    void build();
    void refresh_controls();
    void set_mode(const std::string& m);
    void move_stick(eng::Vec2 p);
    void reset_stick();
    void turn_wheel(eng::Vec2 p);
    void release_wheel();
    void throttle();
    void look(eng::Vec2 d);
    void zoom(double ratio);
    void fight_haptics(double dt);
    void inspect_clock(double dt);
    void press_action(int command, float strength);
    void release_action(int command);
    eng::Node* world() const;
    TouchWorld hooks() const;

    bool enabled_ = false;
    bool built_ = false;
    std::string current_mode_;
    double refresh_clock_ = 0.0;
    eng::Vec2 stick_center_{0.0f, 0.0f};
    eng::Vec2 stick_axis_{0.0f, 0.0f};
    std::map<std::string, int> button_fingers_;
    eng::CanvasLayer* layer_ = nullptr;
    eng::Control* surface_ = nullptr;
    TouchStick* stick_ = nullptr;
    MobileWheel* wheel_ = nullptr;
    std::map<std::string, TouchButton*> buttons_;
    eng::Control* help_ = nullptr;
    eng::WeakRef<eng::Node> editor_;
    std::function<void()> editor_done_;
    std::map<std::string, TouchLayout::Placement> placed_;
    bool laid_out_ = false;
};

}  // namespace game
