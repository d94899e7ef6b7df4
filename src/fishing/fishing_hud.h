#pragma once
// The fishing view's HUD: the nodes it is made of and the little state its per-frame update
// keeps (the event line, fades, the last colours given). Built panel by panel in fishing_hud.cpp.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fishing/fishing_equipment.h"
#include "fishing/fishing_input.h"
#include "fishing/quest_cast_hud.h"
#include "engine/ui/geometry.h"

namespace eng {
class BoxContainer;
class Button;
class CanvasLayer;
class Control;
class HSlider;
class Node;
class Label;
class OptionButton;
class PanelContainer;
class ProgressBar;
class StyleBoxFlat;
class TextureRect;
class Tween;
}  // namespace eng

namespace game {

class BiteCue;
class CastDepthHud;
class CastDistanceHud;
class CatchShowcase;
class FightCues;
class FishHealthHud;
class FishingActionIcon;
class FishingSession;
class FishingStudio;
class FishingViewHint;
class RareFireflies;

// A panel's place on the screen: anchors as fractions of the HUD (left, top, right, bottom) and
// offsets in pixels from them.
struct HudBox {
    float anchor_left = 0.0f, anchor_top = 0.0f, anchor_right = 0.0f, anchor_bottom = 0.0f;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// Every panel's box in one place, for one window. The HUD is drawn at the window's content scale
// (never below 1 on a portrait window, so its text stays readable); `area_w` × `area_h` is the
// window in HUD units. Three arrangements:
//  - wide (at least WIDE_ENOUGH units): status top left, gear top right, the fight meters and
//    gauges in the top middle;
//  - side (a narrower landscape window): status and gear as wide, the fight meters, gauges and
//    cues stacked down the left under the status column;
//  - portrait (under SIDE_ENOUGH units): the gear column goes down above the buttons and the
//    stack is centred under the status column.
struct FishingHudLayout {
    static constexpr float WIDE_ENOUGH = 1220.0f;
    static constexpr float SIDE_ENOUGH = 782.0f;
    enum class Arrangement { WIDE, SIDE, PORTRAIT };
    Arrangement arrangement = Arrangement::WIDE;
    float scale = 1.0f;
    float area_w = 1280.0f, area_h = 720.0f;
    HudBox status_column;   // phase, view hint, fish line, event line
    HudBox gear_column;     // gear row, reel row, reel stats, rod hint, commission hint
    HudBox fight_column;    // fish health and line tension
    HudBox cast_gauge;
    HudBox distance_gauge;
    HudBox bite_cue;
    HudBox float_frame;
    HudBox result_line;
    HudBox break_picture;
    HudBox recast_hint;
    HudBox cast_warning;
    HudBox button_row;
    HudBox tuning_panel;
    HudBox quest_catch_badge;  // on the catch card
    HudBox catch_actions;      // on the catch card
    // The action popup: its top edge and where it sits across (0 left, 0.5 centred, 1 right),
    // and the same when the line broke (the gear column is cleared then).
    float popup_top = 178.0f, popup_across = 0.5f;
    float popup_top_broken = 36.0f, popup_across_broken = 0.5f;
    float fight_cues_top = 0.0f;  // the fight cues' ring is placed in the HUD below this
    int tension_font = 12;
    float tension_bar_height = 5.0f;
};
// The layout for a window of `window_w` × `window_h` pixels (0 × 0: the 1280 × 720 design size).
// Touch devices keep their own sizes at scale 1; their gear sits in the touch panel.
FishingHudLayout fishing_hud_layout(float window_w, float window_h, bool touch_device);

// What the HUD's buttons ask of the view.
struct FishingHudActions {
    std::function<void()> primary_down;
    std::function<void()> primary_up;
    std::function<void()> recall;
    std::function<void()> exit;
    std::function<void()> follow_confirmed;
    std::function<void(bool keep)> finish_catch;
};

struct FishingHud {
    // Builds every panel in drawing order under a new canvas layer of the view.
    void build(FishingStudio& studio, const FishingHudLayout& layout, const FishingHudActions& actions);
    // Puts every panel in its box of `layout` and the layer at its scale (on a window change).
    void place_panels(const FishingHudLayout& layout);
    // Across a wide window the distance line stands under the fight meters while they show.
    void keep_distance_under_meters();
    // The event line's clock, and the fades of the whole HUD and the cast gauge for the phase.
    void count_down_event(double delta) { event_timer = std::max(0.0, event_timer - delta); }
    void step_fades(const FishingSession& session, double delta);
    // The panels that floating pieces keep clear of, by name, and where each one is on screen
    // now (none while it is hidden).
    static constexpr std::array<const char*, 8> FIXED_PIECES = {
        "fishing status",   "fishing drop-downs", "fishing meters",       "fishing distance",
        "fishing cast gauge", "fishing depth",    "fishing float window", "fishing buttons"};
    std::vector<eng::Rect2> fixed_rects(size_t piece) const;

    FishingHudLayout placed;  // the layout the panels are in now
    eng::CanvasLayer* hud_layer = nullptr;
    // Hosted: the world's marker overlay ringing the water to fish, beneath the HUD root.
    eng::Control* fishing_markers = nullptr;
    eng::Control* ui = nullptr;
    FishingViewHint* view_hint = nullptr;
    CatchShowcase* showcase = nullptr;
    bool float_watch = true;  // the HUD's "观察鱼漂" switch
    bool float_panel_shown = false;
    std::string event_text;
    double event_timer = 0.0;
    double hud_opacity = 1.0;
    double cast_gauge_opacity = 0.0;
    std::string journal_text = "暂无渔获";
    std::string result_text;  // the result line's text while it shows
    QuestCastHud quest_cast_state;
    eng::Label* phase_label = nullptr;
    eng::Label* fish_label = nullptr;
    eng::Label* event_label = nullptr;
    eng::BoxContainer* gear_row = nullptr;
    std::vector<eng::OptionButton*> setting_menus;  // zone, bait, rod drop-downs
    eng::OptionButton* line_reel_button = nullptr;
    eng::Label* equipment_hint = nullptr;
    eng::Label* reel_stats_label = nullptr;
    CastDepthHud* depth_meter = nullptr;
    eng::BoxContainer* reel_row = nullptr;
    eng::BoxContainer* depth_row = nullptr;
    eng::Label* rod_upgrade_hint = nullptr;
    eng::BoxContainer* quest_cast_hint = nullptr;
    // Heading, range, depth and eligibility; the range and depth sit in the metrics row.
    eng::Label* quest_cast_lines[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::BoxContainer* quest_cast_metrics = nullptr;
    eng::BoxContainer* combat_hud = nullptr;
    FishHealthHud* health_hud = nullptr;
    eng::ProgressBar* tension_bar = nullptr;
    eng::Label* tension_caption = nullptr;
    std::shared_ptr<eng::StyleBoxFlat> drag_style;
    eng::BoxContainer* cast_gauge = nullptr;
    eng::Label* cast_readout = nullptr;
    eng::ProgressBar* cast_meter = nullptr;
    eng::Label* cast_max_label = nullptr;
    CastDistanceHud* cast_distance = nullptr;
    BiteCue* bite_cue = nullptr;
    eng::Control* float_frame = nullptr;
    eng::TextureRect* float_picture = nullptr;
    FightCues* fight_cues = nullptr;
    eng::Label* result_label = nullptr;
    eng::TextureRect* break_icon = nullptr;
    eng::BoxContainer* recast_hint = nullptr;
    eng::Button* recast_key = nullptr;
    eng::Label* cast_warning_label = nullptr;
    eng::BoxContainer* bottom_row = nullptr;
    eng::Button* action = nullptr;
    eng::Button* recall_button = nullptr;
    eng::Button* exit_button = nullptr;
    eng::PanelContainer* tuning_panel = nullptr;
    eng::HSlider* drag_slider = nullptr;
    eng::Label* drag_label = nullptr;
    eng::Label* record_label = nullptr;
    eng::ProgressBar* condition_bar = nullptr;
    eng::Control* journal_panel = nullptr;
    eng::Label* journal_label = nullptr;
    RareFireflies* rare_fireflies = nullptr;
    eng::Label* quest_catch_badge = nullptr;
    eng::BoxContainer* result_actions = nullptr;
    eng::PanelContainer* action_feedback = nullptr;
    FishingActionIcon* action_feedback_icon = nullptr;
    eng::Label* action_feedback_title = nullptr;
    eng::Label* action_feedback_detail = nullptr;
    std::shared_ptr<eng::Tween> action_feedback_tween;
    std::shared_ptr<eng::Tween> break_icon_tween;
    // The colours last given to the rod menu, the equipment hint and the tension fill.
    std::string rod_menu_color;
    std::string equipment_hint_color;
    std::string tension_fill;

  private:
    void build_root(eng::Node& view, bool hosted);
    void build_status_column(const HudBox& box, bool touch_device);
    void build_gear_column(const HudBox& box, FishingEquipmentState& equipment, FishingSession& session);
    void build_gear_row(eng::Control* column, std::vector<EquipmentSelector>& settings);
    void build_reel_row(eng::Control* column, EquipmentSelector& line_reel_menu, FishingSession& session);
    void build_quest_cast_hint(eng::Control* column);
    void build_fight_column(const FishingHudLayout& layout);
    void build_cast_gauge(const HudBox& box);
    void build_distance_gauge(FishingStudio& studio);
    void build_bite_cue(const HudBox& box);
    void build_float_frame(const HudBox& box);
    void build_fight_cues(std::function<void()> on_follow_confirmed);
    void build_result_line(const HudBox& box);
    void build_break_picture(const HudBox& picture_box, const HudBox& hint_box);
    void build_cast_warning(const HudBox& box);
    void build_button_row(const HudBox& box, const FishingHudActions& actions, bool hosted,
                          bool touch_device);
    void build_tuning_panel(const HudBox& box, FishingSession& session, FishingInputState& controls,
                            bool touch_device);
    void build_fireflies();
    void build_catch_card(const FishingHudLayout& layout, const FishingHudActions& actions);
    void build_action_popup();
};

}  // namespace game
