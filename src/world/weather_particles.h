#pragma once
// The rain: 1400 drops in a box that rides 12 m above the camera that renders.
#include "engine/scene/particles3d.h"

namespace game {

class WeatherParticles : public eng::Particles3D {
  public:
    WeatherParticles();
    // Places the rain above the camera and lets it fall exactly in weather 2; a rain that
    // becomes visible starts afresh (pre-simulated, so it is already falling).
    void follow(const glm::vec3& camera_position, int weather);
    // The sea wrapped under the boat: the box and the drops already falling jump with it.
    void shift_world(const glm::vec3& displacement);
};

}  // namespace game
