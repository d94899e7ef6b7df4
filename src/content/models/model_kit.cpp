/*
 * Turns generated geometry into scene nodes and computes the geometry of hulls. The add functions
 * create a named child under the given parent, set its transform and return a pointer to it. The
 * box and single-piece versions funnel into the add_part that takes a builder, where the mesh is
 * made and attached. hull_loft touches no nodes: it returns plain arrays, which a caller hands to
 * add_part with a material. count_triangles walks a finished tree.
 */
#include "content/models/model_kit.h"

#include <algorithm>

namespace game::models {

eng::Node3D* add_pivot(eng::Node3D& parent, const std::string& name, const glm::vec3& pos,
                       const glm::mat3& basis) {
    auto* n = parent.add_child<eng::Node3D>(name);
    n->set_transform(eng::Transform3D(basis, pos));
    return n;
}

eng::MeshInstance3D* add_part(eng::Node3D& parent, const std::string& name,
                              const geo::Arrays& piece, const eng::MaterialRef& material,
                              const glm::vec3& pos, const glm::mat3& basis) {
    geo::MeshBuilder b;
    b.add(material, piece);
    return add_part(parent, name, b, pos, basis);
}

eng::MeshInstance3D* add_box(eng::Node3D& parent, const std::string& name, const glm::vec3& center,
                             const glm::vec3& size, const glm::vec4& color,
                             const eng::MaterialRef& material) {
    // The box is modelled around zero and the centre goes into the node's transform, so turning
    // the node spins the box about its own middle.
    return add_part(parent, name, geo::box(glm::vec3(0.0f), size, color), material, center);
}

eng::MeshInstance3D* add_part(eng::Node3D& parent, const std::string& name,
                              const geo::MeshBuilder& builder, const glm::vec3& pos,
                              const glm::mat3& basis) {
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(builder.build(name));
    m->set_transform(eng::Transform3D(basis, pos));
    return m;
}

using glm::vec3;
using glm::vec4;

// Lofts a monohull through its stations (stern first, bow last). Each section runs from the
// gunwale down to the keel on both sides; a zero width at the last station closes the stem.
// The transom closes the stern; an inner bulwark shows above the deck.
geo::Arrays hull_loft(const std::vector<Station>& st, float deck, const HullColors& c,
                      float x_offset) {
    // F is the fraction of the way down from gunwale to keel and X the share of the half width
    // there; both need N entries. For w 1.8, top 1.1 and bottom -0.7, k = 2 gives y = 1.1 - 1.8 *
    // 0.48 = 0.236 and x = 1.8 * 0.93 = 1.674.
    static const float F[] = {0.0f, 0.18f, 0.48f, 0.74f, 0.92f, 1.0f};
    static const float X[] = {1.0f, 0.99f, 0.93f, 0.74f, 0.36f, 0.0f};
    constexpr int N = 6;
    auto pt = [&](const Station& s, int k, float side) {
        float y = s.top + (s.bottom - s.top) * F[k];
        return vec3(x_offset + side * s.w * X[k], y, s.z);
    };
    // Gets one height per face, so a face has a single colour. With top 1.1 the stripe needs a
    // height above 0.96.
    auto color_at = [&](float y, float top) {
        if (y > top - 0.14f) return c.stripe;
        return y > 0.06f ? c.topside : c.bottom;
    };
    geo::Arrays a;
    // Callers may pass corners in either winding: the hint decides which way each triangle faces.
    // Vertices are not shared, which keeps the shading flat.
    auto face = [&](vec3 p0, vec3 p1, vec3 p2, vec3 p3, const vec4& col, const vec3& hint) {
        auto tri = [&](vec3 x0, vec3 x1, vec3 x2) {
            vec3 n = glm::cross(x1 - x0, x2 - x0);
            float len = glm::length(n);
            // Drops zero-area triangles before the division; faces that meet in a point at the
            // stem or in the transom fan rely on this.
            if (len < 1e-9f) return;
            n /= len;
            if (glm::dot(n, hint) < 0) {
                std::swap(x1, x2);
                n = -n;
            }
            for (const vec3& p : {x0, x1, x2}) {
                a.positions.push_back(p);
                a.normals.push_back(n);
                a.uvs.emplace_back(p.x + p.z, p.y);
                a.colors.push_back(col);
            }
        };
        tri(p0, p1, p2);
        tri(p0, p2, p3);
    };
    for (size_t i = 0; i + 1 < st.size(); ++i) {
        const Station &s0 = st[i], &s1 = st[i + 1];
        for (float side : {-1.0f, 1.0f}) {
            for (int k = 0; k + 1 < N; ++k) {
                vec3 p0 = pt(s0, k, side), p1 = pt(s1, k, side), p2 = pt(s1, k + 1, side),
                     p3 = pt(s0, k + 1, side);
                vec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
                float axis_y = (s0.top + s0.bottom) * 0.5f;
                // Points away from the hull's own centreline, hence the subtraction of x_offset;
                // without it a hull set off to one side could get faces turned inward.
                vec3 hint(mid.x - x_offset, (mid.y - axis_y) * 0.6f, 0.0f);
                if (s1.w < 0.01f) hint.z = -0.5f;  // the stem faces forward too
                face(p0, p1, p2, p3, color_at(mid.y, std::max(s0.top, s1.top)), hint);
            }
            // Inner bulwark and the gunwale cap.
            const float t = 0.05f;
            // Clamped so that the inner walls meet on the centreline at a closed stem instead of
            // crossing over.
            float w0 = std::max(0.0f, s0.w - t), w1 = std::max(0.0f, s1.w - t);
            vec3 i0(x_offset + side * w0, s0.top, s0.z), i1(x_offset + side * w1, s1.top, s1.z);
            vec3 d0(x_offset + side * w0, deck, s0.z), d1(x_offset + side * w1, deck, s1.z);
            face(i0, i1, d1, d0, c.inner, vec3(-side, 0, 0));
            face(pt(s0, 0, side), pt(s1, 0, side), i1, i0, c.stripe, vec3(0, 1, 0));
        }
    }
    // Transom: a fan over the stern section, facing aft, and its inner face above the deck.
    const Station& s = st.front();
    // Needs at least one station, although the loop above accepts an empty list.
    vec3 centre(x_offset, (s.top + s.bottom) * 0.5f, s.z);
    std::vector<vec3> ring;
    for (int k = 0; k < N; ++k) ring.push_back(pt(s, k, -1.0f));
    // Starts at N - 2 so the keel point is not entered twice.
    for (int k = N - 2; k >= 0; --k) ring.push_back(pt(s, k, 1.0f));
    for (size_t k = 0; k < ring.size(); ++k) {
        vec3 p0 = ring[k], p1 = ring[(k + 1) % ring.size()];
        // Repeating p1 makes the second triangle of the quad empty, leaving one fan slice. The
        // last slice wraps round to close the top edge.
        face(centre, p0, p1, p1, color_at((p0.y + p1.y) * 0.5f, s.top), vec3(0, 0, 1));
    }
    face(vec3(x_offset - s.w + 0.05f, s.top, s.z - 0.05f),
         vec3(x_offset + s.w - 0.05f, s.top, s.z - 0.05f),
         vec3(x_offset + s.w - 0.05f, deck, s.z - 0.05f),
         vec3(x_offset - s.w + 0.05f, deck, s.z - 0.05f), c.inner, vec3(0, 0, -1));
    return a;
}

// A mesh used by several nodes is counted once for each of them; nodes without a mesh add nothing
// themselves, but their children are still visited.
size_t count_triangles(const eng::Node& root) {
    size_t n = 0;
    if (auto* mi = dynamic_cast<const eng::MeshInstance3D*>(&root); mi && mi->mesh())
        n += mi->mesh()->triangle_count();
    for (const auto& c : root.children()) n += count_triangles(*c);
    return n;
}

}  // namespace game::models
