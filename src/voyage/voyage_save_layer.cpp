#include "voyage/voyage_save_layer.h"

#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"
#include "engine/ui/ui.h"
#include "save/voyage_save.h"
#include "sea/sailing_hud.h"
#include "sea/sea_chart.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "world/world.h"

namespace game {

namespace {
constexpr int SAVE_COMMAND = eng::key::F5;
}

VoyageSaveLayer::VoyageSaveLayer() : eng::CanvasLayer(ORDER, "VoyageSave") {}

void VoyageSaveLayer::setup(World& world, VoyageSave& slots) {
    world_ = &world;
    slots_ = &slots;
    button_ = world.hud.save_button;
    if (button_) button_->pressed.connect(this, [this] { slots_->button_pressed(); });
    // The save itself runs at the end of the frame: show its notice as soon as it is done.
    slots.save_finished.connect(this, [this](bool, const std::string&) { sync(); });

    auto* box = add_child<eng::PanelContainer>("SaveNotice");
    auto panel = TradeArt::swatch(eng::Color(0.07f, 0.14f, 0.13f, 0.94f),
                                  eng::Color::hex("#887e5e"));
    panel->set_border_width_all(2.0f);
    box->add_theme_stylebox_override("panel", panel);
    box->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    box->set_anchors_preset(eng::LayoutPreset::CENTER_TOP);
    box->set_offset(eng::SIDE_LEFT, -NOTICE_WIDTH * 0.5f);
    box->set_offset(eng::SIDE_RIGHT, NOTICE_WIDTH * 0.5f);
    notice_box = box;
    place_notice(NOTICE_TOP, NOTICE_TOP + NOTICE_HEIGHT);
    notice = box->add_child<eng::Label>("", "SaveNoticeText");
    notice->set_font_size(15);
    notice->set_font_color(eng::Color::hex("#e7dfbf"));
    notice->set_horizontal_alignment(eng::HAlign::CENTER);
    notice->set_vertical_alignment(eng::VAlign::CENTER);
    notice->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    box->hide();

    // The button names the key bound now.
    if (GameSettings* s = world.settings()) s->changed.connect(this, [this] { refresh_binding(); });
    refresh_binding();
}

void VoyageSaveLayer::place_notice(float top, float bottom) {
    notice_top_ = top;
    notice_height_ = bottom - top;
    keep_notice_clear();
}

void VoyageSaveLayer::keep_notice_clear() {
    if (!notice_box) return;
    // On a narrow window the compass and the minimap come down to the notice's row: it goes
    // under them rather than over them.
    float top = notice_top_;
    const eng::Ui* ui = eng::Ui::find(tree());
    const SailingHud* hud = world_ ? world_->component<SailingHud>() : nullptr;
    if (ui && hud) {
        // Their places count while a panel hides the HUD too: it comes back under the notice.
        const float centre = ui->viewport_size().x * 0.5f;
        const eng::Rect2 note(centre - NOTICE_WIDTH * 0.5f, top, NOTICE_WIDTH, notice_height_);
        const bool minimap = world_->component<SeaChart>() && !world_->component<SeaChart>()->expanded;
        const eng::Control* under[2] = {hud->compass, minimap ? world_->component<SeaChart>() : nullptr};
        // Twice, since stepping under one may put the notice across the other.
        for (int pass = 0; pass < 2; ++pass)
            for (const eng::Control* c : under) {
                if (!c) continue;
                const eng::Rect2 r = c->global_rect();
                const bool across = r.position.x < note.position.x + note.size.x &&
                                    note.position.x < r.position.x + r.size.x;
                if (across && r.position.y < top + notice_height_ && top < r.position.y + r.size.y)
                    top = r.position.y + r.size.y + 8.0f;
            }
    }
    notice_box->set_offset(eng::SIDE_TOP, top);
    notice_box->set_offset(eng::SIDE_BOTTOM, top + notice_height_);
}

void VoyageSaveLayer::refresh_binding() {
    if (!slots_) return;
    const GameSettings* s = world_ ? world_->settings() : nullptr;
    slots_->key_name = s ? s->key_name(SAVE_COMMAND) : std::string(GameSettings::UNBOUND);
    if (slots_->queued_reason.empty()) slots_->refresh_binding();
    sync();
}

void VoyageSaveLayer::input(eng::InputEvent& ev) {
    if (!slots_ || ev.type != eng::InputEvent::Type::KEY) return;
    const GameSettings* s = world_ ? world_->settings() : nullptr;
    const bool save_command = s && s->command_key(ev) == SAVE_COMMAND;
    const eng::SceneTree* t = tree();
    if (slots_->save_key(ev.pressed, ev.echo, save_command, t && t->paused)) {
        ev.handled = true;
        sync();
    }
}

void VoyageSaveLayer::process(double dt) {
    if (!slots_) return;
    slots_->tick(dt);
    sync();
}

void VoyageSaveLayer::sync() {
    // The sailing HUD marks the button icon-only once it has taken it into its shortcuts.
    const bool icon_only = button_ && button_->meta_flag("icon_only");
    if (icon_only != slots_->icon_only) {
        slots_->icon_only = icon_only;
        if (slots_->queued_reason.empty()) slots_->refresh_binding();
    }
    if (button_) {
        button_->set_text(slots_->button_text);
        button_->set_disabled(slots_->button_disabled);
        // As a shortcut the button keeps the hint the HUD gave it.
        if (!icon_only) button_->set_tooltip_text(slots_->button_tooltip);
    }
    if (notice) {
        notice->set_text(slots_->notice_text);
        if (!slots_->notice_color.empty())
            notice->set_font_color(eng::Color::hex(slots_->notice_color));
    }
    if (notice_box) {
        // The HUD may come back (a panel closing) or move (a resize) while the notice shows.
        if (slots_->notice_visible) keep_notice_clear();
        notice_box->set_visible(slots_->notice_visible);
    }
}

}  // namespace game
