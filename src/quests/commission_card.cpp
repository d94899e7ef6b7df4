/*
 * Works out everything the commission card displays and draws the stamp shown after a delivery.
 * CommissionCardState::of() reads the controller once: request, stock and position give the flags,
 * and the flags give the texts, the button state and where to send the player. It changes no order
 * itself, though asking for the current request can make the day's offers. BountyReceipt is
 * separate: process() advances a clock from 0 to 1, and draw() derives fading, scale and the coin
 * count from it.
 */
#include "quests/commission_card.h"

#include <algorithm>
#include <cmath>

#include "data/bounty_reward.h"
#include "engine/core/format.h"
#include "engine/scene/math3d.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;

using eng::smoothstep;

std::string text_of(const json& q, const char* key) {
    auto it = q.find(key);
    return it != q.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int int_of(const json& q, const char* key, int fallback) {
    auto it = q.find(key);
    return it != q.end() && it->is_number() ? int(it->get<double>()) : fallback;
}

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// --- the receipt ------------------------------------------------------------------------

const std::array<const char*, 5> BountyReceipt::THANKS = {
    "今晚就用这几条鱼煮一锅汤，留下来一起吃吧。",
    "鱼到得正好，今天的摊子可以早点收了。",
    "这下铺子里的伙计们晚饭都有着落了，谢啦。",
    "下回路过渡口，替我给对岸的老朋友捎句话：鱼收到了。",
    "灯塔下的长椅一直给你留着，有空再来坐坐。",
};

BountyReceipt::BountyReceipt(int paid, int resident)
    : eng::Control("BountyReceipt"), coins(paid), person(std::clamp(resident, 0, 4)) {
    set_custom_minimum_size(Vec2(0, 104));
    set_mouse_filter(MouseFilter::IGNORE);
}

int BountyReceipt::shown_coins() const {
    // Reaches the full sum at 0.9 of the clock. For 200 coins at time 0.45 the eased factor is
    // 0.5, which shows 100.
    return int(std::lround(double(coins) * smoothstep(0.0, 0.9, time)));
}

void BountyReceipt::process(double dt) {
    if (time >= 1.0) return;
    // The clock needs 1 / 2.8, about 0.36 seconds, and the upper limit makes the early return
    // above hold from then on.
    time = std::min(1.0, time + SPEED * dt);
}

void BountyReceipt::draw(eng::Canvas& c) {
    std::shared_ptr<eng::Font> font = get_theme_font();
    const float alpha = float(time);
    Color stamp = Color::hex("#bde1b6");
    stamp.a = alpha;
    // The stamp shrinks from 1.3 to its normal size by 0.8 of the clock, as if pressed onto the
    // card; at 0.4 it is 1.15.
    const float scale = float(1.3 - 0.3 * smoothstep(0.0, 0.8, time));
    c.draw_set_transform(Vec2(48, 47), -0.12f, Vec2(scale));
    c.draw_arc(Vec2(0, 0), 35.0f, 0.0f, 6.2831853f, 48, stamp, 2.0f);
    c.draw_arc(Vec2(0, 0), 30.0f, 0.0f, 6.2831853f, 48, stamp, 1.0f);
    if (font) {
        const std::string word = "已交付";
        c.draw_string(*font, Vec2(-font->measure(word, 16) * 0.5f, 6.0f), word, 16, stamp);
    }
    c.draw_reset_transform();
    if (!font) return;
    c.draw_string(*font, Vec2(100, 34), eng::format("银币 +%d", shown_coins()), 22,
                  Color::hex("#f5d28b"));
    // These figures are fixed text and match what deliver() adds, so both have to change together.
    c.draw_string(*font, Vec2(100, 60), "威望 +1   ·   好感 +8", 15, Color::hex("#bde1b6"));
    c.draw_string(*font, Vec2(100, 86), THANKS[size_t(std::clamp(person, 0, 4))], 14,
                  Color::hex("#dbe4d0"));
}

// --- what the card shows ------------------------------------------------------------------

CommissionCardState CommissionCardState::of(CommissionController& q, const std::string& status) {
    CommissionCardState st;
    World& w = *q.world;
    st.quest = q.current_request();
    const json& quest = st.quest;
    st.active = q.has_order();
    st.island = std::clamp(int_of(quest, "island", std::max(q.selected, 0)), 0, 4);
    const int amount = std::max(1, int_of(quest, "amount", 1));
    const int count = q.owned(quest);
    const bool enough = count >= amount;
    // Being near the resident is not enough: that island must also be the selected one, the same
    // test deliver() applies.
    st.at_resident = w.nearby_resident() == st.island && q.selected == st.island;
    st.ready = st.active && enough;
    // Only fish commissions are caught; an empty or supply request is stocked from a shop.
    st.fish = text_of(quest, "kind") == "fish";
    st.used_today = !st.active && !q.daily_available();
    st.short_of = st.active && !enough;

    // Later assignments win: the shiny warning replaces the delivery texts, and a used-up day
    // replaces them all.
    st.subtitle = st.ready ? "可交付" : st.active ? (st.fish ? "钓到后入护" : "备齐物资") : "今日委托";
    if (st.ready && !st.at_resident) st.subtitle = "返回委托人";
    if (q.confirm_shiny) st.subtitle = "将消耗炫彩鱼，请确认";
    if (st.used_today) st.subtitle = "今日已接，明日再来";

    st.picture = st.fish ? "fish_" + text_of(quest, "species") : text_of(quest, "supply");
    // The count is capped, so 7 fish for an order of 3 show as 3 / 3.
    st.held = eng::format("%s  %d / %d", q.item_name(quest), std::min(count, amount), amount);
    st.reward = q.reward_text(quest);
    if (st.ready && !q.delivery_confirmation.empty()) st.summary = q.delivery_summary;
    const BountyReward* counter = q.host.bounty_reward ? q.host.bounty_reward() : nullptr;
    const std::string rod_line = counter ? counter->description() : std::string();
    st.details = CommissionRules::directions(quest) + "\n\n" + rod_line +
                 " · 五岛共同累计\n每日限接 1 次，各岛共享；放弃不退次数，剧情鱼单不占次数。";

    if (st.active) {
        if (q.confirm_shiny) {
            st.title = "确认交付炫彩";
            st.icon = "sparkle";
        } else {
            st.title = q.delivery_confirmation.empty() ? "交付" : "确认交付";
            st.icon = "deliver";
        }
    } else {
        st.title = "接取委托";
        st.icon = "accept";
    }
    st.button_text = st.title;
    st.disabled = !st.at_resident || st.short_of || st.used_today;
    st.tooltip = q.confirm_shiny ? "确认消耗炫彩鱼交付" : st.title;
    if (st.short_of) st.tooltip += " · 物品未集齐";
    if (!st.at_resident) st.tooltip += " · 请到发布人处办理";
    if (st.used_today) {
        st.button_text = "明日再来";
        st.tooltip = "今日已接 · 明日再来";
    }
    st.main_visible = !st.short_of;

    // Nothing is left to return for once today's commission is taken, so the card keeps its
    // "明日再来" button then.
    if (st.short_of) st.way = st.fish ? Way::FISHING : Way::SHOP;
    else if (!st.at_resident && !st.used_today) {
        // Away from the resident the main button would be disabled, so the way to the resident
        // takes its place.
        st.way = Way::RESIDENT;
        st.main_visible = false;
    }

    st.message = !q.status.empty() ? q.status : status;
    // The prefix is the start of the status that accept_request() sets; a new wording there would
    // let the long sentence through here.
    if (starts_with(st.message, "已接取"))
        st.message = st.ready ? "" : st.fish ? "钓点已标记" : "委托已接取";
    // Refusals are recognised by comparing text, so the controller must set these constants
    // unchanged.
    st.refused = st.message == CommissionController::DAY_LIMIT_TEXT ||
                 st.message == CommissionController::RESERVE_FAILED_TEXT;
    return st;
}

}  // namespace game
