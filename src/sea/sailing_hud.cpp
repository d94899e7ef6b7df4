/*
 * Builds and arranges the sailing screen's readouts, shortcuts and notices. setup creates the
 * child controls once, takes in the buttons and labels handed to it, and connects layout to the
 * size changes of the shortcut bar, the footer and the speed box. layout places the pieces from
 * the view's size, with top_row working out the crowded top edge as plain arithmetic. process runs
 * refresh, which rewrites the values about ten times a second, and the rectangle functions report
 * where the visible pieces stand so that overlays can be placed around them.
 */
#include "sea/sailing_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/all.h"
#include "sea/sea_chart.h"
#include "shell/game_settings.h"
#include "shell/sailing_ui_art.h"
#include "shell/trade_art.h"
#include "world/overlay_placement.h"

namespace game {

namespace {

using eng::Color;
using eng::Rect2;
using eng::Vec2;

constexpr int FISHING_COMMAND = 32;  // the Space command

// The format has to take exactly one long long, such as %lld; text past 63 bytes is cut off.
std::string format_int(const char* fmt, long long v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

Color SailingHud::resource_color(int percent) {
    // Both limits belong to the lower band: 20 is red, 21 to 50 amber, and 51 upward green.
    if (percent <= 20) return Color::hex("#ff7770");
    if (percent <= 50) return Color::hex("#f0be65");
    return Color::hex("#91d5b4");
}

int SailingHud::percent(double current, double capacity) {
    // Multiplying first keeps 20.5 of 100 at exactly 20.5 before rounding.
    return static_cast<int>(std::floor(current * 100.0 / std::max(capacity, 1.0) + 0.5));
}

std::string SailingHud::clock_text(int day, double world_time) {
    // world_time is a share of the day: 0.5 is minute 720 and reads 12:00. Flooring keeps a minute
    // from showing before it has begun.
    int minute = static_cast<int>(std::floor(world_time * 1440.0));
    char buf[64];
    std::snprintf(buf, sizeof buf, "第%02d天   %02d:%02d", day, minute / 60, minute % 60);
    return buf;
}

Rect2 SailingHud::compass_rect(Vec2 view, bool touch) {
    if (!touch) return Rect2(view.x / 2.0f - 168.0f, 33.0f, 336.0f, 65.0f);
    float w = view.x >= 1500.0f ? 504.0f : 336.0f;
    float x = view.x / 2.0f - w / 2.0f;
    // With the 336 wide strip, x drops below 480 on views narrower than 1296; the compass then
    // sits lower, at 96.
    return Rect2(x, x < 480.0f ? 96.0f : 38.0f, w, 98.0f);
}

SailingHud::TopRow SailingHud::top_row(Vec2 view, Vec2 speed, float bar_width, bool touch) {
    constexpr float GAP = 8.0f;
    // The bar keeps 26 pixels from the right edge, the same margin layout uses to place it; the
    // two have to change together.
    const float bar_left = view.x - bar_width - 26.0f;
    TopRow row;
    row.speed = Vec2(296.0f, 29.0f);
    Rect2 c = compass_rect(view, touch);
    if (row.speed.x + speed.x + GAP <= bar_left) {
        // The compass shares the top row when it fits between the speed box and the bar.
        const float x = std::max(c.position.x, row.speed.x + speed.x + GAP);
        // The compass may have been pushed right of centre to clear the speed box. In a 1920 wide
        // view with a 168 speed box and a 500 bar, bar_left is 1394 and x stays at 792; 792 + 336
        // + 8 = 1136 fits, so one row holds everything.
        if (x + c.size.x + GAP <= bar_left) {
            c.position.x = x;
            row.compass = c;
            return row;
        }
        if (!touch) c.position.y = 96.0f;  // under the top row, as on touch screens
    } else {
        // Too narrow for the speed box beside the badge: it goes under the clock, and the
        // compass under it. Where even the badge runs into the bar (the touch bar is wider),
        // the badge goes under the clock too, with the speed box beside it.
        row.speed = Vec2(30.0f, 100.0f);
        if (row.badge.x + BADGE_WIDTH + GAP > bar_left) {
            row.badge = row.speed;
            row.speed.x += BADGE_WIDTH + GAP;
        }
        c.position.y = row.speed.y + speed.y + GAP;
    }
    // Centred where it can be, but clear of the minimap in the top-right corner.
    const float minimap_left = view.x - 24.0f - SeaChart::MINIMAP_SIZE;
    // The left margin is applied last and wins: in a view too narrow for both, the compass starts
    // at 30 even if that brings it under the minimap.
    c.position.x = std::max(30.0f, std::min(c.position.x, minimap_left - GAP - c.size.x));
    row.compass = c;
    return row;
}

SailingHud::SailingHud() : eng::Control("SailingHUD") {}

// False until setup has supplied the world, so anything that asks earlier gets the desktop form.
bool SailingHud::touch() const { return world && world->touch(); }

// Any widget in p may be null, and its part of the screen is then left out. Those given move under
// the HUD's own nodes, which own them from then on. The world and chart are kept as plain pointers
// and have to outlive their use here.
void SailingHud::setup(HudWorld& w, SeaChart* sea_chart, const HudWidgets& p) {
    world = &w;
    chart = sea_chart;
    widgets = p;
    set_name("SailingHUD");
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);

    auto* title = adopt(SailingUiArt::label("澪舟", 32));
    title->set_position(Vec2(30, 24));
    time_label = adopt(SailingUiArt::label("", 18));
    time_label->set_position(Vec2(32, 67));
    // The HUD itself lets the mouse through, but the clock takes it, since refresh gives it a
    // tooltip with the weather and region.
    time_label->set_mouse_filter(MouseFilter::STOP);

    badge = add_child<WeatherBadge>();
    badge->setup(w);

    shortcuts = add_child<eng::HBoxContainer>("TopShortcuts");
    shortcuts->set_separation(5);
    shortcuts->set_mouse_filter(MouseFilter::IGNORE);
    // The order of these calls is the order of the buttons in the bar.
    if (widgets.settings) add_shortcut(widgets.settings, "tools", "暂停 / 设置");
    if (widgets.storage) add_shortcut(widgets.storage, "bag", "随船仓库");
    auto* codex = new eng::Button("", "CodexShortcut");
    codex->pressed.connect([this] { world->toggle_codex(); });
    add_shortcut(codex, "book", "航海图鉴");
    if (widgets.rest) add_shortcut(widgets.rest, "moon", "船上休息");
    if (widgets.save) {
        add_shortcut(widgets.save, "save", "快速存档");
        widgets.save->set_meta("icon_only", true);
    }
    dev_button = new eng::Button("", "DeveloperShortcut");
    dev_button->pressed.connect([this] { world->developer_shortcut(); });
    eng::Control* dev_group = add_shortcut(dev_button, "developer", "开发者工具 · F8");
    // The whole group is hidden, not just the button, so that it leaves no empty slot in the bar.
    if (touch()) dev_group->set_visible(false);
    auto* log = new eng::Button("", "DeveloperLogShortcut");
    log->pressed.connect([this] { world->open_settings_tab(5); });
    // The group is kept because refresh shows it only while developer mode is on.
    log_group = add_shortcut(log, "journal", "开发日志", "开发日志");
    auto* updates = new eng::Button("", "UpdateLogShortcut");
    updates->pressed.connect([this] { world->open_settings_tab(6); });
    add_shortcut(updates, "updates", "更新日志", "更新日志");
    auto* guide = new eng::Button("", "InterfaceGuideShortcut");
    guide->pressed.connect([this] { world->open_interface_guide(); });
    add_shortcut(guide, "help", "目标与界面指引", "指引");

    compass = add_child<SailingCompass>();
    compass->setup(w);

    footer = add_child<eng::HBoxContainer>("SailingResources");
    footer->set_separation(22);
    for (const char* id : {"fuel", "hunger", "thirst", "hull"}) {
        static const std::map<std::string, std::string> icons = {
            {"fuel", "fuel"}, {"hunger", "food"}, {"thirst", "water"}, {"hull", "tools"}};
        // Values and rows are stored under the supply's id, but icons under the picture's name, so
        // hunger is found as food and hull as tools. refresh holds the same table to find the icon
        // again.
        resource_values[id] = resource(footer, icons.at(id));
        rows_[id] = dynamic_cast<eng::Control*>(resource_values[id]->parent());
    }
    footer->adopt(SailingUiArt::label("│", 22));
    coin_value = resource(footer, "coin");
    fish_value = resource(footer, "fish");
    if (widgets.fish) {
        // remove_child hands ownership over from the old parent. A button without a parent is
        // taken by its raw pointer, so no one else may own it by then.
        if (widgets.fish->parent()) {
            auto own = widgets.fish->parent()->remove_child(widgets.fish);
            footer->add_child(std::move(own));
        } else {
            footer->add_child(std::unique_ptr<eng::Node>(widgets.fish));
        }
        SailingUiArt::button(widgets.fish, "fish");
        widgets.fish->set_custom_minimum_size(Vec2(108, 0));
        widgets.fish->add_theme_font_size_override("font_size", 19);
        widgets.fish->set_text("垂钓");
    }

    auto* notices = add_child<eng::VBoxContainer>("Notices");
    notices_ = notices;
    notices->set_mouse_filter(MouseFilter::IGNORE);
    notices->set_anchors_preset(eng::LayoutPreset::BOTTOM_LEFT);
    bool t = touch();
    // The vertical offsets are negative because they count up from the bottom edge. layout later
    // changes the right edge, and on touch screens all four sides.
    notices->set_offset(eng::SIDE_LEFT, t ? 265.0f : 30.0f);
    notices->set_offset(eng::SIDE_RIGHT, t ? 780.0f : 620.0f);
    notices->set_offset(eng::SIDE_TOP, t ? -205.0f : -133.0f);
    notices->set_offset(eng::SIDE_BOTTOM, t ? -150.0f : -78.0f);
    for (eng::Label* l : {widgets.event_line, widgets.fishing_hint}) {
        if (!l) continue;
        if (l->parent()) {
            notices->add_child(l->parent()->remove_child(l));
        } else {
            notices->add_child(std::unique_ptr<eng::Node>(l));
        }
    }

    if (widgets.speed) {
        auto* box = add_child<eng::PanelContainer>("SpeedBox");
        box->add_theme_stylebox_override(
            "panel", TradeArt::swatch(Color::hex("#19352cdc"), Color::hex("#789b85"), 6.0f));
        box->set_position(Vec2(296, 29));
        box->set_size(Vec2(168, 34));
        box->set_mouse_filter(MouseFilter::IGNORE);
        if (widgets.speed->parent()) {
            box->add_child(widgets.speed->parent()->remove_child(widgets.speed));
        } else {
            box->add_child(std::unique_ptr<eng::Node>(widgets.speed));
        }
        widgets.speed->set_font_size(16);
        widgets.speed->set_vertical_alignment(eng::VAlign::CENTER);
        speed_box_ = box;
        // A longer speed text can widen the box, and the compass beside it then has to move.
        box->minimum_size_changed.connect(this, [this] { layout(); });
    }
    if (widgets.quest_tracker) {
        // A starting place only: layout moves the tracker and the diary button together when the
        // top row wraps.
        widgets.quest_tracker->set_position(Vec2(28, 115));
        widgets.quest_tracker->set_custom_minimum_size(Vec2(255, 0));
        if (auto* b = dynamic_cast<eng::Button*>(widgets.quest_tracker)) SailingUiArt::button(b, "quest");
    }
    if (widgets.journal) {
        widgets.journal->set_position(Vec2(28, 184));
        if (auto* b = dynamic_cast<eng::Button*>(widgets.journal)) SailingUiArt::button(b, "notebook");
    }

    if (chart) {
        // Once hidden, the compass stops updating and cannot show itself again, so the chart's
        // redraw does it.
        chart->redrawn.connect(this, [this] {
            if (compass) compass->set_visible(!chart->expanded);
        });
    }
    if (GameSettings* settings = GameSettings::find(this)) {
        // The fishing button names its key, so a changed binding has to reach its text.
        settings->changed.connect(this, [this] { refresh_binding(); });
    }
    shortcuts->minimum_size_changed.connect(this, [this] { layout(); });
    footer->minimum_size_changed.connect(this, [this] { layout(); });
    refresh_binding();
    // The first placement is made by hand, after everything exists, because the connections above
    // only answer later changes.
    layout();
}

// Returns the column holding the button and its caption, so that a caller can hide both at once.
eng::Control* SailingHud::add_shortcut(eng::Button* button, const std::string& id,
                                       const std::string& hint, std::string caption) {
    bool t = touch();
    // Only touch screens fill in a missing caption, where a tooltip is of little use; an id not in
    // the table stays without one.
    if (t && caption.empty()) {
        static const std::map<std::string, std::string> captions = {
            {"tools", "设置"}, {"bag", "仓库"}, {"book", "图鉴"}, {"moon", "休息"}, {"save", "存档"}};
        if (auto it = captions.find(id); it != captions.end()) caption = it->second;
    }
    // The hint doubles as the lookup key for the guide, so rewording a tooltip also changes the
    // key its target is found under.
    guide_targets[hint] = button;
    auto* group = shortcuts->add_child<eng::VBoxContainer>(id + "Group");
    group->set_separation(0);
    group->set_mouse_filter(MouseFilter::IGNORE);
    if (button->parent()) {
        group->add_child(button->parent()->remove_child(button));
    } else {
        group->add_child(std::unique_ptr<eng::Node>(button));
    }
    button->set_anchors_preset(eng::LayoutPreset::TOP_LEFT);
    SailingUiArt::button(button, id);
    button->set_text("");
    button->set_tooltip_text(hint);
    button->set_h_size_flags(SIZE_SHRINK_CENTER);
    // The touch look comes after the common styling, so its larger size, ringed boxes and icon are
    // the ones that remain.
    if (t) {
        button->set_custom_minimum_size(Vec2(46, 44));
        Color ring = SailingUiArt::mobile_color(id);
        button->add_theme_stylebox_override("normal",
                                            TradeArt::swatch(Color::hex("#123343ee"), ring, 10.0f));
        button->add_theme_stylebox_override("hover",
                                            TradeArt::swatch(Color::hex("#285c70"), ring, 10.0f));
        button->add_theme_stylebox_override("pressed",
                                            TradeArt::swatch(Color::hex("#285c70"), ring, 10.0f));
        button->set_icon(SailingUiArt::mobile_icon(id));
        button->set_icon_max_width(30);
    }
    if (!caption.empty()) {
        auto* l = group->adopt(SailingUiArt::label(caption, t ? 14 : 10));
        l->set_horizontal_alignment(eng::HAlign::CENTER);
    }
    return group;
}

// Builds an icon and a value in one row and returns the value's label. Callers reach the row as
// the label's parent, and refresh tints the icon through icons_; a second row with the same id
// would take over that entry.
eng::Label* SailingHud::resource(eng::Control* parent, const std::string& id) {
    auto* row = parent->add_child<eng::HBoxContainer>(id + "Row");
    row->set_separation(12);
    auto* icon = row->add_child<eng::TextureRect>(SailingUiArt::icon(id), id + "Icon");
    icon->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    icon->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    icon->set_custom_minimum_size(Vec2(27, 34));
    icon->set_mouse_filter(MouseFilter::IGNORE);
    auto* value = row->adopt(SailingUiArt::label("100%", 17));
    value->set_custom_minimum_size(Vec2(45, 0));
    value->set_vertical_alignment(eng::VAlign::CENTER);
    value->set_v_size_flags(SIZE_SHRINK_CENTER);
    icons_[id] = icon;
    return value;
}

void SailingHud::refresh_binding() {
    if (widgets.fish) {
        if (touch()) {
            widgets.fish->set_text("垂钓");
        } else {
            // Stays in place when no settings are found; otherwise the label of the key bound to
            // fishing replaces it.
            std::string name = GameSettings::UNBOUND;
            if (const GameSettings* s = GameSettings::find(this)) name = s->key_label(FISHING_COMMAND);
            widgets.fish->set_text("[" + name + "] 垂钓");
        }
    }
    if (widgets.save) widgets.save->set_text("");
}

void SailingHud::place_fish_button(bool in_footer) {
    if (!widgets.fish || !footer) return;
    eng::Node* want = in_footer ? static_cast<eng::Node*>(footer) : static_cast<eng::Node*>(this);
    eng::Node* now = widgets.fish->parent();
    // layout asks for a place on each pass, so a button already there is left alone and keeps its
    // position among its siblings.
    if (now == want) return;
    std::unique_ptr<eng::Node> own = now ? now->remove_child(widgets.fish)
                                         : std::unique_ptr<eng::Node>(widgets.fish);
    want->add_child(std::move(own));
}

void SailingHud::layout() {
    // Moving the fishing button or changing the separation below can alter the footer's minimum
    // size, whose signal calls layout again. The flag stops that nested call, so every way out
    // after it is set has to clear it.
    if (!compass || laying_out_) return;
    Vec2 v = size();
    if (v.x <= 0.0f) return;
    laying_out_ = true;
    Vec2 bar = shortcuts->combined_minimum_size();
    shortcuts->set_size(bar);
    shortcuts->set_position(Vec2(v.x - bar.x - 26.0f, 18.0f));
    const bool t = touch();
    // The speed box keeps the widest size it has had, so the row does not shift as it reads.
    Vec2 speed(168.0f, 34.0f);
    if (speed_box_) {
        const Vec2 m = speed_box_->combined_minimum_size();
        // speed_width_ only grows, starting from at least 168. A text that becomes shorter again
        // therefore leaves the compass where it is.
        speed_width_ = std::max({speed_width_, speed.x, m.x});
        speed = Vec2(speed_width_, std::max(speed.y, m.y));
    }
    const TopRow row = top_row(v, speed, bar.x, t);
    if (speed_box_) {
        speed_box_->set_position(row.speed);
        speed_box_->set_size(speed);
    }
    if (badge) badge->set_position(row.badge);
    compass->set_position(row.compass.position);
    compass->set_size(row.compass.size);
    // The target's caption rises over the compass's top: where the speed box stands in that
    // band (a narrow window), it starts right of the box.
    compass->caption_left = 0.0f;
    // With the speed box dropped to (30, 100) at 168 by 34, the compass starts at y 142 and its
    // caption band covers 122 to 142, which the box overlaps. If the compass also starts at x 30,
    // the caption begins 198 + 8 - 30 = 176 pixels in.
    if (speed_box_) {
        const Rect2 box(row.speed, speed);
        const Rect2 band(row.compass.position - Vec2(0.0f, SailingCompass::CAPTION_RISE),
                         Vec2(row.compass.size.x, SailingCompass::CAPTION_RISE));
        if (box.intersects(band)) compass->caption_left = std::max(0.0f, box.end().x + 8.0f - row.compass.position.x);
    }
    // Where the speed box and the compass drop under the clock, the quest tracker goes below them.
    {
        // 29 is the speed box's height on screen in the normal top row, so anything lower means it
        // was moved. A compass at 142 that is 65 tall then puts the tracker at 215 and the diary
        // at 284.
        const bool dropped = row.speed.y > 29.0f;
        const float tracker_top = dropped ? row.compass.position.y + row.compass.size.y + 8.0f : 115.0f;
        if (widgets.quest_tracker) widgets.quest_tracker->set_position(Vec2(28.0f, tracker_top));
        // The diary's button keeps its place under the tracker.
        if (widgets.journal) widgets.journal->set_position(Vec2(28.0f, tracker_top + 69.0f));
    }
    if (t) {
        place_fish_button(true);
        // On touch screens the button stays in the footer but hidden, so the footer is measured
        // without a separate place for it.
        if (widgets.fish) widgets.fish->set_visible(false);
        Vec2 f = footer->combined_minimum_size();
        footer->set_size(f);
        footer->set_position(Vec2((v.x - f.x) * 0.5f, v.y - 60.0f));
        if (notices_) {
            // A portrait screen's bottom belongs to the controls: the notices go under the
            // compass and the quest tracker instead, across the width.
            const bool portrait = v.x < v.y;
            // The larger of the two keeps the notices below both the compass with the tracker
            // under it and the minimap.
            const float top = std::max(row.compass.position.y + row.compass.size.y + 82.0f,
                                       108.0f + SeaChart::MINIMAP_SIZE + 12.0f);
            // The anchors are set before the offsets because the offsets count from them: down
            // from the top in portrait, up from the bottom otherwise.
            notices_->set_anchors_preset(portrait ? eng::LayoutPreset::TOP_LEFT
                                                  : eng::LayoutPreset::BOTTOM_LEFT);
            notices_->set_offset(eng::SIDE_LEFT, portrait ? 30.0f : 265.0f);
            notices_->set_offset(eng::SIDE_RIGHT, std::min(780.0f, v.x - 30.0f));
            notices_->set_offset(eng::SIDE_TOP, portrait ? top : -205.0f);
            notices_->set_offset(eng::SIDE_BOTTOM, portrait ? top + 55.0f : -150.0f);
        }
        laying_out_ = false;
        return;
    }
    // The footer as one row when it fits; else the fishing button stands above it.
    footer->set_separation(22);
    // The button goes back into the footer before measuring, even if it stood above it last time.
    // Otherwise the footer would measure as fitting without it, and nothing would show whether the
    // single row fits again.
    place_fish_button(true);
    Vec2 f = footer->combined_minimum_size();
    if (f.x > v.x - 60.0f) {
        place_fish_button(false);
        // Without the button the row may still be too wide, so it is also drawn closer together
        // and measured anew.
        footer->set_separation(12);
        f = footer->combined_minimum_size();
    }
    footer->set_size(f);
    // The footer is set against the right margin, but a row too wide for the view starts at 30 and
    // runs over on the right.
    footer->set_position(Vec2(std::max(30.0f, v.x - f.x - 30.0f), v.y - 70.0f));
    float notes_right = 620.0f;
    if (widgets.fish && widgets.fish->parent() == this) {
        const Vec2 b = widgets.fish->combined_minimum_size();
        widgets.fish->set_size(b);
        widgets.fish->set_position(Vec2(v.x - b.x - 30.0f, v.y - 70.0f - b.y - 12.0f));
        // The notices end 8 pixels short of a button standing above the footer. In a 700 wide view
        // with a 108 wide button that is 700 - 108 - 30 - 8 = 554 instead of 620.
        notes_right = std::min(notes_right, v.x - b.x - 30.0f - 8.0f);
    }
    if (notices_) notices_->set_offset(eng::SIDE_RIGHT, notes_right);
    laying_out_ = false;
}

std::optional<Rect2> SailingHud::compass_screen_rect() const {
    if (!compass || !compass->is_visible_in_tree()) return std::nullopt;
    Rect2 r = compass->global_rect();
    // The heading caption hangs below the compass's box: 67 against 65 on desktop. Its end is
    // taken through the global transform so that a scaled interface is measured in the same space
    // as the rectangle.
    const float caption = compass->global_transform().xform(Vec2(0.0f, compass->heading_bottom())).y;
    r.size.y = std::max(r.size.y, caption - r.position.y);
    return r;
}

// Appends to the list without clearing it, which lets fixed_rects build on it. The chart counts
// only as a minimap, not while it is expanded.
void SailingHud::top_rects(std::vector<Rect2>& out) const {
    if (!is_visible_in_tree()) return;
    if (const auto r = compass_screen_rect()) out.push_back(*r);
    for (const eng::Control* c : {widgets.quest_tracker, widgets.journal})
        if (c && c->is_visible_in_tree()) out.push_back(c->global_rect());
    if (chart && !chart->expanded && chart->is_visible_in_tree()) out.push_back(chart->global_rect());
}

void SailingHud::fixed_rects(std::vector<Rect2>& out) const {
    if (!is_visible_in_tree()) return;
    top_rects(out);
    // In the footer the fishing button's rectangle repeats part of the footer's; it has its own
    // entry for when it stands above.
    const eng::Control* pieces[] = {badge, time_label, speed_box_, shortcuts, footer, widgets.fish};
    for (const eng::Control* c : pieces)
        if (c && c->is_visible_in_tree()) out.push_back(c->global_rect());
    // The notices' box is only as tall as the lines it shows; the event line is a placed
    // piece of its own (its toast waits where a card stands).
    if (notices_ && notices_->is_visible_in_tree())
        for (size_t i = 0; i < notices_->child_count(); ++i)
            if (const auto* line = eng::as_control(notices_->child(i));
                line && line != widgets.event_line && line->is_visible_in_tree() && line->global_rect().has_area())
                out.push_back(line->global_rect());
}

void SailingHud::register_fixed(OverlayPlacement& placement) {
    // A callback is registered, not a list of rectangles, so the places can be read anew after
    // layout has moved things.
    placement.add_fixed(this, "hud", [this](std::vector<Rect2>& out) { fixed_rects(out); });
}

void SailingHud::refresh(double dt) {
    if (!world) return;
    // Set before the clock is checked, so the HUD goes with the opening chart in the same call and
    // not up to a tenth of a second later.
    set_visible(!(chart && chart->expanded));
    if (!is_visible_in_tree()) return;
    refresh_clock -= dt;
    if (refresh_clock > 0.0) return;
    // One update per interval is enough however long the frame was, so the excess time is dropped.
    refresh_clock = 0.1;
    time_label->set_text(clock_text(world->day_number(), world->world_time()));
    time_label->set_tooltip_text(world->weather_label_text() + " · " + world->current_region());
    static const std::map<std::string, std::string> names = {
        {"fuel", "燃料"}, {"hunger", "食物"}, {"thirst", "饮水"}, {"hull", "船体"}};
    for (const auto& [id, label] : resource_values) {
        // The hull has a maximum of its own, while fuel, food and water share one capacity.
        double cap = id == "hull" ? world->hull_max() : world->supply_capacity();
        double cur = world->supply(id);
        int pc = percent(cur, cap);
        label->set_text(format_int("%lld%%", pc));
        Color col = resource_color(pc);
        label->set_font_color(col);
        static const std::map<std::string, std::string> icon_ids = {
            {"fuel", "fuel"}, {"hunger", "food"}, {"thirst", "water"}, {"hull", "tools"}};
        if (auto* icon = icons_[icon_ids.at(id)]) icon->set_self_modulate(col);
        if (id == "hull") {
            rows_[id]->set_tooltip_text(world->hull_status_tooltip());
        } else {
            char tip[96];
            // The tooltip cuts the fractions off while the label rounds: 20.5 of 100 reads 21% but
            // 20 / 100.
            std::snprintf(tip, sizeof tip, "%s %d / %d", names.at(id).c_str(),
                          static_cast<int>(cur), static_cast<int>(cap));
            rows_[id]->set_tooltip_text(tip);
        }
    }
    coin_value->set_text(world->infinite_money() ? "∞" : std::to_string(world->coins()));
    char tip[96];
    std::snprintf(tip, sizeof tip, "银币 · 藏宝图 %d · 废料 %d", world->treasure_maps(),
                  world->scrap());
    // The tooltip goes on the whole row, so that it covers the icon as well as the number.
    if (auto* row = eng::as_control(coin_value->parent())) row->set_tooltip_text(tip);
    fish_value->set_text(std::to_string(world->fish_count()));
    if (auto* row = eng::as_control(fish_value->parent()))
        row->set_tooltip_text(world->catch_line());
    log_group->set_visible(world->developer_enabled());
    dev_button->set_self_modulate(world->developer_enabled() ? Color::hex("#8fe0bf")
                                                             : Color::white());
    // The save button is shown by its icon alone, so any text set on it since the last update is
    // cleared.
    if (widgets.save) widgets.save->set_text("");
}

void SailingHud::process(double dt) { refresh(dt); }

}  // namespace game
