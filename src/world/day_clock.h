#pragma once
// The day cycle and the voyage clock: the light of each time of day, the clock step with its
// weather clock and daylight easing, and the HUD's clock texts. Pure rules; the world applies
// them to its scene (world_daylight.cpp).
#include <array>
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace game::day_clock {

inline constexpr double DAY_SECONDS = 1440.0;
inline constexpr double WEATHER_SECONDS = 180.0;
inline constexpr double EASE_RATE = 1.2;     // per second
inline constexpr double EASE_SNAP = 0.001;   // of a day
inline constexpr double ECONOMY_REFRESH = 0.1;
inline constexpr std::array<double, 4> SUN_WEATHER_FACTOR = {0.85, 1.0, 0.4, 0.65};

// The day's lighting key table, nine rows in ascending hour; the 24-hour row repeats
// midnight so the day closes without a jump. Colours are sRGB 0xRRGGBB. The sea's day cycle
// reads this same table.
struct Key {
    double hour, sun, night;
    unsigned top, horizon, fog, tint;
};
inline constexpr std::array<Key, 9> KEYS = {{
    {0, 0.24, 1.0, 0x101f30, 0x304452, 0x263d46, 0x8ca6ce},
    {4, 0.24, 1.0, 0x162538, 0x424d60, 0x344652, 0x9fb2d2},
    {6, 0.65, 0.5, 0x39455e, 0xe69a48, 0x8e7661, 0xffd1a2},
    {8, 1.65, 0.0, 0x6199b4, 0xe7d9b5, 0xa9c1b6, 0xffe2b6},
    {12, 1.95, 0.0, 0x528ead, 0xceded6, 0xa2c0c3, 0xfff0d3},
    {16, 1.45, 0.05, 0x7b9caa, 0xebcdac, 0xb7b6a4, 0xffe0ab},
    {18, 0.72, 0.45, 0x343548, 0xdc7833, 0x86604b, 0xffb47e},
    {20, 0.26, 1.0, 0x202b45, 0x4b526a, 0x394855, 0x9dadd0},
    {24, 0.24, 1.0, 0x101f30, 0x304452, 0x263d46, 0x8ca6ce},
}};

// The light of one time of day, smooth-stepped between nine key hours.
struct LightSample {
    double sun = 1.0;    // sun energy
    double night = 0.0;  // darkness, 0 by day to 1 at night
    glm::vec3 top{0.0f}, horizon{0.0f}, fog{0.0f}, tint{1.0f};  // sRGB colours
    double elevation = 0.0;  // of the sun, radians
    // The sunset's afterglow (and the dawn's): 1 with the sun on the horizon, 0 once it is
    // well up or well down. The table counts those hours half night, but the low sky still
    // lights the sea and the clouds.
    double afterglow = 0.0;
    // The light the sea, the sky and the clouds show: the table's darkness eased and the
    // zenith warmed by the afterglow (the lamps keep the table's darkness).
    LightSample in_afterglow() const;
};
LightSample sample(double time_of_day);
// 深夜, 早晨, 中午, 午后, 傍晚, 夜晚.
const char* phase_name(double time_of_day);
// Before 05:00 or from 20:00 on.
bool is_night(double time_of_day);
// Unit direction toward the sun at that day fraction.
glm::vec3 orbit(double fraction);
// Daylight eased toward the clock along the shorter way round the day.
double ease_daylight(double world_time, double daylight_time, double delta);

struct Clock {
    int day_number = 1;
    double world_time = 0.32;
    double daylight_time = 0.32;
    int weather = 1;
    double weather_clock = 0.0;
};
struct StepResult {
    int days_passed = 0;
    bool weather_changed = false;
};
// One clock step. `frozen` stops the time of day only; `forced_weather` 0..3 holds the weather
// (-1: none); `pick_next(current)` answers the next weather when the weather clock runs out.
StepResult step(Clock& clock, double delta, bool frozen, int forced_weather,
                const std::function<int(int)>& pick_next);

// 薄雾, 晴朗, 骤雨, 浓雾 by weather 0 to 3.
const char* weather_name(int weather);
// "第 %02d 天  /  %s" and "%s  /  %02d:%02d" with the world's weather names.
std::string day_line(int day_number, double world_time);
std::string weather_line(int weather, double world_time);
// The three favoured species of a weather: "活跃鱼种：A、B、C" and the bare "A、B、C".
std::string favored_titles(int weather);
std::string favored_tooltip(int weather);
// The fishing view's conditions line: the weather's name, " · " and its favoured species.
std::string fishing_conditions(int weather);

}  // namespace game::day_clock
