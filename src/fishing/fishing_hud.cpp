// The fishing HUD: built once when the view enters the scene (build_ui) and refreshed from the
// session after every step (update_ui). The HUD root holds everything that fades or hides
// with the HUD; the fireflies, the showcase and the action popup sit beside it.
#include <algorithm>
#include <cmath>

#include "data/line_reels.h"
#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "fishing/cast_gauges.h"
#include "fishing/catch_showcase.h"
#include "fishing/fight_cues.h"
#include "fishing/fish_health_hud.h"
#include "fishing/fishing_action_icon.h"
#include "fishing/fishing_audio.h"
#include "fishing/fishing_input.h"
#include "fishing/fishing_studio.h"
#include "fishing/fishing_view_hint.h"
#include "fishing/rarity_glow.h"
#include "shell/game_settings.h"
#include "shell/menu_art.h"
#include "shell/trade_art.h"

namespace game {

using Control = eng::Control;
using Filter = eng::Control::MouseFilter;

namespace {

constexpr const char* LIGHT_INK = "#ece9d8";
constexpr const char* GOLD_INK = "#f1d58c";
constexpr const char* TENSION_FILL = "#d9bd72";
constexpr const char* TENSION_WARNING = "#f07862";
constexpr const char* BREAK_PICTURE = "assets/ui/fish_line_break.svg";

eng::Label* label(Control* parent, const std::string& text, int font_size = 16,
                  const char* color = LIGHT_INK) {
    auto* l = parent->add_child<eng::Label>(text);
    l->set_font_size(font_size);
    l->set_font_color(eng::Color::hex(color));
    l->set_shadow(eng::Color(0.02f, 0.06f, 0.07f, 0.85f), eng::Vec2(0.0f, 2.0f));
    l->set_mouse_filter(Filter::IGNORE);
    return l;
}

eng::Button* button(Control* parent, const std::string& text, std::function<void()> callback,
                    const char* name = "Button") {
    auto* b = parent->add_child<eng::Button>(text, name);
    b->set_custom_minimum_size({90.0f, 36.0f});
    b->set_focus_mode(Control::FocusMode::NONE);
    b->set_font_size(15);
    if (callback) b->pressed.connect(std::move(callback));
    return b;
}

std::shared_ptr<eng::StyleBoxFlat> flat(const char* fill, float radius = 2.0f) {
    auto s = std::make_shared<eng::StyleBoxFlat>();
    s->bg_color = eng::Color::hex(fill);
    s->set_corner_radius_all(radius);
    return s;
}

// A column that shares its row: caption over a thin bar.
eng::ProgressBar* meter(Control* parent, const std::string& text, const char* color,
                        eng::Label** caption_out = nullptr,
                        std::shared_ptr<eng::StyleBoxFlat>* fill_out = nullptr, int font = 13,
                        float bar_height = 7.0f) {
    auto* col = parent->add_child<eng::VBoxContainer>("Meter");
    col->set_mouse_filter(Filter::IGNORE);
    col->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    col->set_separation(3);
    auto* cap = label(col, text, font);
    auto* bar = col->add_child<eng::ProgressBar>("Bar");
    bar->set_custom_minimum_size({110.0f, bar_height});
    bar->set_min(0.0);
    bar->set_max(1.0);
    bar->set_step(0.0);
    bar->show_percentage = false;
    bar->set_mouse_filter(Filter::IGNORE);
    auto bg = flat("#0d1c1e", 2.0f);
    bg->bg_color.a = 0.78f;
    auto fill = flat(color, 2.0f);
    bar->add_theme_stylebox_override("background", bg);
    bar->add_theme_stylebox_override("fill", fill);
    if (caption_out) *caption_out = cap;
    if (fill_out) *fill_out = fill;
    return bar;
}

eng::OptionButton* option(Control* parent, const EquipmentSelector& record,
                          std::function<void(int)> callback) {
    auto* col = parent->add_child<eng::VBoxContainer>("Selector");
    col->set_mouse_filter(Filter::IGNORE);
    col->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    col->set_separation(2);
    label(col, record.caption, 12);
    auto* menu = col->add_child<eng::OptionButton>(record.caption);
    for (const SelectorItem& item : record.items) menu->add_item(item.text);
    menu->select(record.selected);
    menu->set_custom_minimum_size({128.0f, 32.0f});
    menu->set_fit_to_longest_item(false);
    menu->set_clip_text(true);
    menu->set_font_size(13);
    menu->set_focus_mode(Control::FocusMode::NONE);
    menu->item_selected.connect(std::move(callback));
    return menu;
}

// The drop-down follows its record: item texts, disabled items, the choice and the lock.
void sync_menu(eng::OptionButton* menu, const EquipmentSelector& record, bool texts = true) {
    if (!menu) return;
    for (int i = 0; i < int(record.items.size()) && i < menu->item_count(); ++i) {
        const SelectorItem& item = record.items[size_t(i)];
        if (texts && menu->item_text(i) != item.text) menu->set_item_text(i, item.text);
        menu->set_item_disabled(i, item.disabled);
    }
    if (menu->selected() != record.selected) menu->select(record.selected);
    if (menu->disabled() != !record.enabled) menu->set_disabled(!record.enabled);
}

void set_color_once(eng::Label* l, std::string& last, const std::string& color) {
    if (!l || last == color) return;
    last = color;
    l->set_font_color(eng::Color::hex(color));
}

// The line-break picture, rasterised at twice its drawn size; none (and one log line) when the
// picture is missing.
eng::TextureRef line_break_picture() {
    std::string svg, err;
    if (eng::AssetLibrary::instance().load_bytes(BREAK_PICTURE, svg, &err))
        if (auto tex = eng::svg_texture(svg, 264, 185)) return tex;
    eng::log_warning("fishing HUD: no picture %s: %s", BREAK_PICTURE, err.empty() ? "unreadable SVG" : err);
    return nullptr;
}

int whole_percent(double x) { return int(std::floor(x * 100.0 + 1e-9)); }

}  // namespace

std::string FishingStudio::key_label(int command) const {
    if (const GameSettings* gs = tree() ? GameSettings::find(this) : nullptr) return gs->key_name(command);
    switch (command) {
        case FishingInput::CMD_SPACE: return "Space";
        case FishingInput::CMD_SHIFT: return "Shift";
        default: return std::string(1, char(command));
    }
}

void FishingStudio::build_ui() {
    // The selector records the drop-downs show (their rules live with the equipment).
    settings = FishingEquipment::make_selectors();
    settings[FishingEquipment::ZONE].on_choose = [this](int i) { session.zone = i; };
    settings[FishingEquipment::BAIT].on_choose = [this](int i) { session.bait = i; };
    settings[FishingEquipment::ROD].on_choose = [this](int i) { request_rod_switch(i); };
    settings[FishingEquipment::ROD].items[5].disabled = true;
    line_reel_menu = FishingEquipment::make_line_reel_selector();
    line_reel_menu.on_choose = [this](int i) { select_line_reel(i); };

    hud_layer = add_child<eng::CanvasLayer>(hosted ? 2 : 1, "FishingHud");
    ui = hud_layer->add_child<Control>("HudRoot");
    ui->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    ui->set_mouse_filter(Filter::IGNORE);
    ui->set_theme(MenuArt::theme());

    // Top-left column.
    auto* left = ui->add_child<eng::VBoxContainer>("StatusColumn");
    left->set_mouse_filter(Filter::IGNORE);
    left->set_position({26.0f, 22.0f});
    left->set_size({420.0f, 10.0f});
    left->set_separation(6);
    phase_label = label(left, "", 20);
    view_hint = left->add_child<FishingViewHint>();
    view_hint->set_h_size_flags(Control::SIZE_SHRINK_BEGIN);
    view_hint->set_visible(!touch_device);
    fish_label = label(left, "", 14, "#bcd3c9");
    fish_label->set_autowrap(true);
    fish_label->set_custom_minimum_size({400.0f, 0.0f});
    event_label = label(left, "", 17, "#f0d28a");
    event_label->hide();

    // Top right: the gear row, its hint, the line reel and its stats, the rod hint.
    auto* right = ui->add_child<eng::VBoxContainer>("GearColumn");
    right->set_mouse_filter(Filter::IGNORE);
    right->set_anchors_preset(eng::LayoutPreset::TOP_RIGHT);
    right->set_offset(eng::SIDE_LEFT, -470.0f);
    right->set_offset(eng::SIDE_RIGHT, -26.0f);
    right->set_offset(eng::SIDE_TOP, 22.0f);
    right->set_offset(eng::SIDE_BOTTOM, 22.0f);
    right->set_separation(6);
    gear_row = right->add_child<eng::HBoxContainer>("GearRow");
    gear_row->set_mouse_filter(Filter::IGNORE);
    gear_row->set_separation(10);
    setting_menus.clear();
    setting_menus.push_back(option(gear_row, settings[FishingEquipment::ZONE],
                                   [this](int i) { settings[FishingEquipment::ZONE].choose(i); }));
    setting_menus.push_back(option(gear_row, settings[FishingEquipment::BAIT],
                                   [this](int i) { settings[FishingEquipment::BAIT].choose(i); }));
    setting_menus.push_back(option(gear_row, settings[FishingEquipment::ROD],
                                   [this](int i) { settings[FishingEquipment::ROD].choose(i); }));
    equipment_hint = label(right, "", 12);
    equipment_hint->set_horizontal_alignment(eng::HAlign::RIGHT);
    reel_row = right->add_child<eng::HBoxContainer>("ReelRow");
    reel_row->set_mouse_filter(Filter::IGNORE);
    reel_row->set_alignment(eng::BoxContainer::Alignment::END);
    reel_row->set_separation(10);
    depth_meter = reel_row->add_child<CastDepthHud>();
    depth_meter->session = &session;
    line_reel_button = reel_row->add_child<eng::OptionButton>("LineReelSelector");
    for (int l = 0; l < 4; ++l) {
        const auto& reel = LineReels::spec(l);
        line_reel_button->add_icon_item(TradeArt::texture(std::string(reel.id)),
                                        eng::format("%d · %s", l + 1, std::string(reel.title)));
        line_reel_button->set_item_tooltip(l, LineReels::detail(l));
    }
    line_reel_button->set_icon_max_width(24);
    line_reel_button->set_fit_to_longest_item(false);
    line_reel_button->set_custom_minimum_size({190.0f, 32.0f});
    line_reel_button->set_font_size(13);
    line_reel_button->set_focus_mode(Control::FocusMode::NONE);
    line_reel_button->set_meta("equipment", std::string("line_reel"));
    line_reel_button->item_selected.connect([this](int i) { line_reel_menu.choose(i); });
    reel_stats_label = label(right, "承力 ×1.00 · 伤害 ×1.00", 11, "#c9d8cf");
    reel_stats_label->set_horizontal_alignment(eng::HAlign::RIGHT);
    reel_stats_label->set_mouse_filter(Filter::PASS);
    // Where the depth readout goes when the window is too narrow for it beside the reel.
    depth_row = right->add_child<eng::HBoxContainer>("DepthRow");
    depth_row->set_mouse_filter(Filter::IGNORE);
    depth_row->set_alignment(eng::BoxContainer::Alignment::END);
    depth_row->hide();
    rod_upgrade_hint = label(right, "", 13, GOLD_INK);
    rod_upgrade_hint->set_name("RodUpgradeHint");
    rod_upgrade_hint->set_horizontal_alignment(eng::HAlign::RIGHT);
    rod_upgrade_hint->set_autowrap(true);
    rod_upgrade_hint->hide();
    quest_cast_hint = right->add_child<eng::VBoxContainer>("QuestCastHint");
    quest_cast_hint->set_mouse_filter(Filter::IGNORE);
    quest_cast_hint->set_separation(2);
    for (int i = 0; i < 4; ++i) {
        quest_cast_lines[i] = label(quest_cast_hint, "", i == 0 ? 15 : 13);
        quest_cast_lines[i]->set_horizontal_alignment(eng::HAlign::RIGHT);
    }
    quest_cast_hint->hide();

    // Top centre: the fight column, the cast gauge and the line distance.
    const float fight_w = touch_device ? 360.0f : 280.0f;
    combat_hud = ui->add_child<eng::VBoxContainer>("CombatHud");
    combat_hud->set_mouse_filter(Filter::IGNORE);
    combat_hud->set_anchors_preset(eng::LayoutPreset::CENTER_TOP);
    combat_hud->set_offset(eng::SIDE_LEFT, -fight_w * 0.5f);
    combat_hud->set_offset(eng::SIDE_RIGHT, fight_w * 0.5f);
    combat_hud->set_offset(eng::SIDE_TOP, 26.0f);
    combat_hud->set_offset(eng::SIDE_BOTTOM, 26.0f);
    combat_hud->set_separation(6);
    health_hud = combat_hud->add_child<FishHealthHud>();
    auto* meter_row = combat_hud->add_child<eng::HBoxContainer>("MeterRow");
    meter_row->set_mouse_filter(Filter::IGNORE);
    tension_bar = meter(meter_row, "鱼线张力", TENSION_FILL, &tension_caption, &drag_style,
                        touch_device ? 18 : 12, touch_device ? 9.0f : 5.0f);
    combat_hud->hide();

    cast_gauge = ui->add_child<eng::VBoxContainer>("CastGauge");
    cast_gauge->set_mouse_filter(Filter::IGNORE);
    cast_gauge->set_anchors_preset(eng::LayoutPreset::CENTER_TOP);
    cast_gauge->set_offset(eng::SIDE_LEFT, -150.0f);
    cast_gauge->set_offset(eng::SIDE_RIGHT, 150.0f);
    cast_gauge->set_offset(eng::SIDE_TOP, 42.0f);
    cast_gauge->set_offset(eng::SIDE_BOTTOM, 42.0f);
    cast_gauge->set_separation(4);
    cast_readout = label(cast_gauge, "", 20);
    cast_readout->set_horizontal_alignment(eng::HAlign::CENTER);
    cast_meter = meter(cast_gauge, "抛竿力度", "#8ee3c1");
    cast_meter->set_custom_minimum_size({300.0f, 12.0f});
    auto* ends = cast_gauge->add_child<eng::HBoxContainer>("CastEnds");
    ends->set_mouse_filter(Filter::IGNORE);
    label(ends, "6 m", 12)->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    cast_max_label = label(ends, "25 m", 12);
    cast_max_label->set_horizontal_alignment(eng::HAlign::RIGHT);
    cast_gauge->hide();

    // The gauge keeps its own box under the power gauge: its track then ends above the popup.
    cast_distance = ui->add_child<CastDistanceHud>();
    cast_distance->set_name("CastDistance");
    cast_distance->studio = this;
    cast_distance->set_mouse_filter(Filter::IGNORE);

    bite_cue = ui->add_child<BiteCue>();
    bite_cue->set_anchor(eng::SIDE_LEFT, 0.5f);
    bite_cue->set_anchor(eng::SIDE_RIGHT, 0.5f);
    bite_cue->set_anchor(eng::SIDE_TOP, 0.25f);
    bite_cue->set_anchor(eng::SIDE_BOTTOM, 0.25f);
    bite_cue->set_offset(eng::SIDE_LEFT, -66.0f);
    bite_cue->set_offset(eng::SIDE_RIGHT, 66.0f);
    bite_cue->set_offset(eng::SIDE_TOP, 0.0f);
    bite_cue->set_offset(eng::SIDE_BOTTOM, 114.0f);
    bite_cue->set_mouse_filter(Filter::IGNORE);

    // Left: the float close-up.
    float_frame = ui->add_child<eng::VBoxContainer>("FloatFrame");
    float_frame->set_mouse_filter(Filter::IGNORE);
    float_frame->set_anchor(eng::SIDE_TOP, 0.24f);
    float_frame->set_anchor(eng::SIDE_BOTTOM, 0.24f);
    float_frame->set_offset(eng::SIDE_LEFT, 26.0f);
    float_frame->set_offset(eng::SIDE_RIGHT, 182.0f);
    float_frame->set_offset(eng::SIDE_TOP, 0.0f);
    float_frame->set_offset(eng::SIDE_BOTTOM, 156.0f);
    label(float_frame, "浮漂", 13);
    float_picture = float_frame->add_child<eng::TextureRect>(nullptr, "FloatPicture");
    float_picture->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    float_picture->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_COVERED;
    float_picture->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    float_picture->set_mouse_filter(Filter::IGNORE);
    float_frame->hide();

    // The fight overlay over the whole HUD.
    fight_cues = ui->add_child<FightCues>();
    fight_cues->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    fight_cues->set_mouse_filter(Filter::IGNORE);
    fight_cues->follow_confirmed.connect([this] { cam.raise(0.025); });
    fight_cues->hide();

    // Centre: the result line, the break picture with its recast hint, the cast warning.
    result_label = label(ui, "", 22);
    result_label->set_autowrap(true);
    result_label->set_horizontal_alignment(eng::HAlign::CENTER);
    result_label->set_anchors_preset(eng::LayoutPreset::CENTER);
    result_label->set_offset(eng::SIDE_LEFT, -250.0f);
    result_label->set_offset(eng::SIDE_RIGHT, 250.0f);
    result_label->set_offset(eng::SIDE_TOP, -70.0f);
    result_label->set_offset(eng::SIDE_BOTTOM, -10.0f);
    result_label->hide();

    break_icon = ui->add_child<eng::TextureRect>(line_break_picture(), "BreakIcon");
    break_icon->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    break_icon->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    break_icon->flip_h = true;
    break_icon->set_anchor(eng::SIDE_LEFT, 0.5f);
    break_icon->set_anchor(eng::SIDE_RIGHT, 0.5f);
    break_icon->set_anchor(eng::SIDE_TOP, 0.3f);
    break_icon->set_anchor(eng::SIDE_BOTTOM, 0.3f);
    break_icon->set_offset(eng::SIDE_LEFT, -66.0f);
    break_icon->set_offset(eng::SIDE_RIGHT, 66.0f);
    break_icon->set_offset(eng::SIDE_TOP, 0.0f);
    break_icon->set_offset(eng::SIDE_BOTTOM, 92.4f);
    break_icon->set_pivot_offset({66.0f, 46.2f});
    break_icon->set_mouse_filter(Filter::IGNORE);
    break_icon->hide();

    recast_hint = ui->add_child<eng::HBoxContainer>("RecastHint");
    recast_hint->set_mouse_filter(Filter::IGNORE);
    recast_hint->set_alignment(eng::BoxContainer::Alignment::CENTER);
    recast_hint->set_separation(12);
    recast_hint->set_anchor(eng::SIDE_LEFT, 0.5f);
    recast_hint->set_anchor(eng::SIDE_RIGHT, 0.5f);
    recast_hint->set_anchor(eng::SIDE_TOP, 0.3f);
    recast_hint->set_anchor(eng::SIDE_BOTTOM, 0.3f);
    recast_hint->set_offset(eng::SIDE_LEFT, -150.0f);
    recast_hint->set_offset(eng::SIDE_RIGHT, 150.0f);
    recast_hint->set_offset(eng::SIDE_TOP, 104.0f);
    recast_hint->set_offset(eng::SIDE_BOTTOM, 158.0f);
    recast_key = recast_hint->add_child<eng::Button>("Space", "RecastKey");
    recast_key->set_custom_minimum_size({120.0f, 54.0f});
    recast_key->set_focus_mode(Control::FocusMode::NONE);
    recast_key->set_mouse_filter(Filter::IGNORE);
    recast_key->set_font_size(20);
    {
        auto cap = flat("#e9e4d2", 8.0f);
        cap->border_color = eng::Color::hex("#9c9584");
        cap->border_width[eng::SIDE_BOTTOM] = 5.0f;
        cap->border_width[eng::SIDE_LEFT] = cap->border_width[eng::SIDE_RIGHT] = 1.0f;
        cap->border_width[eng::SIDE_TOP] = 1.0f;
        for (const char* state : {"normal", "hover", "pressed", "disabled"})
            recast_key->add_theme_stylebox_override(state, cap);
        for (const char* ink : {"font_color", "font_hover_color", "font_pressed_color", "font_disabled_color"})
            recast_key->add_theme_color_override(ink, eng::Color::hex("#223335"));
    }
    label(recast_hint, "重新抛竿", 20)->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    recast_hint->hide();

    cast_warning_label = label(ui, "", 15, "#ffc27a");
    cast_warning_label->set_autowrap(true);
    cast_warning_label->set_horizontal_alignment(eng::HAlign::CENTER);
    cast_warning_label->set_anchors_preset(eng::LayoutPreset::CENTER);
    cast_warning_label->set_offset(eng::SIDE_LEFT, -220.0f);
    cast_warning_label->set_offset(eng::SIDE_RIGHT, 220.0f);
    cast_warning_label->set_offset(eng::SIDE_TOP, -130.0f);
    cast_warning_label->set_offset(eng::SIDE_BOTTOM, -80.0f);
    cast_warning_label->hide();

    // Bottom strip: the button row.
    const float side_margin = touch_device ? 260.0f : 26.0f;
    bottom_row = ui->add_child<eng::HBoxContainer>("ButtonRow");
    bottom_row->set_mouse_filter(Filter::IGNORE);
    bottom_row->set_anchors_preset(eng::LayoutPreset::BOTTOM_WIDE);
    bottom_row->set_offset(eng::SIDE_LEFT, side_margin);
    bottom_row->set_offset(eng::SIDE_RIGHT, -side_margin);
    bottom_row->set_offset(eng::SIDE_TOP, -62.0f);
    bottom_row->set_offset(eng::SIDE_BOTTOM, -26.0f);
    bottom_row->set_grow_direction(Control::GrowDirection::END, Control::GrowDirection::BEGIN);
    bottom_row->set_separation(10);
    action = button(bottom_row, "抛竿", nullptr, "Action");
    action->set_icon(TradeArt::texture("fish"));
    action->set_icon_max_width(24);
    action->set_custom_minimum_size({110.0f, 36.0f});
    action->button_down.connect([this] { primary_down(); });
    action->button_up.connect([this] { primary_up(); });
    recall_button = button(bottom_row, "收回钓组", [this] { request_recall(); }, "Recall");
    exit_button = button(bottom_row, "退出垂钓 · Esc", [this] { exit_requested.emit(); }, "Exit");
    action->set_visible(!touch_device);
    recall_button->set_visible(!touch_device);
    exit_button->set_visible(hosted && !touch_device);

    // The tuning panel: never opened by the view, its values still bound to the session.
    tuning_panel = ui->add_child<eng::PanelContainer>("TuningPanel");
    tuning_panel->set_anchors_preset(eng::LayoutPreset::BOTTOM_RIGHT);
    tuning_panel->set_offset(eng::SIDE_LEFT, -360.0f);
    tuning_panel->set_offset(eng::SIDE_TOP, -330.0f);
    tuning_panel->set_offset(eng::SIDE_RIGHT, -26.0f);
    tuning_panel->set_offset(eng::SIDE_BOTTOM, -80.0f);
    auto* tune = tuning_panel->add_child<eng::VBoxContainer>("TuningColumn");
    tune->set_separation(6);
    drag_label = label(tune, "泄力 55%", 13);
    drag_slider = tune->add_child<eng::HSlider>("DragSlider");
    drag_slider->set_min(0.15);
    drag_slider->set_max(0.95);
    drag_slider->set_step(0.05);
    drag_slider->set_value_no_signal(0.55);
    drag_slider->value_changed.connect([this](double v) { session.drag = v; });
    auto* speed_caption = label(tune, "收线速度", 13);
    auto* speed = tune->add_child<eng::HSlider>("ReelSpeed");
    speed->set_min(0.2);
    speed->set_max(1.0);
    speed->set_step(0.1);
    speed->set_value_no_signal(0.7);
    speed->value_changed.connect([this](double v) { session.reel_speed = v; });
    auto* depth_caption = label(tune, "钓深 / m", 13);
    auto* depth_box = tune->add_child<eng::SpinBox>("DepthBox");
    depth_box->set_min(0.5);
    depth_box->set_max(3.0);
    depth_box->set_step(0.1);
    depth_box->set_value_no_signal(1.2);
    depth_box->value_changed.connect([this](double v) { session.depth = v; });
    for (Control* c : {static_cast<Control*>(drag_slider), static_cast<Control*>(speed_caption),
                       static_cast<Control*>(speed), static_cast<Control*>(depth_caption),
                       static_cast<Control*>(depth_box)})
        c->hide();
    record_label = label(tune, "鱼护 0 尾  ·  0.00 kg", 13);
    condition_bar = meter(tune, "鱼线状态", "#8ee3c1");
    auto* tools = tune->add_child<eng::FlowContainer>("TuningButtons");
    auto* lift = button(tools, "提竿", nullptr, "Lift");
    lift->button_down.connect([this] { ui_lift = true; });
    lift->button_up.connect([this] { ui_lift = false; });
    auto* left_b = button(tools, "←", nullptr, "SteerLeft");
    left_b->set_tooltip_text("向左控竿");
    left_b->button_down.connect([this] { ui_side = -1.0; });
    left_b->button_up.connect([this] { ui_side = 0.0; });
    auto* right_b = button(tools, "→", nullptr, "SteerRight");
    right_b->set_tooltip_text("向右控竿");
    right_b->button_down.connect([this] { ui_side = 1.0; });
    right_b->button_up.connect([this] { ui_side = 0.0; });
    for (Control* c : {static_cast<Control*>(lift), static_cast<Control*>(left_b),
                       static_cast<Control*>(right_b)})
        c->set_visible(!touch_device);
    auto* watch = button(tools, "观察鱼漂", nullptr, "FloatWatch");
    watch->set_toggle_mode(true);
    watch->set_pressed_no_signal(true);
    watch->toggled.connect([this](bool on) { float_watch = on; });
    journal_panel = tune->add_child<eng::PanelContainer>("JournalPanel");
    journal_label = label(journal_panel, journal_text, 13);
    journal_panel->hide();
    button(tools, "渔获记录", [this] { journal_panel->set_visible(!journal_panel->is_visible()); },
           "Journal");
    tuning_panel->hide();

    // Beside the HUD root: the fireflies, the showcase and the action popup.
    rare_fireflies = hud_layer->add_child<RareFireflies>();
    rare_fireflies->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    rare_fireflies->set_mouse_filter(Filter::IGNORE);
    showcase = hud_layer->add_child<CatchShowcase>();
    showcase->model_folder = "assets/models/fish_refined";
    showcase->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Closing the card is no decision to let the fish go: it keeps the fish, as leaving does.
    showcase->close_requested.connect([this] { finish_catch(true); });
    quest_catch_badge = label(showcase, "", 21, "#f6dc92");
    quest_catch_badge->set_name("QuestCatchBadge");
    quest_catch_badge->set_horizontal_alignment(eng::HAlign::CENTER);
    quest_catch_badge->set_anchors_preset(eng::LayoutPreset::TOP_WIDE);
    quest_catch_badge->set_offset(eng::SIDE_TOP, 10.0f);
    quest_catch_badge->set_offset(eng::SIDE_BOTTOM, 65.0f);
    quest_catch_badge->hide();
    result_actions = showcase->add_child<eng::HBoxContainer>("ResultActions");
    result_actions->set_mouse_filter(Filter::IGNORE);
    result_actions->set_separation(10);
    result_actions->set_anchors_preset(eng::LayoutPreset::CENTER_BOTTOM);
    result_actions->set_offset(eng::SIDE_LEFT, -140.0f);
    result_actions->set_offset(eng::SIDE_RIGHT, 140.0f);
    result_actions->set_offset(eng::SIDE_TOP, -62.0f);
    result_actions->set_offset(eng::SIDE_BOTTOM, -20.0f);
    result_actions->set_theme(MenuArt::theme());
    button(result_actions, "入护", [this] { finish_catch(true); }, "Keep")
        ->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    button(result_actions, "放流 · 保留图鉴", [this] { finish_catch(false); }, "Release")
        ->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    result_actions->hide();

    action_feedback = hud_layer->add_child<eng::PanelContainer>("FishingActionFeedback");
    {
        auto card = flat("#102224", 10.0f);
        card->bg_color.a = 0.9f;
        card->border_color = eng::Color::hex("#d8b86a");
        card->set_border_width_all(2.0f);
        card->set_content_margin_all(14.0f);
        action_feedback->add_theme_stylebox_override("panel", card);
    }
    action_feedback->set_mouse_filter(Filter::IGNORE);
    auto* card_row = action_feedback->add_child<eng::HBoxContainer>("FeedbackRow");
    card_row->set_mouse_filter(Filter::IGNORE);
    card_row->set_alignment(eng::BoxContainer::Alignment::CENTER);
    card_row->set_separation(12);
    action_feedback_icon = card_row->add_child<FishingActionIcon>();
    action_feedback_icon->set_custom_minimum_size({44.0f, 44.0f});
    action_feedback_icon->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    auto* texts = card_row->add_child<eng::VBoxContainer>("FeedbackTexts");
    texts->set_mouse_filter(Filter::IGNORE);
    texts->set_alignment(eng::BoxContainer::Alignment::CENTER);
    action_feedback_title = label(texts, "", 20);
    action_feedback_title->set_horizontal_alignment(eng::HAlign::CENTER);
    action_feedback_detail = label(texts, "", 14);
    action_feedback_detail->set_horizontal_alignment(eng::HAlign::CENTER);
    action_feedback->hide();

    // The sound of the view.
    fishing_audio = add_child<FishingAudio>();

    // The breach focus starts off.
    breach_focus_active = false;
    breach_focus_weight = 0.0;
    breach_focus_cooldown = 0.0;
    // Touch devices: the touch gear panel takes the gear row (built with the touch controls).
}

void FishingStudio::layout_depth_readout() {
    if (!depth_meter || !reel_row || !depth_row || !cast_distance || !ui) return;
    const float width = ui->size().x;
    if (width <= 0.0f) return;
    // The right column is flush with the screen's right edge; the reel row fills from there.
    constexpr float RIGHT_MARGIN = 26.0f, GAP = 10.0f, CLEARANCE = 12.0f;
    float reel_w = 0.0f;
    if (line_reel_button && line_reel_button->is_visible())
        reel_w = line_reel_button->combined_minimum_size().x + GAP;
    const float depth_left =
        width - RIGHT_MARGIN - reel_w - depth_meter->combined_minimum_size().x;
    const float gauge_right = width * 0.5f + cast_distance->combined_minimum_size().x * 0.5f;
    const bool beside = depth_left >= gauge_right + CLEARANCE;
    eng::BoxContainer* home = beside ? reel_row : depth_row;
    if (depth_meter->parent() != home) {
        std::unique_ptr<eng::Node> owned = depth_meter->parent()->remove_child(depth_meter);
        home->add_child(std::move(owned));
        if (beside) reel_row->move_child(depth_meter, 0);
    }
    const bool row_shown = !beside && depth_meter->is_visible();
    if (depth_row->is_visible() != row_shown) depth_row->set_visible(row_shown);
}

std::string FishingStudio::rod_upgrade_text() const {
    switch (session.gear) {
        case 4: return "珍奇 · 荒星执契 / 100 m\n稳契缓冲 · 松线且不抬竿时减负 25%";
        case 5: {
            const HenglanContract& c = session.henglan_contract;
            std::string second = c.guard_time > 0.0
                                     ? eng::format("回澜护契 · 减负 30%% · %.1f 秒", c.guard_time)
                                     : eng::format("潮契 %02d / 30 · 稳定收线蓄印", int(std::floor(c.seals)));
            return "珍奇 · 潮契横澜 / 100 m\n" + second;
        }
        case 6: return "圣诞 · 铃雪来信 / 100 m\n雪橇音乐盒 · 铃儿响叮当";
        default: return upgrade_text ? upgrade_text(owned_gear_level) : std::string();
    }
}

void FishingStudio::update_ui() {
    if (!ui) return;
    using namespace FishingInput;
    const Phase ph = session.phase;
    const bool swapping = gear_switch_time >= 0.0;
    // 1. Touch devices: the touch gear panel follows the safe inset (built with the touch
    // controls); nothing of it exists on the desktop.

    // 2. A broken result clears the top right.
    const bool broken = ph == Phase::RESULT && session.line_broken;
    const bool desktop_gear = !broken && !touch_device;
    gear_row->set_visible(desktop_gear);
    line_reel_button->set_visible(desktop_gear);
    reel_stats_label->set_visible(desktop_gear);
    line_reel_menu.enabled = ph == Phase::READY && !swapping;
    for (size_t i = 0; i < setting_menus.size() && i < settings.size(); ++i)
        sync_menu(setting_menus[i], settings[i]);
    // The reel drop-down keeps its own numbered captions.
    sync_menu(line_reel_button, line_reel_menu, false);
    if (reel_stats_label->text() != reel_stats) reel_stats_label->set_text(reel_stats);
    reel_stats_label->set_tooltip_text(reel_stats_tooltip);
    line_reel_button->set_tooltip_text(line_reel_menu.tooltip);

    // 3. The equipment hint.
    equipment_hint->set_visible(desktop_gear);
    if (ph == Phase::READY) {
        std::string hint = eng::format("%s 检视 · %s 切竿 · %s 换线", key_label(CMD_F), key_label(CMD_Q),
                                       key_label(CMD_E));
        static constexpr const char* ROD_SKILLS[7] = {nullptr, nullptr, nullptr, " · %s+%s 龙魂觉醒",
                                                      " · %s+%s 落日裁线", " · %s+%s 潮契归印",
                                                      " · %s+%s 特殊检视轮换"};
        int g = std::clamp(session.gear, 0, 6);
        if (ROD_SKILLS[g]) hint += eng::format(ROD_SKILLS[g], key_label(CMD_SHIFT), key_label(CMD_F));
        equipment_hint->set_text(hint);
    } else {
        equipment_hint->set_text("收回钓组后可切竿 / 换线");
    }

    // 4. The commission advice.
    const bool advice = quest_cast_state.update_state(hosted, host_active, session, advice_world());
    quest_cast_hint->set_visible(advice && !touch_device);
    if (advice) {
        const std::string* texts[4] = {&quest_cast_state.heading, &quest_cast_state.range_text,
                                       &quest_cast_state.depth_text, &quest_cast_state.eligibility_text};
        const std::string* colors[4] = {nullptr, &quest_cast_state.range_color,
                                        &quest_cast_state.depth_color, &quest_cast_state.eligibility_color};
        for (int i = 0; i < 4; ++i) {
            quest_cast_lines[i]->set_text(*texts[i]);
            if (colors[i] && !colors[i]->empty()) quest_cast_lines[i]->set_font_color(eng::Color::hex(*colors[i]));
            quest_cast_lines[i]->set_visible(i == 0 || i == 3 || quest_cast_state.metrics_visible);
        }
    }

    // 5. The rod hint; its tooltip belongs to rods 5 and 6 only.
    const bool hint_due = ((hosted && ph == Phase::READY) || (session.gear == 5 && ph == Phase::FIGHT)) &&
                          !advice && !touch_device;
    const std::string hint_text = hint_due ? rod_upgrade_text() : std::string();
    rod_upgrade_hint->set_visible(hint_due && !hint_text.empty());
    if (rod_upgrade_hint->is_visible()) {
        rod_upgrade_hint->set_text(hint_text);
        if (session.gear == 6)
            rod_upgrade_hint->set_tooltip_text("F 常规检视；Shift+F 轮换雪橇音乐盒与圣诞礼盒。");
        else if (session.gear == 5)
            rod_upgrade_hint->set_tooltip_text(
                "张力 20%–70% 时稳定收线，每秒积累 10 契印。满 30 印后遇到危险拉力，自动减负 30%，"
                "持续 2 秒。每次中鱼重新积累。");
        else
            rod_upgrade_hint->set_tooltip_text("");
    }

    // 6. Colours, only when they change.
    if (setting_menus.size() > 2) {
        const std::string rod_color(TradeCatalog::RARITY_COLORS[size_t(std::clamp(session.gear, 0, 6))]);
        if (rod_menu_color_ != rod_color) {
            rod_menu_color_ = rod_color;
            for (const char* ink : {"font_color", "font_hover_color", "font_pressed_color"})
                setting_menus[2]->add_theme_color_override(ink, eng::Color::hex(rod_color));
        }
    }
    set_color_once(equipment_hint, equipment_hint_color_, session.gear == 3 ? "#75efcf" : LIGHT_INK);

    // 7. The fight column.
    combat_hud->set_visible(ph == Phase::HOOK || ph == Phase::FIGHT || ph == Phase::LAND);

    // 8. Phase and conditions.
    phase_label->set_text(PHASE_NAMES[size_t(int(ph))]);
    fish_label->set_visible(ph != Phase::FIGHT && !environment_text.empty());
    if (fish_label->text() != environment_text) fish_label->set_text(environment_text);

    // 9. Fight widgets.
    const bool lesson = teaching_active();
    fight_cues->tutorial = lesson;
    health_hud->tutorial = lesson;
    fight_cues->focus_weight = breach_focus_weight;
    fight_cues->update_state(session);

    // 10. The cast gauge.
    cast_meter->set_value(session.power);
    cast_readout->set_text(eng::format("力度 %d%%", whole_percent(session.power)));
    cast_max_label->set_text(eng::format("%d m", int(session.line_capacity())));
    cast_gauge->set_visible(cast_gauge_opacity > 0.01);
    cast_gauge->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, float(cast_gauge_opacity)));

    // 11. Fight meters.
    tension_bar->set_value(session.tension);
    condition_bar->set_value(session.integrity);
    tension_caption->set_text(
        eng::format("鱼线张力 · 耐受 %d%%", int(std::ceil(session.integrity * 100.0 - 1e-9))));
    const char* fill = session.tension > FishingSession::LINE_DANGER ? TENSION_WARNING : TENSION_FILL;
    if (drag_style && tension_fill_ != fill) {
        tension_fill_ = fill;
        drag_style->bg_color = eng::Color::hex(fill);
    }

    // 12. The tuning panel's readouts.
    drag_label->set_text(eng::format("泄力 %02d%%", whole_percent(session.drag)));
    record_label->set_text(eng::format("鱼护 %d 尾  ·  %.2f kg", session.kept_count, session.kept_weight));

    // 13. The rod menu.
    if (settings.size() > size_t(FishingEquipment::ROD)) {
        settings[FishingEquipment::ROD].enabled = ph == Phase::READY && !swapping;
        sync_menu(setting_menus[2], settings[FishingEquipment::ROD]);
    }

    // 14. The recall button.
    recall_button->set_visible(ph != Phase::READY && ph != Phase::INTRO && ph != Phase::RESULT &&
                               !touch_device);
    const bool fighting = ph == Phase::HOOK || ph == Phase::FIGHT;
    recall_button->set_text(fighting ? "放弃鱼获"
                            : ph == Phase::BITE ? "收回钓组"
                                                : "收回 · " + key_label(CMD_SPACE));
    recall_button->set_tooltip_text(fighting ? "收回会放弃本次鱼获"
                                             : "收回后可重新抛竿 · 未中鱼仅 5% 概率损耗饵料");

    layout_depth_readout();

    // The per-step fades and timed lines of the presentation.
    action->set_disabled(!action_enabled);
    action->set_tooltip_text(action_tooltip);
    ui->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, float(hud_opacity)));
    event_label->set_visible(event_timer > 0.0 && !event_text.empty());
    if (event_label->text() != event_text) event_label->set_text(event_text);
    cast_warning_label->set_visible(cast_warning_visible);
    if (cast_warning_label->text() != cast_warning) cast_warning_label->set_text(cast_warning);
    float_frame->set_visible(float_panel_shown);
    if (float_panel_shown && float_view && float_picture->texture() != float_view->texture())
        float_picture->set_texture(float_view->texture());
    if (view_hint) view_hint->set_visible(ph != Phase::RESULT && !touch_device);
    // The popup is laid out again once its texts have settled.
    if (action_feedback && action_feedback->is_visible()) layout_action_feedback();
}

}  // namespace game
