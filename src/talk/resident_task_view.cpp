/*
 * Draws a resident's commission card, and the receipt that follows a delivery, into a QuestPanel.
 * render reads the current request and the counts from the controller, reduces them to a few flags
 * (active, enough, at_resident, ready, used_today) and picks the subtitle, buttons and message
 * line from those. Nothing is kept here between calls: the lasting state lives in the controller
 * and the panel, and the button handlers act on those two.
 */
#include "talk/resident_task_view.h"

#include <algorithm>

#include "data/bounty_reward.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "quests/commission_card.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "talk/conversation_router.h"
#include "talk/quest_panel.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game::ResidentTaskView {

namespace {

using json = nlohmann::json;
using eng::Color;
using eng::Vec2;

std::string text_of(const json& q, const char* key) {
    auto it = q.find(key);
    return it != q.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Takes any JSON number and cuts its fraction, so 2.9 reads as 2; a missing key or another type
// gives the fallback.
int int_of(const json& q, const char* key, int fallback) {
    auto it = q.find(key);
    return it != q.end() && it->is_number() ? int(it->get<double>()) : fallback;
}

}  // namespace

void render(QuestPanel& panel) {
    CommissionController& q = *panel.quests;
    World& w = *q.world;
    const json quest = q.current_request();
    const bool active = q.has_order();
    // A request without an island falls back to the selected resident, and a selection of -1
    // becomes 0. The clamp matters further down, where the shop button indexes ISLAND_IDS with
    // this value.
    const int island = std::clamp(int_of(quest, "island", std::max(q.selected, 0)), 0, 4);
    const int amount = std::max(1, int_of(quest, "amount", 1));
    const int count = q.owned(quest);
    const bool enough = count >= amount;
    const bool at_resident = w.nearby_resident() == island && q.selected == island;
    const bool ready = active && enough;
    // Whatever is not marked supply counts as fish, a request with no kind included.
    const bool fish = text_of(quest, "kind") != "supply";
    // An order ready to deliver folds the details away; the button that toggles them is left out
    // below for the same state.
    if (ready) panel.details = false;

    // The assignments run from weakest to strongest: the last condition that holds decides the
    // subtitle.
    std::string sub = ready ? "可交付" : active ? (fish ? "钓到后入护" : "备齐物资") : "今日委托";
    if (ready && !at_resident) sub = "返回委托人";
    if (q.confirm_shiny) sub = "将消耗炫彩鱼，请确认";
    const bool used_today = !active && !q.daily_available();
    if (used_today) sub = "今日已接，明日再来";
    panel.subtitle->set_text(sub);

    auto* row = panel.content->add_child<eng::HBoxContainer>("QuestItem");
    row->set_separation(12);
    auto* art = row->add_child<eng::TextureRect>(
        TradeArt::texture(row, fish ? "fish_" + text_of(quest, "species") : text_of(quest, "supply")), "Picture");
    art->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    art->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    art->set_custom_minimum_size(Vec2(84, 58));
    auto* facts = row->add_child<eng::VBoxContainer>("Facts");
    facts->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    // A surplus is capped for show: five held of three asked reads 3 / 3, while the test for
    // enough uses the real count.
    auto* held = facts->add_child<eng::Label>(
        eng::format("%s  %d / %d", q.item_name(quest), int64_t(std::min(count, amount)), int64_t(amount)), "Held");
    held->set_font_size(20);
    held->set_font_color(Color::hex(QuestPanel::INK));
    HandbookIcons::badge(facts, "coin", "按实际交付结算，补贴每现实日前三单", true, q.reward_text(quest));

    if (ready && !q.delivery_confirmation.empty())
        panel.label(q.delivery_summary, 16, QuestPanel::INK)->set_name("DeliverySummary");
    if (panel.details) {
        const BountyReward* counter = q.host.bounty_reward ? q.host.bounty_reward() : nullptr;
        const std::string rod_line = counter ? counter->description() : std::string();
        panel
            .label(CommissionRules::directions(quest) + "\n\n" + rod_line +
                       " · 五岛共同累计\n每日限接 1 次，各岛共享；放弃不退次数，剧情鱼单不占次数。",
                   15, QuestPanel::SECONDARY)
            ->set_name("QuestDetails");
    }

    std::string title, icon;
    if (active) {
        if (q.confirm_shiny) {
            title = "确认交付炫彩";
            icon = "sparkle";
        } else {
            title = q.delivery_confirmation.empty() ? "交付" : "确认交付";
            icon = "deliver";
        }
    } else {
        title = "接取委托";
        icon = "accept";
    }
    // The handler outlives this call, so it holds copies of the pointer and of active; a press
    // does what the button said when it was drawn.
    CommissionController* quests = panel.quests;
    eng::Button* main_button = panel.named_command(icon, title, [quests, active] {
        if (active) quests->deliver();
        else quests->accept();
    });
    main_button->set_name("QuestMainAction");
    const bool short_of = active && !enough;
    const bool disabled = !at_resident || short_of || used_today;
    main_button->set_disabled(disabled);
    std::string tip = q.confirm_shiny ? "确认消耗炫彩鱼交付" : title;
    if (short_of) tip += " · 物品未集齐";
    if (!at_resident) tip += " · 请到发布人处办理";
    main_button->set_tooltip_text(tip);
    if (used_today) {
        main_button->set_text("明日再来");
        main_button->set_tooltip_text("今日已接 · 明日再来");
    }
    main_button->set_visible(!short_of);
    panel.primary = main_button;
    if (!disabled) panel.style_primary(main_button);

    // One way forward becomes the primary button. Missing goods come before distance: with 1 of 3
    // fish and the resident far off, the card points to the fishing spot and not back to the
    // resident.
    if (short_of && fish) {
        panel.primary = panel.named_command("route", "前往钓点", [quests] { quests->navigate_fishing(); });
        panel.style_primary(panel.primary);
    } else if (short_of) {
        panel.primary = panel.named_command("route", "去商店备货", [quests, island] {
            SeaTrade* t = quests->trade;
            quests->close_card();
            if (t) t->navigate_shop(CommissionController::ISLAND_IDS[size_t(island)]);
        });
        panel.style_primary(panel.primary);
    } else if (!at_resident) {
        main_button->hide();
        panel.primary = panel.named_command("home", "返回委托人", [quests] { quests->navigate(); });
        panel.style_primary(panel.primary);
    }
    if (!ready) {
        QuestPanel* p = &panel;
        panel.named_command("info", panel.details ? "收起详情" : "任务详情", [p] {
            p->details = !p->details;
            p->rebuild();
        });
    }

    // The commission's own outcome lines (a refusal, an acceptance) come from the controller.
    std::string line = !q.status.empty() ? q.status : panel.status;
    // An acceptance is recognised by its first characters and swapped for a shorter hint; if the
    // goods are already in hand the line becomes empty, which hides the label.
    if (line.rfind("已接取", 0) == 0) line = ready ? "" : fish ? "钓点已标记" : "委托已接取";
    panel.message->set_text(line);
    panel.message->set_visible(!line.empty());
}

// The next offer needs the player beside the selected resident, while ending the talk stays
// enabled anywhere and is the primary button.
void render_receipt(QuestPanel& panel) {
    CommissionController& q = *panel.quests;
    panel.subtitle->set_text("已交付");
    panel.content->add_child<BountyReceipt>(q.last_reward, q.receipt_person);
    CommissionController* quests = panel.quests;
    ConversationRouter* router = panel.router;
    eng::Button* next = panel.named_command("next", "查看下一份", [quests] { quests->next_offer(); });
    const bool here = q.world->nearby_resident() == q.selected;
    next->set_disabled(!here);
    if (!here) next->set_tooltip_text("查看下一份 · 请到发布人处办理");
    eng::Button* done = panel.named_command("close", "结束交谈", [router] {
        if (router) router->close_panel();
    });
    panel.style_primary(done);
    panel.primary = done;
    const std::string line = q.status;
    panel.message->set_text(line);
    panel.message->set_visible(!line.empty());
}

}  // namespace game::ResidentTaskView
