/*
 * Builds a draggable panel of shortcuts and sends what the user clicks to the DeveloperMode.
 * Nothing is decided here: the mode changes its own state, emits changed, and refresh copies that
 * state back onto the buttons and lists. setup has to run once before the panel is of use, because
 * the handlers go through mode_. After that, layout sets the width and the starting place, process
 * follows the content's height and the chart, and the input methods handle dragging; moved marks
 * the point from which the user's own placing counts.
 */
#include "photo/developer_toolbar.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/fish_catalog.h"
#include "photo/developer_mode.h"
#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/all.h"
#include "shell/game_settings.h"
#include "shell/menu_art.h"

namespace game {

using eng::Vec2;

DeveloperToolbar::DeveloperToolbar() : eng::PanelContainer(NODE_NAME) {}

Vec2 DeveloperToolbar::viewport() const {
    // The sources go from most to least specific: a set override, the HUD's size in the panel's
    // own units, the interface's size, and a fixed size for when there is neither a HUD nor an
    // interface to ask. A HUD that has no width yet is passed over.
    if (viewport_override.x > 0.0f) return viewport_override;
    // The HUD root spans the interface in its own (scaled) units; window pixels are larger
    // on a big window.
    if (auto* hud = dynamic_cast<const eng::Control*>(parent()); hud && hud->size().x > 0.0f)
        return hud->size();
    if (eng::Ui* ui = eng::Ui::find(tree())) return ui->viewport_size();
    return Vec2(1280.0f, 720.0f);
}

eng::Button* DeveloperToolbar::control(eng::Node* parent, const std::string& caption,
                                       const std::string& icon, const std::string& hint,
                                       std::function<void()> callback) {
    auto* b = parent->add_child<eng::Button>(caption, "Tool");
    b->set_icon(MenuArt::icon(this, icon));
    b->set_icon_max_width(18);
    b->set_font_size(12);
    // Characters are counted, not bytes, as a Chinese character takes three bytes in UTF-8. Four
    // characters give 4 * 12 + 33 = 81 units of width; counting bytes would give 177.
    const float chars = float(eng::utf8_length(caption));
    b->set_custom_minimum_size(Vec2(chars * 12.0f + 33.0f, 32.0f));
    b->set_tooltip_text(hint);
    // The tools take no keyboard focus, so clicking one leaves the keys with whatever had them.
    b->set_focus_mode(eng::Control::FocusMode::NONE);
    auto brass = MenuArt::box(eng::Color(0.16f, 0.22f, 0.22f, 0.95f), MenuArt::BRASS, 4.0f);
    for (float& w : brass->border_width) w = 1.0f;
    for (const char* state : {"hover", "pressed", "focus"}) b->add_theme_stylebox_override(state, brass);
    b->pressed.connect([cb = std::move(callback)] {
        if (cb) cb();
    });
    ++buttons_;
    return b;
}

void DeveloperToolbar::open_tab(int tab) {
    // Without a GameSettings to be found, the click does nothing.
    if (GameSettings* s = GameSettings::find(this)) s->open_menu(tab);
}

void DeveloperToolbar::setup(DeveloperMode& mode) {
    // Set before any control is made, because the handlers read mode_ when they run. The mode has
    // to outlive the panel.
    mode_ = &mode;
    set_theme(MenuArt::theme());
    auto panel = MenuArt::box(eng::Color(0.05f, 0.09f, 0.1f, 0.86f), MenuArt::BRASS, 10.0f);
    for (float& w : panel->border_width) w = 1.0f;
    add_theme_stylebox_override("panel", panel);
    // The panel stops the mouse while the boxes and the title inside it ignore it. That is how a
    // press on a gap or on the title arrives in gui_input and starts a drag; a new container needs
    // IGNORE as well, or it becomes a spot that cannot be grabbed.
    set_mouse_filter(MouseFilter::STOP);
    set_tooltip_text("按住标题或空白处，用鼠标左键拖动");

    auto* column = add_child<eng::VBoxContainer>("Column");
    column->set_separation(8);
    column->set_mouse_filter(MouseFilter::IGNORE);
    auto* header = column->add_child<eng::FlowContainer>("Header");
    header->add_theme_constant_override("h_separation", 6);
    header->add_theme_constant_override("v_separation", 6);
    header->set_mouse_filter(MouseFilter::IGNORE);
    auto* title = header->add_child<eng::Label>("开发者模式", "Title");
    title->set_font_size(14);
    title->set_font_color(MenuArt::PAPER);
    title->set_custom_minimum_size(Vec2(120.0f, 32.0f));
    title->set_v_size_flags(SIZE_SHRINK_CENTER);
    title->set_mouse_filter(MouseFilter::IGNORE);
    control(header, "开发日志", "journal", "查看本次航行的开发操作记录", [this] { open_tab(5); });
    control(header, "更新日志", "chart", "查看版本更新内容", [this] { open_tab(6); });
    control(header, "设置", "wheel", "开发者设置 · F8", [this] { open_tab(4); });
    // This clears the master switch alone, so the other switches keep their values and their
    // effects.
    control(header, "关", "anchor", "关闭开发者界面 · 保留已开启效果",
            [this] { mode_->set_flag("enabled", false); });

    auto* actions = column->add_child<eng::FlowContainer>("Actions");
    actions->set_mouse_filter(MouseFilter::IGNORE);
    actions->add_theme_constant_override("h_separation", 6);
    actions->add_theme_constant_override("v_separation", 6);
    struct Preset {
        const char* caption;
        const char* icon;
        int hour;
    };
    for (const Preset& p : std::array<Preset, 4>{{{"晨", "lighthouse", 7},
                                                  {"昼", "lighthouse", 12},
                                                  {"暮", "moon", 18},
                                                  {"夜", "moon", 23}}}) {
        const int hour = p.hour;
        control(actions, p.caption, p.icon, eng::format("时间切换至 %02d:00", hour),
                [this, hour] { mode_->set_hour(hour); });
    }
    struct Switch {
        const char* caption;
        const char* icon;
        const char* hint;
        const char* flag;
    };
    for (const Switch& s : std::array<Switch, 4>{{
             {"冻时", "compass", "冻结 / 恢复时间", "freeze_time"},
             {"银币", "coin", "无限银币", "infinite_money"},
             {"免饵", "anchor", "免饵料，不消耗库存", "free_bait"},
             {"加速", "voyage", "无限加速：按住 Shift，四倍航速且不耗油", "infinite_boost"}}}) {
        const std::string flag = s.flag;
        // The new value is worked out from the mode, not from the button's own pressed look, so a
        // click the mode refuses cannot turn the two around against each other.
        eng::Button* b = control(actions, s.caption, s.icon, s.hint,
                                 [this, flag] { mode_->set_flag(flag, !mode_->active(flag)); });
        b->set_toggle_mode(true);
        b->set_name(std::string("Switch_") + s.flag);
        // refresh walks this map, and the key is the flag name it asks the mode about.
        switches[flag] = b;
    }
    control(actions, "返港", "harbor", "立即返回家园港口", [this] { mode_->return_home(); });
    control(actions, "物品", "coin", "解锁全部物品、船只、升级、藏宝图与补给",
            [this] { mode_->unlock_items(); });
    control(actions, "潮契", "anchor", "解锁珍奇鱼竿「潮契横澜」", [this] { mode_->unlock_henglan(); });
    control(actions, "圣诞", "anchor", "解锁圣诞鱼竿「铃雪来信」", [this] { mode_->unlock_christmas(); });
    control(actions, "图鉴", "journal", "解锁全部普通 / 炫彩图鉴", [this] { mode_->unlock_codex(); });

    mode.climate_controls(column);

    auto* cast = column->add_child<eng::HBoxContainer>("CastRow");
    cast->set_separation(8);
    cast->set_mouse_filter(MouseFilter::IGNORE);
    fish_choice = cast->add_child<eng::OptionButton>("DeveloperFish");
    // The natural choice takes entry 0, which moves each species to its index plus one; the
    // handlers and refresh apply the same shift.
    fish_choice->add_item("下次抛竿 · 自然鱼种");
    for (const auto& row : FishCatalog::SPECIES)
        fish_choice->add_item("下次抛竿 · " + std::string(row.title));
    fish_choice->set_tooltip_text("选择下次抛竿鱼种，不替换已上钩的鱼");
    fish_choice->set_max_list_height(400.0f);
    shiny_choice = cast->add_child<eng::OptionButton>("DeveloperAppearance");
    for (const char* s : {"自然外观 · 5% 炫彩", "指定普通", "指定炫彩"}) shiny_choice->add_item(s);
    for (eng::OptionButton* o : {fish_choice, shiny_choice}) {
        // The lists keep a fixed claim on width and share the row between them, so a long fish
        // name cannot widen the panel.
        o->set_fit_to_longest_item(false);
        o->set_h_size_flags(SIZE_EXPAND_FILL);
        o->set_font_size(12);
        o->set_focus_mode(FocusMode::NONE);
        o->set_custom_minimum_size(Vec2(0.0f, 32.0f));
    }
    fish_choice->item_selected.connect([this](int i) { mode_->set_fish(i - 1); });
    shiny_choice->item_selected.connect([this](int i) { mode_->set_shiny(i - 1); });

    // Bound to the panel's lifetime, because the mode can still emit after the panel is gone.
    mode.changed.connect_tracked(lifetime(), [this] { refresh(); });
    if (eng::Ui* ui = eng::Ui::of(tree()))
        ui->viewport_resized.connect(this, [this](Vec2) { layout(); });
    // A panel that grows, for instance when its rows wrap, may reach past the window's edge, so
    // each change of size checks the position again.
    resized.connect(this, [this] { clamp_to_viewport(); });
    set_visible(false);
    layout();
    refresh();
}

void DeveloperToolbar::toggle_expanded() {
    expanded = !expanded;
    refresh();
}

void DeveloperToolbar::refresh() {
    if (!mode_) return;
    // The chart is not considered here. If it is open, the next process call hides the panel
    // again.
    set_visible(mode_->enabled && expanded);
    for (auto& [flag, b] : switches) b->set_pressed_no_signal(mode_->active(flag));
    if (fish_choice) fish_choice->select(mode_->fish_index + 1);
    if (shiny_choice) shiny_choice->select(mode_->shiny_mode + 1);
}

void DeveloperToolbar::layout() {
    const Vec2 vp = viewport();
    // The width follows the window between two limits: 1280 gives 660, 1000 gives 490, and 900
    // would give 390 but stops at 420.
    const float width = std::min(660.0f, std::max(420.0f, vp.x - 510.0f));
    set_custom_minimum_size(Vec2(width, 0.0f));
    set_size(Vec2(width, combined_minimum_size().y));
    // In a window 1280 wide this puts the left edge at 410 and the right edge at 1070, leaving 210
    // free. Once the user has dragged the panel, its place is kept and merely clamped.
    if (!moved) set_position(Vec2(std::max(340.0f, vp.x - 870.0f), 104.0f));
    // The check waits until the pending work is done, when the size has had a chance to settle.
    // The panel may be destroyed in between, so the call tests its lifetime before touching it.
    if (eng::SceneTree* t = tree())
        t->call_deferred([life = lifetime(), this] {
            if (!life.expired()) clamp_to_viewport();
        });
    else
        clamp_to_viewport();
}

void DeveloperToolbar::clamp_to_viewport() {
    const Vec2 vp = viewport();
    const Vec2 s = size();
    Vec2 p = position();
    // std::clamp needs its upper limit to be no smaller than the lower one. The inner max sees to
    // that when the panel is larger than the window, and then pins it at 8.
    p.x = std::clamp(p.x, 8.0f, std::max(8.0f, vp.x - s.x - 8.0f));
    // The bottom edge stays above the version line in the window's corner.
    p.y = std::clamp(p.y, 8.0f, std::max(8.0f, vp.y - s.y - VERSION_CLEARANCE));
    set_position(p);
}

void DeveloperToolbar::gui_input(eng::InputEvent& ev) {
    // A press on the panel's own surface (the title and the gaps let it through) grabs it.
    if (ev.type == eng::InputEvent::Type::MOUSE_BUTTON && ev.button == 1 && ev.pressed) {
        // The interface hands the press over in the panel's own coordinates.
        dragging = true;
        // The offset is kept in the parent's units, as positions are: at a scale of 1.5, a press
        // at (10, 20) is stored as (15, 30).
        drag_offset = Vec2(ev.position.x * scale().x, ev.position.y * scale().y);
        ev.handled = true;
    }
}

// Carries on the drag that gui_input began. Motion and release are read here so that a quick
// pointer leaving the panel does not lose it.
void DeveloperToolbar::input(eng::InputEvent& ev) {
    if (!dragging) return;
    if (!is_visible()) {
        dragging = false;
        return;
    }
    if (ev.type == eng::InputEvent::Type::MOUSE_MOTION) {
        // The pointer comes in window pixels; the panel lives in the HUD's units.
        Vec2 at(ev.position.x, ev.position.y);
        if (auto* hud = dynamic_cast<eng::Control*>(parent())) at = hud->to_local(at);
        // Taking off the offset keeps the grabbed point under the pointer; without it the panel's
        // corner would jump there.
        set_position(at - drag_offset);
        // From here on neither layout nor process puts the panel back at its starting place.
        moved = true;
        clamp_to_viewport();
        ev.handled = true;
    } else if (ev.type == eng::InputEvent::Type::MOUSE_BUTTON && ev.button == 1 && !ev.pressed) {
        dragging = false;
        ev.handled = true;
    } else if (ev.type == eng::InputEvent::Type::APP &&
               ev.notice == eng::InputEvent::Notice::FOCUS_LOST) {
        // A release that happens in another window may not arrive here, so losing focus ends the
        // drag. The event is left unhandled, as others may need the notice too.
        dragging = false;
    }
}

void DeveloperToolbar::process(double) {
    if (!mode_) return;
    const bool chart_open = mode_->world() && mode_->world()->chart_expanded();
    // expanded is left untouched, so the panel comes back by itself when the chart is folded.
    set_visible(mode_->enabled && expanded && !chart_open);
    // The version line in the corner steps out while the toolbar stands over it.
    if (GameSettings* s = GameSettings::find(this))
        if (auto* version = dynamic_cast<eng::Control*>(s->find_child("VersionLabel", true))) {
            const bool under = is_visible() && global_rect().intersects(version->global_rect());
            // Equal values mean the label is in the wrong state: shown while covered, or hidden
            // while free. This runs before the early return below, so hiding the toolbar brings
            // the label back.
            if (version->is_visible() == under) version->set_visible(!under);
        }
    if (!is_visible()) return;
    // The HUD's later pieces are added after the toolbar: it stays the topmost of them.
    if (eng::Node* p = parent(); p && p->children().back().get() != this)
        p->move_child(this, int(p->children().size()) - 1);
    // The rows wrap only once they know their width, so the height follows the content
    // after each layout pass.
    const float height = combined_minimum_size().y;
    // The half-unit tolerance keeps rounding differences from setting the size, and so a new
    // layout, at each step.
    if (std::abs(size().y - height) > 0.5f) {
        set_size(eng::Vec2(size().x, height));
        if (!moved) set_position(Vec2(std::max(340.0f, viewport().x - 870.0f), 104.0f));
        clamp_to_viewport();
    }
}

// A drag does not survive hiding or showing, so a panel that reappears is not stuck to the
// pointer.
void DeveloperToolbar::on_visibility_changed() { dragging = false; }

}  // namespace game
