/*
 * Builds the two blocks shown when a rescue ends: the losses with the boat's state, and the
 * supplies to prepare for the next voyage. The constructors make only the fixed frame; each
 * refresh() empties the card rows and fills them again from the world, the ledger and the rescue
 * as they stand then. The owner sets the rescue and world pointers before that, since a refresh
 * without them draws no cards. The preparation refresh also stores the nearest shop's id, which
 * navigate() later uses, so it has to run first.
 */
#include "rescue/rescue_cards.h"

#include <algorithm>

#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "rescue/survival_rescue.h"
#include "shell/handbook_icons.h"
#include "shell/trade_art.h"
#include "trade/npc_bonds.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

namespace {

using eng::Color;
using eng::Vec2;

// The expand flag lets cards placed side by side share the width of their row.
eng::PanelContainer* framed(eng::Node* parent, const std::string& name) {
    auto* p = parent->add_child<eng::PanelContainer>(name);
    p->add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#1a3a3ee8"), Color::hex("#6f9382"), 6.0f));
    p->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    return p;
}

// Detaches children from the back and drops the returned owner at once, so the count falls on each
// pass and the loop ends. Pointers kept to old cards are dead afterwards.
void clear(eng::Node* holder) {
    while (holder->child_count() > 0) {
        eng::Node* last = holder->children().back().get();
        holder->remove_child(last).reset();
    }
}

// Every id other than fuel and hunger gets the water label, so scrap and hull must not reach here.
const char* supply_label(const std::string& item) {
    if (item == "fuel") return "燃料";
    if (item == "hunger") return "干粮";
    return "淡水";
}

}  // namespace

// --- summary -------------------------------------------------------------------------------

RescueSummary::RescueSummary() : eng::VBoxContainer("RescueSummary") {
    set_separation(10);
    loss_cards = add_child<eng::HBoxContainer>("LossCards");
    loss_cards->set_separation(8);
    status_icons = add_child<eng::FlowContainer>("StatusIcons");
    status_icons->add_theme_constant_override("h_separation", 16);
}

// Returns a label with no parent; the caller owns it until a container adopts it, as card() does.
eng::Label* RescueSummary::label(const std::string& text, int size, const char* color) {
    auto* l = new eng::Label(text);
    l->set_font_size(size);
    l->set_font_color(Color::hex(color));
    l->set_horizontal_alignment(eng::HAlign::CENTER);
    return l;
}

// An amount of 35 shows as "−35" in orange; zero or less shows a plain "0" in green. The icon id
// also forms the node name, "Loss_coin" for example.
void RescueSummary::card(const std::string& icon, const std::string& title, int64_t amount,
                         const std::string& note) {
    eng::PanelContainer* p = framed(loss_cards, "Loss_" + icon);
    auto* col = p->add_child<eng::VBoxContainer>("Column");
    col->set_separation(2);
    auto* top = col->add_child<eng::HBoxContainer>("Top");
    top->set_alignment(eng::BoxContainer::Alignment::CENTER);
    auto* pic = top->add_child<eng::TextureRect>(HandbookIcons::texture(this, icon), "Icon");
    pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    pic->set_custom_minimum_size(Vec2(42, 42));
    // A typographic minus: the card reads as a loss, not a hyphenated number.
    top->adopt(std::unique_ptr<eng::Label>(label(amount > 0 ? eng::format("−%d", amount) : "0", 28,
                                                amount > 0 ? "#f08f6a" : "#9fd3b0")));
    col->adopt(std::unique_ptr<eng::Label>(label(title, 13)));
    col->adopt(std::unique_ptr<eng::Label>(label(note, 12, "#a9b8ad")));
}

// Without a rescue or its world it returns before clearing, so the previous cards stay. The
// details and recovery lines are hidden first, and only a failed save brings recovery back below.
void RescueSummary::refresh() {
    if (!rescue || !rescue->world) return;
    clear(loss_cards);
    clear(status_icons);
    rescue->details->hide();
    rescue->recovery->hide();
    const World& w = *rescue->world;
    const VoyageState& v = w.voyage;
    rescue->heading->set_text(RescueRules::heading(rescue->fuel_rescue, rescue->wreck, rescue->cause));
    rescue->heading->set_tooltip_text(rescue->cause);
    const RescueLoss& loss = rescue->last_loss;
    const TradeLedger* ledger = rescue->ledger;
    const int64_t balance = ledger ? ledger->stored_coins : 0;
    // The share alone does not explain a figure cut by the cap, so the cap is named with it.
    const RescueRules::CoinPenalty& penalty = RescueRules::coin_penalty(rescue->wreck);
    card("coin",
         rescue->fuel_rescue ? std::string("救援费用")
                             : eng::format("银币 −%d%% · 上限 %d", int64_t(penalty.percent), penalty.cap),
         loss.coins, eng::format("余额 %d", balance));
    card("fish", "渔获", loss.fish_count,
         loss.fish_count == 0 ? std::string("未丢失") : eng::format("掉落 %d 条", int64_t(loss.fish_count)));
    card("chest", "物资", loss.supply_count,
         loss.supply_count == 0 ? std::string("未丢失") : eng::format("掉落 %d 份", int64_t(loss.supply_count)));
    // The floor of 1 keeps the percentages below from dividing by zero. With 45 food of a capacity
    // of 60 the badge reads 75%.
    const double food_cap = std::max(1.0, w.supply_capacity("hunger"));
    const double water_cap = std::max(1.0, w.supply_capacity("thirst"));
    if (rescue->fuel_rescue) {
        HandbookIcons::badge(status_icons, "fuel", "已补充燃料，可原地继续航行", true,
                             eng::format("%.0f", v.fuel));
        // The clamp keeps the index inside the names table even when no valid person was set.
        const int person = std::clamp(rescue->rescue_person, 0, 5);
        HandbookIcons::badge(status_icons, "heart",
                             eng::format("%s · 当前好感", NpcBonds::NAMES[size_t(person)]), true,
                             eng::format("%d%%", int64_t(ledger ? NpcBonds::value(*ledger, person) : 0)));
    } else {
        HandbookIcons::badge(status_icons, "home", "已回到家园码头", true, "家园码头");
        if (rescue->wreck) {
            HandbookIcons::badge(status_icons, "repair", "船体已应急修复", true,
                                 eng::format("%.0f / %.0f", v.hull, v.hull_max));
        } else {
            HandbookIcons::badge(status_icons, "food", "饱食度已恢复", true,
                                 eng::format("%.0f%%", 100.0 * v.hunger / food_cap));
            HandbookIcons::badge(status_icons, "water", "饮水已恢复", true,
                                 eng::format("%.0f%%", 100.0 * v.thirst / water_cap));
        }
    }
    // The details were hidden above, so the toggle is released to match, without a signal that
    // would run its handler.
    if (info_button) info_button->set_pressed_no_signal(false);
    // The details text is the only sign of a failed save read here, so this phrase must match the
    // wording written there.
    if (rescue->details->text().find("存档失败") != std::string::npos) {
        rescue->recovery->set_text("存档失败 · 请稍后手动保存");
        rescue->recovery->show();
    }
    // Runs last, once the cards, badges and recovery line have their final content.
    rescue->fit_result();
}

// --- preparation ---------------------------------------------------------------------------

RescuePreparation::RescuePreparation() : eng::VBoxContainer("RescuePreparation") {
    set_separation(6);
    auto* title = add_child<eng::Label>("出航准备", "Title");
    title->set_font_size(16);
    title->set_font_color(Color::hex("#dec88e"));
    cards = add_child<eng::HBoxContainer>("Cards");
    cards->set_separation(8);
    navigate_button = add_child<eng::Button>("去补给", "NavigateButton");
    navigate_button->set_custom_minimum_size(Vec2(0, 34));
    navigate_button->pressed.connect(this, [this] { navigate(); });
}

std::string RescuePreparation::card_text(const World& world, const std::string& item) {
    const VoyageState& v = world.voyage;
    // Scrap and hull return early because they are shown as a count and as points, not as a share
    // of a supply capacity.
    if (item == "scrap")
        return eng::format("废料 ×%d\n%s", int64_t(v.scrap), v.scrap >= 2 ? "✓ 已备足" : "! 备足 2 份");
    if (item == "hull")
        return eng::format("耐久 %.0f / %.0f\n%s", v.hull, v.hull_max, v.hull < v.hull_max ? "! 需维修" : "✓ 完好");
    // Fuel at 30 with a capacity of 120 gives 25%; the floor of 1 avoids dividing by zero.
    const double cap = std::max(1.0, world.supply_capacity(item));
    const double now = item == "fuel" ? v.fuel : item == "hunger" ? v.hunger : v.thirst;
    const auto& r = v.ship_reserves;
    // Reserves are loosely typed data: a missing entry or one that is not a number counts as 0.
    // Fractions are cut off, so 19.9 becomes 19 and still gets the "!" mark, while 20 gets the
    // tick.
    const int reserve = r.is_object() && r.contains(item) && r[item].is_number() ? int(r[item].get<double>()) : 0;
    return eng::format("%s %.0f%%\n备用 %d %s", supply_label(item), 100.0 * now / cap, int64_t(reserve),
                       reserve < 20 ? "!" : "✓");
}

std::string RescuePreparation::card_tooltip(const std::string& item) {
    if (item == "scrap") return "建议准备至少 2 份废料，受损时修船。";
    if (item == "hull") return "先修好船，再出海。";
    return eng::format("先补满%s；建议至少留 20 份备用。", supply_label(item));
}

// Fuel takes precedence over wreck when both are set. The item list is updated even without a
// world, but then the row stays empty and the shop and button keep their earlier values.
void RescuePreparation::refresh(bool fuel, bool wreck) {
    clear(cards);
    items = fuel ? std::vector<std::string>{"fuel"}
            : wreck ? std::vector<std::string>{"hull", "scrap"}
                    : std::vector<std::string>{"hunger", "thirst"};
    if (!world) return;
    for (const std::string& item : items) {
        eng::PanelContainer* p = framed(cards, "Prepare_" + item);
        p->set_tooltip_text(card_tooltip(item));
        auto* row = p->add_child<eng::HBoxContainer>("Row");
        row->set_separation(8);
        auto* pic = row->add_child<eng::TextureRect>(
            TradeArt::texture(this, std::string(TradeArt::icon_for(TradeArt::ITEM_ICONS, item))), "Icon");
        pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
        pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
        pic->set_custom_minimum_size(Vec2(44, 44));
        auto* text = row->add_child<eng::Label>(card_text(*world, item), "Text");
        text->set_font_size(14);
        text->set_autowrap(true);
        text->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        text->set_font_color(Color::hex("#f0ead5"));
    }
    // The shop is chosen from the boat's position now and remembered, so moving the boat later
    // does not change the target until the next refresh.
    shop_id = std::string(TradeCatalog::SHOPS[size_t(RescueRules::nearest_shop(world->boat_position()))].id);
    navigate_button->set_text("去补给");
    navigate_button->set_icon(TradeArt::texture(this, "map"));
    navigate_button->set_icon_max_width(22);
    navigate_button->set_tooltip_text("标记商店靠泊点；在补给货架准备物资，备用物资可在随船仓库存放。");
}

// Does nothing unless the rescue is active and settled, so a press before the result is final has
// no effect. The result is dismissed before the route is marked.
void RescuePreparation::navigate() {
    if (!rescue || !rescue->active || !rescue->settled) return;
    rescue->dismiss();
    if (rescue->trade) rescue->trade->navigate_shop(shop_id);
    // Acts on the latest toast, so it has to follow the calls above.
    if (world) world->toasts.set_last_length(10.0);
}

}  // namespace game
