#pragma once
// Three small self-drawn widgets of the fishing HUD: the bite alert with its countdown ring,
// the depth readout with its − and + buttons, and the line-distance gauge.
#include <optional>
#include <string>

#include "engine/ui/control.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace game {

class FishingSession;
class FishingStudio;

// Sizes and placements that change on touch devices are taken from the touch controls when a
// widget enters the tree (or from `touch` set before that).

class BiteCue : public eng::Control {
  public:
    static constexpr double BITE_WINDOW = 1.6;  // the session gives up the bite after this
    static constexpr double POP_TIME = 0.16;
    static constexpr const char* GOLD = "#f2c760";
    static constexpr const char* CAPTION_COLOR = "#ffe6a8";

    BiteCue();
    void update_state(const FishingSession& session, double delta);

    bool touch = false;
    int phase = -1;
    double age = 0.0;
    double remaining = 1.0;
    eng::Label* caption = nullptr;

    // The emblem's size factor now: pop-in times pulse.
    double emblem_scale() const;
    // The countdown ring's sweep as drawn, radians from the top clockwise.
    double ring_sweep() const;

    eng::Vec2 get_minimum_size() const override { return {132.0f, 114.0f}; }
    void draw(eng::Canvas& canvas) override;
};

class CastDepthHud : public eng::Control {
  public:
    static constexpr const char* TOOLTIP = "调节钓深 · 滚轮 / 键盘 ± · Tab 显示光标";
    static constexpr double STEP = 0.1;

    CastDepthHud();
    FishingSession* session = nullptr;

    bool touch = false;
    eng::Button* shallower = nullptr;
    eng::Button* deeper = nullptr;

    // The frame's refresh (process runs it): visibility, buttons, and the redraw when the
    // depth or the ready state changed.
    void refresh();
    bool ready_state() const { return drawn_ready_.value_or(false); }
    std::string depth_text() const;
    int redraws() const { return redraws_; }

    void process(double) override { refresh(); }
    void draw(eng::Canvas& canvas) override;
    void enter_tree() override;

  private:
    void apply_touch_layout();
    std::optional<double> drawn_depth_;
    std::optional<bool> drawn_ready_;
    int redraws_ = 0;
};

class CastDistanceHud : public eng::Control {
  public:
    static constexpr const char* GOLD = "#edcc80";
    static constexpr const char* INCOMING = "#9de3c3";
    static constexpr const char* WARNING = "#f09776";

    CastDistanceHud();
    FishingStudio* studio = nullptr;

    bool touch = false;
    double displayed_distance = 0.0;
    double motion = 0.0;
    int previous_phase = -1;
    std::string caption;

    // One frame from the session and the horizontal rig-to-float distance (what process
    // measures on the view). Does nothing in INTRO and RESULT but hide.
    void advance(const FishingSession& session, double float_distance, double delta);
    // What is drawn: the text, its colour and the track's fill 0..1.
    const std::string& text() const { return text_; }
    eng::Color color() const { return color_; }
    double fill() const { return fill_; }

    void process(double delta) override;
    void draw(eng::Canvas& canvas) override;
    void enter_tree() override;

  private:
    void apply_touch_layout();
    std::string text_;
    // What `text_` was formatted from.
    struct Printed {
        bool ready = false;
        int capacity = 0;
        std::string caption;
        double distance = 0.0;
    };
    Printed printed_;
    eng::Color color_ = eng::Color::hex(GOLD);
    double fill_ = 0.0;
};

}  // namespace game
