/*
 * Builds a small help card, fills it for a collision or a missing crane, and keeps it placed on
 * screen while its time lasts. present() stores the kind and starts the countdown; tick() then
 * decides visibility, size, scale and position, from covered() as much as from the time left. With
 * a world set, every button ends in lower(), most of them after marking a shop through SeaTrade.
 * setup() has to come before present(), since a card without a world counts as covered.
 */
#include "guidance/action_help.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/all.h"
#include "sea/sea_chart.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"
#include "shell/trade_art.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "world/world.h"

namespace game {

using eng::Color;
using eng::Vec2;

VoyageActionHelp::VoyageActionHelp() : eng::PanelContainer("ActionHelp") {
    set_theme(TradeArt::theme());
    add_theme_stylebox_override("panel", TradeArt::swatch(Color::hex("#132823ee"), Color::hex("#c9a45c"), 10.0f));
    auto* column = add_child<eng::VBoxContainer>("Column");
    column->set_separation(8);
    message = column->add_child<eng::Label>("", "Message");
    message->set_font_size(14);
    message->set_autowrap(true);
    message->set_custom_minimum_size({280.0f, 0.0f});
    message->set_font_color(Color::hex("#f2ead0"));
    auto* row = column->add_child<eng::HBoxContainer>("Buttons");
    row->set_separation(6);
    action = row->add_child<eng::Button>("标记最近维修商店", "Action");
    action->set_font_size(14);
    action->set_icon_max_width(20);
    action->set_h_size_flags(SIZE_EXPAND_FILL);
    structure = row->add_child<eng::Button>("修复上限", "Structure");
    structure->set_font_size(14);
    close_button = row->add_child<eng::Button>("×", "Close");
    close_button->set_custom_minimum_size({32.0f, 0.0f});
    action->pressed.connect(this, [this] { navigate(); });
    structure->pressed.connect(this, [this] {
        if (SeaTrade* trade = world ? world->component<SeaTrade>() : nullptr) trade->navigate_shop("industry");
        lower();
    });
    close_button->pressed.connect(this, [this] { lower(); });
    set_custom_minimum_size({WIDTH, 0.0f});
    hide();
}

void VoyageActionHelp::setup(World& w) {
    world = &w;
    action->set_icon(TradeArt::texture(this, "repair"));
    hide();
}

bool VoyageActionHelp::touch() const { return world && MobileControls::touch_mode(world); }

std::string VoyageActionHelp::key(int command, const char* fallback) const {
    const GameSettings* s = world ? GameSettings::find(world) : nullptr;
    return s ? s->key_name(command) : std::string(fallback);
}

std::string VoyageActionHelp::message_text(const std::string& kind, bool on_touch, const std::string& brake_key,
                                           const std::string& repair_key, int crane_price) {
    // Any kind other than "crane" gets the collision text, so present() has to filter out unknown
    // kinds before it calls this.
    if (kind == "crane")
        return eng::format("宝箱需要吊机\n铁锚船具行 → 船只改装\n海燕打捞吊机 · %d 银币", int64_t(crane_price));
    if (on_touch) return "船体受损 · 按住「刹车」停船\n松开后避开障碍；前往维修商店修复船体。";
    return eng::format("船体受损 · 先处理再出发\n先按住 %s 停船，松开后再离开障碍。\n按 %s 用废料修船；上限去铁锚船具行修复。",
                       brake_key, repair_key);
}

void VoyageActionHelp::present(const std::string& kind) {
    if (kind != "collision" && kind != "crane") return;
    // A call while the card is still up replaces its kind and starts the full time again; the two
    // times don't add up.
    context = kind;
    remaining = SHOW_SECONDS;
    structure->set_visible(kind == "collision");
    const int price = TradeCatalog::upgrade("salvage_crane").price;
    message->set_text(message_text(kind, touch(), key(World::CMD_BRAKE, "C"), key(World::CMD_REPAIR, "X"), price));
    action->set_text(kind == "crane" ? "标记吊机安装地点" : "标记最近维修商店");
    // A zero step shows and places the card at once without using up any of its time.
    tick(0.0);
}

std::string VoyageActionHelp::nearest_shop(const glm::vec3& boat) {
    std::string best;
    // Starting from the largest float lets the first shop in. With an empty list best stays empty,
    // and navigate() then marks nothing.
    float best_distance = std::numeric_limits<float>::max();
    for (const TradeCatalog::ShopRecord& shop : TradeCatalog::SHOPS) {
        const glm::vec3 off = World::navigation_offset(boat, shop.approach);
        const float d = std::hypot(off.x, off.z);
        if (d < best_distance) {
            best_distance = d;
            best = std::string(shop.id);
        }
    }
    return best;
}

void VoyageActionHelp::navigate() {
    if (!world) return;
    const std::string shop = context == "crane" ? std::string("industry") : nearest_shop(world->boat_position());
    if (SeaTrade* trade = world->component<SeaTrade>(); trade && !shop.empty()) trade->navigate_shop(shop);
    if (context == "crane")
        world->show_event(eng::format("已标记铁锚船具行 · 靠近按 %s → 船只改装 → 海燕打捞吊机", key(World::CMD_INTERACT, "E")));
    else
        world->show_event("已标记维修商店 · 靠近交易，修复当前船体耐久");
    lower();
}

void VoyageActionHelp::lower() {
    // Zeroing the time matters as much as hiding: with time left, tick() would show the card again
    // on the next frame.
    remaining = 0.0;
    hide();
}

bool VoyageActionHelp::covered() const {
    if (!world) return true;
    const SeaTrade* trade = world->component<SeaTrade>();
    const bool hud = world->hud.root && world->hud.root->is_visible_in_tree();
    return world->fishing || (trade && trade->is_busy()) || SeaChart::expanded_in(*world) || world->voyage.menu_active ||
           !hud;
}

float VoyageActionHelp::scale_for(Vec2 view) {
    // At 640 by 360 this is 0.5, but the width term, 624 / 310, is clamped to 1 and wins. The
    // result drops below 1 only for views narrower than 326: at 171 it is 155 / 310 = 0.5.
    const float f = std::min({1.0f, view.x / 1280.0f, view.y / 720.0f});
    // A portrait window would shrink the text out of reading: full size wherever it fits.
    return std::max(f, std::clamp((view.x - 16.0f) / WIDTH, 0.0f, 1.0f));
}

Vec2 VoyageActionHelp::place(Vec2 view, float h, bool on_touch, float f) {
    // Touch centres the card with its top at 72% of the height. Otherwise it sits at the lower
    // right: 1280 by 720 with h 120 and scale 1 gives (946, 485).
    if (on_touch) return Vec2(std::floor((view.x - WIDTH * f) * 0.5f), std::floor(view.y * 0.72f));
    return Vec2(std::floor(view.x - (WIDTH + 24.0f) * f), std::floor(view.y - h * f - 115.0f * f));
}

void VoyageActionHelp::tick(double dt) {
    remaining = std::max(0.0, remaining - dt);
    const bool show = remaining > 0.0 && !covered();
    set_visible(show);
    if (!show) return;
    const Vec2 view = parent_area_size();
    const float f = scale_for(view);
    const float h = std::max(size().y, combined_minimum_size().y);
    // The size is set unscaled and the scale comes on top, so place() has to multiply width and
    // height by f itself.
    set_size({WIDTH, h});
    set_scale({f, f});
    set_position(place(view, h, touch(), f));
}

}  // namespace game
