#pragma once
// The aquarium's fish ("aquarium_fish"): at most 12 catch records kept apart from the hold.
// For now only the save rule; moving fish comes with the aquarium view.

#include <cstddef>

#include <nlohmann/json.hpp>

namespace game::AquariumStock {

using json = nlohmann::json;

inline constexpr size_t CAPACITY = 12;

// At most 12 valid catch records, no uid twice, and none that also stands in `cargo` (the hold
// being restored; a hold entry without uid counts as the empty uid).
bool valid(const json& value, const json& cargo);

}  // namespace game::AquariumStock
