#pragma once
// The fight's stamina panel: the hooked fish's stamina with a delayed trail and one line of
// advice chosen by priority; the full advice list inside the live lesson.
#include <string>

#include "engine/ui/containers.h"

namespace eng {
class Label;
class ProgressBar;
}  // namespace eng

namespace game {

class FishingSession;

class FishHealthHud : public eng::VBoxContainer {
  public:
    static constexpr const char* BASE = "#ead9b2";
    static constexpr const char* WARNING = "#ff9680";
    static constexpr const char* CALM = "#f3d58e";
    static constexpr const char* GOOD = "#a4dfb5";
    static constexpr const char* CHANCE = "#f3c86b";
    static constexpr const char* BUFFER = "#8bd5dd";
    // Seconds the trail waits after a loss, then its catch-up rates per second.
    static constexpr double TRAIL_DELAY = 0.22;
    static constexpr double TRAIL_SLOW = 0.14;
    static constexpr double TRAIL_FAST = 0.65;

    FishHealthHud();
    void update_state(const FishingSession& session, double delta);
    void reset();
    bool tutorial = false;
    eng::ProgressBar* health = nullptr;

    // Larger heading and bars; taken from the touch controls when the panel enters the tree,
    // or set before that.
    bool touch = false;
    eng::ProgressBar* damage = nullptr;
    eng::Label* heading = nullptr;
    eng::Label* hint = nullptr;
    eng::Label* tension_damage = nullptr;
    double last_health = 1.0;
    double damage_delay = 0.0;

    // One advice line: its text and which of the named colours it takes.
    struct Advice {
        std::string text;
        const char* color = BASE;
    };
    // The full priority list; `space_key` names the reel key on keyboard devices.
    static Advice advice(const FishingSession& session, bool touch, const std::string& space_key);
    // The short line shown outside the lesson (empty: the line hides).
    static std::string quiet_text(const FishingSession& session);
    // Colour overrides actually written (unchanged colours are not rewritten).
    int color_writes() const { return color_writes_; }

    void enter_tree() override;

  private:
    void apply_touch_layout();
    void set_color(eng::Label* label, const char* color);
    eng::Control* bar_stack_ = nullptr;
    int color_writes_ = 0;
};

}  // namespace game
