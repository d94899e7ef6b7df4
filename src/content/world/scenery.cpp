#include "content/world/scenery.h"

#include <cmath>

namespace game::scenery {

Piece& Piece::add(Role role, const geo::Arrays& arrays, const eng::Transform3D& xf) {
    builder_.add(palette::material(region_, role), arrays, xf);
    return *this;
}

eng::MeshInstance3D* Piece::emit(eng::Node* parent, const std::string& name) const {
    if (builder_.empty()) return nullptr;
    auto mesh = builder_.build(name);
    if (!mesh) return nullptr;
    auto* inst = parent->add_child<eng::MeshInstance3D>(name);
    inst->set_mesh(std::move(mesh));
    return inst;
}

eng::MeshInstance3D* add_mesh(eng::Node* parent, const std::string& name, Region region, Role role,
                              const geo::Arrays& arrays) {
    return Piece(region).add(role, arrays).emit(parent, name);
}

eng::MeshInstance3D* add_island(eng::Node* parent, const std::string& name, Region region,
                                const std::vector<glm::vec2>& outline, float top_y, float shoulder,
                                const IslandLook& look, uint32_t seed) {
    geo::Arrays a =
        geo::island_piece(outline, top_y, shoulder, -6.0f, palette::jitter(look.top, seed, 0.04f),
                          palette::jitter(look.slope, seed + 7, 0.05f), look.skirt);
    // Facet-by-facet shading keeps big slopes from reading as one flat plane.
    for (size_t i = 0; i + 2 < a.colors.size(); i += 3) {
        glm::vec4 c = palette::jitter(a.colors[i], seed * 131u + uint32_t(i), 0.035f);
        a.colors[i] = a.colors[i + 1] = a.colors[i + 2] = c;
    }
    return add_mesh(parent, name, region, Role::CLIFF, a);
}

eng::Node* tag_contact(eng::Node* node, const std::string& kind, const std::string& material) {
    if (!node) return node;
    if (!kind.empty()) node->set_meta("impact_kind", kind);
    if (!material.empty()) node->set_meta("impact_material", material);
    return node;
}

std::vector<glm::vec2> rect(const glm::vec2& lo, const glm::vec2& hi) {
    return {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
}

void add_house(eng::Node* parent, const std::string& name, Region region, const glm::vec3& base,
               const glm::vec2& size, float wall_height, const glm::vec4& wall_color,
               uint32_t seed) {
    using namespace palette::color;
    add_mesh(parent, name + " plaster", region, Role::PLASTER,
             geo::box_span(base - glm::vec3(size.x * 0.5f, 0.2f, size.y * 0.5f),
                           base + glm::vec3(size.x * 0.5f, wall_height, size.y * 0.5f),
                           palette::jitter(wall_color, seed, 0.05f)));
    glm::vec4 roof = (seed % 3 == 0) ? ROOF_SLATE : ROOF_TILE;
    add_mesh(parent, name + " roof tile", region, Role::ROOF,
             geo::gable_roof(base + glm::vec3(0, wall_height, 0), size.x + 0.6f, size.y + 0.6f,
                             std::max(1.2f, size.y * 0.45f), palette::jitter(roof, seed + 3)));
    // Two panes on the front (+z) face and one on each side: separate panes, one light each.
    Piece panes(region);
    float wy = base.y + wall_height * 0.55f;
    float fz = base.z + size.y * 0.5f + 0.04f;
    for (float dx : {-size.x * 0.25f, size.x * 0.25f}) {
        panes.add(Role::GLASS, geo::box({base.x + dx, wy, fz}, {0.8f, 0.9f, 0.08f}, WINDOW_WARM));
    }
    float sx = base.x + size.x * 0.5f + 0.04f;
    panes.add(Role::GLASS, geo::box({sx, wy, base.z}, {0.08f, 0.9f, 0.8f}, WINDOW_WARM));
    panes.emit(parent, name + " window");
}

}  // namespace game::scenery
