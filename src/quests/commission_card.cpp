#include "quests/commission_card.h"

#include <algorithm>
#include <cmath>

#include "data/bounty_reward.h"
#include "data/fish_catalog.h"
#include "engine/core/format.h"
#include "engine/scene/math3d.h"
#include "engine/ui/all.h"
#include "quests/commission_controller.h"
#include "quests/commission_rules.h"
#include "shell/game_settings.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "trade/npc_bonds.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;
using json = nlohmann::json;

constexpr const char* INK = "#e9f1e8";
constexpr const char* SECONDARY = "#a9bfb4";
constexpr const char* GOLD = "#f1c879";
constexpr const char* WARNING = "#d9826b";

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
    return int(std::lround(double(coins) * smoothstep(0.0, 0.9, time)));
}

void BountyReceipt::process(double dt) {
    if (time >= 1.0) return;
    time = std::min(1.0, time + SPEED * dt);
}

void BountyReceipt::draw(eng::Canvas& c) {
    std::shared_ptr<eng::Font> font = get_theme_font();
    const float alpha = float(time);
    Color stamp = Color::hex("#bde1b6");
    stamp.a = alpha;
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
    st.at_resident = w.nearby_resident() == st.island && q.selected == st.island;
    st.ready = st.active && enough;
    // Only fish commissions are caught; an empty or supply request is stocked from a shop.
    st.fish = text_of(quest, "kind") == "fish";
    st.used_today = !st.active && !q.daily_available();
    st.short_of = st.active && !enough;

    st.subtitle = st.ready ? "可交付" : st.active ? (st.fish ? "钓到后入护" : "备齐物资") : "今日委托";
    if (st.ready && !st.at_resident) st.subtitle = "返回委托人";
    if (q.confirm_shiny) st.subtitle = "将消耗炫彩鱼，请确认";
    if (st.used_today) st.subtitle = "今日已接，明日再来";

    st.picture = st.fish ? "fish_" + text_of(quest, "species") : text_of(quest, "supply");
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
        st.way = Way::RESIDENT;
        st.main_visible = false;
    }

    st.message = !q.status.empty() ? q.status : status;
    if (starts_with(st.message, "已接取"))
        st.message = st.ready ? "" : st.fish ? "钓点已标记" : "委托已接取";
    st.refused = st.message == CommissionController::DAY_LIMIT_TEXT ||
                 st.message == CommissionController::RESERVE_FAILED_TEXT;
    return st;
}

// --- the card ---------------------------------------------------------------------------

CommissionCard::CommissionCard() : eng::Control("CommissionCard") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_theme(TradeArt::theme());
    const TradeArt::ModalFrame frame = TradeArt::add_modal_frame(*this, 6);
    panel = frame.panel;
    eng::VBoxContainer* column = frame.column;
    eng::HBoxContainer* header = frame.header;
    auto* titles = header->add_child<eng::VBoxContainer>("Titles");
    titles->set_h_size_flags(SIZE_EXPAND_FILL);
    titles->set_separation(2);
    category = titles->add_child<eng::Label>("", "Category");
    heading = titles->add_child<eng::Label>("", "Heading");
    close_button = header->add_child<eng::Button>("×", "CloseButton");
    close_button->set_custom_minimum_size(Vec2(40, 40));
    close_button->set_v_size_flags(SIZE_SHRINK_BEGIN);
    close_button->pressed.connect(this, [this] {
        if (quests) quests->close_card();
    });
    subtitle = column->add_child<eng::Label>("", "Subtitle");
    subtitle->set_autowrap(true);
    auto* scroll = column->add_child<eng::ScrollContainer>("Scroll");
    scroll->set_horizontal_scroll_mode(eng::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    content = scroll->add_child<eng::VBoxContainer>("Content");
    content->set_h_size_flags(SIZE_EXPAND_FILL);
    content->set_separation(8);
    message = column->add_child<eng::Label>("", "Message");
    message->set_autowrap(true);
    hide();
}

int CommissionCard::text_size(int size) const {
    const GameSettings* s = quests && quests->world ? GameSettings::find(quests->world) : nullptr;
    return s && s->touch_preview() ? size + 2 : size;
}

eng::Label* CommissionCard::label(const std::string& text, int size, const char* color) {
    auto* l = content->add_child<eng::Label>(text);
    l->set_font_size(text_size(size));
    l->set_font_color(Color::hex(color));
    l->set_autowrap(true);
    return l;
}

eng::Button* CommissionCard::command(const std::string& text, const std::string& icon,
                                     std::function<void()> action) {
    auto* b = content->add_child<eng::Button>(text);
    b->set_name(HandbookIcons::button_name(icon));
    b->set_icon(HandbookIcons::texture(b, icon));
    b->set_icon_max_width(22);
    b->add_theme_font_size_override("font_size", text_size(16));
    b->set_custom_minimum_size(Vec2(0, 38));
    b->set_tooltip_text(text);
    b->pressed.connect(this, std::move(action));
    return b;
}

void CommissionCard::open() {
    details = false;
    rebuild();
    show();
    layout_panel();
    close_button->grab_focus();
}

void CommissionCard::layout_panel() {
    if (!panel) return;
    eng::Ui* ui = eng::Ui::find(tree());
    TradeArt::place_modal(*panel, ui ? ui->viewport_size() : size(), Vec2(560.0f, 520.0f));
}

void CommissionCard::build_receipt() {
    CommissionController& q = *quests;
    subtitle->set_text("委托完成");
    receipt = content->add_child<BountyReceipt>(q.last_reward, q.receipt_person);
    const bool here = q.world->nearby_resident() == q.selected;
    main_button = command("查看下一份", "accept", [this] { quests->next_offer(); });
    main_button->set_disabled(!here);
    primary = main_button;
}

void CommissionCard::rebuild() {
    if (!quests || !quests->world || !content) return;
    while (content->child_count() > 0)
        discarded_.push_back(content->remove_child(content->children().back().get()));
    primary = main_button = nullptr;
    receipt = nullptr;
    CommissionController& q = *quests;
    const CommissionCardState st = CommissionCardState::of(q);
    const bool active = st.active;
    const int island = st.island;
    if (st.ready) details = false;

    const int speaker = std::clamp(q.selected < 0 ? island : q.selected, 0, 4);
    category->set_text(std::string("岛民委托 · ") + World::REGIONS[size_t(speaker)].title);
    category->set_font_size(text_size(13));
    category->set_font_color(Color::hex(SECONDARY));
    heading->set_text(NpcBonds::NAMES[size_t(speaker)]);
    heading->set_font_size(text_size(22));
    heading->set_font_color(Color::hex(GOLD));
    subtitle->set_font_size(text_size(15));
    subtitle->set_font_color(Color::hex(INK));
    message->set_font_size(text_size(14));

    if (q.completed && !active) {
        build_receipt();
        message->set_text(q.status);
        message->set_font_color(Color::hex(GOLD));
        message->set_visible(!q.status.empty());
        layout_panel();
        return;
    }

    subtitle->set_text(st.subtitle);

    // What is asked, what is held and what it pays.
    auto* row = content->add_child<eng::HBoxContainer>("QuestItem");
    row->set_separation(12);
    auto* art = row->add_child<eng::TextureRect>(TradeArt::texture(row, st.picture), "Picture");
    art->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    art->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    art->set_custom_minimum_size(Vec2(88, 64));
    auto* facts = row->add_child<eng::VBoxContainer>("Facts");
    facts->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* held = facts->add_child<eng::Label>(st.held, "Held");
    held->set_font_size(text_size(20));
    held->set_font_color(Color::hex(INK));
    HandbookIcons::badge(facts, "coin", "按实际交付结算，补贴每现实日前三单", true, st.reward);

    if (!st.summary.empty()) label(st.summary, 16, INK)->set_name("DeliverySummary");
    if (details) label(st.details, 15, SECONDARY)->set_name("QuestDetails");

    main_button = command(st.title, st.icon, [this, active] {
        if (active) quests->deliver();
        else quests->accept();
    });
    main_button->set_disabled(st.disabled);
    main_button->set_text(st.button_text);
    main_button->set_tooltip_text(st.tooltip);
    main_button->set_visible(st.main_visible);
    primary = main_button;
    auto style_primary = [](eng::Button* b) {
        b->add_theme_color_override("font_color", Color::hex(GOLD));
    };
    if (!st.disabled) style_primary(main_button);

    // The way forward.
    switch (st.way) {
        case CommissionCardState::Way::FISHING:
            primary = command("前往钓点", "route", [this] { quests->navigate_fishing(); });
            break;
        case CommissionCardState::Way::SHOP:
            primary = command("去商店备货", "route", [this, island] {
                SeaTrade* t = quests->trade;
                quests->close_card();
                if (t) t->navigate_shop(CommissionController::ISLAND_IDS[size_t(island)]);
            });
            break;
        case CommissionCardState::Way::RESIDENT:
            primary = command("返回委托人", "home", [this] { quests->navigate(); });
            break;
        case CommissionCardState::Way::NONE:
            break;
    }
    if (primary != main_button) style_primary(primary);
    if (!st.ready) {
        command(details ? "收起详情" : "任务详情", "info", [this] {
            details = !details;
            rebuild();
        });
    }

    message->set_text(st.message);
    message->set_font_color(Color::hex(st.refused ? WARNING : GOLD));
    message->set_visible(!st.message.empty());
    layout_panel();
}

void CommissionCard::process(double dt) {
    (void)dt;
    discarded_.clear();
}

// The talk key presses the card's main button, so delivering near the resident is F, F.
void CommissionCard::unhandled_input(eng::InputEvent& ev) {
    if (!is_visible() || !ev.is_key_press() || !quests || !quests->world) return;
    const GameSettings* s = GameSettings::find(quests->world);
    if (!s || s->command_key(ev) != World::CMD_NEARBY) return;
    ev.handled = true;
    if (main_button && main_button->is_visible() && !main_button->disabled()) main_button->press();
}

}  // namespace game
