#pragma once
// The world's sky: a shader sky fed with the day cycle's colours and darkness, where the sun
// and the moon stand for a time of day and day number, the sunset glow, and the clarity
// eased toward the weather. A plain object owned by the atmosphere.
#include <memory>

#include <glm/glm.hpp>

#include "sea/day_cycle.h"

namespace eng {
class ShaderMaterial;
struct Environment;
}  // namespace eng

namespace game {

class NightSky {
  public:
    static constexpr const char* SHADER = "night_sky.glsl";
    static constexpr int MOON_DAYS = 28;

    std::shared_ptr<eng::ShaderMaterial> material;
    double clear_amount = 1.0;
    double night_amount = 0.0;
    glm::vec3 sun_direction{0.0f, 1.0f, 0.0f};
    glm::vec3 moon_direction = glm::normalize(glm::vec3(-0.48f, 0.38f, -0.79f));
    double moon_phase = 0.0;
    double twilight_amount = 0.0;

    // Installs the sky material into the environment, copying its gradient colours.
    void setup(eng::Environment& environment);
    void set_daylight(const LightSample& light, double time, int day = 1);
    void set_weather(int weather, double weight);

    // Below these heights (the y of its direction) the body shows nowhere in the sky, its
    // halo included: the sky's program leaves it out.
    static constexpr float SUN_GONE = -0.5f, MOON_GONE = -0.07f;

    static glm::vec3 orbit(double turn);
    static double twilight(const glm::vec3& direction);
    static double phase_of(double time, int day);
    static double clarity_target(int weather);

  private:
    // The program's variant for what the sky can show now.
    void choose_variant();
};

}  // namespace game
