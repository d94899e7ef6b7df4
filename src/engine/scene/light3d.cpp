/*
 * Derives a light's distance fade and a sun's direction from their global transforms.
 */
#include "engine/scene/light3d.h"

#include <algorithm>

namespace eng {

float Light3D::fade_at(const glm::vec3& cam) const {
    if (!distance_fade_enabled) return 1.0f;
    float d = glm::length(global_position() - cam);
    // No length means a hard cut, not a division by zero.
    if (distance_fade_length <= 0) return d <= distance_fade_begin ? 1.0f : 0.0f;
    // With begin 40 and length 10, distance 45 gives 0.5.
    return std::clamp(1.0f - (d - distance_fade_begin) / distance_fade_length, 0.0f, 1.0f);
}

glm::vec3 DirectionalLight3D::direction() const {
    glm::vec3 d = global_transform().forward();
    float l = glm::length(d);
    return l > 1e-9f ? d / l : glm::vec3(0, -1, 0);
}

}  // namespace eng
