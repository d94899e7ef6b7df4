#pragma once
// The one palette every generated asset draws from: named colours, and a small set of shared
// materials per region so scenery batches into few draws. Materials are white-albedo,
// vertex-coloured and flat-shaded by the mesh; colour variation rides on vertex colours.
// Material names are role words ("timber", "canvas", "iron", ...) other systems match on.
#include <glm/glm.hpp>
#include <string>

#include "engine/render/material.h"

namespace game::palette {

// Named colours (linear-ish sRGB values, alpha 1 unless glass).
namespace color {
// Sea and fog.
inline const glm::vec4 FOG_GREY{0.72f, 0.76f, 0.78f, 1.0f};
inline const glm::vec4 SEA_DEEP{0.09f, 0.25f, 0.33f, 1.0f};
inline const glm::vec4 SEA_SHALLOW{0.22f, 0.48f, 0.52f, 1.0f};
inline const glm::vec4 SURF_WHITE{0.92f, 0.95f, 0.95f, 1.0f};
// Ground.
inline const glm::vec4 BASALT{0.27f, 0.28f, 0.30f, 1.0f};
inline const glm::vec4 CLIFF_GREY{0.45f, 0.44f, 0.42f, 1.0f};
inline const glm::vec4 SAND{0.82f, 0.74f, 0.56f, 1.0f};
inline const glm::vec4 WET_SAND{0.62f, 0.55f, 0.42f, 1.0f};
inline const glm::vec4 GRASS{0.38f, 0.55f, 0.30f, 1.0f};
inline const glm::vec4 MOSS{0.30f, 0.42f, 0.26f, 1.0f};
inline const glm::vec4 PINE{0.18f, 0.33f, 0.22f, 1.0f};
inline const glm::vec4 CORAL_PINK{0.90f, 0.48f, 0.45f, 1.0f};
inline const glm::vec4 CORAL_ORANGE{0.93f, 0.58f, 0.30f, 1.0f};
// Building.
inline const glm::vec4 STONE{0.62f, 0.60f, 0.56f, 1.0f};
inline const glm::vec4 QUAY_STONE{0.52f, 0.50f, 0.47f, 1.0f};
inline const glm::vec4 PLASTER{0.88f, 0.84f, 0.74f, 1.0f};
inline const glm::vec4 PLASTER_OCHRE{0.86f, 0.68f, 0.42f, 1.0f};
inline const glm::vec4 ROOF_TILE{0.62f, 0.28f, 0.20f, 1.0f};
inline const glm::vec4 ROOF_SLATE{0.30f, 0.34f, 0.40f, 1.0f};
inline const glm::vec4 CONCRETE{0.64f, 0.64f, 0.62f, 1.0f};
inline const glm::vec4 TIMBER{0.55f, 0.38f, 0.24f, 1.0f};
inline const glm::vec4 TIMBER_DARK{0.36f, 0.25f, 0.16f, 1.0f};
inline const glm::vec4 TIMBER_PALE{0.74f, 0.60f, 0.42f, 1.0f};
inline const glm::vec4 IRON{0.30f, 0.31f, 0.33f, 1.0f};
inline const glm::vec4 RUST{0.55f, 0.30f, 0.18f, 1.0f};
inline const glm::vec4 BRASS{0.72f, 0.58f, 0.30f, 1.0f};
inline const glm::vec4 TARNISHED_BRASS{0.55f, 0.48f, 0.30f, 1.0f};
inline const glm::vec4 CONTAINER_RED{0.70f, 0.22f, 0.18f, 1.0f};
inline const glm::vec4 CONTAINER_BLUE{0.20f, 0.36f, 0.58f, 1.0f};
inline const glm::vec4 CONTAINER_GREEN{0.26f, 0.48f, 0.36f, 1.0f};
inline const glm::vec4 CRANE_YELLOW{0.90f, 0.70f, 0.18f, 1.0f};
// Paint and cloth.
inline const glm::vec4 HULL_WHITE{0.90f, 0.90f, 0.86f, 1.0f};
inline const glm::vec4 HULL_RED{0.68f, 0.20f, 0.16f, 1.0f};
inline const glm::vec4 HULL_TEAL{0.18f, 0.46f, 0.48f, 1.0f};
inline const glm::vec4 HULL_NAVY{0.14f, 0.20f, 0.34f, 1.0f};
inline const glm::vec4 HULL_GREEN{0.25f, 0.42f, 0.30f, 1.0f};
inline const glm::vec4 ANTIFOUL{0.42f, 0.16f, 0.14f, 1.0f};
inline const glm::vec4 CABIN_CREAM{0.92f, 0.88f, 0.76f, 1.0f};
inline const glm::vec4 CANVAS{0.80f, 0.76f, 0.64f, 1.0f};
inline const glm::vec4 ROPE{0.72f, 0.62f, 0.44f, 1.0f};
inline const glm::vec4 OILSKIN_YELLOW{0.92f, 0.72f, 0.16f, 1.0f};
inline const glm::vec4 NAVY_CLOTH{0.16f, 0.22f, 0.36f, 1.0f};
inline const glm::vec4 INDIGO{0.22f, 0.24f, 0.46f, 1.0f};
inline const glm::vec4 RED_CLOTH{0.70f, 0.20f, 0.18f, 1.0f};
inline const glm::vec4 GREEN_CLOTH{0.30f, 0.46f, 0.30f, 1.0f};
inline const glm::vec4 BROWN_CLOTH{0.46f, 0.33f, 0.22f, 1.0f};
inline const glm::vec4 GREY_CLOTH{0.50f, 0.50f, 0.50f, 1.0f};
inline const glm::vec4 SKIN_LIGHT{0.93f, 0.78f, 0.64f, 1.0f};
inline const glm::vec4 SKIN_MID{0.80f, 0.62f, 0.46f, 1.0f};
inline const glm::vec4 SKIN_DARK{0.56f, 0.40f, 0.28f, 1.0f};
inline const glm::vec4 HAIR_BLACK{0.10f, 0.09f, 0.09f, 1.0f};
inline const glm::vec4 HAIR_GREY{0.70f, 0.70f, 0.68f, 1.0f};
inline const glm::vec4 HAIR_BROWN{0.32f, 0.22f, 0.14f, 1.0f};
inline const glm::vec4 SHADOW{0.06f, 0.06f, 0.07f, 1.0f};
// Glass and light.
inline const glm::vec4 WINDOW_TEAL{0.30f, 0.45f, 0.48f, 0.85f};
inline const glm::vec4 WINDOW_WARM{0.98f, 0.80f, 0.46f, 1.0f};
inline const glm::vec4 LAMP_AMBER{1.00f, 0.72f, 0.32f, 1.0f};
inline const glm::vec4 BEACON_RED{0.95f, 0.16f, 0.12f, 1.0f};
inline const glm::vec4 LANTERN_GLASS{1.00f, 0.92f, 0.70f, 0.75f};
inline const glm::vec4 PAPER{0.90f, 0.86f, 0.72f, 1.0f};
}  // namespace color

// Which shared set a mesh belongs to. Each region gets its own instances so per-region tints
// and fades do not leak across regions.
enum class Region { HARBOR, TOWN, INDUSTRY, TRANSIT, REEF, HOME, BOATS, FIGURES, PROPS };
constexpr int REGION_COUNT = 9;

// Shared material roles. The material's name is the role word (see role_name).
enum class Role {
    ROCK,      // "basalt"
    CLIFF,     // "cliff stone"
    SAND,      // "sand"
    GRASS,     // "grass"
    STONE,     // "stone"
    PLASTER,   // "plaster"
    ROOF,      // "roof tile"
    CONCRETE,  // "concrete"
    TIMBER,    // "timber"
    IRON,      // "iron"
    CANVAS,    // "canvas"
    PAINT,     // "paint"
    CLOTH,     // "cloth"
    SKIN,      // "skin"
    GLASS,     // "smoky teal glass" (semi-transparent)
    LAMP,      // "amber lamp" (emissive)
    BEACON,    // "red beacon glass" (emissive)
    FOAM,      // "surf foam" (unshaded, blended)
    PAPER,     // "navigation paper"
};
constexpr int ROLE_COUNT = 19;

const char* role_name(Role r);
// The shared material of a region and role (built once, reused; never null).
const eng::MaterialRef& material(Region region, Role role);
// The shared material with the same role but a private copy (for meshes that fade or tint).
eng::MaterialRef unique_material(Region region, Role role);

// Small deterministic colour jitter for vertex-colour variation: +-amount on each channel,
// driven by an integer seed.
glm::vec4 jitter(const glm::vec4& c, uint32_t seed, float amount = 0.05f);
glm::vec4 mix(const glm::vec4& a, const glm::vec4& b, float t);
glm::vec4 shade(const glm::vec4& c, float factor);  // multiplies rgb, keeps alpha

}  // namespace game::palette
