#pragma once
// The aquarium's fish ("aquarium_fish"): at most 12 catch records kept apart from the hold,
// and moving a fish between hold and tank. Every change is saved at once; a change whose save
// fails is undone, so a failed write leaves the game as it was.

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace game::AquariumStock {

using json = nlohmann::json;

inline constexpr size_t CAPACITY = 12;
inline constexpr size_t HOLD_LIMIT = 999;

// Where the aquarium's state lives and how it is saved (the save document keeps it).
struct Store {
    json* fish = nullptr;   // the tank, in the order the fish came in
    json* decor = nullptr;  // decoration id -> placed
    json* hold = nullptr;   // the boat's hold
    // Writes the save; false when the write failed.
    std::function<bool()> save;
    // The hold changed (the HUD's catch line follows it).
    std::function<void()> hold_changed;
};

// At most 12 valid catch records, no uid twice, and none that also stands in `cargo` (the hold
// being restored; a hold entry without uid counts as the empty uid).
bool valid(const json& value, const json& cargo);

// Moves the fish with `uid` from the hold into the tank (or back). Always a message for the
// status line; a refusal or a failed save changes nothing.
std::string transfer(Store& store, const std::string& uid, bool into_tank);

}  // namespace game::AquariumStock
