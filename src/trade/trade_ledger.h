#pragma once
// The player's coins, stock, reputation and treasure maps, and the transactions on them. Every
// transaction answers "" on success or a ready-to-show Chinese refusal, and a refusal changes
// nothing. Transactions never save by themselves; the trade controller does (save/game_save.h).

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "data/gift_catalog.h"
#include "data/treasure_cycle.h"

namespace eng {
class Rng;
}

namespace game {

class LedgerWorld;

// A treasure row with its current placement.
struct TreasureSpot {
    std::string id;
    std::string title;
    std::string region;
    glm::vec3 position{0.0f};
    int64_t price = 0;
    int64_t coins = 0;
    int64_t scrap = 0;
    bool legacy_reward = false;
    bool empty() const { return id.empty(); }
};

class TradeLedger {
  public:
    using json = nlohmann::json;

    static constexpr int64_t START_COINS = 120;
    static constexpr int64_t INFINITE_COINS = 999999999;
    static constexpr int64_t MAX_SAVED_COINS = 9999999;
    static constexpr double MAP_INTERVAL = TreasureCycle::MAP_INTERVAL;

    TradeLedger();

    // --- Wallet ---
    int64_t stored_coins = START_COINS;
    bool infinite_money = false;
    int64_t coins() const { return infinite_money ? INFINITE_COINS : stored_coins; }
    void set_coins(int64_t value);
    void add_coins(int64_t delta) { set_coins(coins() + delta); }

    std::map<std::string, int64_t> reputation;
    std::set<std::string> upgrades;
    std::set<std::string> discovered;
    std::set<std::string> shiny_discovered;
    json gift_stock = json::object();
    json line_reels;
    json bonds_levels;     // six friendship levels
    json bonds_gift_days;  // six last gift days

    // --- Treasure cycle ---
    std::set<std::string> maps;
    std::set<std::string> opened;
    int64_t map_cycle = -1;
    double map_elapsed = 0.0;
    std::vector<std::string> map_stock;
    int64_t merchant_map_refresh_day = 1;
    std::map<std::string, std::pair<double, double>> treasure_positions;
    std::map<std::string, int64_t> treasure_generations;
    std::set<std::string> legacy_maps;

    // --- Transactions ---
    std::string buy_supply(const std::string& seller, const std::string& id, LedgerWorld& world);
    std::string buy_equipment(const std::string& seller, const std::string& kind,
                              const std::string& id, LedgerWorld& world);
    std::string buy_line_reel(const std::string& seller, int level);
    bool equip_line_reel(int level);
    std::string buy_upgrade(const std::string& seller, const std::string& id, LedgerWorld& world);
    std::string buy_gift(const std::string& seller, const std::string& id);
    int64_t gift_price(const std::string& seller, const GiftCatalog::GiftRecord& item) const;
    int64_t dock_price(int64_t base) const;
    int64_t structure_price(const LedgerWorld& world) const;
    std::string repair_structure(const std::string& seller, LedgerWorld& world);
    std::string select_boat(const std::string& seller, const std::string& id, LedgerWorld& world);
    std::string sell(const std::string& id, int64_t quantity, LedgerWorld& world);
    std::string sell_fish(const std::string& uid, LedgerWorld& world);
    std::string sell_reserve(const std::string& id, int64_t quantity, LedgerWorld& world);
    int64_t fish_total(LedgerWorld& world) const;
    double supply_capacity(const LedgerWorld& world, const std::string& id) const;
    void discover(const std::string& id, bool shiny = false);
    // A price after the seller's reputation discount (none for the merchant).
    int64_t discounted(const std::string& seller, int64_t price) const;

    // --- Treasure cycle ---
    TreasureSpot treasure(const std::string& id) const;
    std::string cache_key(const std::string& id) const;
    bool refresh_maps(eng::Rng& random,
                      const std::function<bool(const glm::vec3&)>& allowed = nullptr);
    std::vector<TreasureSpot> visible_treasures() const;
    std::string buy_map(const std::string& id);
    // A map fished up with a catch: one drawn evenly among the treasures neither held nor
    // opened, now held. Its id, or "" when every treasure is held or opened.
    std::string fish_up_map(eng::Rng& random);
    TreasureSpot map_reward(const std::string& id) const;
    static bool valid_treasure_cycle(const json& value);
    // Active play toward the next cycle: at most 0.25 s per tick, never beyond the interval.
    void advance_play_clock(double seconds);
};

}  // namespace game
