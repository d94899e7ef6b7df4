#pragma once
// The treasure cycle's constants and its saved record's rule. The state itself lives in the
// trade ledger (maps, opened, map_cycle, map_elapsed, map_stock, placements, generations,
// legacy maps); its operations are the ledger's treasure methods.
//
// TreasureCycle ("treasure_cycle"): {"cycle", "refresh_day", "stock", "positions",
// "generations"}; an empty object is a save from before the cycle.

#include <cstddef>

#include <nlohmann/json.hpp>

namespace game::TreasureCycle {

inline constexpr double MAP_INTERVAL = 5400.0;  // seconds of active play per cycle
inline constexpr double MAX_TICK = 0.25;        // most play time one tick may add
inline constexpr int CANDIDATES = 80;           // placement tries per cache
inline constexpr float SCATTER = 38.0f;         // metres around the base position, x and z
inline constexpr size_t STOCK_SIZE = 3;         // maps the merchant offers per cycle
inline constexpr double MAX_CYCLE = 1000000.0;
// The refresh day the game writes from the largest cycle: (cycle + 1) * 7 + 1.
inline constexpr double MAX_REFRESH_DAY = (MAX_CYCLE + 1.0) * 7.0 + 1.0;
inline constexpr double MAX_COORDINATE = 400.0;

bool valid(const nlohmann::json& value);

}  // namespace game::TreasureCycle
