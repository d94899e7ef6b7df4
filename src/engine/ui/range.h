#pragma once
// Controls with a value in a range: scroll bars, sliders and progress bars.
#include <string>

#include "engine/ui/control.h"

namespace eng {

class Range : public Control {
  public:
    explicit Range(std::string name = "Range") : Control(std::move(name)) {}

    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    double page() const { return page_; }
    double value() const { return value_; }
    void set_min(double v);
    void set_max(double v);
    void set_step(double v) { step_ = v < 0.0 ? 0.0 : v; }
    void set_page(double v);
    // Clamped to [min, max - page], snapped to step; emits value_changed when it changes.
    void set_value(double v);
    void set_value_no_signal(double v);
    // 0..1 of the way from min to max - page.
    double ratio() const;
    void set_ratio(double r);
    bool rounded = false;

    Signal<double> value_changed;
    Signal<> changed;  // limits or page changed

  protected:
    double clamp_value(double v) const;
    double min_ = 0.0, max_ = 100.0, step_ = 1.0, page_ = 0.0, value_ = 0.0;
};

class ScrollBar : public Range {
  public:
    explicit ScrollBar(bool vertical, std::string name = "ScrollBar");
    std::string theme_type() const override { return vertical_ ? "VScrollBar" : "HScrollBar"; }
    bool vertical() const { return vertical_; }
    // The handle's rectangle in own pixels.
    Rect2 grabber_rect() const;
    bool dragging() const { return dragging_; }
    // Page jumps on clicks in the track (off: the handle jumps to the click).
    bool page_on_track_click = true;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& ev) override;
    void on_mouse_exit() override { hover_grabber_ = false; }

  private:
    float track_length() const { return vertical_ ? size().y : size().x; }
    bool vertical_;
    bool dragging_ = false;
    bool hover_grabber_ = false;
    float drag_offset_ = 0.0f;
};

class Slider : public Range {
  public:
    explicit Slider(bool vertical = false, std::string name = "Slider");
    std::string theme_type() const override { return vertical_ ? "VSlider" : "HSlider"; }
    bool editable = true;
    // Wheel and arrow keys move by this many steps.
    double keyboard_step = 0.0;  // 0: one step (or 1/20 of the range when step is 0)
    Signal<> drag_started;
    Signal<bool> drag_ended;  // whether the value changed

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& ev) override;
    bool is_dragging() const { return dragging_; }

  private:
    float grabber_radius() const;
    void set_from_point(Vec2 local);
    bool vertical_;
    bool dragging_ = false;
    double drag_start_value_ = 0.0;
};

class HSlider : public Slider {
  public:
    explicit HSlider(std::string name = "HSlider") : Slider(false, std::move(name)) {}
};

class ProgressBar : public Range {
  public:
    explicit ProgressBar(std::string name = "ProgressBar") : Range(std::move(name)) {
        set_step(0.0);
        set_mouse_filter(MouseFilter::IGNORE);
    }
    std::string theme_type() const override { return "ProgressBar"; }
    bool show_percentage = false;
    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
};

}  // namespace eng
