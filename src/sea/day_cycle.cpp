#include "sea/day_cycle.h"

#include <cmath>

namespace game {

double DayCycle::wrap_time(double time) {
    double t = time - std::floor(time);
    return t >= 1.0 ? 0.0 : t;
}

glm::vec4 DayCycle::hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f, 1.0f};
}

LightSample DayCycle::sample(double time) {
    // The world's clock samples the same table the same way.
    return from(day_clock::sample(time));
}

LightSample DayCycle::from(const day_clock::LightSample& d) {
    // Only the colours gain alpha.
    LightSample s;
    s.sun = d.sun;
    s.night = d.night;
    s.top = glm::vec4(d.top, 1.0f);
    s.horizon = glm::vec4(d.horizon, 1.0f);
    s.fog = glm::vec4(d.fog, 1.0f);
    s.tint = glm::vec4(d.tint, 1.0f);
    return s;
}

std::string DayCycle::phase_name(double time) {
    // Minutes of the day, rounded so that 20:00 given as 20/24 is not read as 19:59.99.
    const double hour = std::round(wrap_time(time) * 24.0 * 3600.0) / 3600.0;
    if (hour < 5.0 || hour >= 22.0) return "深夜";
    if (hour < 10.0) return "早晨";
    if (hour < 14.0) return "中午";
    if (hour < 17.0) return "午后";
    if (hour < 20.0) return "傍晚";
    return "夜晚";
}

}  // namespace game
