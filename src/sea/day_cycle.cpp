#include "sea/day_cycle.h"

#include <cmath>

namespace game {

const std::array<DayCycle::Key, 9> DayCycle::KEYS = {{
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

double DayCycle::wrap_time(double time) {
    double t = time - std::floor(time);
    return t >= 1.0 ? 0.0 : t;
}

glm::vec4 DayCycle::hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f, 1.0f};
}

LightSample DayCycle::sample(double time) {
    const double hour = wrap_time(time) * 24.0;
    size_t i = 1;
    while (i + 1 < KEYS.size() && hour > KEYS[i].hour) ++i;
    const Key& a = KEYS[i - 1];
    const Key& b = KEYS[i];
    const double t = (hour - a.hour) / (b.hour - a.hour);
    const double w = t * t * (3.0 - 2.0 * t);
    const auto mix = [w](glm::vec4 x, glm::vec4 y) { return x + (y - x) * float(w); };
    LightSample s;
    s.sun = a.sun + (b.sun - a.sun) * w;
    s.night = a.night + (b.night - a.night) * w;
    s.top = mix(hex(a.top), hex(b.top));
    s.horizon = mix(hex(a.horizon), hex(b.horizon));
    s.fog = mix(hex(a.fog), hex(b.fog));
    s.tint = mix(hex(a.tint), hex(b.tint));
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
