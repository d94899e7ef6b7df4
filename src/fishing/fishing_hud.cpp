// The fishing HUD: built once when the view enters the scene, panel by panel from one layout
// (FishingHud::build), and refreshed from the session after every step (update_ui). The HUD root
// holds everything that fades or hides with the HUD; the fireflies, the catch card and the
// action popup sit beside it.
#include <algorithm>
#include <cmath>
#include <iterator>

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
// The two fills of the tension bar: meter() builds the bar with the first, and update_ui swaps to
// the second while the tension is above FishingSession::LINE_DANGER.
constexpr const char* TENSION_FILL = "#d9bd72";
constexpr const char* TENSION_WARNING = "#f07862";
constexpr const char* BREAK_PICTURE = "assets/ui/fish_line_break.svg";

// Labels ignore the mouse, so text laid over the scene does not swallow clicks. A label that needs
// a tooltip has to change its filter afterwards, as build_gear_column does for the reel stats.
eng::Label* label(Control* parent, const std::string& text, int font_size = 16,
                  const char* color = LIGHT_INK) {
    auto* l = parent->add_child<eng::Label>(text);
    l->set_font_size(font_size);
    l->set_font_color(eng::Color::hex(color));
    l->set_shadow(eng::Color(0.02f, 0.06f, 0.07f, 0.85f), eng::Vec2(0.0f, 2.0f));
    l->set_mouse_filter(Filter::IGNORE);
    return l;
}

// An empty callback leaves pressed unconnected. Callers pass nullptr when they need the press and
// the release separately and then connect button_down and button_up on the returned button, as the
// cast button and the steering buttons do.
eng::Button* button(Control* parent, const std::string& text, std::function<void()> callback,
                    const char* name = "Button") {
    auto* b = parent->add_child<eng::Button>(text, name);
    b->set_custom_minimum_size({90.0f, 36.0f});
    // Without keyboard focus a button that was just clicked does not take later key presses, such
    // as Space, as another click.
    b->set_focus_mode(Control::FocusMode::NONE);
    b->set_font_size(15);
    if (callback) b->pressed.connect(std::move(callback));
    return b;
}

// Makes a new style object on each call, so a caller may change the alpha, the border or the
// margins of its own copy without touching another widget. meter() and build_action_popup rely on
// this.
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
    // The labelled column is built here, but the bar is what gets returned. The caption and the
    // fill style are handed out through the optional pointers for callers that change them later;
    // the tension bar uses both, the cast bar neither.
    auto* col = parent->add_child<eng::VBoxContainer>("Meter");
    col->set_mouse_filter(Filter::IGNORE);
    col->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    col->set_separation(3);
    auto* cap = label(col, text, font);
    auto* bar = col->add_child<eng::ProgressBar>("Bar");
    bar->set_custom_minimum_size({110.0f, bar_height});
    // Bars run from 0 to 1, so session fractions such as power, tension and integrity go in
    // without conversion. A step of 0 keeps the value continuous instead of snapping it.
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
    // The caller shares this style with the bar, so changing its bg_color later recolours the bar.
    // That is how update_ui shows a dangerous tension.
    if (fill_out) *fill_out = fill;
    return bar;
}

// Builds a captioned drop-down from a selector record. The record is read here once and not kept;
// later changes to it reach the menu through sync_menu.
eng::OptionButton* option(Control* parent, const EquipmentSelector& record,
                          std::function<void(int)> callback) {
    auto* col = parent->add_child<eng::VBoxContainer>("Selector");
    col->set_mouse_filter(Filter::IGNORE);
    col->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    col->set_separation(2);
    label(col, record.caption, 12);
    auto* menu = col->add_child<eng::OptionButton>(record.caption);
    for (const SelectorItem& item : record.items) menu->add_item(item.text);
    // The initial choice is set before item_selected is connected, so building the menu cannot
    // report a choice back to the equipment.
    menu->select(record.selected);
    menu->set_custom_minimum_size({128.0f, 32.0f});
    // The menu keeps a steady width whatever its items are called: it does not grow to the longest
    // text, and a text that is too long is clipped.
    menu->set_fit_to_longest_item(false);
    menu->set_clip_text(true);
    menu->set_font_size(13);
    menu->set_focus_mode(Control::FocusMode::NONE);
    menu->item_selected.connect(std::move(callback));
    return menu;
}

// The drop-down follows its record: item texts, disabled items, the choice and the lock.
void sync_menu(eng::OptionButton* menu, const EquipmentSelector& record, bool texts = true) {
    // The record is the authority and the menu only mirrors it. If a pick leaves record.selected
    // as it was, the next refresh puts the menu back on the recorded item.
    if (!menu) return;
    // Stops at the shorter of the two lists: items are neither added nor removed here, so a record
    // that grew after the menu was built shows just its first entries.
    for (int i = 0; i < int(record.items.size()) && i < menu->item_count(); ++i) {
        const SelectorItem& item = record.items[size_t(i)];
        if (texts && menu->item_text(i) != item.text) menu->set_item_text(i, item.text);
        menu->set_item_disabled(i, item.disabled);
    }
    if (menu->selected() != record.selected) menu->select(record.selected);
    if (menu->disabled() != !record.enabled) menu->set_disabled(!record.enabled);
}

// Remembers the last colour string in the caller's variable and skips the parse and the theme
// change while it stays the same. The cache knows nothing of colours set on the label by other
// means, so a label handled here should get its colour from here alone.
void set_color_once(eng::Label* l, std::string& last, const std::string& color) {
    if (!l || last == color) return;
    last = color;
    l->set_font_color(eng::Color::hex(color));
}

// The line-break picture, rasterised at twice its drawn size; none (and one log line) when the
// picture is missing.
eng::TextureRef line_break_picture(eng::AssetLibrary* library) {
    // The picture box is 132 by 92.4 units, which doubled and rounded up gives the 264 by 185
    // pixels asked for below. If the box in fishing_hud_layout changes, this size should change
    // with it. A null result is allowed: the picture widget is then built without a texture.
    std::string svg, err = "no asset library";
    if (library && library->load_bytes(BREAK_PICTURE, svg, &err))
        if (auto tex = eng::svg_texture(svg, 264, 185)) return tex;
    eng::log_warning("fishing HUD: no picture %s: %s", BREAK_PICTURE, err.empty() ? "unreadable SVG" : err);
    return nullptr;
}

// Rounds down, with a tiny allowance for binary fractions. 0.29 * 100 comes out as
// 28.999999999999996, which a bare floor would show as 28; with the allowance it shows 29. A true
// 28.9 still shows 28.
int whole_percent(double x) { return int(std::floor(x * 100.0 + 1e-9)); }

// Puts a panel in its box: anchors first, then the offsets from them.
void place(Control* c, const HudBox& box) {
    // Anchors are fractions of the parent and offsets are distances from those points. In a parent
    // 1000 wide, anchors of 0.5 with offsets of -66 and 66 give a box from 434 to 566, centred at
    // any width.
    c->set_anchor(eng::SIDE_LEFT, box.anchor_left);
    c->set_anchor(eng::SIDE_TOP, box.anchor_top);
    c->set_anchor(eng::SIDE_RIGHT, box.anchor_right);
    c->set_anchor(eng::SIDE_BOTTOM, box.anchor_bottom);
    c->set_offset(eng::SIDE_LEFT, box.left);
    c->set_offset(eng::SIDE_TOP, box.top);
    c->set_offset(eng::SIDE_RIGHT, box.right);
    c->set_offset(eng::SIDE_BOTTOM, box.bottom);
}

}  // namespace

// The name shown for a command's key. The player's settings win when the view is in a tree and
// settings are found. Otherwise Space and Shift have fixed names and any other command code is
// taken as a character, so letter commands must carry their letter's character code.
std::string FishingStudio::key_label(int command) const {
    if (const GameSettings* gs = tree() ? GameSettings::find(this) : nullptr) return gs->key_name(command);
    switch (command) {
        case FishingInput::CMD_SPACE: return "Space";
        case FishingInput::CMD_SHIFT: return "Shift";
        default: return std::string(1, char(command));
    }
}

// Works out every box from the window size and the device alone and touches no widget. That lets
// fit_hud_to_window compute a layout on each refresh, compare it with the placed one and throw it
// away when nothing changed.
FishingHudLayout fishing_hud_layout(float window_w, float window_h, bool touch_device) {
    using Arrangement = FishingHudLayout::Arrangement;
    FishingHudLayout l;
    // On a touch device, or while the window size is still unknown (0 by 0), scale, area and
    // arrangement keep the defaults of FishingHudLayout.
    if (!touch_device && window_w > 0.0f && window_h > 0.0f) {
        l.scale = TradeArt::content_scale(eng::Vec2(window_w, window_h));
        // A window taller than wide is not scaled below 1, which would shrink the text. For a
        // window 500 wide, a scale of 0.6 is raised to 1, so the layout gets 500 units instead of
        // 833.
        if (window_w < window_h) l.scale = std::max(1.0f, l.scale);
        // The area is in HUD units, not pixels: place_panels scales the whole layer by l.scale, so
        // a window 1920 wide at scale 1.5 is laid out as 1280 units. The boxes below are in these
        // units.
        l.area_w = window_w / l.scale;
        l.area_h = window_h / l.scale;
        // Tested from the widest down, so WIDE_ENOUGH has to be the larger threshold; otherwise
        // SIDE could not be reached.
        l.arrangement = l.area_w >= FishingHudLayout::WIDE_ENOUGH   ? Arrangement::WIDE
                        : l.area_w >= FishingHudLayout::SIDE_ENOUGH ? Arrangement::SIDE
                                                                    : Arrangement::PORTRAIT;
    }
    constexpr float M = 26.0f;  // the screen margin
    constexpr float GEAR_W = 444.0f;
    const float half_w = l.area_w * 0.5f;
    // Narrows the gear column when 444 plus a margin on both sides does not fit, which happens
    // below 496 units. An area 400 wide leaves 348.
    const float gear_w = std::min(GEAR_W, l.area_w - 2.0f * M);
    const float fight_w = touch_device ? 360.0f : 280.0f;
    // Beside the gear column the status column gets what is left after the gear and three margins:
    // left, between and right. An area of 900 leaves 900 - 78 - 444 = 378; from 942 units up the
    // limit of 420 applies. In the other arrangements the gear width is not subtracted.
    const float status_w = l.arrangement == Arrangement::SIDE
                               ? std::min(420.0f, l.area_w - 3.0f * M - GEAR_W)
                               : std::min(420.0f, l.area_w - 2.0f * M);
    l.status_column = {0.0f, 0.0f, 0.0f, 0.0f, M, 22.0f, M + status_w, 32.0f};
    // Both boxes have equal top and bottom offsets, so the content sets the height and the grow
    // direction chosen in place_panels decides which way it extends. In portrait the column ends
    // 76 above the bottom edge, 14 clear of the button row, which starts at 62.
    if (l.arrangement == Arrangement::PORTRAIT)  // above the button row, growing upwards
        l.gear_column = {1.0f, 1.0f, 1.0f, 1.0f, -M - gear_w, -76.0f, -M, -76.0f};
    else
        l.gear_column = {1.0f, 0.0f, 1.0f, 0.0f, -M - gear_w, 22.0f, -M, 22.0f};
    // Half widths, because these boxes are centred. Each leaves at least 20 units at either side:
    // an area of 400 gives 180 instead of 250 or 220.
    const float half_result = std::min(250.0f, half_w - 20.0f);
    const float half_warning = std::min(220.0f, half_w - 20.0f);
    l.result_line = {0.5f, 0.5f, 0.5f, 0.5f, -half_result, -70.0f, half_result, -10.0f};
    l.cast_warning = {0.5f, 0.5f, 0.5f, 0.5f, -half_warning, -130.0f, half_warning, -80.0f};
    l.break_picture = {0.5f, 0.3f, 0.5f, 0.3f, -66.0f, 0.0f, 66.0f, 92.4f};
    l.recast_hint = {0.5f, 0.3f, 0.5f, 0.3f, -150.0f, 104.0f, 150.0f, 158.0f};
    // The fight column and the cast gauge share the top centre. They do not compete for it, since
    // the gauge belongs to charging and casting and the column to the hook, the fight and the
    // landing.
    if (l.arrangement == Arrangement::WIDE) {
        l.fight_column = {0.5f, 0.0f, 0.5f, 0.0f, -fight_w * 0.5f, 26.0f, fight_w * 0.5f, 26.0f};
        l.cast_gauge = {0.5f, 0.0f, 0.5f, 0.0f, -150.0f, 42.0f, 150.0f, 42.0f};
        // This is the resting place of the distance gauge. While the fight column is visible,
        // keep_distance_under_meters may push it further down.
        l.distance_gauge = {0.5f, 0.0f, 0.5f, 0.0f, -100.0f, 132.0f, 100.0f, 168.0f};
        l.bite_cue = {0.5f, 0.25f, 0.5f, 0.25f, -66.0f, 0.0f, 66.0f, 114.0f};
        l.float_frame = {0.0f, 0.24f, 0.0f, 0.24f, M, 0.0f, M + 156.0f, 156.0f};
    } else {
        // Under the status column (title, view hint, up to three lines of conditions and the
        // event line end above 186): the distance gauge, then the meters, the cast gauge or the
        // bite cue (never two at once), and the popup under them.
        constexpr float TOP = 186.0f, STACK = TOP + 46.0f;
        // Both narrow arrangements use the same vertical stack and differ mainly in its horizontal
        // place: against the left margin for SIDE, centred for PORTRAIT.
        const bool side = l.arrangement == Arrangement::SIDE;
        const float across = side ? 0.0f : 0.5f;
        // Takes a width and two heights and returns the box for the current arrangement. box(200,
        // 186, 222) spans 26 to 226 from the left edge on the side, and -100 to 100 around the
        // centre in portrait.
        auto box = [&](float w, float y0, float y1) {
            return side ? HudBox{0.0f, 0.0f, 0.0f, 0.0f, M, y0, M + w, y1}
                        : HudBox{0.5f, 0.0f, 0.5f, 0.0f, -w * 0.5f, y0, w * 0.5f, y1};
        };
        l.distance_gauge = box(200.0f, TOP, TOP + 36.0f);
        // Equal heights again: the fight column and the cast gauge start at 232 and take their
        // height from their content.
        l.fight_column = box(fight_w, STACK, STACK);
        l.cast_gauge = box(300.0f, STACK, STACK);
        l.bite_cue = box(132.0f, STACK, STACK + 114.0f);
        // The float picture stays up through the hook, so it goes under the popup.
        l.float_frame = {0.0f, 0.0f, 0.0f, 0.0f, M, STACK + 170.0f, M + 156.0f, STACK + 326.0f};
        // With STACK at 232 the popup starts at 322 and the float picture at 402, so the popup has
        // 80 units before it reaches the picture.
        l.popup_top = STACK + 90.0f;
        l.popup_across = across;
        // The gear column is gone when the line broke: the popup takes its corner on the side.
        l.popup_top_broken = side ? 22.0f : TOP;
        // The across values are fractions of the width: 0 is the left edge, 0.5 the centre and 1
        // the right edge.
        l.popup_across_broken = side ? 1.0f : 0.5f;
        l.fight_cues_top = side ? 420.0f : 380.0f;
        // On the side the cast warning goes under the middle, clear of the cast gauge.
        if (side) l.cast_warning = {0.5f, 0.5f, 0.5f, 0.5f, -half_warning, -20.0f, half_warning, 30.0f};
        // In portrait the break popup (up to three lines of advice) takes the top of the
        // stack, and the snapped-line picture and the recast key go under it.
        if (!side) {
            // TOP + 150 is 336, so the picture runs from 336 to 428.4 and the recast key from 440
            // to 494. The gap of 11.6 between them equals the one in the default boxes above.
            constexpr float BREAK = TOP + 150.0f;
            l.break_picture = {0.5f, 0.0f, 0.5f, 0.0f, -66.0f, BREAK, 66.0f, BREAK + 92.4f};
            l.recast_hint = {0.5f, 0.0f, 0.5f, 0.0f, -150.0f, BREAK + 104.0f, 150.0f, BREAK + 158.0f};
        }
    }
    // The row is stretched between both screen edges, so this inset applies on the left and on the
    // right.
    const float side_margin = touch_device ? 260.0f : M;
    l.button_row = {0.0f, 1.0f, 1.0f, 1.0f, side_margin, -62.0f, -side_margin, -26.0f};
    l.tuning_panel = {1.0f, 1.0f, 1.0f, 1.0f, -360.0f, -330.0f, -M, -80.0f};
    l.quest_catch_badge = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 10.0f, 0.0f, 65.0f};
    l.catch_actions = {0.5f, 1.0f, 0.5f, 1.0f, -140.0f, -62.0f, 140.0f, -20.0f};
    // Font and bar height are used once, in build_fight_column, and place_panels does not apply
    // them again. That holds because they depend on the device and not on the window size; a value
    // that followed the window would need handling there too.
    l.tension_font = touch_device ? 18 : 12;
    l.tension_bar_height = touch_device ? 9.0f : 5.0f;
    return l;
}

// Returns the on-screen rectangle of one HUD piece, or an empty list when the index is out of
// range or the piece is missing, hidden or without area. Callers can therefore loop over the
// indexes without asking which pieces are up.
std::vector<eng::Rect2> FishingHud::fixed_rects(size_t piece) const {
    if (!ui || !ui->is_visible_in_tree()) return {};
    // The status and gear columns have no member of their own, so they are reached as the parents
    // of a widget inside them. Moving fish_label or gear_row into another container would change
    // what is measured here and what place_panels moves.
    const eng::Control* status = fish_label ? dynamic_cast<const eng::Control*>(fish_label->parent()) : nullptr;
    const eng::Control* gear = gear_row ? dynamic_cast<const eng::Control*>(gear_row->parent()) : nullptr;
    // The order must match FIXED_PIECES. The assertion below compares the two lengths and cannot
    // notice two swapped entries.
    const eng::Control* pieces[] = {status, gear, combat_hud, cast_distance, cast_gauge, depth_meter, float_frame, bottom_row};
    static_assert(std::size(pieces) == FIXED_PIECES.size());
    const eng::Control* c = piece < FIXED_PIECES.size() ? pieces[piece] : nullptr;
    // Visibility is tested through the whole tree, so a piece inside a hidden parent is left out
    // even if its own flag says visible.
    if (!c || !c->is_visible_in_tree() || !c->global_rect().has_area()) return {};
    return {c->global_rect()};
}

void FishingHud::keep_distance_under_meters() {
    // Across the top the meters grow with the lesson's lines: the distance line goes under them.
    if (!cast_distance || cast_distance->touch || !combat_hud || placed.arrangement != FishingHudLayout::Arrangement::WIDE)
        return;
    // Starts from the layout's box and not from the gauge's current offset, so the gauge moves
    // back up once the meters shrink or hide.
    const HudBox& box = placed.distance_gauge;
    float top = box.top;
    // With the box at 132 to 168, a fight column at y 26 that is 120 high gives 26 + 120 + 4 =
    // 150, and the gauge moves to 150 to 186. A column 60 high ends at 90 with the gap, so the
    // gauge stays at 132.
    if (combat_hud->is_visible()) top = std::max(top, combat_hud->position().y + combat_hud->size().y + 4.0f);
    // An exact comparison is enough, because an unchanged layout yields the same number again. It
    // avoids setting the offsets on every refresh.
    if (cast_distance->offset(eng::SIDE_TOP) == top) return;
    cast_distance->set_offset(eng::SIDE_TOP, top);
    // The bottom moves by the same amount as the top, which keeps the height from the layout.
    cast_distance->set_offset(eng::SIDE_BOTTOM, top + box.bottom - box.top);
}

// Computes opacities from the phase and the time spent in it, and leaves the widgets alone.
// update_ui applies the results, so a step has to come before the refresh that should show it.
void FishingHud::step_fades(const FishingSession& session, double delta) {
    count_down_event(delta);
    const Phase ph = session.phase;
    const double t = session.phase_time;
    // Full while charging, then faded out over the first 0.45 seconds of the cast, about half gone
    // at 0.225. In any other phase it is 0, which makes update_ui hide the gauge.
    cast_gauge_opacity = ph == Phase::CHARGE ? 1.0 : ph == Phase::CAST ? 1.0 - eng::smoothstep(0.0, 0.45, t) : 0.0;
    // Landing fades the HUD out within 0.22 seconds. The intro keeps it invisible for the first
    // 65% and then fades it in: with an intro of 4 seconds it starts at 2.6, is at half by 3.3 and
    // full at 4. The other phases show it fully at once.
    if (ph == Phase::LAND) hud_opacity = 1.0 - eng::smoothstep(0.0, 0.22, t);
    else if (ph == Phase::INTRO) hud_opacity = eng::smoothstep(0.65 * session.intro_duration, session.intro_duration, t);
    else hud_opacity = 1.0;
}

// Applies a layout to the widgets that already exist. It runs at the end of build and again when
// the window changes, so it must set everything that depends on the window. Missing widgets are
// skipped.
void FishingHud::place_panels(const FishingHudLayout& l) {
    // Stored even when there is nothing to place yet. fit_hud_to_window compares against it, and
    // keep_distance_under_meters and layout_depth_readout read their boxes from it.
    placed = l;
    if (!hud_layer || !ui) return;
    // The boxes were computed for the window size divided by this scale, so the two belong
    // together: scaling the layer without a new layout would push the right and bottom panels off
    // their edges.
    hud_layer->scale = eng::Vec2(l.scale, l.scale);
    if (Control* status = fish_label ? dynamic_cast<Control*>(fish_label->parent()) : nullptr) {
        place(status, l.status_column);
        // The wrapped text needs a definite width to break at, so the label is as wide as its
        // column. This replaces the provisional 400 given when it was built.
        fish_label->set_custom_minimum_size({l.status_column.right - l.status_column.left, 0.0f});
    }
    if (Control* gear = gear_row ? dynamic_cast<Control*>(gear_row->parent()) : nullptr) {
        place(gear, l.gear_column);
        // In portrait the column hangs above the buttons and must grow upwards as lines are added;
        // growing down would run it into the button row.
        const bool upwards = l.arrangement == FishingHudLayout::Arrangement::PORTRAIT;
        gear->set_grow_direction(Control::GrowDirection::END,
                                 upwards ? Control::GrowDirection::BEGIN : Control::GrowDirection::END);
    }
    if (combat_hud) place(combat_hud, l.fight_column);
    if (cast_gauge) place(cast_gauge, l.cast_gauge);
    // Touch devices place the distance gauge with their own controls.
    if (cast_distance && !cast_distance->touch) place(cast_distance, l.distance_gauge);
    if (bite_cue) place(bite_cue, l.bite_cue);
    if (float_frame) place(float_frame, l.float_frame);
    if (result_label) place(result_label, l.result_line);
    if (break_icon) {
        place(break_icon, l.break_picture);
        // The pivot is the middle of the box, (66, 46.2), so any scaling or turning of the picture
        // happens around its centre instead of its corner.
        break_icon->set_pivot_offset({(l.break_picture.right - l.break_picture.left) * 0.5f,
                                      (l.break_picture.bottom - l.break_picture.top) * 0.5f});
    }
    if (recast_hint) place(recast_hint, l.recast_hint);
    // The cues cover the whole root, so only their top edge follows the arrangement; the other
    // sides stay at the edges.
    if (fight_cues) fight_cues->set_offset(eng::SIDE_TOP, l.fight_cues_top);
    if (cast_warning_label) place(cast_warning_label, l.cast_warning);
    if (bottom_row) place(bottom_row, l.button_row);
    if (tuning_panel) place(tuning_panel, l.tuning_panel);
    if (quest_catch_badge) place(quest_catch_badge, l.quest_catch_badge);
    if (result_actions) place(result_actions, l.catch_actions);
}

// Creates the layer and the full-size root that the panel builders add to, so it must run before
// them. When hosted, the layer sits one higher, at 2 instead of 1.
void FishingHud::build_root(eng::Node& view, bool hosted) {
    hud_layer = view.add_child<eng::CanvasLayer>(hosted ? 2 : 1, "FishingHud");
    ui = hud_layer->add_child<Control>("HudRoot");
    ui->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // The root covers the whole window. If it took the mouse, clicks on the empty parts would not
    // reach what lies beneath.
    ui->set_mouse_filter(Filter::IGNORE);
    ui->set_theme(MenuArt::theme());
}

// The order of creation is the order from top to bottom: phase, view hint, conditions, event. The
// texts are empty at first because update_ui fills them from the session.
void FishingHud::build_status_column(const HudBox& box, bool touch_device) {
    auto* left = ui->add_child<eng::VBoxContainer>("StatusColumn");
    left->set_mouse_filter(Filter::IGNORE);
    place(left, box);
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
}

// The menus built here keep references to the equipment records and the depth readout keeps a
// pointer to the session. Both must outlive the HUD and must not move in memory.
void FishingHud::build_gear_column(const HudBox& box, FishingEquipmentState& equipment,
                                   FishingSession& session) {
    auto* right = ui->add_child<eng::VBoxContainer>("GearColumn");
    right->set_mouse_filter(Filter::IGNORE);
    place(right, box);
    right->set_separation(6);
    build_gear_row(right, equipment.settings);
    equipment_hint = label(right, "", 12);
    equipment_hint->set_horizontal_alignment(eng::HAlign::RIGHT);
    build_reel_row(right, equipment.line_reel_menu, session);
    reel_stats_label = label(right, "承力 ×1.00 · 伤害 ×1.00", 11, "#c9d8cf");
    reel_stats_label->set_horizontal_alignment(eng::HAlign::RIGHT);
    // label() turned the mouse off for this text. PASS lets it notice the pointer, which it needs
    // to show the tooltip update_ui gives it, without blocking what lies under it.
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
    build_quest_cast_hint(right);
}

void FishingHud::build_gear_row(Control* column, std::vector<EquipmentSelector>& settings) {
    gear_row = column->add_child<eng::HBoxContainer>("GearRow");
    gear_row->set_mouse_filter(Filter::IGNORE);
    gear_row->set_separation(10);
    setting_menus.clear();
    // This order matters twice in update_ui, which pairs menu i with settings[i] and uses menu 2
    // as the rod menu. The callbacks look up the record by index at the moment of choice, so they
    // need the settings vector to stay in place but do not hold on to one element.
    for (int which : {FishingEquipment::ZONE, FishingEquipment::BAIT, FishingEquipment::ROD})
        setting_menus.push_back(option(gear_row, settings[size_t(which)], [&settings, which](int i) {
            settings[size_t(which)].choose(i);
        }));
}

void FishingHud::build_reel_row(Control* column, EquipmentSelector& line_reel_menu,
                                FishingSession& session) {
    reel_row = column->add_child<eng::HBoxContainer>("ReelRow");
    reel_row->set_mouse_filter(Filter::IGNORE);
    reel_row->set_alignment(eng::BoxContainer::Alignment::END);
    reel_row->set_separation(10);
    // Added before the reel menu, so the depth readout stands to its left. layout_depth_readout
    // puts it back at index 0 for the same reason after moving it away.
    depth_meter = reel_row->add_child<CastDepthHud>();
    depth_meter->session = &session;
    line_reel_button = reel_row->add_child<eng::OptionButton>("LineReelSelector");
    // One entry for each reel row from 0 to 3. The caption shows l + 1, so row 0 reads as \"1\";
    // the index passed to choose stays zero-based.
    for (int l = 0; l < 4; ++l) {
        const auto& reel = LineReels::row(l);
        line_reel_button->add_icon_item(TradeArt::texture(line_reel_button, std::string(reel.id)),
                                        eng::format("%d · %s", l + 1, std::string(reel.title)));
        line_reel_button->set_item_tooltip(l, LineReels::detail(l));
    }
    line_reel_button->set_icon_max_width(24);
    line_reel_button->set_fit_to_longest_item(false);
    line_reel_button->set_custom_minimum_size({190.0f, 32.0f});
    line_reel_button->set_font_size(13);
    line_reel_button->set_focus_mode(Control::FocusMode::NONE);
    line_reel_button->set_meta("equipment", std::string("line_reel"));
    line_reel_button->item_selected.connect([&line_reel_menu](int i) { line_reel_menu.choose(i); });
}

// Four text lines are kept in quest_cast_lines: 0 the heading, 1 the range, 2 the depth and 3 the
// eligibility. update_ui fills them by these indexes, so a new line has to be added in both
// places.
void FishingHud::build_quest_cast_hint(Control* column) {
    quest_cast_hint = column->add_child<eng::VBoxContainer>("QuestCastHint");
    quest_cast_hint->set_mouse_filter(Filter::IGNORE);
    quest_cast_hint->set_separation(2);
    auto line = [](Control* parent) {
        eng::Label* l = label(parent, "", 13, QuestCastHud::GOLD);
        l->set_horizontal_alignment(eng::HAlign::RIGHT);
        l->set_outline(2, eng::Color(0.02f, 0.06f, 0.07f, 0.7f));
        return l;
    };
    quest_cast_lines[0] = line(quest_cast_hint);
    quest_cast_lines[0]->set_ellipsis(true);
    // The cast range and the depth, each behind its kit icon.
    quest_cast_metrics = quest_cast_hint->add_child<eng::HBoxContainer>("Metrics");
    quest_cast_metrics->set_mouse_filter(Filter::IGNORE);
    quest_cast_metrics->set_alignment(eng::BoxContainer::Alignment::END);
    quest_cast_metrics->set_separation(4);
    const char* icons[2] = {QuestCastHud::RANGE_ICON, QuestCastHud::DEPTH_ICON};
    // Builds the range pair and then the depth pair in one row, with an 8 unit spacer before the
    // second. The labels go to slots 1 and 2, between the heading and the eligibility line.
    for (int i = 0; i < 2; ++i) {
        if (i > 0) quest_cast_metrics->add_child<eng::Control>("Gap")->set_custom_minimum_size({8.0f, 0.0f});
        auto* icon = quest_cast_metrics->add_child<eng::TextureRect>(TradeArt::texture(quest_cast_metrics, icons[i]),
                                                                     i == 0 ? "RangeIcon" : "DepthIcon");
        // The icon ignores the size of its texture, and the minimum size below makes it 22 by 22
        // whatever the picture's resolution.
        icon->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        icon->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        icon->set_custom_minimum_size({22.0f, 22.0f});
        icon->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
        icon->set_mouse_filter(Filter::IGNORE);
        quest_cast_lines[1 + i] = line(quest_cast_metrics);
        quest_cast_lines[1 + i]->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    }
    quest_cast_lines[3] = line(quest_cast_hint);
    quest_cast_hint->hide();
}

// Fish health on top, the tension meter under it. The caption and the fill style of the tension
// bar are kept, because update_ui rewrites the one and recolours the other.
void FishingHud::build_fight_column(const FishingHudLayout& layout) {
    combat_hud = ui->add_child<eng::VBoxContainer>("CombatHud");
    combat_hud->set_mouse_filter(Filter::IGNORE);
    place(combat_hud, layout.fight_column);
    combat_hud->set_separation(6);
    health_hud = combat_hud->add_child<FishHealthHud>();
    auto* meter_row = combat_hud->add_child<eng::HBoxContainer>("MeterRow");
    meter_row->set_mouse_filter(Filter::IGNORE);
    tension_bar = meter(meter_row, "鱼线张力", TENSION_FILL, &tension_caption, &drag_style,
                        layout.tension_font, layout.tension_bar_height);
    combat_hud->hide();
}

void FishingHud::build_cast_gauge(const HudBox& box) {
    cast_gauge = ui->add_child<eng::VBoxContainer>("CastGauge");
    cast_gauge->set_mouse_filter(Filter::IGNORE);
    place(cast_gauge, box);
    cast_gauge->set_separation(4);
    cast_readout = label(cast_gauge, "", 20);
    cast_readout->set_horizontal_alignment(eng::HAlign::CENTER);
    cast_meter = meter(cast_gauge, "抛竿力度", "#8ee3c1");
    // Replaces the 110 by 7 minimum that meter() sets, so that the bar fills the gauge's width of
    // 300.
    cast_meter->set_custom_minimum_size({300.0f, 12.0f});
    auto* ends = cast_gauge->add_child<eng::HBoxContainer>("CastEnds");
    ends->set_mouse_filter(Filter::IGNORE);
    label(ends, "6 m", 12)->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    // The 25 m is a starting text; update_ui replaces it with the session's line capacity.
    cast_max_label = label(ends, "25 m", 12);
    cast_max_label->set_horizontal_alignment(eng::HAlign::RIGHT);
    cast_gauge->hide();
}

void FishingHud::build_distance_gauge(FishingStudio& studio) {
    // The gauge keeps its own box under the power gauge: its track then ends above the popup.
    cast_distance = ui->add_child<CastDistanceHud>();
    cast_distance->set_name("CastDistance");
    // The gauge reads from the view itself, so it needs this pointer before it is first used. Its
    // box is not set here: place_panels does that at the end of build, except on touch devices.
    cast_distance->studio = &studio;
    cast_distance->set_mouse_filter(Filter::IGNORE);
}

void FishingHud::build_bite_cue(const HudBox& box) {
    bite_cue = ui->add_child<BiteCue>();
    place(bite_cue, box);
    bite_cue->set_mouse_filter(Filter::IGNORE);
}

void FishingHud::build_float_frame(const HudBox& box) {
    float_frame = ui->add_child<eng::VBoxContainer>("FloatFrame");
    float_frame->set_mouse_filter(Filter::IGNORE);
    place(float_frame, box);
    label(float_frame, "浮漂", 13);
    // Starts without a texture. update_ui assigns the float view's texture once the frame is shown
    // and that view exists.
    float_picture = float_frame->add_child<eng::TextureRect>(nullptr, "FloatPicture");
    float_picture->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    float_picture->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_COVERED;
    // The picture takes the height the caption leaves over in the frame, and being \"covered\" it
    // is cropped rather than distorted to fit.
    float_picture->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    float_picture->set_mouse_filter(Filter::IGNORE);
    float_frame->hide();
}

void FishingHud::build_fight_cues(std::function<void()> on_follow_confirmed) {
    // Over the whole HUD.
    fight_cues = ui->add_child<FightCues>();
    // Since it spans the whole root, this widget must ignore the mouse; otherwise it would stand
    // in the way of the buttons under it.
    fight_cues->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    fight_cues->set_mouse_filter(Filter::IGNORE);
    fight_cues->follow_confirmed.connect(std::move(on_follow_confirmed));
    fight_cues->hide();
}

void FishingHud::build_result_line(const HudBox& box) {
    result_label = label(ui, "", 22);
    result_label->set_autowrap(true);
    result_label->set_horizontal_alignment(eng::HAlign::CENTER);
    place(result_label, box);
    result_label->hide();
}

void FishingHud::build_break_picture(const HudBox& picture_box, const HudBox& hint_box) {
    break_icon = ui->add_child<eng::TextureRect>(line_break_picture(eng::AssetLibrary::of(ui)), "BreakIcon");
    break_icon->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    break_icon->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    break_icon->flip_h = true;
    place(break_icon, picture_box);
    break_icon->set_pivot_offset({(picture_box.right - picture_box.left) * 0.5f,
                                  (picture_box.bottom - picture_box.top) * 0.5f});
    break_icon->set_mouse_filter(Filter::IGNORE);
    break_icon->hide();

    recast_hint = ui->add_child<eng::HBoxContainer>("RecastHint");
    recast_hint->set_mouse_filter(Filter::IGNORE);
    recast_hint->set_alignment(eng::BoxContainer::Alignment::CENTER);
    recast_hint->set_separation(12);
    place(recast_hint, hint_box);
    // A button used purely as a picture of a key: it takes neither focus nor the mouse, so a click
    // on it starts nothing.
    recast_key = recast_hint->add_child<eng::Button>("Space", "RecastKey");
    recast_key->set_custom_minimum_size({120.0f, 54.0f});
    recast_key->set_focus_mode(Control::FocusMode::NONE);
    recast_key->set_mouse_filter(Filter::IGNORE);
    recast_key->set_font_size(20);
    {
        auto cap = flat("#e9e4d2", 8.0f);
        cap->border_color = eng::Color::hex("#9c9584");
        // The thicker bottom edge, 5 against 1 on the other sides, gives the flat box the look of
        // a raised keycap.
        cap->border_width[eng::SIDE_BOTTOM] = 5.0f;
        cap->border_width[eng::SIDE_LEFT] = cap->border_width[eng::SIDE_RIGHT] = 1.0f;
        cap->border_width[eng::SIDE_TOP] = 1.0f;
        // The same style and ink serve the four button states, so the keycap looks alike in each
        // of them.
        for (const char* state : {"normal", "hover", "pressed", "disabled"})
            recast_key->add_theme_stylebox_override(state, cap);
        for (const char* ink : {"font_color", "font_hover_color", "font_pressed_color", "font_disabled_color"})
            recast_key->add_theme_color_override(ink, eng::Color::hex("#223335"));
    }
    label(recast_hint, "重新抛竿", 20)->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    recast_hint->hide();
}

void FishingHud::build_cast_warning(const HudBox& box) {
    cast_warning_label = label(ui, "", 15, "#ffc27a");
    cast_warning_label->set_autowrap(true);
    cast_warning_label->set_horizontal_alignment(eng::HAlign::CENTER);
    place(cast_warning_label, box);
    cast_warning_label->hide();
}

void FishingHud::build_button_row(const HudBox& box, const FishingHudActions& actions, bool hosted,
                                  bool touch_device) {
    bottom_row = ui->add_child<eng::HBoxContainer>("ButtonRow");
    bottom_row->set_mouse_filter(Filter::IGNORE);
    place(bottom_row, box);
    // The row is tied to the bottom edge, so extra height goes upwards instead of off the screen.
    bottom_row->set_grow_direction(Control::GrowDirection::END, Control::GrowDirection::BEGIN);
    bottom_row->set_separation(10);
    // The cast button reports press and release separately, because holding it is part of the
    // action. pressed would deliver a single event for both.
    action = button(bottom_row, "抛竿", nullptr, "Action");
    action->set_icon(TradeArt::texture(action, "fish"));
    action->set_icon_max_width(24);
    action->set_custom_minimum_size({110.0f, 36.0f});
    action->button_down.connect(actions.primary_down);
    action->button_up.connect(actions.primary_up);
    recall_button = button(bottom_row, "收回钓组", actions.recall, "Recall");
    exit_button = button(bottom_row, "退出垂钓 · Esc", actions.exit, "Exit");
    // These are starting values. update_ui decides again on the recall button at each refresh,
    // while the cast and exit buttons keep what is set here.
    action->set_visible(!touch_device);
    recall_button->set_visible(!touch_device);
    exit_button->set_visible(hosted && !touch_device);
}

void FishingHud::build_tuning_panel(const HudBox& box, FishingSession& session,
                                    FishingInputState& controls, bool touch_device) {
    // Never opened by the view; its values are still bound to the session.
    tuning_panel = ui->add_child<eng::PanelContainer>("TuningPanel");
    place(tuning_panel, box);
    auto* tune = tuning_panel->add_child<eng::VBoxContainer>("TuningColumn");
    tune->set_separation(6);
    drag_label = label(tune, "泄力 55%", 13);
    drag_slider = tune->add_child<eng::HSlider>("DragSlider");
    drag_slider->set_min(0.15);
    drag_slider->set_max(0.95);
    drag_slider->set_step(0.05);
    // Set without a signal, so that building the slider does not write 0.55 over the session's own
    // drag. The speed slider and the depth box below do the same. Moving a control later writes
    // straight into the session.
    drag_slider->set_value_no_signal(0.55);
    drag_slider->value_changed.connect([&session](double v) { session.drag = v; });
    auto* speed_caption = label(tune, "收线速度", 13);
    auto* speed = tune->add_child<eng::HSlider>("ReelSpeed");
    speed->set_min(0.2);
    speed->set_max(1.0);
    speed->set_step(0.1);
    speed->set_value_no_signal(0.7);
    speed->value_changed.connect([&session](double v) { session.reel_speed = v; });
    auto* depth_caption = label(tune, "钓深 / m", 13);
    auto* depth_box = tune->add_child<eng::SpinBox>("DepthBox");
    depth_box->set_min(0.5);
    depth_box->set_max(3.0);
    depth_box->set_step(0.1);
    depth_box->set_value_no_signal(1.2);
    depth_box->value_changed.connect([&session](double v) { session.depth = v; });
    // Caption and control are hidden together, so no caption is left standing over an empty place.
    for (Control* c : {static_cast<Control*>(drag_slider), static_cast<Control*>(speed_caption),
                       static_cast<Control*>(speed), static_cast<Control*>(depth_caption),
                       static_cast<Control*>(depth_box)})
        c->hide();
    record_label = label(tune, "鱼护 0 尾  ·  0.00 kg", 13);
    condition_bar = meter(tune, "鱼线状态", "#8ee3c1");
    auto* tools = tune->add_child<eng::FlowContainer>("TuningButtons");
    auto* lift = button(tools, "提竿", nullptr, "Lift");
    // The lift flag is true exactly from press to release of this button. It goes into the shared
    // input state rather than the session.
    lift->button_down.connect([&controls] { controls.ui_lift = true; });
    lift->button_up.connect([&controls] { controls.ui_lift = false; });
    auto* left_b = button(tools, "←", nullptr, "SteerLeft");
    left_b->set_tooltip_text("向左控竿");
    // The steering buttons write -1 or 1 while held and 0 on release. There is one shared value,
    // so the last event wins.
    left_b->button_down.connect([&controls] { controls.ui_side = -1.0; });
    left_b->button_up.connect([&controls] { controls.ui_side = 0.0; });
    auto* right_b = button(tools, "→", nullptr, "SteerRight");
    right_b->set_tooltip_text("向右控竿");
    right_b->button_down.connect([&controls] { controls.ui_side = 1.0; });
    right_b->button_up.connect([&controls] { controls.ui_side = 0.0; });
    for (Control* c : {static_cast<Control*>(lift), static_cast<Control*>(left_b),
                       static_cast<Control*>(right_b)})
        c->set_visible(!touch_device);
    auto* watch = button(tools, "观察鱼漂", nullptr, "FloatWatch");
    watch->set_toggle_mode(true);
    // Drawn as pressed from the start without firing toggled, so float_watch keeps its own initial
    // value until the player toggles the button.
    watch->set_pressed_no_signal(true);
    watch->toggled.connect([this](bool on) { float_watch = on; });
    journal_panel = tune->add_child<eng::PanelContainer>("JournalPanel");
    journal_label = label(journal_panel, journal_text, 13);
    journal_panel->hide();
    button(tools, "渔获记录", [this] { journal_panel->set_visible(!journal_panel->is_visible()); },
           "Journal");
    tuning_panel->hide();
}

void FishingHud::build_fireflies() {
    rare_fireflies = hud_layer->add_child<RareFireflies>();
    rare_fireflies->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    rare_fireflies->set_mouse_filter(Filter::IGNORE);
}

// The card hangs on the layer and not on the HUD root, so it stays readable when the root fades
// out during the landing.
void FishingHud::build_catch_card(const FishingHudLayout& layout, const FishingHudActions& actions) {
    showcase = hud_layer->add_child<CatchShowcase>();
    showcase->model_folder = "assets/models/fish_refined";
    showcase->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    // Closing the card is no decision to let the fish go: it keeps the fish, as leaving does.
    showcase->close_requested.connect([finish = actions.finish_catch] { finish(true); });
    quest_catch_badge = label(showcase, "", 21, "#f6dc92");
    quest_catch_badge->set_name("QuestCatchBadge");
    quest_catch_badge->set_horizontal_alignment(eng::HAlign::CENTER);
    place(quest_catch_badge, layout.quest_catch_badge);
    quest_catch_badge->hide();
    result_actions = showcase->add_child<eng::HBoxContainer>("ResultActions");
    result_actions->set_mouse_filter(Filter::IGNORE);
    result_actions->set_separation(10);
    place(result_actions, layout.catch_actions);
    // The theme is set on the HUD root and passes down to its children. This row lies outside that
    // root, so it needs the theme set again.
    result_actions->set_theme(MenuArt::theme());
    // The callback is copied into each handler. The FishingHudActions object is a local of
    // FishingStudio::build_ui and is gone by the time a button is clicked.
    button(result_actions, "入护", [finish = actions.finish_catch] { finish(true); }, "Keep")
        ->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    button(result_actions, "放流 · 保留图鉴", [finish = actions.finish_catch] { finish(false); }, "Release")
        ->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    result_actions->hide();
}

// A row of icon and two centred texts in a bordered card. It is built without a position;
// FishingStudio::layout_action_feedback is called for it while it is visible.
void FishingHud::build_action_popup() {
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
}

// The order counts. The root comes first because the builders hang their panels on it, siblings
// are created in the order they should lie over each other, and place_panels comes last because it
// needs the finished widgets.
void FishingHud::build(FishingStudio& studio, const FishingHudLayout& layout,
                       const FishingHudActions& actions) {
    build_root(studio, studio.hosted);
    // Markers exist only in a hosted view whose host supplied a factory, and the factory may still
    // return nothing. fishing_markers then keeps its previous value, and update_ui tests it before
    // use.
    if (studio.hosted && studio.spot_markers_factory) {
        if (std::unique_ptr<Control> markers = studio.spot_markers_factory(studio)) {
            markers->set_name("FishingSpotMarkers");
            // The plain pointer is taken before ownership passes to the layer; after the move the
            // unique_ptr is empty.
            fishing_markers = markers.get();
            hud_layer->add_child(std::move(markers));
            // Index 0 puts the markers under the HUD root, so the panels are drawn over them.
            // Being beside the root they do not inherit its fade, which is why update_ui copies it
            // to them.
            hud_layer->move_child(fishing_markers, 0);
        }
    }
    build_status_column(layout.status_column, studio.touch_device);
    build_gear_column(layout.gear_column, studio.equipment, studio.session);
    build_fight_column(layout);
    build_cast_gauge(layout.cast_gauge);
    build_distance_gauge(studio);
    build_bite_cue(layout.bite_cue);
    build_float_frame(layout.float_frame);
    build_fight_cues(actions.follow_confirmed);
    build_result_line(layout.result_line);
    build_break_picture(layout.break_picture, layout.recast_hint);
    build_cast_warning(layout.cast_warning);
    build_button_row(layout.button_row, actions, studio.hosted, studio.touch_device);
    build_tuning_panel(layout.tuning_panel, studio.session, studio.controls, studio.touch_device);
    // Beside the HUD root: the fireflies, the catch card and the action popup.
    build_fireflies();
    build_catch_card(layout, actions);
    build_action_popup();
    place_panels(layout);
}

void FishingStudio::build_ui() {
    // The selector records the drop-downs show (their rules live with the equipment).
    equipment.settings = FishingEquipment::make_selectors();
    // Zone and bait are written straight into the session. Rod and line reel go through their own
    // request methods. The records and these handlers must be ready before hud.build, since the
    // menus read the records and refer to them.
    equipment.settings[FishingEquipment::ZONE].on_choose = [this](int i) { session.zone = i; };
    equipment.settings[FishingEquipment::BAIT].on_choose = [this](int i) { session.bait = i; };
    equipment.settings[FishingEquipment::ROD].on_choose = [this](int i) { request_rod_switch(i); };
    // Entry 5 starts locked in the record, and sync_menu carries that to the drop-down. The rod
    // selector must therefore have at least six entries.
    equipment.settings[FishingEquipment::ROD].items[5].disabled = true;
    equipment.line_reel_menu = FishingEquipment::make_line_reel_selector();
    equipment.line_reel_menu.on_choose = [this](int i) { select_line_reel(i); };

    FishingHudActions actions;
    actions.primary_down = [this] { primary_down(); };
    actions.primary_up = [this] { primary_up(); };
    actions.recall = [this] { request_recall(); };
    actions.exit = [this] { exit_requested.emit(); };
    actions.follow_confirmed = [this] { camera_state.cam.raise(0.025); };
    actions.finish_catch = [this](bool keep) { finish_catch(keep); };
    const eng::Ui* u = eng::Ui::find(tree());
    // Without a Ui the size is 0 by 0, and fishing_hud_layout then falls back to its defaults. A
    // later refresh corrects this as soon as a size is known.
    const eng::Vec2 window = u ? u->viewport_size() : eng::Vec2(0.0f, 0.0f);
    hud.build(*this, fishing_hud_layout(window.x, window.y, touch_device), actions);

    // The sound of the view.
    fishing_audio = add_child<FishingAudio>();

    // The breach focus starts off.
    presentation.breach_focus_active = false;
    camera_state.breach_focus_weight = 0.0;
    presentation.breach_focus_cooldown = 0.0;
    // Touch devices: the touch gear panel takes the gear row (built with the touch controls).
}

// Runs at the start of each refresh, so no resize event is needed. A new placement puts the
// distance gauge back in its resting box; update_ui then calls keep_distance_under_meters, which
// moves it down again if the meters need the room.
void FishingStudio::fit_hud_to_window() {
    if (!hud.ui) return;
    const eng::Ui* u = eng::Ui::find(tree());
    const eng::Vec2 window = u ? u->viewport_size() : eng::Vec2(0.0f, 0.0f);
    const FishingHudLayout l = fishing_hud_layout(window.x, window.y, touch_device);
    // Scale and area decide the layout for a given device, so comparing these three is enough. The
    // same window gives exactly the same numbers, which makes plain equality fit.
    if (l.scale == hud.placed.scale && l.area_w == hud.placed.area_w && l.area_h == hud.placed.area_h) return;
    hud.place_panels(l);
}

// Decides whether the depth readout fits beside the reel menu or goes to its own row below, and
// moves the widget when the answer changes. It measures visible widgets, so update_ui calls it
// after setting their visibility.
void FishingStudio::layout_depth_readout() {
    if (!hud.depth_meter || !hud.reel_row || !hud.depth_row || !hud.cast_distance || !hud.ui) return;
    const float width = hud.ui->size().x;
    // Before the root has been given a size there is nothing to measure, and deciding now could
    // move the readout for no reason.
    if (width <= 0.0f) return;
    // The right column is flush with the screen's right edge; the reel row fills from there.
    constexpr float RIGHT_MARGIN = 26.0f, GAP = 10.0f, CLEARANCE = 12.0f;
    // A hidden reel menu takes no room, so neither its width nor the gap counts.
    float reel_w = 0.0f;
    if (hud.line_reel_button && hud.line_reel_button->is_visible())
        reel_w = hud.line_reel_button->combined_minimum_size().x + GAP;
    const float depth_w = hud.depth_meter->combined_minimum_size().x;
    // Left edge of the readout if it stood beside the reel. With a reel of 190 plus the gap, a
    // readout of 150 and a gauge 200 wide, this is width - 376, and the gauge ends at width / 2 +
    // 100. With the clearance of 12 the pair fits from a width of 976.
    const float depth_left = width - RIGHT_MARGIN - reel_w - depth_w;
    const float gauge_right = width * 0.5f + hud.cast_distance->combined_minimum_size().x * 0.5f;
    // Down above the buttons the column only has to hold the pair; at the top it must keep
    // clear of the distance gauge in the middle.
    const float column_w = hud.placed.gear_column.right - hud.placed.gear_column.left;
    // In the narrow arrangements only the column's own width counts: in the same example 200 + 150
    // = 350 fits a column of 444. In the wide one the readout must stay clear of the centred
    // gauge.
    const bool beside = hud.placed.arrangement != FishingHudLayout::Arrangement::WIDE
                            ? reel_w + depth_w <= column_w
                                          : depth_left >= gauge_right + CLEARANCE;
    eng::BoxContainer* home = beside ? hud.reel_row : hud.depth_row;
    if (hud.depth_meter->parent() != home) {
        // remove_child hands over ownership, so the readout survives the move and hud.depth_meter
        // still points to it. Doing this only on a change of home avoids rebuilding the rows on
        // each refresh.
        std::unique_ptr<eng::Node> owned = hud.depth_meter->parent()->remove_child(hud.depth_meter);
        home->add_child(std::move(owned));
        if (beside) hud.reel_row->move_child(hud.depth_meter, 0);
    }
    // The spare row is shown only when it holds a visible readout, so that an empty row takes no
    // space in the gear column.
    const bool row_shown = !beside && hud.depth_meter->is_visible();
    if (hud.depth_row->is_visible() != row_shown) hud.depth_row->set_visible(row_shown);
}

// Rods 4 to 6 have their own text; for the others the host's upgrade_text is asked with the owned
// gear level. Without that callback the result is empty, and update_ui hides the hint.
std::string FishingStudio::rod_upgrade_text() const {
    switch (session.gear) {
        case 4: return "珍奇 · 荒星执契 / 100 m\n稳契缓冲 · 松线且不抬竿时减负 25%";
        case 5: {
            const HenglanContract& c = session.henglan_contract;
            // While the guard runs, its remaining seconds are shown instead of the seals. The seal
            // count is rounded down, so 29.8 reads as 29 and the full 30 appears only when it is
            // reached.
            std::string second = c.guard_time > 0.0
                                     ? eng::format("回澜护契 · 减负 30%% · %.1f 秒", c.guard_time)
                                     : eng::format("潮契 %02d / 30 · 稳定收线蓄印", int(std::floor(c.seals)));
            return "珍奇 · 潮契横澜 / 100 m\n" + second;
        }
        case 6: return "圣诞 · 铃雪来信 / 100 m\n雪橇音乐盒 · 铃儿响叮当";
        default: return upgrade_text ? upgrade_text(equipment.owned_gear_level) : std::string();
    }
}

// Pushes the state of the session, the equipment and the fades into the widgets. It decides
// visibility before it measures: the layout is fitted first, the gear and fight widgets are shown
// or hidden next, and the passes that depend on their sizes follow.
void FishingStudio::update_ui() {
    if (!hud.ui) return;
    fit_hud_to_window();
    using namespace FishingInput;
    const Phase ph = session.phase;
    // A negative gear_switch_time means that no switch is under way; from 0 on the rod and reel
    // menus are locked.
    const bool swapping = controls.gear_switch_time >= 0.0;
    // Touch devices: the touch gear panel follows the safe inset (built with the touch
    // controls); nothing of it exists on the desktop.

    // A broken result clears the gear column.
    const bool broken = ph == Phase::RESULT && session.line_broken;
    const bool desktop_gear = !broken && !touch_device;
    hud.gear_row->set_visible(desktop_gear);
    hud.line_reel_button->set_visible(desktop_gear);
    hud.reel_stats_label->set_visible(desktop_gear);
    // The lock goes into the record first, and sync_menu then carries it to the drop-down.
    // Choosing a reel is possible only in the ready phase with no switch running.
    equipment.line_reel_menu.enabled = ph == Phase::READY && !swapping;
    for (size_t i = 0; i < hud.setting_menus.size() && i < equipment.settings.size(); ++i)
        sync_menu(hud.setting_menus[i], equipment.settings[i]);
    // The reel drop-down keeps its own numbered captions.
    sync_menu(hud.line_reel_button, equipment.line_reel_menu, false);
    if (hud.reel_stats_label->text() != equipment.reel_stats) hud.reel_stats_label->set_text(equipment.reel_stats);
    hud.reel_stats_label->set_tooltip_text(equipment.reel_stats_tooltip);
    hud.line_reel_button->set_tooltip_text(equipment.line_reel_menu.tooltip);

    // The equipment hint.
    hud.equipment_hint->set_visible(desktop_gear);
    if (ph == Phase::READY) {
        std::string hint = eng::format("%s 检视 · %s 切竿 · %s 换线", key_label(CMD_F), key_label(CMD_Q),
                                       key_label(CMD_E));
        // Indexed by the rod number, with null for rods without a special key combination. Each
        // text takes two names, Shift and F, so a new entry must keep both placeholders.
        static constexpr const char* ROD_SKILLS[7] = {nullptr, nullptr, nullptr, " · %s+%s 龙魂觉醒",
                                                      " · %s+%s 落日裁线", " · %s+%s 潮契归印",
                                                      " · %s+%s 特殊检视轮换"};
        int g = std::clamp(session.gear, 0, 6);
        if (ROD_SKILLS[g]) hint += eng::format(ROD_SKILLS[g], key_label(CMD_SHIFT), key_label(CMD_F));
        hud.equipment_hint->set_text(hint);
    } else {
        hud.equipment_hint->set_text("收回钓组后可切竿 / 换线");
    }

    // The commission advice.
    const bool advice = hud.quest_cast_state.update_state(hosted, host_active, session, advice_world());
    hud.quest_cast_hint->set_visible(advice && !touch_device);
    if (advice) {
        const std::string* texts[4] = {&hud.quest_cast_state.heading, &hud.quest_cast_state.range_text,
                                       &hud.quest_cast_state.depth_text, &hud.quest_cast_state.eligibility_text};
        // The heading has no colour of its own and keeps the gold it was built with. An empty
        // colour string leaves that label's present colour in place.
        const std::string* colors[4] = {nullptr, &hud.quest_cast_state.range_color,
                                        &hud.quest_cast_state.depth_color, &hud.quest_cast_state.eligibility_color};
        for (int i = 0; i < 4; ++i) {
            hud.quest_cast_lines[i]->set_text(*texts[i]);
            if (colors[i] && !colors[i]->empty()) hud.quest_cast_lines[i]->set_font_color(eng::Color::hex(*colors[i]));
        }
        hud.quest_cast_metrics->set_visible(hud.quest_cast_state.metrics_visible);
    }

    // The rod hint; its tooltip belongs to rods 5 and 6 only.
    const bool hint_due = ((hosted && ph == Phase::READY) || (session.gear == 5 && ph == Phase::FIGHT)) &&
                          !advice && !touch_device;
    const std::string hint_text = hint_due ? rod_upgrade_text() : std::string();
    hud.rod_upgrade_hint->set_visible(hint_due && !hint_text.empty());
    if (hud.rod_upgrade_hint->is_visible()) {
        hud.rod_upgrade_hint->set_text(hint_text);
        if (session.gear == 6)
            hud.rod_upgrade_hint->set_tooltip_text("F 常规检视；Shift+F 轮换雪橇音乐盒与圣诞礼盒。");
        else if (session.gear == 5)
            hud.rod_upgrade_hint->set_tooltip_text(
                "张力 20%–70% 时稳定收线，每秒积累 10 契印。满 30 印后遇到危险拉力，自动减负 30%，"
                "持续 2 秒。每次中鱼重新积累。");
        else
            hud.rod_upgrade_hint->set_tooltip_text("");
    }

    // Colours, only when they change.
    if (hud.setting_menus.size() > 2) {
        // The rod number is clamped to the seven entries, 0 to 6, before it is used as an index.
        // The colour is cached so that the three theme overrides are set only when it changes.
        const std::string rod_color(TradeCatalog::RARITY_COLORS[size_t(std::clamp(session.gear, 0, 6))]);
        if (hud.rod_menu_color != rod_color) {
            hud.rod_menu_color = rod_color;
            for (const char* ink : {"font_color", "font_hover_color", "font_pressed_color"})
                hud.setting_menus[2]->add_theme_color_override(ink, eng::Color::hex(rod_color));
        }
    }
    set_color_once(hud.equipment_hint, hud.equipment_hint_color, session.gear == 3 ? "#75efcf" : LIGHT_INK);

    // The fight column.
    hud.combat_hud->set_visible(ph == Phase::HOOK || ph == Phase::FIGHT || ph == Phase::LAND);
    // Must follow the line above: it moves the gauge only if the fight column is visible, and
    // would otherwise act on the previous refresh.
    hud.keep_distance_under_meters();

    // Phase and conditions.
    hud.phase_label->set_text(PHASE_NAMES[size_t(int(ph))]);
    hud.fish_label->set_visible(ph != Phase::FIGHT && !environment_text.empty());
    if (hud.fish_label->text() != environment_text) hud.fish_label->set_text(environment_text);

    // Fight widgets.
    const bool lesson = teaching_active();
    hud.fight_cues->tutorial = lesson;
    hud.health_hud->tutorial = lesson;
    hud.fight_cues->focus_weight = camera_state.breach_focus_weight;
    hud.fight_cues->update_state(session);

    // The cast gauge.
    hud.cast_meter->set_value(session.power);
    hud.cast_readout->set_text(eng::format("力度 %d%%", whole_percent(session.power)));
    hud.cast_max_label->set_text(eng::format("%d m", int(session.line_capacity())));
    // Below one percent the gauge is hidden altogether instead of being drawn almost transparent.
    hud.cast_gauge->set_visible(hud.cast_gauge_opacity > 0.01);
    hud.cast_gauge->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, float(hud.cast_gauge_opacity)));

    // Fight meters.
    hud.tension_bar->set_value(session.tension);
    hud.condition_bar->set_value(session.integrity);
    // Rounded up, unlike the other percentages, so a line with 0.4% left reads 1% and not 0%. The
    // small subtraction keeps exact values exact: 0.07 * 100 comes out slightly above 7 and would
    // otherwise show 8.
    hud.tension_caption->set_text(
        eng::format("鱼线张力 · 耐受 %d%%", int(std::ceil(session.integrity * 100.0 - 1e-9))));
    // The warning needs a tension above LINE_DANGER; exactly at the limit the bar keeps its normal
    // colour. The style is shared with the bar, so it is touched only on a change.
    const char* fill = session.tension > FishingSession::LINE_DANGER ? TENSION_WARNING : TENSION_FILL;
    if (hud.drag_style && hud.tension_fill != fill) {
        hud.tension_fill = fill;
        hud.drag_style->bg_color = eng::Color::hex(fill);
    }

    // The tuning panel's readouts.
    hud.drag_label->set_text(eng::format("泄力 %02d%%", whole_percent(session.drag)));
    hud.record_label->set_text(eng::format("鱼护 %d 尾  ·  %.2f kg", session.kept_count, session.kept_weight));

    // The rod menu.
    if (equipment.settings.size() > size_t(FishingEquipment::ROD)) {
        // The rod's lock is set here, after the loop that synced the menus, so the rod menu is
        // synced once more to show it in the same refresh.
        equipment.settings[FishingEquipment::ROD].enabled = ph == Phase::READY && !swapping;
        sync_menu(hud.setting_menus[2], equipment.settings[FishingEquipment::ROD]);
    }

    // The recall button.
    hud.recall_button->set_visible(ph != Phase::READY && ph != Phase::INTRO && ph != Phase::RESULT &&
                               !touch_device);
    // On the hook or in the fight, recalling gives up the fish, so both the caption and the
    // tooltip change to say so. The caption names the Space command's key only outside those
    // phases and the bite.
    const bool fighting = ph == Phase::HOOK || ph == Phase::FIGHT;
    hud.recall_button->set_text(fighting ? "放弃鱼获"
                            : ph == Phase::BITE ? "收回钓组"
                                                : "收回 · " + key_label(CMD_SPACE));
    hud.recall_button->set_tooltip_text(fighting ? "收回会放弃本次鱼获"
                                             : "收回后可重新抛竿 · 未中鱼仅 5% 概率损耗饵料");

    layout_depth_readout();

    // The per-step fades and timed lines of the presentation.
    hud.action->set_disabled(!equipment.action_enabled);
    hud.action->set_tooltip_text(equipment.action_tooltip);
    // Tinting the root fades everything inside it together. The value comes from step_fades.
    hud.ui->set_modulate(eng::Color(1.0f, 1.0f, 1.0f, float(hud.hud_opacity)));
    // The water's ring and cursor come and go with the HUD (the intro flight, the landing).
    if (hud.fishing_markers) hud.fishing_markers->set_modulate(hud.ui->modulate());
    // The event line needs both time left and a text; the timer is run down in step_fades through
    // count_down_event.
    hud.event_label->set_visible(hud.event_timer > 0.0 && !hud.event_text.empty());
    if (hud.event_label->text() != hud.event_text) hud.event_label->set_text(hud.event_text);
    hud.cast_warning_label->set_visible(controls.cast_warning_visible);
    if (hud.cast_warning_label->text() != controls.cast_warning) hud.cast_warning_label->set_text(controls.cast_warning);
    hud.float_frame->set_visible(hud.float_panel_shown);
    // The texture is fetched only while the frame is up, and is set again only when the float view
    // has a different one.
    if (hud.float_panel_shown && float_view && hud.float_picture->texture() != float_view->texture())
        hud.float_picture->set_texture(float_view->texture());
    if (hud.view_hint) hud.view_hint->set_visible(ph != Phase::RESULT && !touch_device);
    // The popup is laid out again once its texts have settled.
    if (hud.action_feedback && hud.action_feedback->is_visible()) layout_action_feedback();
}

}  // namespace game
