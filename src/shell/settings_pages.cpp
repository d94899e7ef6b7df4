// The display, keys and sound pages of the settings book.
#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "shell/background_music.h"
#include "shell/menu_art.h"
#include "shell/settings_menu.h"
#include "shell/mobile_controls.h"

namespace game {

namespace {
// The position in this array is the picker index on the display page, so its order has to match
// the labels there. The setting stores the rate itself, not the index: picking entry 3 stores 90,
// and entry 0 stores 0 for no limit.
constexpr std::array<int, 6> FPS_CHOICES = {0, 30, 60, 90, 120, 144};
}

// --- display page ------------------------------------------------------------------------

void SettingsMenu::build_display_page() {
    // Also called by revert_display to rebuild the page, so each control takes its starting value
    // from settings_ and nothing is carried over from the old widgets.
    eng::VBoxContainer* page = pages_[1];
    const bool touch = touch_mode();
    if (touch) {
        toggle(page, "省电模式（推荐）", "economy");
        auto* note = page->adopt(label("开启时最高30帧、3D比例最高75%，降低阴影和浮漂小窗开销。", 16));
        note->set_font_color(MenuArt::MUTED);
    }
    option(page, "画质预设", {"流畅", "均衡", "精致"}, settings_.values.get_int("quality"),
           [this](int tier) {
               settings_.set_quality(tier);
               // Moves the slider to the scale now held in the settings, so the two rows agree
               // after a preset is picked. The pointer is read when the callback runs, because the
               // slider is created after this picker.
               if (scale_slider_) scale_slider_->set_value(settings_.values.get_real("scale"));
               show_status(settings_.save_error);
           });
    scale_slider_ = slider_row(
        page, "3D 渲染比例", 0.5, 1.0, 0.05, settings_.values.get_real("scale"),
        [this](double v) { settings_.set_value("scale", v); }, true);
    if (touch) toggle(page, "海雾与灯光氛围", "atmosphere");
    MenuArt::divider(page);
    int fps = settings_.values.get_int("fps");
    // A stored rate that is not in the list leaves the index at 0. For example 90 selects entry 3,
    // while 75 shows the unlimited entry; the stored value itself stays as it is until the player
    // picks something.
    int fps_index = 0;
    for (size_t i = 0; i < FPS_CHOICES.size(); ++i)
        if (FPS_CHOICES[i] == fps) fps_index = static_cast<int>(i);
    option(page, "帧率上限", {"不限制", "30 FPS", "60 FPS", "90 FPS", "120 FPS", "144 FPS"},
           fps_index,
           [this](int i) { settings_.set_value("fps", FPS_CHOICES[size_t(std::clamp(i, 0, 5))]); });
    toggle(page, "垂直同步", "vsync");
    toggle(page, "显示帧率", "show_fps");
    MenuArt::divider(page);
    // Both window pickers go through display_change instead of set_value, so a mode the player
    // cannot see properly is undone by the countdown.
    option(page, "显示模式", {"窗口", "全屏"}, settings_.values.get_bool("fullscreen") ? 1 : 0,
           [this](int i) { display_change("fullscreen", i == 1); });
    option(page, "窗口分辨率", {"1280 × 720", "1600 × 900", "1920 × 1080"},
           settings_.values.get_int("resolution"),
           [this](int i) { display_change("resolution", std::clamp(i, 0, 2)); });
}

void SettingsMenu::display_change(const std::string& key, SettingValue value) {
    // Only the first change of a pending series records the old state. If the resolution goes from
    // 0 to 1 and then to 2 before an answer, a revert returns to 0, not to the unconfirmed 1.
    if (!pending_display_) {
        old_fullscreen_ = settings_.values.get_bool("fullscreen");
        old_resolution_ = settings_.values.get_int("resolution");
        pending_display_ = true;
    }
    settings_.set_value(key, value);
    // The 12 in this text is written out by hand and has to be changed together with
    // REVERT_SECONDS.
    ask("保留新的显示设置？12 秒后将自动恢复。", [this] {
        // Kept: forget the old values and stop the clock.
        pending_display_ = false;
        // Without the disconnect a late timeout would still run its handler, which closes whatever
        // question the shared confirm dialog is showing by then.
        if (revert_timer_ && revert_conn_) revert_timer_->timeout.disconnect(revert_conn_);
        revert_timer_.reset();
        revert_conn_ = 0;
    });
    // Each further change restarts the full countdown. The earlier timer is cut off first so that
    // it cannot end the new waiting period too soon.
    if (revert_timer_ && revert_conn_) revert_timer_->timeout.disconnect(revert_conn_);
    revert_timer_.reset();
    revert_conn_ = 0;
    // Outside the tree no timer is made; the change then stays pending until the dialog is
    // answered or revert_display is called.
    if (eng::SceneTree* t = tree()) {
        revert_timer_ = t->create_timer(REVERT_SECONDS, true);
        revert_conn_ = revert_timer_->timeout.connect_tracked(lifetime(), [this] {
            // The timer has fired, so its handle and connection are dropped first; revert_display
            // then finds nothing left to disconnect.
            revert_conn_ = 0;
            revert_timer_.reset();
            if (confirm_ && confirm_->is_open()) {
                // The keep action is cleared before closing, so that closing the dialog cannot
                // confirm the change.
                confirm_action_ = nullptr;
                confirm_->close();  // cancels, which reverts
            }
            // Covers the case where no dialog was open. If the cancel above has already reverted,
            // pending_display_ is false and this call returns at once.
            revert_display();
        });
    }
}

double SettingsMenu::revert_time_left() const {
    return revert_timer_ ? revert_timer_->time_left() : 0.0;
}

void SettingsMenu::revert_display() {
    // Makes the call harmless when nothing is pending, which matters because both the cancel and
    // the timeout can lead here.
    if (!pending_display_) return;
    pending_display_ = false;
    if (revert_timer_ && revert_conn_) revert_timer_->timeout.disconnect(revert_conn_);
    revert_timer_.reset();
    revert_conn_ = 0;
    // Both values are put back before apply_display, so the window is restored in one go instead
    // of passing through a mix of old and new.
    settings_.values.set("fullscreen", old_fullscreen_);
    settings_.values.set("resolution", old_resolution_);
    settings_.apply_display(true);
    settings_.save_config();
    // The settings are restored in any case; only the widget rebuild is skipped when the book is
    // closed or the display page was never built.
    if (closed_ || !page_built(1)) return;
    // The pickers show the restored values: the page is built again.
    eng::VBoxContainer* page = pages_[1];
    for (auto& c : page->children()) {
        // queue_free only queues the deletion, so the old rows are hidden now to keep them from
        // showing beside the new ones.
        if (auto* ctl = dynamic_cast<eng::Control*>(c.get())) ctl->hide();
        c->queue_free();
    }
    // The old slider is on its way out; the quality callback tests this pointer, and
    // build_display_page sets it again.
    scale_slider_ = nullptr;
    build_display_page();
}

// --- keys page ---------------------------------------------------------------------------

void SettingsMenu::build_keys_page() {
    eng::VBoxContainer* page = pages_[2];
    slider_row(page, "镜头灵敏度", 0.3, 2.0, 0.1, settings_.values.get_real("sensitivity"),
               [this](double v) { settings_.set_value("sensitivity", v); });
    slider_row(
        page, "角力镜头晃动", 0.0, 1.0, 0.05, settings_.values.get_real("shake"),
        [this](double v) { settings_.set_value("shake", v); }, true);
    toggle(page, "分步骤新手指引", "show_guides");
    MenuArt::divider(page);
    if (touch_mode()) {
        toggle(page, "手机振动反馈", "haptics");
        option(page, "驾驶操作", {"摇杆", "方向盘"}, settings_.values.get_int("drive_style"),
               [this](int i) { settings_.set_value("drive_style", std::clamp(i, 0, 1)); });
        if (MobileControls* touch = MobileControls::of(this); touch && touch->enabled()) {
            // The editor takes the whole screen: the book steps away and comes back on this
            // page when the editor closes.
            button(page, "自定义操作布局", [this, touch] {
                // The layout editor can close after the book is gone, so its callback holds the
                // settings pointer instead of `this` and opens a new book on page 2.
                GameSettings* s = &settings_;
                close();
                touch->open_layout_editor([s] { s->open_menu(2); });
            });
            button(page, "触屏操作说明", [this, touch] {
                close();
                touch->show_help(true);
            });
            button(page, "测试手机振动", [touch] { touch->test_haptic(); });
        }
        for (const char* line : {"摇杆或方向盘驾驶，空白处滑动视角。",
                                 "按住抛竿蓄力，松手抛出；咬钩时点扬竿。",
                                 "按住收线，摇杆跟随箭头；张力过高就松手。"})
            page->adopt(label(line, 18));
        // Touch mode stops here without key rows, so key_buttons_ stays empty and key_button
        // returns null for every command.
        return;
    }
    // The sailing camera's mouse controls, named but not rebindable.
    const struct {
        const char* name;
        const char* title;
        std::string input;
    } mouse_rows[] = {
        {"MouseTurn", "转动镜头", "按住" + GameSettings::mouse_button_name(GameSettings::CAMERA_TURN_BUTTON) + "拖动"},
        {"MouseZoom", "拉近 / 拉远镜头", GameSettings::mouse_button_name(eng::mouse::WHEEL_UP)},
    };
    for (const auto& m : mouse_rows) {
        auto* r = row(page, m.title);
        r->set_name(m.name);
        auto* input = r->add_child<eng::Label>(m.input, "Input");
        input->set_font_size(15);
        input->set_custom_minimum_size(eng::Vec2(226.0f, 0.0f));
        input->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
        input->set_horizontal_alignment(eng::HAlign::CENTER);
        input->set_tooltip_text("鼠标操作，不能改键");
    }
    // Entry i of key_buttons_ belongs to COMMANDS[i]. key_button and refresh_key_buttons rely on
    // that, so the list is emptied before it is refilled in command order.
    key_buttons_.clear();
    for (const KeyCommand& c : GameSettings::COMMANDS) {
        auto* r = row(page, c.label);
        r->set_name(eng::format("Key%d", c.id));
        std::array<eng::Button*, 2> pair{};
        for (int slot = 0; slot < 2; ++slot) {
            auto* b = r->add_child<eng::Button>("", eng::format("Slot%d", slot));
            b->set_custom_minimum_size(eng::Vec2(108.0f, 38.0f));
            b->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
            b->set_focus_mode(eng::Control::FocusMode::ALL);
            b->set_clip_text(true);
            b->set_tooltip_text(slot == 0 ? "修改主按键" : "修改备用按键");
            const int id = c.id;
            b->pressed.connect([this, id, slot] {
                // A capture in progress blocks starting another from these buttons. Command 0
                // means that none is running, so no rebindable command may use 0 as its id.
                if (capture_command_ == 0) start_capture(id, slot);
            });
            pair[size_t(slot)] = b;
        }
        key_buttons_.push_back(pair);
    }
    button(page, "恢复默认按键", [this] {
        settings_.reset_bindings(true);
        refresh_key_buttons();
    });
    // The buttons were created with empty text; this gives them their key names.
    refresh_key_buttons();
}

eng::Button* SettingsMenu::key_button(int command, int slot) const {
    if (slot < 0 || slot > 1) return nullptr;
    for (size_t i = 0; i < key_buttons_.size() && i < GameSettings::COMMANDS.size(); ++i)
        if (GameSettings::COMMANDS[i].id == command) return key_buttons_[i][size_t(slot)];
    return nullptr;
}

void SettingsMenu::refresh_key_buttons() {
    for (size_t i = 0; i < key_buttons_.size() && i < GameSettings::COMMANDS.size(); ++i) {
        const int id = GameSettings::COMMANDS[i].id;
        for (int slot = 0; slot < 2; ++slot) {
            // While command 3, slot 1 is being captured, only that button shows the ellipsis; slot
            // 0 of the same command keeps its key name.
            const bool waiting = capture_command_ == id && capture_slot_ == slot;
            key_buttons_[i][size_t(slot)]->set_text(waiting ? "…" : settings_.key_name(id, slot));
        }
    }
}

void SettingsMenu::start_capture(int command, int slot) {
    capture_command_ = command;
    // The slot has to be 0 or 1 to match a button of the pair, so a 5 becomes 1. Both capture
    // fields are set before the refresh, which reads them to mark the waiting button.
    capture_slot_ = std::clamp(slot, 0, 1);
    refresh_key_buttons();
    show_status("请按下新的按键，Esc 取消");
}

// --- sound page --------------------------------------------------------------------------

void SettingsMenu::build_sound_page() {
    eng::VBoxContainer* page = pages_[3];
    slider_row(
        page, "总音量", 0.0, 1.0, 0.01, settings_.values.get_real("volume"),
        [this](double v) { settings_.set_value("volume", v); }, true);
    MenuArt::divider(page);
    auto* heading = page->add_child<eng::HBoxContainer>("MusicHeading");
    heading->set_separation(10);
    heading->adopt(MenuArt::picture(heading, "radio", 28));
    auto* title = heading->add_child<eng::Label>("航海音乐", "Heading");
    title->set_font_size(18);
    title->set_v_size_flags(eng::Control::SIZE_SHRINK_CENTER);
    slider_row(
        page, "音乐音量", 0.0, 1.0, 0.01, settings_.values.get_real("music_volume"),
        [this](double v) {
            // Looked up on every change instead of being kept. With the music service present the
            // volume goes through it; without a tree or service the value is written straight to
            // the settings.
            eng::SceneTree* t = tree();
            auto* music =
                t ? t->service_as<BackgroundMusic>(BackgroundMusic::SERVICE_NAME) : nullptr;
            if (music)
                music->set_volume(v);
            else
                settings_.set_value("music_volume", v);
        },
        true);
    toggle(page, "静音音乐", "music_muted");
    MenuArt::divider(page);
    slider_row(
        page, "钓鱼音效", 0.0, 1.0, 0.01, settings_.values.get_real("sfx_volume"),
        [this](double v) { settings_.set_value("sfx_volume", v); }, true);
}

}  // namespace game
