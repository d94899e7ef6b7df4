/*
 * Fills the panel's content, action row and message line with a commission, either as an open card
 * or as the receipt after a delivery. The card page reads one CommissionCardState snapshot and
 * takes its texts and flags from it, while button presses go back to the commission controller.
 * Both pages set panel.primary, the button that the talk key presses, so whichever button is
 * assigned last decides what that key does.
 */
#include "quests/resident_task_view.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "quests/commission_card.h"
#include "quests/commission_controller.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game::ResidentTaskView {

namespace {

using eng::Color;
using eng::Vec2;

}  // namespace

void render(QuestPanel& panel) {
    CommissionController* quests = panel.quests;
    const CommissionCardState st = CommissionCardState::of(*quests, panel.status);
    const bool active = st.active;
    const int island = st.island;
    // The details toggle below is drawn only while the commission is not ready, so details left
    // open would have no button to fold them again.
    if (st.ready) panel.details = false;
    panel.subtitle->set_text(st.subtitle);

    auto* row = panel.content->add_child<eng::HBoxContainer>("QuestItem");
    row->set_separation(12);
    auto* art = row->add_child<eng::TextureRect>(TradeArt::texture(row, st.picture), "Picture");
    art->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    art->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    art->set_custom_minimum_size(Vec2(84, 58));
    auto* facts = row->add_child<eng::VBoxContainer>("Facts");
    facts->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    auto* held = facts->add_child<eng::Label>(st.held, "Held");
    held->set_font_size(20);
    held->set_font_color(Color::hex(QuestPanel::INK));
    HandbookIcons::badge(facts, "coin", "按实际交付结算，补贴每现实日前三单", true, st.reward);

    if (!st.summary.empty()) panel.label(st.summary, 16, QuestPanel::INK)->set_name("DeliverySummary");
    if (panel.details) panel.label(st.details, 15, QuestPanel::SECONDARY)->set_name("QuestDetails");

    // The lambda copies active, so a press does what the drawn button offered: deliver for a
    // commission already taken, accept otherwise.
    eng::Button* main_button = panel.named_command(st.icon, st.title, [quests, active] {
        if (active) quests->deliver();
        else quests->accept();
    });
    main_button->set_name("QuestMainAction");
    main_button->set_disabled(st.disabled);
    main_button->set_text(st.button_text);
    main_button->set_tooltip_text(st.tooltip);
    main_button->set_visible(st.main_visible);
    // This is only the default; a way chosen in the switch below replaces it. With Way::SHOP, for
    // example, the talk key goes to the shop button instead.
    panel.primary = main_button;
    if (!st.disabled) panel.style_primary(main_button);

    switch (st.way) {
        case CommissionCardState::Way::FISHING:
            panel.primary = panel.named_command("route", "前往钓点", [quests] { quests->navigate_fishing(); });
            break;
        case CommissionCardState::Way::SHOP:
            panel.primary = panel.named_command("route", "去商店备货", [quests, island] {
                SeaTrade* t = quests->trade;
                quests->close_card();
                // The trade pointer is read before the card closes and may be null, in which case
                // the press only closes the card. The island must be a valid index into
                // ISLAND_IDS.
                if (t) t->navigate_shop(CommissionController::ISLAND_IDS[size_t(island)]);
            });
            break;
        case CommissionCardState::Way::RESIDENT:
            panel.primary = panel.named_command("home", "返回委托人", [quests] { quests->navigate(); });
            break;
        case CommissionCardState::Way::NONE:
            break;
    }
    if (panel.primary != main_button) panel.style_primary(panel.primary);
    if (!st.ready) {
        QuestPanel* p = &panel;
        panel.named_command("info", panel.details ? "收起详情" : "任务详情", [p] {
            // Only the flag changes here; the rebuild draws the page again with or without the
            // details label and with the other caption.
            p->details = !p->details;
            p->rebuild();
        });
    }

    // The commission's own outcome lines (a refusal, an acceptance) come from the controller.
    panel.message->set_text(st.message);
    panel.message->set_visible(!st.message.empty());
}

// Needs panel.quests and its world to be set; a null router just makes the closing button do
// nothing.
void render_receipt(QuestPanel& panel) {
    CommissionController& q = *panel.quests;
    panel.subtitle->set_text("已交付");
    panel.content->add_child<BountyReceipt>(q.last_reward, q.receipt_person);
    CommissionController* quests = panel.quests;
    ConversationRouter* router = panel.router;
    eng::Button* next = panel.named_command("next", "查看下一份", [quests] { quests->next_offer(); });
    // The next offer opens only beside the resident who is still selected; elsewhere the button
    // stays visible but disabled, with the reason in its tooltip.
    const bool here = q.world->nearby_resident() == q.selected;
    next->set_disabled(!here);
    if (!here) next->set_tooltip_text("查看下一份 · 请到发布人处办理");
    eng::Button* done = panel.named_command("close", "结束交谈", [router] {
        if (router) router->close_panel();
    });
    panel.style_primary(done);
    // The talk key therefore ends the conversation here rather than moving on to another offer.
    panel.primary = done;
    const std::string line = q.status;
    panel.message->set_text(line);
    panel.message->set_visible(!line.empty());
}

}  // namespace game::ResidentTaskView
