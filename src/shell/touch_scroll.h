#pragma once
// A vertical scroll list made for fingers: tells taps from drags itself, scrolls by dragging
// anywhere on the content, glides after a flick and slows down, and has a wide bar whose
// handle can be grabbed or tapped into place. Buttons inside are pressed by a tap only. The
// left mouse button stands for one finger.
#include <cstdint>
#include <functional>

#include "engine/ui/containers.h"

namespace eng {
class BaseButton;
}

namespace game {

class TouchScroll : public eng::ScrollContainer {
  public:
    static constexpr float TAP_RADIUS = 6.0f;
    static constexpr float BAR_WIDTH = 40.0f;
    static constexpr float BAR_GRAB_ZONE = 12.0f;
    static constexpr float HANDLE_MIN = 56.0f;
    static constexpr float HANDLE_MAX_SHARE = 0.32f;
    static constexpr float MAX_SPEED = 2400.0f;
    static constexpr float DECELERATION = 2800.0f;
    static constexpr uint64_t GLIDE_WINDOW_MS = 100;
    static constexpr uint64_t TOUCH_HIDES_MOUSE_MS = 400;

    static constexpr int NONE = -2;
    static constexpr int MOUSE = -1;

    explicit TouchScroll(std::string name = "TouchScroll");

    // Forgets the followed pointer, the tap candidate, any drag and the glide.
    void cancel();

    // Milliseconds of the monotonic clock (the engine's by default; tests give their own).
    std::function<uint64_t()> clock;

    // The handle's rectangle in the bar's own pixels.
    eng::Rect2 handle_rect() const;
    // The enabled button under a screen point, searching from `from` down (null when none).
    static eng::BaseButton* button_at(eng::Control* from, eng::Vec2 screen);
    // Scrolls by content pixels, keeping the part of a pixel not yet applied.
    void scroll_by(float amount);

    int finger() const { return finger_; }
    bool dragging() const { return dragging_; }
    bool bar_drag() const { return bar_drag_; }
    float velocity() const { return velocity_; }
    eng::BaseButton* candidate() const;

    void input(eng::InputEvent& ev) override;
    void process(double dt) override;
    void draw_over(eng::Canvas& canvas) override;

  protected:
    void on_visibility_changed() override;

  private:
    uint64_t now() const { return clock ? clock() : 0; }
    bool bar_shown() const;
    void move_by_handle(eng::Vec2 screen);
    void handle_press(eng::InputEvent& ev, eng::Vec2 p, int index);

    int finger_ = NONE;
    eng::Vec2 origin_{0.0f}, previous_{0.0f};
    bool dragging_ = false;
    eng::WeakRef<eng::Control> candidate_;
    float velocity_ = 0.0f;
    uint64_t last_motion_ = 0;
    float fraction_ = 0.0f;
    uint64_t touch_until_ = 0;
    bool bar_drag_ = false;
    float bar_offset_ = 0.0f;
};

}  // namespace game
