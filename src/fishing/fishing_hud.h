#pragma once
// The fishing view's HUD: the nodes it is made of and the little state its per-frame update
// keeps (the event line, fades, the last colours given). Built panel by panel in fishing_hud.cpp.
#include <memory>
#include <string>
#include <vector>

#include "fishing/quest_cast_hud.h"

namespace eng {
class BoxContainer;
class Button;
class CanvasLayer;
class Control;
class HSlider;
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
class FishingViewHint;
class RareFireflies;

struct FishingHud {
    eng::CanvasLayer* hud_layer = nullptr;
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
    eng::Label* quest_cast_lines[4] = {nullptr, nullptr, nullptr, nullptr};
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
};

}  // namespace game
