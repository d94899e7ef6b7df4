/*
 * Tells the player that a fish counted towards an order, then fades the message away on its own.
 * present() writes both lines, restarts the countdown and shows the control; step() runs the
 * countdown each frame and derives visibility and opacity from it. Both end in layout_notice(), so
 * the box follows the window and the boat's state while it is up.
 */
#include "quests/quest_catch_notice.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "shell/trade_art.h"
#include "world/world.h"

namespace game {

QuestCatchNotice::QuestCatchNotice() : eng::Control("QuestCatchNotice") {
    set_theme(TradeArt::theme());
    set_mouse_filter(MouseFilter::IGNORE);
    panel = add_child<eng::PanelContainer>("NoticePanel");
    panel->set_mouse_filter(MouseFilter::IGNORE);
    panel->add_theme_stylebox_override(
        "panel", TradeArt::swatch(eng::Color::hex("#153c38ed"), eng::Color::hex("#a7edc6"), 12.0f));
    auto* column = panel->add_child<eng::VBoxContainer>("Lines");
    column->set_separation(6);
    column->set_mouse_filter(MouseFilter::IGNORE);
    heading = column->add_child<eng::Label>("", "Heading");
    heading->set_font_size(22);
    heading->set_font_color(eng::Color::hex("#fff0b5"));
    heading->set_horizontal_alignment(eng::HAlign::CENTER);
    detail = column->add_child<eng::Label>("", "Detail");
    detail->set_font_size(15);
    detail->set_font_color(eng::Color::hex("#d5f4df"));
    detail->set_horizontal_alignment(eng::HAlign::CENTER);
    hide();
}

std::string QuestCatchNotice::heading_text(const std::string& fish_name, int count, int amount) {
    // The count is capped for display only: 5 fish aboard for an order of 3 reads 3/3.
    return eng::format("任务鱼已入舱 · %s  %d/%d", fish_name, int64_t(std::min(count, amount)),
                       int64_t(amount));
}

std::string QuestCatchNotice::detail_text(int count, int amount, const std::string& issuer) {
    if (count >= amount)
        return "任务鱼已集齐 · 钓点光圈已消失\n已标记交付码头，返回找" + issuer + "交付";
    return "已计入悬赏进度 · 继续在光圈内钓取";
}

void QuestCatchNotice::present(const std::string& fish_name, int count, int amount,
                               const std::string& issuer) {
    heading->set_text(heading_text(fish_name, count, amount));
    detail->set_text(detail_text(count, amount, issuer));
    // A second catch while the notice is up restarts the full time instead of queueing another
    // notice.
    remaining = SHOW_SECONDS;
    show();
    set_modulate(eng::Color::white());
    layout_notice();
}

void QuestCatchNotice::step(double delta) {
    remaining = std::max(0.0, remaining - std::max(0.0, delta));
    // The clock runs under the title menu too: a hidden notice never outlives its seven seconds.
    const bool menu = world && world->voyage.menu_active;
    const bool on = remaining > 0.0 && !menu;
    if (on != is_visible()) set_visible(on);
    if (!on) return;
    // Opacity equals the seconds left once under one: 3.0 left draws solid, 0.4 left draws at 40%.
    set_modulate(eng::Color(1.0f, 1.0f, 1.0f, float(std::min(1.0, remaining))));
    layout_notice();
}

void QuestCatchNotice::layout_notice() {
    const eng::Vec2 view = parent_area_size();
    const eng::Vec2 need = panel->combined_minimum_size();
    // At least 490 wide, wider when the text needs it; in a 960-wide view the box then starts at x
    // = 235.
    const eng::Vec2 box(std::max(490.0f, need.x), need.y);
    const float top = world && world->fishing ? view.y * 0.5f - 70.0f : 82.0f;
    const eng::Vec2 at(std::floor((view.x - box.x) * 0.5f), top);
    set_position(at);
    set_size(box);
    panel->set_position(eng::Vec2(0.0f));
    panel->set_size(box);
}

}  // namespace game
