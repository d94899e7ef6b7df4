#pragma once
// Helpers shared by the model tests: walking a built model's meshes in the model's frame.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"

namespace game::model_test {

// Lower case with "_" read as a blank, as the game compares part names.
inline std::string norm(std::string s) {
    for (char& c : s)
        c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline void each_mesh(const eng::Node& n,
                      const std::function<void(const eng::MeshInstance3D&)>& f) {
    if (auto* m = dynamic_cast<const eng::MeshInstance3D*>(&n); m && m->mesh()) f(*m);
    for (const auto& c : n.children()) each_mesh(*c, f);
}

// Every vertex of a mesh in the model's frame (the model root is the top of its tree).
inline std::vector<glm::vec3> vertices(const eng::MeshInstance3D& m) {
    std::vector<glm::vec3> out;
    eng::Transform3D xf = m.global_transform();
    for (size_t s = 0; s < m.mesh()->surface_count(); ++s)
        for (const auto& p : m.mesh()->surface_arrays(s).positions) out.push_back(xf.xform(p));
    return out;
}

inline eng::Aabb bounds(const std::vector<glm::vec3>& pts) {
    return eng::Aabb::from_points(pts.data(), pts.size());
}

inline eng::Aabb model_bounds(const eng::Node& root) {
    std::vector<glm::vec3> all;
    each_mesh(root, [&](const eng::MeshInstance3D& m) {
        auto v = vertices(m);
        all.insert(all.end(), v.begin(), v.end());
    });
    return bounds(all);
}

inline eng::Node3D* node3d(const eng::Node& root, const std::string& name) {
    return dynamic_cast<eng::Node3D*>(root.find_child(name));
}

// Point in a convex or simple polygon (x, z), with a tolerance band outside.
inline bool inside_outline(const std::vector<glm::vec2>& poly, glm::vec2 p, float tol) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 &a = poly[i], &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    if (in) return true;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        glm::vec2 a = poly[j], b = poly[i], d = b - a;
        float t = std::clamp(glm::dot(p - a, d) / std::max(1e-9f, glm::dot(d, d)), 0.0f, 1.0f);
        if (glm::length(p - (a + d * t)) <= tol) return true;
    }
    return false;
}

}  // namespace game::model_test
