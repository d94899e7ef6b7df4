#pragma once
// VolumeTwoState, the second volume's record ("volume_two" of the story record): Lin's order
// of two fish and the trip to fetch them. Stateless: value lists, the fresh record, its rules
// and the two writers that must keep the rules (trip notes and Old Corn's boat pose).

#include <array>
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::VolumeTwoState {

using json = nlohmann::json;

inline constexpr std::array<std::string_view, 5> ORDERS = {"new", "pending", "two", "one",
                                                           "cancelled"};
inline constexpr std::array<std::string_view, 5> VOYAGES = {"idle", "active", "returning", "ended",
                                                            "aborted"};
inline constexpr std::array<std::string_view, 4> LAST_CHOICES = {"", "wait", "leave", "continue"};
inline constexpr size_t MAX_RECEIPT = 2;
inline constexpr size_t MAX_OUTCOMES = 60;
inline constexpr size_t MAX_OUTCOME_CHARS = 180;
inline constexpr double MAX_COUNT = 9999999;
inline constexpr double MAX_FUEL = 9999;
inline constexpr double MAX_POSE = 10000;
inline constexpr const char* ORDER_SPECIES = "anthias";

// Every key but the optional `corn_boat`, at its starting value.
json initial();
bool valid(const json& value);
// Appends a trip note to `outcomes`: cut to 180 characters, the oldest dropped while more
// than 60 remain.
void note(json& state, std::string_view line);
// Old Corn's boat pose [x, z, heading] as the record keeps it: heading wrapped into [-pi, pi)
// (pi, his berth heading, when not finite),
// every number finite and within ±10000.
json boat_pose(double x, double z, double heading);
// The same pose written into `slot`, in place when it already holds one (asked every step).
void set_boat_pose(json& slot, double x, double z, double heading);

}  // namespace game::VolumeTwoState
