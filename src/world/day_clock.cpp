/*
 * Turns a fraction of the day, where 0 is midnight and 0.5 noon, into light, weather changes and
 * HUD texts. The caller keeps the state in a Clock; step moves its world_time on, lets
 * daylight_time trail after it through ease_daylight, and runs the weather clock beside them. For
 * the light, sample blends two neighbouring rows of KEYS and takes the sun's height from orbit,
 * and in_afterglow derives a softened copy from that result.
 */
#include "world/day_clock.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "engine/core/format.h"

namespace game::day_clock {

namespace {

constexpr double PI = 3.14159265358979323846;
// How much of the table's darkness the afterglow takes off the sea and the sky.
constexpr double AFTERGLOW_LIFT = 0.8;
// How far toward the glowing horizon the zenith is warmed.
constexpr double AFTERGLOW_ZENITH = 0.45;
// And how far the haze at the rim, which the sea mirrors and thickens into.
constexpr double AFTERGLOW_HAZE = 0.1;
// The cool dusky colour the haze leans to first, and how far.
constexpr glm::vec3 AFTERGLOW_DUSK_HAZE{0.62f, 0.60f, 0.72f};
constexpr double AFTERGLOW_COOL = 0.6;

// Eases from 0 at e0 to 1 at e1 with flat ends. e1 must be greater than e0, since their difference
// is the divisor.
double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

glm::vec3 hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f};
}

// Wraps into [0, 1). For a tiny negative such as -1e-20 the subtraction rounds to exactly 1.0,
// which has to become 0 to stay in range.
double wrap01(double v) {
    double f = v - std::floor(v);
    return f >= 1.0 ? 0.0 : f;
}

}  // namespace

// At 17:00 the rows for 16 and 18 are chosen and t is 0.5, so sun is halfway between 1.45 and
// 0.72, that is 1.085.
LightSample sample(double time_of_day) {
    const double hour = wrap01(time_of_day) * 24.0;
    // The first pair whose later key is not below the hour: a key hour gives its own row.
    size_t i = 1;
    while (i + 1 < KEYS.size() && hour > KEYS[i].hour) ++i;
    const Key& a = KEYS[i - 1];
    const Key& b = KEYS[i];
    double t = std::clamp((hour - a.hour) / (b.hour - a.hour), 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    const float tf = float(t);
    LightSample s;
    s.sun = a.sun + (b.sun - a.sun) * t;
    s.night = a.night + (b.night - a.night) * t;
    s.top = glm::mix(hex(a.top), hex(b.top), tf);
    s.horizon = glm::mix(hex(a.horizon), hex(b.horizon), tf);
    s.fog = glm::mix(hex(a.fog), hex(b.fog), tf);
    s.tint = glm::mix(hex(a.tint), hex(b.tint), tf);
    // Rounding in the normalised vector could push y just past 1, where asin gives NaN.
    const double y = std::clamp(double(orbit(time_of_day).y), -1.0, 1.0);
    s.elevation = std::asin(y);
    // Full while y lies between -0.06 and 0.05, gone from 0.35 upward and from -0.38 downward.
    s.afterglow = (1.0 - smooth(0.05, 0.35, y)) * smooth(-0.38, -0.06, y);
    return s;
}

LightSample LightSample::in_afterglow() const {
    LightSample s = *this;
    // At 18:00 the afterglow is 1, so a night of 0.45 drops to 0.09.
    s.night = std::clamp(night * (1.0 - AFTERGLOW_LIFT * afterglow), 0.0, 1.0);
    s.top = glm::mix(top, horizon, float(AFTERGLOW_ZENITH * afterglow));
    // The haze, which the sea mirrors, goes rose-lavender rather than brown: the table's
    // half-night haze warmed toward the orange rim read as a sandstorm over the water.
    s.fog = glm::mix(fog, AFTERGLOW_DUSK_HAZE, float(AFTERGLOW_COOL * afterglow));
    // Works on the fog already cooled, so the order matters: at full afterglow the mix is 0.36
    // table fog, 0.54 dusk haze and 0.1 horizon.
    s.fog = glm::mix(s.fog, horizon, float(AFTERGLOW_HAZE * afterglow));
    return s;
}

const char* phase_name(double time_of_day) {
    const double h = wrap01(time_of_day) * 24.0;
    if (h < 5.0 || h >= 22.0) return "深夜";
    if (h < 10.0) return "早晨";
    if (h < 14.0) return "中午";
    if (h < 17.0) return "午后";
    if (h < 20.0) return "傍晚";
    return "夜晚";
}

// Unlike phase_name this does not wrap its argument, so pass a fraction already in [0, 1), as step
// leaves in world_time.
bool is_night(double time_of_day) {
    return time_of_day < 5.0 / 24.0 || time_of_day >= 20.0 / 24.0;
}

// The sun rises at 0.25, peaks at 0.5 and sets at 0.75; the z term tilts its path off the
// vertical.
glm::vec3 orbit(double fraction) {
    const double a = (fraction - 0.25) * 2.0 * PI;
    return glm::normalize(glm::vec3(float(std::cos(a)), float(0.9 * std::sin(a)),
                                    float(-0.38 * std::sin(a))));
}

double ease_daylight(double world_time, double daylight_time, double delta) {
    double d = world_time - daylight_time;
    // From daylight 0.98 to clock 0.02 the raw difference of -0.96 becomes 0.04, so the light runs
    // forward over midnight, not back through the day.
    d = d - std::floor(d + 0.5);  // into [-0.5, 0.5)
    if (std::abs(d) < EASE_SNAP) return world_time;
    return wrap01(daylight_time + d * (1.0 - std::exp(-EASE_RATE * std::max(delta, 0.0))));
}

StepResult step(Clock& c, double delta, bool frozen, int forced_weather,
                const std::function<int(int)>& pick_next) {
    StepResult r;
    // A negative or non-finite delta counts as no time, so it can't spoil the clocks. Easing and
    // weather use dt, which goes on while the time of day is frozen.
    const double dt = std::isfinite(delta) ? std::max(delta, 0.0) : 0.0;
    const double advance = frozen ? 0.0 : dt;
    const double t = c.world_time + advance / DAY_SECONDS;
    // A long step may cross several midnights: two days from 0.5 gives 2.5, which adds 2 days and
    // leaves 0.5.
    const double whole = std::floor(t);
    if (whole >= 1.0) {
        r.days_passed = int(whole);
        c.day_number += r.days_passed;
    }
    c.world_time = wrap01(t - whole);
    c.daylight_time = ease_daylight(c.world_time, c.daylight_time, dt);
    c.weather_clock += dt;
    if (forced_weather >= 0 && forced_weather <= 3) {
        r.weather_changed = c.weather != forced_weather;
        c.weather = forced_weather;
        // Keeping the clock below one period while the weather is held stops the whole wait from
        // counting as overdue on release.
        c.weather_clock = std::fmod(c.weather_clock, WEATHER_SECONDS);
    } else if (c.weather_clock >= WEATHER_SECONDS) {
        // The surplus carries over, so 185 becomes 5. However many periods one step covers,
        // pick_next is asked once.
        c.weather_clock = std::fmod(c.weather_clock, WEATHER_SECONDS);
        const int next = pick_next ? pick_next(c.weather) : c.weather;
        r.weather_changed = next != c.weather;
        c.weather = std::clamp(next, 0, 3);
    }
    return r;
}

std::string day_line(int day_number, double world_time) {
    return eng::format("第 %02d 天  /  %s", day_number, phase_name(world_time));
}

const char* weather_name(int weather) {
    static constexpr std::array<const char*, 4> NAMES = {"薄雾", "晴朗", "骤雨", "浓雾"};
    return NAMES[size_t(std::clamp(weather, 0, 3))];
}

std::string weather_line(int weather, double world_time) {
    // Rounds down to the minute: 0.32 gives 460.8, shown as 07:40.
    const int minute = std::clamp(int(std::floor(wrap01(world_time) * 1440.0)), 0, 1439);
    return eng::format("%s  /  %02d:%02d", weather_name(weather), minute / 60, minute % 60);
}

std::string favored_titles(int weather) {
    std::string out;
    for (std::string_view id : FishCatalog::WEATHER_FAVORED[size_t(std::clamp(weather, 0, 3))]) {
        if (!out.empty()) out += "、";
        out += std::string(FishCatalog::species_by_id(id).title);
    }
    return out;
}

std::string favored_tooltip(int weather) { return "活跃鱼种：" + favored_titles(weather); }

std::string fishing_conditions(int weather) {
    return std::string(weather_name(weather)) + " · " + favored_titles(weather);
}

}  // namespace game::day_clock
