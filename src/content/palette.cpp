/*
 * Supplies the materials and colour arithmetic that the models are built with. A table gives each
 * role its surface look; material() turns a row into a material on first request and caches it per
 * region and role, and unique_material() copies that cached one. The base colours are white, so
 * the visible colour comes from the vertices, which is where jitter, mix and shade come in.
 */
#include "content/palette.h"

#include <array>
#include <memory>

#include "content/geometry.h"

namespace game::palette {

namespace {

struct RoleLook {
    const char* name;
    glm::vec4 albedo;  // multiplied with vertex colours, so mostly white
    float roughness;
    float metallic;
    bool transparent;
    glm::vec3 emission;
    bool unshaded;
};

// Rows are found by the Role's numeric value, so their order has to match the enum; a swapped pair
// would still compile and give both roles the wrong look.
const std::array<RoleLook, ROLE_COUNT>& looks() {
    static const std::array<RoleLook, ROLE_COUNT> k = {{
        {"basalt", {1, 1, 1, 1}, 1.0f, 0.0f, false, {0, 0, 0}, false},
        {"cliff stone", {1, 1, 1, 1}, 1.0f, 0.0f, false, {0, 0, 0}, false},
        {"sand", {1, 1, 1, 1}, 1.0f, 0.0f, false, {0, 0, 0}, false},
        {"grass", {1, 1, 1, 1}, 1.0f, 0.0f, false, {0, 0, 0}, false},
        {"stone", {1, 1, 1, 1}, 0.95f, 0.0f, false, {0, 0, 0}, false},
        {"plaster", {1, 1, 1, 1}, 0.95f, 0.0f, false, {0, 0, 0}, false},
        {"roof tile", {1, 1, 1, 1}, 0.9f, 0.0f, false, {0, 0, 0}, false},
        {"concrete", {1, 1, 1, 1}, 0.95f, 0.0f, false, {0, 0, 0}, false},
        {"timber", {1, 1, 1, 1}, 0.9f, 0.0f, false, {0, 0, 0}, false},
        {"iron", {1, 1, 1, 1}, 0.6f, 0.5f, false, {0, 0, 0}, false},
        {"canvas", {1, 1, 1, 1}, 1.0f, 0.0f, false, {0, 0, 0}, false},
        {"paint", {1, 1, 1, 1}, 0.7f, 0.0f, false, {0, 0, 0}, false},
        {"cloth", {1, 1, 1, 1}, 1.0f, 0.0f, false, {0, 0, 0}, false},
        {"skin", {1, 1, 1, 1}, 0.8f, 0.0f, false, {0, 0, 0}, false},
        {"smoky teal glass", {1, 1, 1, 0.85f}, 0.2f, 0.1f, true, {0, 0, 0}, false},
        {"amber lamp", {1, 1, 1, 1}, 0.5f, 0.0f, false, {1.0f, 0.72f, 0.32f}, false},
        {"red beacon glass", {1, 1, 1, 1}, 0.3f, 0.0f, false, {0.95f, 0.16f, 0.12f}, false},
        {"surf foam", {1, 1, 1, 0.7f}, 1.0f, 0.0f, true, {0, 0, 0}, true},
        {"navigation paper", {1, 1, 1, 1}, 1.0f, 0.0f, false, {0, 0, 0}, false},
    }};
    return k;
}

eng::MaterialRef build(Role role) {
    const RoleLook& l = looks()[static_cast<int>(role)];
    auto m = std::make_shared<eng::StandardMaterial>();
    m->name = l.name;
    m->albedo = l.albedo;
    m->vertex_color = true;
    m->roughness = l.roughness;
    m->metallic = l.metallic;
    m->emission = l.emission;
    // Roles that emit light get 1.5 times their emission colour; for a black emission the factor
    // has no effect.
    m->emission_energy = glm::length(l.emission) > 0 ? 1.5f : 1.0f;
    m->unshaded = l.unshaded;
    // Alpha blending and double-sided drawing go together here, so the far side of a see-through
    // shape is drawn too.
    if (l.transparent) {
        m->transparency = eng::Transparency::ALPHA;
        m->set_double_sided(true);
    }
    return m;
}

}  // namespace

const char* role_name(Role r) {
    return looks()[static_cast<int>(r)].name;
}

const eng::MaterialRef& material(Region region, Role role) {
    static std::array<std::array<eng::MaterialRef, ROLE_COUNT>, REGION_COUNT> cache;
    // Regions have separate slots even though build() looks at the role alone, so changing one
    // region's material leaves the same role elsewhere as it was.
    eng::MaterialRef& slot = cache[static_cast<int>(region)][static_cast<int>(role)];
    if (!slot) slot = build(role);
    return slot;
}

eng::MaterialRef unique_material(Region region, Role role) {
    // The copy starts from the cached material's present state, including changes made to it since
    // it was built.
    return material(region, role)->duplicate();
}

glm::vec4 jitter(const glm::vec4& c, uint32_t seed, float amount) {
    // The same seed always gives the same shade.
    using geo::hash32;
    // Maps the hash's low 16 bits onto -1 to 1: 0 gives -1 and 65535 gives 1.
    float r = static_cast<float>(hash32(seed) & 0xffff) / 65535.0f * 2.0f - 1.0f;
    float g = static_cast<float>(hash32(seed + 1) & 0xffff) / 65535.0f * 2.0f - 1.0f;
    float b = static_cast<float>(hash32(seed + 2) & 0xffff) / 65535.0f * 2.0f - 1.0f;
    // Mostly a brightness shift with a little hue, so shades stay in the family.
    float lum = (r + g + b) / 3.0f;
    // With r = 1 and g = b = 0 the brightness part is 0.233, so red moves by 0.533 and the others
    // by 0.233, times `amount`.
    glm::vec3 d = glm::vec3(lum) * 0.7f + glm::vec3(r, g, b) * 0.3f;
    glm::vec3 out = glm::clamp(glm::vec3(c) + d * amount, glm::vec3(0.0f), glm::vec3(1.0f));
    return {out, c.a};
}

glm::vec4 mix(const glm::vec4& a, const glm::vec4& b, float t) {
    // Alpha is blended as well, and t is not clamped, so values outside 0 to 1 run past the two
    // colours.
    return a + (b - a) * t;
}

glm::vec4 shade(const glm::vec4& c, float factor) {
    // A factor above 1 brightens up to the clamp: 0.6 times 2 ends at 1. Alpha is kept.
    return {glm::clamp(glm::vec3(c) * factor, glm::vec3(0.0f), glm::vec3(1.0f)), c.a};
}

}  // namespace game::palette
