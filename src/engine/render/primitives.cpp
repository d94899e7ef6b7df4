/*
 * Builds the vertex and index arrays of simple shapes. Each builder fills a fresh SurfaceArrays
 * with one position, normal and uv per vertex, then adds triangle indices into them,
 * counter-clockwise as seen from the front. Nothing is shared between calls, and make_mesh wraps a
 * finished result as a mesh. Round shapes are grids or fans whose last column repeats the first
 * position, and a segment count that is too small is raised, not refused.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/math3d.h"

namespace eng::primitives {

SurfaceArrays box(const glm::vec3& size) {
    SurfaceArrays a;
    glm::vec3 h = size * 0.5f;
    // Each face: normal, and two in-plane axes u, v with u × v = n.
    const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        glm::vec3 nn = n[f];
        glm::vec3 u = std::abs(nn.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 v = glm::cross(nn, u);
        u = glm::cross(v, nn);
        // Faces do not share corners, because a shared corner would need three normals at once.
        // Read before the pushes, base is the face's first index: 0, 4, 8 and so on to 20, for 24
        // vertices in all.
        uint32_t base = uint32_t(a.positions.size());
        const float c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& k : c) {
            // Places the corner on a cube of half-extent 1, then scales each axis. With size (2,
            // 4, 6), h is (1, 2, 3); on the +x face u is +y and v is +z, so corner (-1, -1) goes
            // from (1, -1, -1) to (1, -2, -3).
            glm::vec3 p = (nn + u * k[0] + v * k[1]) * h;
            a.positions.push_back(p);
            a.normals.push_back(nn);
            a.uvs.push_back({(k[0] + 1) * 0.5f, 1 - (k[1] + 1) * 0.5f});
        }
        // u × v = n gives counter-clockwise order seen from outside.
        glm::vec3 cr = glm::cross(u, v);
        if (glm::dot(cr, nn) > 0) {
            a.indices.insert(a.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        } else {
            a.indices.insert(a.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }
    return a;
}

// Walks from the top pole (v = 0) to the bottom pole (v = 1). Each ring has segments + 1 vertices:
// the extra one sits on the first but has u = 1, so a texture does not run backwards across the
// seam.
SurfaceArrays sphere(float radius, float height, int segments, int rings, bool flat) {
    SurfaceArrays a;
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    float hy = height * 0.5f;
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / rings;
        float th = v * PI;
        float y = std::cos(th), s = std::sin(th);
        for (int i = 0; i <= segments; ++i) {
            float u = float(i) / segments;
            float ph = u * TAU;
            glm::vec3 d(s * std::sin(ph), y, s * std::cos(ph));
            a.positions.push_back({d.x * radius, d.y * hy, d.z * radius});
            // On a squashed sphere the normal is not the direction from the centre: each component
            // is divided by its half-axis, as on any ellipsoid. The floor of 1e-6 keeps a zero
            // radius or height from dividing by zero.
            glm::vec3 nn(d.x / std::max(radius, 1e-6f), d.y / std::max(hy, 1e-6f),
                         d.z / std::max(radius, 1e-6f));
            a.normals.push_back(glm::normalize(nn));
            a.uvs.push_back({u, v});
        }
    }
    uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < segments; ++i) {
            uint32_t p0 = r * row + i, p1 = p0 + 1, p2 = p0 + row, p3 = p2 + 1;
            // All vertices of a pole's row lie on one point, so one triangle of each cell there
            // would have no area and is left out. The default 24 segments and 12 rings give 24 * 2
            // * 11 = 528 triangles.
            if (r != 0) a.indices.insert(a.indices.end(), {p0, p2, p1});
            if (r != rings - 1) a.indices.insert(a.indices.end(), {p1, p2, p3});
        }
    if (flat) a.generate_flat_normals();
    return a;
}

SurfaceArrays cylinder(float top_r, float bottom_r, float height, int sides, bool caps, bool flat) {
    SurfaceArrays a;
    sides = std::max(sides, 3);
    float hy = height * 0.5f;
    // The side normal leans by the radius lost per unit of height. Bottom 1, top 0 and height 1
    // give slope 1, so normals point 45 degrees upward; equal radii give level normals.
    float slope = (bottom_r - top_r) / std::max(height, 1e-6f);
    for (int i = 0; i <= sides; ++i) {
        float u = float(i) / sides, ph = u * TAU;
        glm::vec3 d(std::sin(ph), 0, std::cos(ph));
        glm::vec3 nn = glm::normalize(glm::vec3(d.x, slope, d.z));
        a.positions.push_back({d.x * top_r, hy, d.z * top_r});
        a.normals.push_back(nn);
        a.uvs.push_back({u, 0});
        a.positions.push_back({d.x * bottom_r, -hy, d.z * bottom_r});
        a.normals.push_back(nn);
        a.uvs.push_back({u, 1});
    }
    for (int i = 0; i < sides; ++i) {
        // Even indices are top vertices and odd ones bottom, so side i uses 2i to 2i + 3. The
        // extra pair at the seam means the last side needs no wrap to index 0.
        uint32_t t0 = i * 2, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        a.indices.insert(a.indices.end(), {t0, b0, b1, t0, b1, t1});
    }
    auto cap = [&](float y, float r, bool up) {
        if (r <= 0) return;
        // A cap cannot reuse the side's rim vertices, since its normals point along y. Its centre
        // is at c and its rim starts at c + 1.
        uint32_t c = uint32_t(a.positions.size());
        a.positions.push_back({0, y, 0});
        a.normals.push_back({0, up ? 1.f : -1.f, 0});
        a.uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i <= sides; ++i) {
            float ph = float(i) / sides * TAU;
            a.positions.push_back({std::sin(ph) * r, y, std::cos(ph) * r});
            a.normals.push_back({0, up ? 1.f : -1.f, 0});
            a.uvs.push_back({0.5f + 0.5f * std::sin(ph), 0.5f + 0.5f * std::cos(ph)});
        }
        for (int i = 0; i < sides; ++i) {
            uint32_t p = c + 1 + i;
            // Seen from below the rim runs the other way round, so the bottom cap swaps two
            // indices to face outward.
            if (up)
                a.indices.insert(a.indices.end(), {c, p, p + 1});
            else
                a.indices.insert(a.indices.end(), {c, p + 1, p});
        }
    };
    if (caps) {
        cap(hy, top_r, true);
        cap(-hy, bottom_r, false);
    }
    if (flat) a.generate_flat_normals();
    return a;
}

SurfaceArrays torus(float inner, float outer, int rings, int segs) {
    SurfaceArrays a;
    rings = std::max(rings, 3);
    segs = std::max(segs, 3);
    // R is the radius of the tube's centre line and r that of the tube. The defaults 0.5 and 1
    // give 0.75 and 0.25, so the ring spans 0.5 to 1 from the axis.
    float R = (inner + outer) * 0.5f, r = (outer - inner) * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        float u = float(i) / rings, ph = u * TAU;
        glm::vec3 c(std::sin(ph), 0, std::cos(ph));
        for (int j = 0; j <= segs; ++j) {
            float v = float(j) / segs, th = v * TAU;
            glm::vec3 nn = c * std::cos(th) + glm::vec3(0, std::sin(th), 0);
            a.positions.push_back(c * R + nn * r);
            a.normals.push_back(nn);
            a.uvs.push_back({u, v});
        }
    }
    uint32_t row = uint32_t(segs + 1);
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            uint32_t p0 = i * row + j, p1 = p0 + 1, p2 = p0 + row, p3 = p2 + 1;
            a.indices.insert(a.indices.end(), {p0, p2, p1, p1, p2, p3});
        }
    return a;
}

SurfaceArrays disc(float radius, int sides) {
    SurfaceArrays a;
    sides = std::max(sides, 3);
    a.positions.push_back({0, 0, 0});
    a.normals.push_back({0, 1, 0});
    a.uvs.push_back({0.5f, 0.5f});
    for (int i = 0; i <= sides; ++i) {
        float ph = float(i) / sides * TAU;
        a.positions.push_back({std::sin(ph) * radius, 0, std::cos(ph) * radius});
        a.normals.push_back({0, 1, 0});
        a.uvs.push_back({0.5f + 0.5f * std::sin(ph), 0.5f + 0.5f * std::cos(ph)});
    }
    // The rim has indices 1 to sides + 1, so the last triangle (0, sides, sides + 1) closes the
    // fan on the repeated vertex.
    for (int i = 0; i < sides; ++i)
        a.indices.insert(a.indices.end(), {0u, uint32_t(i + 1), uint32_t(i + 2)});
    return a;
}

SurfaceArrays quad(const glm::vec2& size) {
    SurfaceArrays a;
    glm::vec2 h = size * 0.5f;
    a.positions = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
    a.normals.assign(4, {0, 0, 1});
    a.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    a.indices = {0, 1, 2, 0, 2, 3};
    return a;
}

SurfaceArrays plane(const glm::vec2& size, int sub_x, int sub_z) {
    SurfaceArrays a;
    // One cut makes two cells, so 0 cuts is a single quad, and a negative count is taken as 0. One
    // cut each way gives 9 vertices and 8 triangles.
    int nx = std::max(sub_x, 0) + 1, nz = std::max(sub_z, 0) + 1;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
            float u = float(x) / nx, v = float(z) / nz;
            a.positions.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            a.normals.push_back({0, 1, 0});
            a.uvs.push_back({u, v});
        }
    uint32_t row = uint32_t(nx + 1);
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            uint32_t p0 = z * row + x, p1 = p0 + 1, p2 = p0 + row, p3 = p2 + 1;
            a.indices.insert(a.indices.end(), {p0, p2, p1, p1, p2, p3});
        }
    return a;
}

SurfaceArrays ribbon(const std::vector<glm::vec3>& pts, float width, const glm::vec3& up) {
    SurfaceArrays a;
    if (pts.size() < 2) return a;
    float total = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The last point has no successor, so it takes the direction of the segment before it.
        glm::vec3 dir = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        // The v coordinate is the length travelled so far, not a 0 to 1 fraction, so a texture
        // keeps its scale however unevenly the points are spaced.
        if (i > 0) total += glm::length(pts[i] - pts[i - 1]);
        glm::vec3 side = glm::cross(dir, up);
        float l = glm::length(side);
        // Repeated points, or a segment parallel to `up`, give a cross product near zero; the x
        // axis then stands in instead of a division by zero.
        side = l > 1e-9f ? side / l : glm::vec3(1, 0, 0);
        a.positions.push_back(pts[i] - side * width);
        a.positions.push_back(pts[i] + side * width);
        a.normals.push_back(up);
        a.normals.push_back(up);
        a.uvs.push_back({0, total});
        a.uvs.push_back({1, total});
    }
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        uint32_t l0 = i * 2, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        a.indices.insert(a.indices.end(), {l0, r0, r1, l0, r1, l1});
    }
    // Wind so the front faces `up`.
    if (a.indices.size() >= 3) {
        // One triangle decides for the whole strip, since all its quads are indexed in the same
        // order.
        glm::vec3 n = glm::cross(a.positions[a.indices[1]] - a.positions[a.indices[0]],
                                 a.positions[a.indices[2]] - a.positions[a.indices[0]]);
        if (glm::dot(n, up) < 0)
            for (size_t i = 0; i + 2 < a.indices.size(); i += 3)
                std::swap(a.indices[i + 1], a.indices[i + 2]);
    }
    return a;
}

MeshRef make_mesh(SurfaceArrays arrays, MaterialRef material) {
    auto m = std::make_shared<Mesh>();
    m->add_surface(std::move(arrays), std::move(material));
    return m;
}

}  // namespace eng::primitives
