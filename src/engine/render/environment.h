#pragma once
// How a world looks around and after its objects: background, ambient light, fog and the
// post chain (glow, tone mapping, colour adjustment, debanding, FXAA, render scale).
#include <glm/glm.hpp>
#include <memory>

namespace eng {

class ShaderMaterial;

struct Environment {
    enum class Background { CLEAR_COLOR, SKY };
    Background background = Background::SKY;
    glm::vec4 clear_color{0.3f, 0.45f, 0.6f, 1.0f};

    // Procedural sky; a ShaderMaterial replaces it (it gets u_sun_dir, u_moon_dir too).
    glm::vec3 sky_top_color{0.22f, 0.42f, 0.78f};
    glm::vec3 sky_horizon_color{0.66f, 0.78f, 0.9f};
    glm::vec3 ground_bottom_color{0.18f, 0.2f, 0.24f};
    glm::vec3 ground_horizon_color{0.5f, 0.55f, 0.6f};
    glm::vec3 sun_direction{0.0f, -1.0f, 0.0f};  // direction light travels
    glm::vec3 moon_direction{0.0f, 1.0f, 0.0f};
    glm::vec3 sun_disc_color{1.0f, 0.95f, 0.8f};
    float sun_disc_size = 0.03f;  // radians
    std::shared_ptr<ShaderMaterial> sky_material;

    // Ambient: flat colour mixed with a hemisphere radiance taken from the sky colours.
    glm::vec3 ambient_color{0.3f, 0.3f, 0.35f};
    float ambient_energy = 1.0f;
    float ambient_sky_contribution = 0.5f;

    bool fog_enabled = false;
    glm::vec3 fog_color{0.6f, 0.7f, 0.8f};
    float fog_density = 0.01f;                    // exponential-squared
    glm::vec3 fog_light_color{1.0f, 0.9f, 0.7f};  // scatter toward the sun
    float fog_light_energy = 0.0f;
    float fog_sky_affect = 0.0f;  // 0 = sky untouched, 1 = sky fully fogged

    bool glow_enabled = false;
    float glow_intensity = 0.8f;
    float glow_strength = 1.0f;
    float glow_bloom = 0.0f;
    float glow_hdr_threshold = 1.0f;

    enum class Tonemap { LINEAR, FILMIC };
    Tonemap tonemap = Tonemap::FILMIC;
    float exposure = 1.0f;
    float white = 6.0f;

    bool adjustment_enabled = false;
    float brightness = 1.0f;
    float contrast = 1.0f;
    float saturation = 1.0f;

    bool deband = false;
    bool fxaa = false;
    float render_scale = 1.0f;  // 0.25..1, upscaled bilinearly
    int msaa = 0;               // 0, 2, 4

    // A curved ground (a sea bent down with distance) that hides what lies past its horizon:
    // at horizontal distance d from `origin` its surface stands at
    // surface_y − k·max(d − flat_radius, 0)², out to `extent` from the origin. Materials bent
    // with the same numbers sink with it; nothing wholly hidden behind it is drawn.
    struct CurvedGround {
        bool enabled = false;
        glm::vec3 origin{0.0f};
        float surface_y = 0.0f;
        float flat_radius = 0.0f;
        float k = 0.0f;
        float extent = 0.0f;
    };
    CurvedGround curved_ground;

    // Whether the scene needs the HDR intermediate buffer at all.
    bool needs_post() const {
        return glow_enabled || tonemap != Tonemap::LINEAR || adjustment_enabled || deband || fxaa ||
               render_scale < 0.999f || exposure != 1.0f;
    }
};

}  // namespace eng
