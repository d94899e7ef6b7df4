/*
 * Builds and checks the saved clock record: make turns the world's running values into one that
 * valid accepts, and initial gives the starting values.
 */
#include "world/clock_state.h"

#include <cmath>

#include "data/record_checks.h"
#include "engine/core/json_util.h"

namespace game::ClockState {

namespace {

// Into [0, period); non-finite values give fallback.
double wrap(double v, double period, double fallback) {
    // The remainder keeps the sign of v, so a negative one is moved up by a period: -30 with a
    // period of 180 becomes 150.
    if (!std::isfinite(v)) return fallback;
    double r = std::fmod(v, period);
    if (r < 0) r += period;
    // fmod of a tiny negative can round back up to the period itself.
    if (!(r < period)) r = 0.0;
    return r;
}

}  // namespace

json initial() {
    return json{
        {"day", 1}, {"time", 0.32}, {"weather", 1}, {"weather_clock", 0.0}, {"night_slot", -1}};
}

bool valid(const json& value) {
    using RecordChecks::at;
    if (!value.is_object()) return false;
    // All five fields are checked as finite numbers first, so the typed reads below cannot meet a
    // missing key or a string.
    for (const char* key : {"day", "time", "weather", "weather_clock", "night_slot"}) {
        if (!RecordChecks::finite(at(value, key))) return false;
    }
    if (!RecordChecks::whole(value["day"], 1, MAX_DAY)) return false;
    double time = value["time"].get<double>();
    if (!(time >= 0.0 && time < 1.0)) return false;
    if (!RecordChecks::whole(value["weather"], 0, 3)) return false;
    double weather_clock = value["weather_clock"].get<double>();
    if (!(weather_clock >= 0.0 && weather_clock < WEATHER_SECONDS)) return false;
    double day = value["day"].get<double>();
    // The upper limit grows with the day, eight per day: on day 3 the slot may reach 24.
    return RecordChecks::whole(value["night_slot"], -1, 8.0 * day);
}

json make(double day_number, double world_time, double weather, double weather_clock,
          double night_slot) {
    using eng::json_util::clamp_double;
    using eng::json_util::to_int_clamped;
    double day = std::isfinite(day_number) ? std::floor(day_number) : 1.0;
    double time = std::isfinite(world_time) ? world_time : 0.32;
    // Whole days in the time belong to the day counter: 1.0 on day 5 is midnight of day 6.
    double days = std::floor(time);
    // Flooring also borrows for negative times: day 5 with -0.25 gives days = -1 and becomes day 4
    // at 0.75.
    time -= days;
    if (!(time < 1.0)) {  // a tiny negative fraction rounds up to 1.0
        time = 0.0;
        days += 1.0;
    }
    // Clamping touches only the day, so a borrow on day 1 stays on day 1 and keeps its time of
    // day.
    day = clamp_double(day + days, 1.0, MAX_DAY);
    int64_t whole_day = to_int_clamped(day, 1, static_cast<int64_t>(MAX_DAY));
    int64_t w = std::isfinite(weather) ? to_int_clamped(std::floor(weather), 0, 3) : 1;
    double clock = wrap(weather_clock, WEATHER_SECONDS, 0.0);
    // The limit uses the day after the carry, the same day that valid will read from the record.
    int64_t slot =
        std::isfinite(night_slot) ? to_int_clamped(std::floor(night_slot), -1, whole_day * 8) : -1;
    return json{{"day", whole_day},
                {"time", time},
                {"weather", w},
                {"weather_clock", clock},
                {"night_slot", slot}};
}

}  // namespace game::ClockState
