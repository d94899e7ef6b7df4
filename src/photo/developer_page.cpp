// The developer page of the settings book and the time and weather row it shares with the
// toolbar.
#include <algorithm>
#include <cmath>
#include <memory>

#include "data/fish_catalog.h"
#include "photo/developer_mode.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "shell/menu_art.h"
#include "shell/settings_menu.h"

namespace game {

namespace {

using eng::Vec2;

// Builds one labelled switch bound to a flag by name. The click goes out through set_flag and the
// shown state comes back through changed, so the mode stays the owner of the value and several
// views of one flag agree.
eng::CheckButton* switch_row(SettingsMenu& menu, eng::Node* parent, DeveloperMode& dev,
                             const char* title, const char* flag, const char* tip) {
    auto* r = menu.row(parent, title);
    // In the page's two-column grid both columns share the width: without it the right column
    // stands squeezed against the left one.
    r->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    auto* t = r->add_child<eng::CheckButton>("", "Switch");
    t->set_name(std::string("Developer_") + flag);
    t->set_toggle_mode(true);
    // active() is shown rather than the raw member, so a switch reads as off while the mode is
    // locked.
    t->set_pressed_no_signal(dev.active(flag));
    t->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    t->set_focus_mode(eng::Control::FocusMode::ALL);
    if (tip) {
        t->set_tooltip_text(tip);
        r->set_tooltip_text(tip);
    }
    std::string name = flag;
    // The handler keeps a reference to the mode, which therefore has to outlive the button. The
    // name is held as a string of its own, independent of the caller's pointer.
    t->toggled.connect([&dev, name](bool on) { dev.set_flag(name, on); });
    // A switch flipped from the toolbar shows here at once.
    dev.changed.connect_tracked(t->lifetime(), [t, &dev, name] {
        // Setting the state silently matters: a toggled signal from here would call set_flag,
        // which emits changed and would lead back to this handler.
        t->set_pressed_no_signal(dev.active(name));
    });
    return t;
}

}  // namespace

// Each call builds a separate row with its own connection to changed, so the rows on the toolbar
// and on the settings page follow the same state without knowing of each other.
eng::FlowContainer* DeveloperMode::climate_controls(eng::Node* parent) {
    // A row that wraps: on the narrowest toolbar the weather choice moves under the clock.
    auto* row = parent->add_child<eng::FlowContainer>("DeveloperClimate");
    row->add_theme_constant_override("h_separation", 8);
    row->add_theme_constant_override("v_separation", 6);
    row->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    auto* caption = row->add_child<eng::Label>("时间", "TimeCaption");
    caption->set_font_size(14);
    caption->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    // Without a world the boxes start at 00:00.
    const ClockRow now = clock_row(world_ ? world_->world_time() : 0.0);
    auto spin = [row](const char* name, double top, int value, const char* suffix) {
        auto* s = row->add_child<eng::SpinBox>(name);
        s->set_min(0.0);
        s->set_max(top);
        s->set_step(1.0);
        s->suffix = suffix;
        // No handler of ours listens to the boxes, and set_value also redraws their text.
        s->set_value(value);
        s->set_custom_minimum_size(Vec2(76.0f, 34.0f));
        s->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
        return s;
    };
    eng::SpinBox* hour = spin("DeveloperHour", 23.0, now.hour, "时");
    eng::SpinBox* minute = spin("DeveloperMinute", 59.0, now.minute, "分");
    auto* apply = row->add_child<eng::Button>("设定", "DeveloperSetTime");
    apply->set_custom_minimum_size(Vec2(52.0f, 34.0f));
    apply->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    apply->pressed.connect([this, hour, minute] {
        // Text still being typed is taken over first, so that value() below reads what the boxes
        // show.
        hour->apply_text();
        minute->apply_text();
        // 18 and 30 make 18.5, which set_hour turns into the day fraction 0.7708.
        set_hour(hour->value() + minute->value() / 60.0);
    });
    auto* weather = row->add_child<eng::OptionButton>("DeveloperWeather");
    for (const char* w : {"自然天气", "薄雾", "晴天", "下雨", "浓雾"}) weather->add_item(w);
    // The list starts with the natural choice, so an entry's place is the weather value plus one:
    // -1 selects entry 0 and 3 selects entry 4. The handler below takes the one off again, so the
    // order of the names must match the weather numbers.
    weather->select(weather_override + 1);
    weather->set_tooltip_text("指定天气持续生效；选自然天气恢复区域随机天气");
    weather->set_custom_minimum_size(Vec2(100.0f, 34.0f));
    weather->set_fit_to_longest_item(false);
    weather->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    weather->item_selected.connect([this](int i) { set_weather(i - 1); });
    // The row follows every change while it is on screen; a spin box being typed in is left
    // alone.
    changed.connect_tracked(row->lifetime(), [this, hour, minute, weather] {
        const bool typing = (hour->line_edit() && hour->line_edit()->has_focus()) ||
                            (minute->line_edit() && minute->line_edit()->has_focus());
        if (!typing && world_) {
            // The boxes are refilled when changed fires, not as the day runs on, so between
            // changes they can lag behind the world's clock.
            const ClockRow t = clock_row(world_->world_time());
            hour->set_value(t.hour);
            minute->set_value(t.minute);
        }
        weather->select(weather_override + 1);
    });
    return row;
}

// Builds the gate, the master row and the tools in one go and then shows or hides them, so
// unlocking needs no rebuilding of the page.
void DeveloperMode::build_page(SettingsMenu& menu, eng::VBoxContainer* page) {
    // With no digest no password could match, so the page ends after a note, before any input
    // field or handler exists.
    if (!available()) {
        page->adopt(menu.label("开发者工具", 16));
        auto* note = page->adopt(menu.label(NOT_IN_BUILD, 14));
        note->set_name("DeveloperUnavailable");
        note->set_font_color(MenuArt::MUTED);
        return;
    }
    auto* gate = page->add_child<eng::VBoxContainer>("DeveloperGate");
    gate->set_separation(10);
    gate->adopt(menu.label("开发者工具 · 请输入访问密码", 16));
    auto* entry_row = gate->add_child<eng::HBoxContainer>("EntryRow");
    entry_row->set_separation(10);
    // This local hides the member function field() for the rest of the method.
    auto* field = entry_row->add_child<eng::LineEdit>("DeveloperPassword");
    field->secret = true;
    field->placeholder = "访问密码";
    // A password longer than 32 characters cannot be entered here, which limits what the
    // configured digest may stand for.
    field->set_max_length(32);
    field->set_custom_minimum_size(Vec2(260.0f, 38.0f));
    field->set_focus_mode(eng::Control::FocusMode::ALL);
    // The button gets no action yet because submit needs show, which in turn needs the widgets
    // built further down. It is connected at the end.
    auto* unlock = menu.button(entry_row, "解锁", nullptr);
    unlock->set_name("UnlockDeveloper");

    auto* master_row = menu.row(page, "启用开发者模式");
    master_row->set_name("DeveloperMaster");
    auto* master = master_row->add_child<eng::CheckButton>("", "Switch");
    master->set_toggle_mode(true);
    // The raw member is enough here, since the row stays hidden until the password has been
    // accepted.
    master->set_pressed_no_signal(enabled);
    master->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    auto* note = page->adopt(menu.label("关闭开发者界面后，已开启效果仍由各自开关控制。", 13));
    note->set_name("DeveloperNote");
    note->set_font_color(MenuArt::MUTED);

    auto* controls = page->add_child<eng::VBoxContainer>("DeveloperControls");
    controls->set_separation(10);
    auto* presets = controls->add_child<eng::HBoxContainer>("TimePresets");
    presets->set_separation(8);
    for (auto [title, h] : {std::pair{"清晨", 7}, {"正午", 12}, {"傍晚", 18}, {"深夜", 23}}) {
        // A plain copy for the handler, which runs long after the loop's variables are gone.
        const int hour = h;
        menu.button(presets, title, [this, &menu, hour] {
            set_hour(hour);
            menu.show_status(eng::format("时间设为 %02d:00", hour));
        });
    }
    climate_controls(controls);
    auto* grid = controls->add_child<eng::GridContainer>(2, "DeveloperSwitches");
    grid->set_columns(2);
    switch_row(menu, grid, *this, "冻结时间", "freeze_time", nullptr);
    switch_row(menu, grid, *this, "无限银币", "infinite_money", nullptr);
    switch_row(menu, grid, *this, "免饵料（不消耗）", "free_bait",
               "无需持有饵料，抛竿和中鱼均不消耗");
    switch_row(menu, grid, *this, "无限加速（Shift · 4 倍）", "infinite_boost",
               "按住 Shift 以四倍基础航速行驶，无需燃料且不耗油");
    // The natural choice comes first, so the species follow in catalogue order at index plus one.
    // fish_index -1 selects entry 0, and picking entry 3 calls set_fish(2).
    std::vector<std::string> fish = {"自然随机"};
    for (const auto& s : FishCatalog::SPECIES)
        fish.push_back(eng::format("%s · %s", std::string(s.title), std::string(s.rarity)));
    auto* fish_pick = menu.option(controls, "下次抛竿鱼种", fish, fish_index + 1,
                                  [this](int i) { set_fish(i - 1); });
    fish_pick->set_name("DeveloperFishPage");
    fish_pick->set_max_list_height(440.0f);
    // The same shift as for the species: entries 0, 1 and 2 stand for shiny_mode -1, 0 and 1.
    auto* look = menu.option(controls, "下次抛竿外观", {"自然概率（5% 炫彩）", "指定普通", "指定炫彩"},
                             shiny_mode + 1, [this](int i) { set_shiny(i - 1); });
    look->set_name("DeveloperLookPage");
    auto* rods = controls->add_child<eng::HBoxContainer>("RodUnlocks");
    rods->set_separation(10);
    menu.button(rods, "解锁潮契横澜", [this, &menu] {
        unlock_henglan();
        menu.show_status("潮契横澜已解锁，收回钓组后可切换");
    });
    menu.button(rods, "解锁铃雪来信", [this, &menu] {
        unlock_christmas();
        menu.show_status("铃雪来信已解锁，收回钓组后可切换");
    });
    auto* actions = controls->add_child<eng::GridContainer>(3, "DeveloperActions");
    actions->set_columns(3);
    auto wide = [](eng::Button* b) {
        b->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        return b;
    };
    wide(menu.button(actions, "回到家园港口", [this, &menu] {
        return_home();
        menu.close();
    }));
    wide(menu.button(actions, "解锁全部物品", [this, &menu] {
        unlock_items();
        menu.show_status("已获得全部竿、饵料、船、升级、藏宝图与补给");
    }));
    wide(menu.button(actions, "解锁普通 / 炫彩图鉴", [this, &menu] {
        unlock_codex();
        menu.show_status(eng::format("%d 种普通鱼与 %d 种炫彩鱼图鉴已解锁",
                                     FishCatalog::SPECIES_COUNT, FishCatalog::SPECIES_COUNT));
    }));

    // What shows follows the unlock and the master switch.
    auto show = [this, gate, master_row, note, controls] {
        // Three states come out of this: locked shows the gate alone; unlocked with the master
        // switch off shows the master row and its note; unlocked with it on adds the tools.
        gate->set_visible(!authenticated);
        master_row->set_visible(authenticated);
        note->set_visible(authenticated);
        controls->set_visible(authenticated && enabled);
    };
    // The page may be built after the mode was unlocked, so its first look is worked out too, not
    // assumed to be locked.
    show();
    master->toggled.connect([this, show](bool on) {
        set_flag("enabled", on);
        // set_flag already reaches show through changed when it accepts the value. This call
        // covers the refusal, where it returns without emitting.
        show();
    });
    // The handler holds bare pointers to this page's widgets. Tying the connection to the master
    // switch's lifetime ends it with the page, while the mode lives on.
    changed.connect_tracked(master->lifetime(), [this, master, show] {
        master->set_pressed_no_signal(enabled);
        show();
    });
    auto submit = [this, &menu, field, show] {
        // The typed text goes to the digest and nowhere else: not the log, not the status line.
        const bool ok = authenticate(field->text());
        // The field is emptied after a right or a wrong password, so the typed text does not stay
        // in it.
        field->set_text("");
        if (ok) {
            // authenticate emits nothing, so the page has to be refreshed by hand. Unlocking
            // leaves the enabled switch as it was; if that is off, the master row appears first
            // and the tools wait for it.
            show();
            menu.show_status("开发者工具已解锁 · 本次航行有效");
        } else {
            menu.show_status("密码不正确");
            field->grab_focus();
        }
    };
    // The button and the Enter key share one path. Each connection keeps its own copy of submit,
    // as the local one ends with this method.
    unlock->pressed.connect(submit);
    field->text_submitted.connect([submit](const std::string&) { submit(); });
}

}  // namespace game
