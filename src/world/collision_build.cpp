/*
 * Decides from mesh names, and for some materials from height, which scenery becomes solid, and
 * adds those meshes to the physics world. A separate walk of the same tree turns coast pieces into
 * convex outlines seen from above, as x and z in world space. Both walks pass over child collision
 * bodies with everything below them.
 */
#include "world/collision_build.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/mesh_instance3d.h"

namespace game::collision_build {

namespace {

// The words in these tables are compared with the output of label, so they must be lower case with
// spaces, never underscores.
constexpr std::array<std::string_view, 2> NEVER = {"surf", "foam"};
constexpr std::array<std::string_view, 5> BUILDING = {"walls", "warehouse", "freight container",
                                                      "lighthouse tower", "footing"};
constexpr std::array<std::string_view, 7> WATERLINE = {"basalt", "timber", "concrete", "plaster",
                                                       "iron",   "pier",   "dock"};
constexpr std::array<std::string_view, 9> ALWAYS = {"cliff",    "ridge",      "foundation",
                                                    "headland", "reef",       "shoal",
                                                    "horizon",  "pier plank", "quay stone"};
constexpr std::array<std::string_view, 7> COAST = {"foundation", "cliff", "ridge",  "headland",
                                                   "reef",       "shoal", "horizon"};

template <size_t N>
bool has_any(const std::string& text, const std::array<std::string_view, N>& words) {
    for (auto w : words) {
        if (text.find(w) != std::string::npos) return true;
    }
    return false;
}

// Returns how many meshes were added. One that the physics world refuses is logged and not
// counted, and the walk goes on.
int visit(eng::Node* node, eng::PhysicsWorld& world) {
    int made = 0;
    if (auto* mesh = dynamic_cast<eng::MeshInstance3D*>(node); mesh && mesh->mesh()) {
        if (is_solid(mesh->name(), mesh->global_aabb())) {
            if (world.add_mesh_instance(*mesh)) {
                ++made;
            } else {
                eng::log_error("collision build: mesh %s has no usable triangles", mesh->name());
            }
        }
    }
    for (const auto& child : node->children()) {
        if (dynamic_cast<eng::CollisionBody3D*>(child.get())) continue;
        made += visit(child.get(), world);
    }
    return made;
}

// Positive when o, a, b turn counter-clockwise with x to the right and z up, zero when they lie on
// one line.
float cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

void collect(const eng::Node* node, std::vector<std::vector<glm::vec2>>& out) {
    if (auto* mesh = dynamic_cast<const eng::MeshInstance3D*>(node);
        mesh && mesh->mesh() && is_coast_piece(mesh->name())) {
        auto hull = coast_hull(*mesh);
        // Pieces without a real area come back as an empty hull and are dropped.
        if (hull.size() > 2) out.push_back(std::move(hull));
    }
    for (const auto& child : node->children()) {
        if (dynamic_cast<const eng::CollisionBody3D*>(child.get())) continue;
        collect(child.get(), out);
    }
}

}  // namespace

std::string label(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        // Only ASCII letters are changed; other bytes, such as those of UTF-8 text, pass through
        // as they are.
        if (c == '_')
            c = ' ';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

SolidKind solid_kind(std::string_view name) {
    std::string l = label(name);
    // The order of the tests settles names that match several tables. "Reef_Foam" is never solid
    // despite "reef", "Pier_Plank" is always solid although "pier" alone depends on height, and
    // "Concrete_Footing" counts as a building before "concrete" is tried.
    if (has_any(l, NEVER)) return SolidKind::NONE;
    // The prefix "collision" counts only at the start of the name.
    if (l.rfind("collision", 0) == 0 || has_any(l, ALWAYS)) return SolidKind::ALWAYS;
    if (has_any(l, BUILDING)) return SolidKind::BUILDING;
    if (has_any(l, WATERLINE)) return SolidKind::WATERLINE;
    return SolidKind::NONE;
}

bool is_solid(std::string_view name, const eng::Aabb& box) {
    switch (solid_kind(name)) {
        case SolidKind::NONE:
            return false;
        case SolidKind::BUILDING:
        case SolidKind::ALWAYS:
            return true;
        case SolidKind::WATERLINE: {
            // Solid only if the box's vertical span overlaps the waterline band; merely touching
            // an edge of it is not enough.
            float lo = box.position.y, hi = box.position.y + box.size.y;
            return lo < WATERLINE_HIGH && hi > WATERLINE_LOW;
        }
    }
    return false;
}

bool is_coast_piece(std::string_view name) {
    std::string l = label(name);
    // The "surf" test comes first because a name such as "Reef_Surf" would otherwise match "reef".
    return l.find("surf") == std::string::npos && has_any(l, COAST);
}

int build_collisions(eng::Node* node, eng::PhysicsWorld& world) {
    return node ? visit(node, world) : 0;
}

// The mesh pointer must be set, which collect checks before calling. Vertices of all surfaces are
// put together, so a mesh gives a single outline.
std::vector<glm::vec2> coast_hull(const eng::MeshInstance3D& mesh) {
    std::vector<glm::vec2> pts;
    eng::Transform3D xf = mesh.global_transform();
    for (size_t s = 0; s < mesh.mesh()->surface_count(); ++s) {
        for (const auto& p : mesh.mesh()->surface_arrays(s).positions) {
            glm::vec3 w = xf.xform(p);
            pts.push_back({w.x, w.z});
        }
    }
    // Monotone chain.
    std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) {
        // Both the chain and the removal of duplicates need this order. Points that differed only
        // in height are now equal and merge into one.
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return {};
    std::vector<glm::vec2> hull(pts.size() * 2);
    size_t k = 0;
    // Builds the lower chain from left to right. The <= also drops points on a straight edge:
    // (0,0), (1,0), (2,0) keeps only the two ends.
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // Comes back from right to left for the upper chain; t keeps it from removing points of the
    // finished lower chain.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
        hull[k++] = pts[i - 1];
    }
    // The last point repeats the first and is cut off. Points all on one line leave only two here,
    // which the next test turns into an empty result.
    hull.resize(k - 1);
    if (hull.size() < 3) return {};
    return hull;
}

std::vector<std::vector<glm::vec2>> collect_coasts(const eng::Node* node) {
    std::vector<std::vector<glm::vec2>> out;
    if (node) collect(node, out);
    return out;
}

}  // namespace game::collision_build
