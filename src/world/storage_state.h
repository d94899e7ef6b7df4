#pragma once
// StorageState, the reserve hold saved as "storage":
// {"reserves": {"fuel": n, "hunger": n, "thirst": n}, "level": 0..3}.
// The validator is `valid_state` of the warehouse (trade/boat_storage.h).

#include <cstdint>

#include <nlohmann/json.hpp>

namespace game::StorageState {

using json = nlohmann::json;

inline constexpr int64_t MAX_LEVEL = 3;
inline constexpr int64_t PER_LEVEL = 30;

// An empty reserve hold at level 0 (what a save without "storage" restores).
json initial();
// The same rule as BoatStorage::valid_state.
bool valid(const json& value, double base_capacity = 60.0);
// The record the world writes from `ship_reserves` and `reserve_level`. Amounts are cut to
// whole numbers within 0..base + 90 and, should they ever exceed the hold of the active boat,
// trimmed (thirst first, then hunger, then fuel) so the record always passes `valid`.
json make(double fuel, double hunger, double thirst, double level, double base_capacity);

}  // namespace game::StorageState
