#pragma once
// ClockState, the clock record saved as "clock":
// {"day": 1..999999, "time": [0, 1), "weather": 0..3, "weather_clock": [0, 180),
//  "night_slot": -1..8 * day}.

#include <nlohmann/json.hpp>

namespace game::ClockState {

using json = nlohmann::json;

inline constexpr double MAX_DAY = 999999.0;
inline constexpr double WEATHER_SECONDS = 180.0;

// A new game: day 1 at 07:40 (0.32), clear weather, no night roll yet.
json initial();
// The clock rules of the save document.
bool valid(const json& value);
// The record the world writes from `day_number`, `world_time`, `weather`, `weather_clock` and
// `night_event_day`. Float drift can leave the time at exactly 1.0 or the weather clock at 180
// after a step: whole days in the time are carried into the day counter, the weather clock is
// wrapped, and every field is brought inside its range, so the record always passes `valid`.
// Non-finite inputs fall back to the new-game values.
json make(double day_number, double world_time, double weather, double weather_clock,
          double night_slot);

}  // namespace game::ClockState
