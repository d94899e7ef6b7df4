#pragma once
// The overlay of the sailing screen: title, day clock, weather badge, compass strip, the
// top-right shortcut bar and the bottom resource footer. It hides while the full chart is
// open and refreshes its figures ten times a second.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "sea/sailing_compass.h"
#include "sea/weather_badge.h"

namespace eng {
class Button;
class HBoxContainer;
class Label;
class VBoxContainer;
}  // namespace eng

namespace game {

class OverlayPlacement;
class SeaChart;

// What the HUD reads of the world, besides what its compass and badge read.
class HudWorld : public CompassWorld, public WeatherWorld {
  public:
    virtual double world_time() const = 0;
    virtual int day_number() const = 0;
    virtual std::string weather_label_text() const = 0;
    virtual std::string current_region() const = 0;
    // "fuel", "hunger", "thirst", "hull".
    virtual double supply(const std::string& id) const = 0;
    virtual double hull_max() const = 0;
    virtual double supply_capacity() const { return 100.0; }
    virtual std::string hull_status_tooltip() const = 0;
    virtual bool infinite_money() const = 0;
    virtual long long coins() const = 0;
    virtual int treasure_maps() const = 0;
    virtual int scrap() const = 0;
    virtual int fish_count() const = 0;
    virtual std::string catch_line() const = 0;
    virtual bool developer_enabled() const = 0;
    // Shortcut presses.
    virtual void toggle_codex() = 0;
    virtual void developer_shortcut() = 0;
    virtual void open_settings_tab(int tab) = 0;
    virtual void open_interface_guide() = 0;
};

// The world's own pieces the HUD takes into its layout (any may be null).
struct HudWidgets {
    eng::Button* settings = nullptr;
    eng::Button* storage = nullptr;
    eng::Button* rest = nullptr;
    eng::Button* save = nullptr;
    eng::Button* fish = nullptr;
    eng::Label* speed = nullptr;
    eng::Label* event_line = nullptr;
    eng::Label* fishing_hint = nullptr;
    eng::Control* quest_tracker = nullptr;
    eng::Control* journal = nullptr;
};

class SailingHud : public eng::Control {
  public:
    static eng::Color resource_color(int percent);
    // round(current / max(capacity, 1) × 100), rounded half up as a player reads it.
    static int percent(double current, double capacity);
    static std::string clock_text(int day, double world_time);
    // The compass's box for a window of `view` (touch devices have their own sizes).
    static eng::Rect2 compass_rect(eng::Vec2 view, bool touch);
    // The top row for a window of `view`, given the speed box's size and the shortcut bar's
    // width: where the weather badge, the speed box and the compass go. Where the compass does not fit
    // beside the speed box it drops under the top row; on a narrow window the speed box drops
    // under the clock and the compass under it, both left of the minimap. A touch screen uses
    // its own compass box.
    static constexpr float BADGE_WIDTH = 160.0f;
    struct TopRow {
        eng::Vec2 badge{126.0f, 29.0f};
        eng::Vec2 speed;
        eng::Rect2 compass;
    };
    static TopRow top_row(eng::Vec2 view, eng::Vec2 speed, float bar_width, bool touch = false);

    SailingHud();
    void setup(HudWorld& world, SeaChart* chart, const HudWidgets& widgets);

    eng::Control* add_shortcut(eng::Button* button, const std::string& id, const std::string& hint,
                               std::string caption = "");
    eng::Label* resource(eng::Control* parent, const std::string& id);
    void refresh_binding();
    void layout();
    // One frame's refresh.
    void refresh(double dt);
    // On screen, the compass with its heading caption, which hangs below the compass's box
    // (none while it is hidden).
    std::optional<eng::Rect2> compass_screen_rect() const;
    // On screen, what the HUD shows near the top that a note must not cover: the compass with
    // its heading caption, the quest tracker, the diary's button and the minimap (added to `out`).
    void top_rects(std::vector<eng::Rect2>& out) const;
    // On screen, every piece of the HUD that floating pieces keep clear of: the top rects, the
    // weather badge, the clock, the speed box, the shortcut bar, the status row and the event
    // lines that show (added to `out`).
    void fixed_rects(std::vector<eng::Rect2>& out) const;
    // Hands what the HUD covers to the overlay placement.
    void register_fixed(OverlayPlacement& placement);

    HudWorld* world = nullptr;
    SeaChart* chart = nullptr;
    HudWidgets widgets;
    eng::HBoxContainer* shortcuts = nullptr;
    eng::HBoxContainer* footer = nullptr;
    SailingCompass* compass = nullptr;
    WeatherBadge* badge = nullptr;
    eng::Label* time_label = nullptr;
    std::map<std::string, eng::Label*> resource_values;
    eng::Label* coin_value = nullptr;
    eng::Label* fish_value = nullptr;
    eng::Button* dev_button = nullptr;
    eng::Control* log_group = nullptr;
    std::map<std::string, eng::Button*> guide_targets;
    double refresh_clock = 0.0;

    void process(double dt) override;
    void on_resized() override { layout(); }

  private:
    bool touch() const;
    // Keeps the fishing button in the footer, or above it where the footer would not fit.
    void place_fish_button(bool in_footer);
    eng::Control* speed_box_ = nullptr;
    eng::Control* notices_ = nullptr;
    float speed_width_ = 0.0f;  // the widest the speed box has been, so the row keeps still
    bool laying_out_ = false;
    std::map<std::string, eng::Control*> rows_;
    std::map<std::string, eng::Control*> icons_;
};

}  // namespace game
