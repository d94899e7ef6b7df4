/*
 * Runs the boat's warehouse: reserves of supplies beside the live stock, capacity upgrades, and
 * the list and release of caught fish. setup links it to the world and the trade controller and
 * must come first; it also creates the panel and the HUD button where their parents exist. The
 * amounts themselves live in the world's voyage record, and this class reads them afresh for each
 * question. An action that changes them checks its limits, writes the record, saves, and then
 * rebuilds the panel with a status line.
 */
#include "trade/boat_storage.h"

#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
#include "data/fish_catalog.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "shell/trade_art.h"
#include "trade/sale_audio.h"
#include "trade/sea_trade.h"
#include "trade/storage_panel.h"
#include "trade/trade_ledger.h"
#include "world/boat_fleet.h"
#include "world/storage_state.h"
#include "world/world.h"

namespace game {

BoatStorage::BoatStorage() : eng::Node("BoatStorage") {}
BoatStorage::~BoatStorage() = default;

bool BoatStorage::valid_state(const json& value, double base_capacity) {
    return StorageState::valid(value, base_capacity);
}

bool BoatStorage::is_supply(std::string_view id) {
    return std::any_of(SUPPLIES.begin(), SUPPLIES.end(), [id](const Supply& s) { return id == s.id; });
}

const char* BoatStorage::supply_title(std::string_view id) {
    for (const Supply& s : SUPPLIES)
        if (id == s.id) return s.title;
    return "";
}

// World and trade are kept as plain pointers and must outlive this node. The panel and button are
// each created once; if the canvas or HUD root is not there yet, a later call can still add them.
void BoatStorage::setup(World& host_world, SeaTrade& trade_controller, Host hooks) {
    world = &host_world;
    trade = &trade_controller;
    host = std::move(hooks);
    world->phases.join_command(this, World::CMD_WAREHOUSE, [this] { open(); });
    if (!host.repair_boat) eng::log_info("storage: the scrap repair aboard is not built yet");
    if (!panel && trade->canvas) {
        auto owned = std::make_unique<StoragePanel>();
        // Both pointers are set before the canvas takes ownership, so the panel has them from the
        // moment it joins the interface.
        owned->trade = trade;
        owned->storage = this;
        panel = trade->canvas->adopt(std::move(owned));
        // The warehouse veils the whole window.
        world->hud.modals.follow(panel, true, [this] { close(); });
    }
    if (!button && world->hud.root) {
        auto* b = world->hud.root->add_child<eng::Button>("", "BoatWarehouse");
        b->set_theme(TradeArt::theme());
        b->set_icon(TradeArt::texture(b, "collection_warehouse"));
        b->set_icon_max_width(30);
        b->set_tooltip_text("随船仓库");
        b->set_position({24.0f, 190.0f});
        b->set_size({44.0f, 44.0f});
        b->set_custom_minimum_size({44.0f, 44.0f});
        b->set_focus_mode(eng::Control::FocusMode::NONE);
        b->pressed.connect(this, [this] { open(); });
        button = b;
    }
}

bool BoatStorage::shown() const { return panel && panel->is_visible(); }

// Refuses while fishing, during other trade business or while a showcase is running. A release
// left half confirmed is forgotten.
bool BoatStorage::open() {
    if (!world || !trade || !panel) return false;
    if (world->fishing || trade->is_busy() || world->showcase_timer > 0.0) return false;
    pending_release.clear();
    trade->stop_boat();
    panel->open("storage");
    return true;
}

// Returns early when already hidden, so a second call does not restore the HUD again. The HUD gets
// back the visibility that trade remembered, which may be hidden.
void BoatStorage::close() {
    if (!panel || !panel->is_visible()) return;
    panel->hide();
    pending_release.clear();
    if (world && world->hud.root) world->hud.root->set_visible(trade ? trade->hud_was_visible : true);
    if (world) world->update_camera(0.0);
    if (trade) trade->update_prompt();
}

// The saved level is clamped, so a damaged value can neither shrink the hold below the boat's own
// cargo nor raise it past the top level.
int64_t BoatStorage::capacity() const {
    if (!world) return 0;
    const BoatFleet* fleet = world->component<BoatFleet>();
    const int64_t base = fleet ? fleet->record().cargo : BoatCatalog::boat(BoatCatalog::STARTER).cargo;
    return base + PER_LEVEL * std::clamp<int64_t>(world->voyage.reserve_level, 0, MAX_LEVEL);
}

// Reads saved JSON with care: a missing, non-numeric, infinite or negative entry counts as 0, and
// 4.7 counts as 4.
int64_t BoatStorage::reserve(std::string_view id) const {
    if (!world || !is_supply(id)) return 0;
    const json& r = world->voyage.ship_reserves;
    auto it = r.find(std::string(id));
    if (it == r.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    return std::isfinite(v) ? int64_t(std::max(0.0, std::floor(v))) : 0;
}

int64_t BoatStorage::used() const {
    int64_t sum = 0;
    for (const Supply& s : SUPPLIES) sum += reserve(s.id);
    return sum;
}

double BoatStorage::live(std::string_view id) const { return world ? world->supply(id) : 0.0; }

// The smallest of one step, the whole units at hand and the free room. With 7.6 at hand and room
// for 4, at most 4 go in. If the reserves exceed the capacity the room is negative, and the outer
// max turns that into 0.
int64_t BoatStorage::deposit_amount(std::string_view id) const {
    if (!is_supply(id)) return 0;
    const double have = std::floor(std::max(0.0, live(id)));
    return std::max<int64_t>(0, std::min({STEP, int64_t(have), capacity() - used()}));
}

// Here the limits are the reserve and the room left in the live supply below LIVE_MAX, rounded
// down to whole units.
int64_t BoatStorage::withdraw_amount(std::string_view id) const {
    if (!is_supply(id)) return 0;
    const double room = std::floor(std::max(0.0, LIVE_MAX - live(id)));
    return std::max<int64_t>(0, std::min({STEP, reserve(id), int64_t(room)}));
}

// The amount is worked out at the press, not taken from the panel. One signed number changes both
// sides, so the total stays the same: storing 5 takes a reserve from 12 to 17 and a live 40.5 to
// 35.5.
void BoatStorage::transfer(const std::string& id, bool deposit) {
    if (!shown() || !is_supply(id)) return;
    const int64_t amount = deposit ? deposit_amount(id) : withdraw_amount(id);
    if (amount <= 0) return;
    const int64_t sign = deposit ? 1 : -1;
    world->voyage.ship_reserves[id] = reserve(id) + sign * amount;
    world->set_supply(id, live(id) - double(sign * amount));
    trade->save();
    panel->status = std::string(deposit ? "存入" : "取用") + supply_title(id) + " " + std::to_string(amount);
    panel->rebuild();
}

void BoatStorage::upgrade() {
    if (!shown() || !trade->ledger) return;
    TradeLedger& ledger = *trade->ledger;
    // Both refusals come before the first change, so a failed upgrade costs nothing; coins and
    // level then change together ahead of the save.
    if (world->voyage.reserve_level >= MAX_LEVEL || ledger.coins() < LEVEL_PRICE) return;
    ledger.set_coins(ledger.coins() - LEVEL_PRICE);
    if (trade->sale_sound) trade->sale_sound->play_transaction(false);
    world->voyage.reserve_level += 1;
    trade->save();
    panel->status = "备用补给仓容量 +30";
    panel->rebuild();
}

// Sorts a copy, so the hold keeps its own order and a row number here is no index into it. Entries
// that are not objects count as weight 0, price 0 or an empty title.
BoatStorage::json BoatStorage::fish_list() const {
    json list = world && world->voyage.hold.is_array() ? world->voyage.hold : json::array();
    auto weight = [](const json& c) { return c.is_object() ? c.value("weight", 0.0) : 0.0; };
    auto price = [](const json& c) { return c.is_object() ? FishCatalog::sale_price(c) : 0; };
    auto title = [](const json& c) {
        return c.is_object() ? std::string(FishCatalog::species_by_id(c.value("species", "")).title) : std::string();
    };
    // Weight and price run from high to low, titles upwards by their bytes. The stable sort leaves
    // equal fish in hold order.
    if (sort_mode == 1)
        std::stable_sort(list.begin(), list.end(), [&](const json& a, const json& b) { return weight(a) > weight(b); });
    else if (sort_mode == 2)
        std::stable_sort(list.begin(), list.end(), [&](const json& a, const json& b) { return price(a) > price(b); });
    else
        std::stable_sort(list.begin(), list.end(), [&](const json& a, const json& b) { return title(a) < title(b); });
    return list;
}

// Needs two presses on the same fish: the first remembers its uid and asks, the second releases
// it. Pressing another fish in between moves the question to that one.
void BoatStorage::release_fish(const std::string& uid) {
    if (!shown()) return;
    if (pending_release != uid) {
        pending_release = uid;
        panel->status = RELEASE_CONFIRM;
        panel->rebuild();
        return;
    }
    pending_release.clear();
    json& hold = world->voyage.hold;
    auto it = hold.is_array() ? std::find_if(hold.begin(), hold.end(),
                                             [&](const json& c) { return c.is_object() && c.value("uid", "") == uid; })
                              : hold.end();
    if (!hold.is_array() || it == hold.end()) {
        // Sold, eaten or delivered since the first press: nothing changed, so nothing to save.
        panel->status = RELEASE_GONE;
        panel->rebuild();
        return;
    }
    // The iterator belongs to the hold, so its offset is carried over to the copy: the third fish
    // there is the third here. The world then receives the shortened list through set_fish_hold.
    json records = hold;
    records.erase(records.begin() + (it - hold.begin()));
    world->set_fish_hold(records);
    trade->save();
    panel->status = RELEASED;
    panel->rebuild();
}

}  // namespace game
