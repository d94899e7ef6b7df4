#pragma once
// Lights. One directional sun (with shadows) per world; omni and spot lights reach the
// nearest objects (each object takes at most MAX_LIGHTS_PER_OBJECT of them).
#include "engine/scene/node3d.h"

namespace eng {

constexpr int MAX_LIGHTS_PER_OBJECT = 8;

class Light3D : public Node3D {
  public:
    explicit Light3D(std::string name) : Node3D(std::move(name)) {}
    Light3D* as_light() override { return this; }
    glm::vec3 color{1.0f};
    float energy = 1.0f;
    uint32_t cull_mask = (1u << 20) - 1;
    bool shadow_enabled = false;
    float shadow_bias = 0.03f;
    // Fades the light out between begin and begin + length from the camera.
    bool distance_fade_enabled = false;
    float distance_fade_begin = 40.0f;
    float distance_fade_length = 10.0f;
    float distance_fade_shadow = 50.0f;  // with distance fade: no shadow beyond this
    // 0..1 multiplier from distance fade at a camera position.
    float fade_at(const glm::vec3& camera_pos) const;
};

class DirectionalLight3D : public Light3D {
  public:
    explicit DirectionalLight3D(std::string name = "DirectionalLight3D")
        : Light3D(std::move(name)) {}
    // Shadows cover the view up to this distance, in one map or two parallel splits.
    float shadow_max_distance = 100.0f;
    int shadow_splits = 1;            // 1 or 2
    float shadow_split_ratio = 0.3f;  // first split's share of the distance
    float shadow_fade_start = 0.8f;   // fraction of max distance where shadows start fading
    // Normal offset of the shadow lookup in texels of each split's map; the larger of this and
    // shadow_bias (metres) is used, so the bias follows the map's resolution.
    float shadow_normal_texels = 1.5f;
    // Direction the light travels (its -z axis), normalised.
    glm::vec3 direction() const;
};

class OmniLight3D : public Light3D {
  public:
    explicit OmniLight3D(std::string name = "OmniLight3D") : Light3D(std::move(name)) {}
    float range = 5.0f;
    float attenuation = 1.0f;  // falloff curve exponent
};

class SpotLight3D : public Light3D {
  public:
    explicit SpotLight3D(std::string name = "SpotLight3D") : Light3D(std::move(name)) {}
    float range = 5.0f;
    float attenuation = 1.0f;
    float spot_angle = 45.0f;  // degrees, half angle of the cone
    float spot_angle_attenuation = 1.0f;
};

}  // namespace eng
