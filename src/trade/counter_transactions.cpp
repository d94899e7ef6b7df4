// The counter operations of the trade controller: each is one ledger call that succeeds whole
// or answers its refusal; the outcome goes to the panel's message line, a success saves, and
// the coin sound says which way the money went.
#include <algorithm>

#include "data/boat_catalog.h"
#include "data/gift_catalog.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "trade/ledger_world.h"
#include "trade/sale_audio.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "world/world.h"

namespace game {

namespace cat = TradeCatalog;

// Having the shop page open is not enough. The current interaction target must still be the same
// shop that seller names, so the answer turns false as soon as the target changes, even while the
// panel stays visible.
bool SeaTrade::can_trade() const {
    if (!is_busy() || !panel || !panel->is_visible() || panel->page != "shop" || seller.empty())
        return false;
    const InteractionTarget t = interaction_target();
    return t.kind == "shop" && t.id == seller;
}

// An empty error means success. Any other text is a refusal, which replaces the success message
// and skips the save.
void SeaTrade::transaction_result(const std::string& error, const std::string& success) {
    if (panel) panel->status = error.empty() ? success : error;
    // The change stands in the running game even when the save then fails (save() says so).
    if (error.empty()) save();
    if (panel) panel->rebuild();
}

// The balance decides the direction: 50 coins before and 38 now plays the outgoing sound. With
// infinite money an unchanged balance says nothing, so incoming decides instead, provided paid
// marks the action as one that costs or earns. Otherwise an unchanged balance stays silent.
void SeaTrade::play_by_coins(int64_t before, bool incoming, bool paid) {
    if (!sale_sound || !ledger) return;
    const int64_t now = ledger->coins();
    if (now != before) sale_sound->play_transaction(now > before);
    else if (ledger->infinite_money && paid) sale_sound->play_transaction(incoming);
}

// The operation runs inside this call, which is why callers may pass lambdas that capture their
// locals by reference; keeping one for later would leave those references dangling. The balance is
// read first because play_by_coins needs the old figure.
void SeaTrade::transact(const Operation& operation, const std::string& success, bool incoming,
                        bool paid, const std::string& activity) {
    if (!ledger) return;
    const int64_t before = ledger->coins();
    const std::string error = operation();
    // Only a success with a named activity is counted, and it is counted before transaction_result
    // saves.
    if (ActivityTally* tally = peer<ActivityTally>(); tally && error.empty() && !activity.empty())
        tally->record(activity, 1);
    transaction_result(error, success);
    if (error.empty()) play_by_coins(before, incoming, paid);
}

void SeaTrade::buy_supply(const std::string& id) {
    if (!can_trade()) return;
    if (id == "hull") {
        // The repair performance charges when it completes; without it the counter settles the
        // repair at once.
        if (AboardWork* work = peer<AboardWork>()) work->begin_counter_repair("supply", seller);
        else repair_at_counter("supply");
        return;
    }
    // Fuel, thirst and hunger count as the "supply" activity. For any other id the empty name
    // makes transact skip the tally.
    const bool daily = id == "fuel" || id == "thirst" || id == "hunger";
    transact([&] { return ledger->buy_supply(seller, id, *ledger_world); }, "补给已装船", false,
             true, daily ? "supply" : "");
}

// A kind other than bait or gear is dropped without a message. Bait shares the "supply" activity
// with the daily supplies, while gear is not tallied.
void SeaTrade::buy_equipment(const std::string& kind, const std::string& id) {
    if (!can_trade() || (kind != "bait" && kind != "gear")) return;
    transact([&] { return ledger->buy_equipment(seller, kind, id, *ledger_world); }, "装备已装船",
             false, true, kind == "bait" ? "supply" : "");
}

void SeaTrade::buy_line_reel(int level) {
    if (!can_trade()) return;
    transact([&] { return ledger->buy_line_reel(seller, level); }, "鱼线轮已装好 · 承力与伤害提升");
}

void SeaTrade::buy_upgrade(const std::string& id) {
    if (!can_trade()) return;
    transact([&] { return ledger->buy_upgrade(seller, id, *ledger_world); }, "船只升级已安装");
}

void SeaTrade::repair_structure() {
    if (!can_trade()) return;
    if (AboardWork* work = peer<AboardWork>()) work->begin_counter_repair("structure", seller);
    else repair_at_counter("structure");
}

// This does not ask can_trade() itself; buy_supply and repair_structure do so before falling back
// to it. Only "structure" selects the structural repair, and any other kind takes the hull path.
void SeaTrade::repair_at_counter(const std::string& kind) {
    if (!world || !ledger || !ledger_world) return;
    transact(
        [&]() -> std::string {
            if (kind == "structure") return ledger->repair_structure(seller, *ledger_world);
            // A full hull is refused before the ledger is reached, so nothing is charged.
            if (world->voyage.hull >= world->voyage.hull_max) return "船体完好";
            return ledger->buy_supply(seller, "hull", *ledger_world);
        },
        "维修完成");
    // The bar, the water in the hull and the list follow the repair at once.
    world->update_hull_feedback(0.0);
}

void SeaTrade::select_boat(const std::string& id) {
    if (!can_trade()) return;
    const BoatCatalog::BoatRecord& boat = BoatCatalog::boat(id);
    const std::string title = boat.id.empty() ? std::string("渔船") : std::string(boat.title);
    const FleetRoster* fleet = ledger_world ? ledger_world->peer<FleetRoster>() : nullptr;
    // Ownership is read before the ledger call, because the purchase itself may change it.
    // Switching to a boat already owned is passed as unpaid, so with infinite money it makes no
    // coin sound.
    const bool owned = fleet && fleet->owns(id);
    transact([&] { return ledger->select_boat(seller, id, *ledger_world); },
             eng::format("已换乘%s · 补给、改装和损伤已随船转移", title), false, !owned);
}

void SeaTrade::buy_gift(const std::string& id) {
    if (!can_trade() || GiftCatalog::item(id).id.empty()) return;
    const std::string title(GiftCatalog::item(id).title);
    transact([&] { return ledger->buy_gift(seller, id); }, eng::format("%s ×1 已放入随船礼品袋", title));
}

void SeaTrade::sell(const std::string& id, int64_t quantity) {
    if (!can_trade() || (id != "fish_count" && id != "scrap")) return;
    transact([&] { return ledger->sell(id, quantity, *ledger_world); }, "货款已入账", true);
}

void SeaTrade::sell_fish(const std::string& uid) {
    if (!can_trade()) return;
    // This sale does not use transact, because its message needs the amount earned, which is known
    // only afterwards: 120 coins before and 165 after reads as +45.
    const int64_t before = ledger->coins();
    const std::string error = ledger->sell_fish(uid, *ledger_world);
    const int64_t gained = ledger->coins() - before;
    transaction_result(error, eng::format("渔获已售出 · 银币 +%d", gained));
    // With infinite money the gain may be zero, yet a completed sale should still be heard.
    if (error.empty() && sale_sound && (gained > 0 || ledger->infinite_money))
        sale_sound->play_transaction(true);
}

void SeaTrade::sell_reserve(const std::string& id, int64_t quantity) {
    if (!can_trade()) return;
    // transact takes a finished message, so the revenue is worked out from the catalogue before
    // the sale. If the ledger refuses, the text is discarded.
    const int64_t revenue = cat::reserve_sale_price(id, quantity);
    transact([&] { return ledger->sell_reserve(id, quantity, *ledger_world); },
             eng::format("备用补给已售出 %d 份 · 银币 +%d · 仓位腾出 %d", quantity, revenue, quantity),
             true);
}

void SeaTrade::buy_map(const std::string& id) {
    // The stock is fetched anew on each call, so a map no longer on offer is refused even if the
    // panel still lists it.
    const std::vector<std::string> stock = merchant_stock();
    if (!can_trade() || seller != cat::MERCHANT || std::find(stock.begin(), stock.end(), id) == stock.end())
        return;
    const int64_t before = ledger->coins();
    const std::string error = ledger->buy_map(id);
    // The chest is placed before the result is shown, so the chart marks it at once.
    if (error.empty()) refresh_treasures();
    transaction_result(error, "藏宝图已收入海图档案，海图已标记位置");
    if (error.empty() && sale_sound && (ledger->coins() < before || ledger->infinite_money))
        sale_sound->play_transaction(false);
}

// Aid is for a player with no way to pay: under 12 coins, no fish and no scrap, plus at least one
// need below its floor. With 11 coins and 11 fuel it is granted; with 12 coins it is not.
bool SeaTrade::can_request_aid() const {
    if (seller != "harbor" || !world || !ledger) return false;
    if (ledger->coins() >= 12 || world->voyage.fish_count() > 0 || world->voyage.scrap > 0) return false;
    return world->voyage.fuel < 12.0 || world->voyage.hunger < 20.0 || world->voyage.thirst < 20.0 || world->voyage.hull < 25.0;
}

void SeaTrade::request_aid() {
    if (!can_trade() || !can_request_aid()) return;
    // Each value is raised to the same floor that can_request_aid tests and is never lowered. Fuel
    // at 5 becomes 12, which is no longer below 12, so the aid cannot be repeated until something
    // runs low again. Keep the two sets of numbers equal.
    world->voyage.fuel = std::max(world->voyage.fuel, 12.0);
    world->voyage.hunger = std::max(world->voyage.hunger, 20.0);
    world->voyage.thirst = std::max(world->voyage.thirst, 20.0);
    world->voyage.hull = std::max(world->voyage.hull, 25.0);
    transaction_result("", "雾港应急补给已装船");
}

}  // namespace game
