#pragma once
// FleetState, the fleet record saved as "fleet": {"active": boat id, "owned": {boat id: true}}.

#include <string>

#include <nlohmann/json.hpp>

namespace game::FleetState {

using json = nlohmann::json;

// The starter boat alone; also what a save without "fleet" stands for.
json initial();
// The rules of the boat table's `valid_state`: owned is a map of known boat ids to exactly
// true, holding "starter" and the active boat.
bool valid(const json& value);
// The record the world writes from its fleet: unknown ids and non-true entries are dropped,
// the starter and the active boat are always owned, and an unknown active boat falls back to
// the starter, so the record always passes `valid`.
json make(const std::string& active, const json& owned);

}  // namespace game::FleetState
