// The treasure maps and the 90-minute treasure cycle of the trade ledger.

#include <algorithm>
#include <cmath>
#include <set>

#include "data/economy_account.h"
#include "data/trade_catalog.h"
#include "data/treasure_cycle.h"
#include "engine/core/rng.h"
#include "trade/trade_ledger.h"

namespace game {

using json = nlohmann::json;

using namespace TreasureCycle;

// An id missing from the catalogue gives an empty spot, which callers test with empty(). Otherwise
// the catalogue row is copied and a place scattered by refresh_maps, if one is stored for the id,
// replaces the printed position, always at height 0.
TreasureSpot TradeLedger::treasure(const std::string& id) const {
    const auto& row = TradeCatalog::treasure(id);
    TreasureSpot t;
    if (row.id.empty()) return t;
    t.id = row.id;
    t.title = row.title;
    t.region = row.region;
    t.position = row.position;
    t.price = row.price;
    t.coins = row.coins;
    t.scrap = row.scrap;
    auto it = treasure_positions.find(t.id);
    if (it != treasure_positions.end())
        t.position = glm::vec3(static_cast<float>(it->second.first), 0.0f,
                               static_cast<float>(it->second.second));
    return t;
}

// The generation makes the key differ between cycles: an id "x" placed in cycle 3 gives "map_x_3",
// so a record under "map_x_2" does not count for the new placing. An id never placed uses
// generation 0.
std::string TradeLedger::cache_key(const std::string& id) const {
    auto it = treasure_generations.find(id);
    int64_t generation = it == treasure_generations.end() ? 0 : it->second;
    return "map_" + id + "_" + std::to_string(generation);
}

bool TradeLedger::refresh_maps(eng::Rng& random,
                               const std::function<bool(const glm::vec3&)>& allowed) {
    // A negative map_cycle means that no cycle has begun, so the first stock is laid out at once,
    // whatever the clock says.
    if (map_cycle >= 0 && map_elapsed < MAP_INTERVAL) return false;
    // The counter stays within what the save accepts, however long the game runs.
    int64_t cycle = std::min<int64_t>(map_cycle + 1, static_cast<int64_t>(MAX_CYCLE));
    // Read before map_cycle is overwritten below; afterwards the first cycle could no longer be
    // told apart.
    bool first = map_cycle < 0;
    map_cycle = cycle;
    map_elapsed = 0.0;
    // Cycle 0 gives day 8, cycle 1 gives day 15.
    merchant_map_refresh_day = (cycle + 1) * 7 + 1;
    map_stock.clear();
    std::vector<std::string> available;
    for (const auto& row : TradeCatalog::TREASURES) {
        std::string id(row.id);
        bool held = maps.count(id) > 0;
        bool was_opened = opened.count(id) > 0;
        // A map held but not yet opened keeps its place and generation through the change of
        // cycle, and stays out of the new stock.
        if (held && !was_opened) continue;
        // In the first cycle an opened map stays opened; from the next one on it is cleared below,
        // placed anew and may be sold again.
        if (first && was_opened) continue;
        maps.erase(id);
        opened.erase(id);
        legacy_maps.erase(id);
        glm::vec3 place = row.position;
        for (int i = 0; i < CANDIDATES; ++i) {
            float dx = random.randf_range(-SCATTER, SCATTER);
            float dz = random.randf_range(-SCATTER, SCATTER);
            glm::vec3 candidate(row.position.x + dx, 0.0f, row.position.z + dz);
            // Without an `allowed` test the first candidate is taken. If all CANDIDATES tries are
            // refused, `place` is still the catalogue position.
            if (!allowed || allowed(candidate)) {
                place = candidate;
                break;
            }
        }
        treasure_positions[id] = {place.x, place.z};
        treasure_generations[id] = cycle;
        available.push_back(id);
    }
    // Each draw leaves the pool, so no id is stocked twice; the stock runs short when fewer than
    // STOCK_SIZE ids are available.
    while (!available.empty() && map_stock.size() < STOCK_SIZE) {
        int64_t i = random.randi_range(0, static_cast<int64_t>(available.size()) - 1);
        map_stock.push_back(available[static_cast<size_t>(i)]);
        available.erase(available.begin() + i);
    }
    return true;
}

void TradeLedger::advance_play_clock(double seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(seconds > 0.0)) return;
    // One call adds at most MAX_TICK, and the sum stops at MAP_INTERVAL, the value at which
    // refresh_maps lets the next cycle begin.
    map_elapsed = std::min(MAP_INTERVAL, std::max(0.0, map_elapsed) + std::min(seconds, MAX_TICK));
}

std::vector<TreasureSpot> TradeLedger::visible_treasures() const {
    std::vector<TreasureSpot> out;
    // Asked at every tick; most of the voyage holds no map.
    if (maps.empty()) return out;
    for (const auto& row : TradeCatalog::TREASURES) {
        std::string id(row.id);
        if (maps.count(id) && !opened.count(id)) out.push_back(treasure(id));
    }
    return out;
}

// An empty answer means bought; any other is the refusal to show. All checks come before the coins
// are taken, so a refusal changes nothing.
std::string TradeLedger::buy_map(const std::string& id) {
    const auto& row = TradeCatalog::treasure(id);
    if (row.id.empty()) return "没有这份藏宝图";
    if (maps.count(id)) return "已经持有这份藏宝图";
    if (opened.count(id)) return "本期藏宝图已使用，等待航行补货";
    if (coins() < row.price) return "银币不足";
    set_coins(coins() - row.price);
    maps.insert(id);
    return "";
}

// Draws from every catalogue map neither held nor opened, not just from map_stock, and costs
// nothing. With none left it returns "" and makes no random draw.
std::string TradeLedger::fish_up_map(eng::Rng& random) {
    std::vector<std::string> open;
    for (const auto& row : TradeCatalog::TREASURES) {
        const std::string id(row.id);
        if (!maps.count(id) && !opened.count(id)) open.push_back(id);
    }
    if (open.empty()) return "";
    const std::string id = open[size_t(random.randi_range(0, int64_t(open.size()) - 1))];
    maps.insert(id);
    return id;
}

TreasureSpot TradeLedger::map_reward(const std::string& id) const {
    TreasureSpot t = treasure(id);
    if (!t.empty() && legacy_maps.count(id)) {
        // The extra 100 coins go onto the copy, so treasure() still reports the plain reward.
        t.coins += 100;
        t.legacy_reward = true;
    }
    return t;
}

bool TradeLedger::valid_treasure_cycle(const json& value) {
    return TreasureCycle::valid(value);
}

}  // namespace game
