#pragma once
// Optional trials after buying a rod or a boat: one fish of a recommended species with the
// new rod, or a three-leg first voyage with the new boat. The record lives in the story
// state under "equipment_trials", so it is saved with the story.

#include <string>

#include <nlohmann/json.hpp>

namespace game {

class LedgerWorld;

namespace EquipmentTrials {

// The live record, or an empty object when there is none.
nlohmann::json state(LedgerWorld& world);
void purchased(LedgerWorld& world, const std::string& kind, int previous = 0);
std::string pending(LedgerWorld& world);
std::string description(LedgerWorld& world);
void dismiss(LedgerWorld& world);
void caught(LedgerWorld& world, const std::string& id, int rod);
void tick(LedgerWorld& world);
void open(LedgerWorld& world);
bool valid(const nlohmann::json& value);

}  // namespace EquipmentTrials
}  // namespace game
