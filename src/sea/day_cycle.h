#pragma once
// The day's lighting: nine key rows eased into a light sample for any time of day, and the
// name of the part of the day. Stateless; the world root keeps the clock.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "world/day_clock.h"

namespace game {

// Colours are sRGB with alpha, as stored in the key table (not linear light).
struct LightSample {
    double sun = 0.0;    // energy of the directional light before the weather factor
    double night = 0.0;  // darkness 0 (full day) .. 1 (full night)
    glm::vec4 top{0.0f};
    glm::vec4 horizon{0.0f};
    glm::vec4 fog{0.0f};
    glm::vec4 tint{0.0f};
};

struct DayCycle {
    static constexpr double DAY_SECONDS = 1440.0;
    // One key table for the whole game: the world's clock lights the scene from it too.
    using Key = day_clock::Key;
    static constexpr const std::array<Key, 9>& KEYS = day_clock::KEYS;

    // Wraps into [0, 1): 1.0 is midnight again, -0.25 is 18:00.
    static double wrap_time(double time);
    static LightSample sample(double time);
    // The world clock's sample with its colours made RGBA.
    static LightSample from(const day_clock::LightSample& light);
    static std::string phase_name(double time);
    static glm::vec4 hex(unsigned rgb);
};

}  // namespace game
