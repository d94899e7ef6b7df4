#pragma once
// StorageState, the reserve hold saved as "storage":
// {"reserves": {"fuel": n, "hunger": n, "thirst": n}, "level": 0..3}.

#include <cstdint>

#include <nlohmann/json.hpp>

namespace game::StorageState {

using json = nlohmann::json;

inline constexpr int64_t MAX_LEVEL = 3;
inline constexpr int64_t PER_LEVEL = 30;
// The reserve ids, in display order.
inline constexpr const char* RESERVES[3] = {"fuel", "hunger", "thirst"};

// An empty reserve hold at level 0 (what a save without "storage" restores).
json initial();
// Against the cargo size of the saved active boat: "reserves" a map, "level" whole 0..3, each
// reserve whole 0..base + 90, and their sum at most base + 30 * level.
bool valid(const json& value, double base_capacity = 60.0);
// The record the world writes from `ship_reserves` and `reserve_level`. Amounts are cut to
// whole numbers within 0..base + 90 and, should they ever exceed the hold of the active boat,
// trimmed (thirst first, then hunger, then fuel) so the record always passes `valid`.
json make(double fuel, double hunger, double thirst, double level, double base_capacity);

}  // namespace game::StorageState
