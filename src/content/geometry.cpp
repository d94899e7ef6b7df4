#include "content/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/core/log.h"

namespace game::geo {

void tri(Arrays& a, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, const glm::vec4& c,
         const glm::vec3& hint) {
    glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
    float len = glm::length(n);
    if (len < 1e-9f) return;  // degenerate (a closed cone tip)
    n /= len;
    if (glm::dot(n, hint) < 0.0f) {
        std::swap(p1, p2);
        n = -n;
    }
    for (const glm::vec3& p : {p0, p1, p2}) {
        a.positions.push_back(p);
        a.normals.push_back(n);
        a.uvs.emplace_back(p.x + p.z, p.y);
        a.colors.push_back(c);
    }
}

namespace {

void quad(Arrays& a, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
          const glm::vec3& p3, const glm::vec4& c, const glm::vec3& hint) {
    tri(a, p0, p1, p2, c, hint);
    tri(a, p0, p2, p3, c, hint);
}

float signed_area(const std::vector<glm::vec2>& p) {
    float s = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2& a = p[i];
        const glm::vec2& b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return 0.5f * s;
}

float cross2(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Ear clipping of a simple polygon; returns index triples.
std::vector<std::array<int, 3>> triangulate(const std::vector<glm::vec2>& poly) {
    std::vector<std::array<int, 3>> out;
    int n = static_cast<int>(poly.size());
    if (n < 3) return out;
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    if (signed_area(poly) < 0) std::reverse(idx.begin(), idx.end());
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            const glm::vec2 &a = poly[ia], &b = poly[ib], &c = poly[ic];
            if (cross2(a, b, c) <= 1e-9f) continue;  // reflex or flat corner
            bool inside = false;
            for (int j = 0; j < m && !inside; ++j) {
                int k = idx[j];
                if (k == ia || k == ib || k == ic) continue;
                const glm::vec2& p = poly[k];
                inside = cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
            }
            if (inside) continue;
            out.push_back({ia, ib, ic});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // not simple: fan the rest rather than loop forever
    }
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.push_back({idx[0], idx[i], idx[i + 1]});
    return out;
}

glm::vec2 centroid(const std::vector<glm::vec2>& p) {
    glm::vec2 c(0.0f);
    for (const auto& v : p) c += v;
    return p.empty() ? c : c / static_cast<float>(p.size());
}

}  // namespace

Arrays box_span(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& color) {
    return box((lo + hi) * 0.5f, hi - lo, color);
}

Arrays box(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color) {
    return tapered_box(center, size, 0.0f, color);
}

Arrays tapered_box(const glm::vec3& center, const glm::vec3& size, float taper,
                   const glm::vec4& color) {
    Arrays a;
    glm::vec3 h = size * 0.5f;
    float t = 1.0f - std::clamp(taper, 0.0f, 1.0f);
    glm::vec3 b[4], u[4];
    const float sx[4] = {-1, 1, 1, -1}, sz[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        b[i] = center + glm::vec3(sx[i] * h.x, -h.y, sz[i] * h.z);
        u[i] = center + glm::vec3(sx[i] * h.x * t, h.y, sz[i] * h.z * t);
    }
    quad(a, u[0], u[1], u[2], u[3], color, {0, 1, 0});
    quad(a, b[0], b[1], b[2], b[3], color, {0, -1, 0});
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        glm::vec3 mid = (b[i] + b[j] + u[i] + u[j]) * 0.25f;
        glm::vec3 hint = mid - center;
        hint.y = 0;
        quad(a, b[i], b[j], u[j], u[i], color, hint);
    }
    return a;
}

Arrays gable_roof(const glm::vec3& c, float w, float d, float height, const glm::vec4& color) {
    Arrays a;
    float hw = w * 0.5f, hd = d * 0.5f;
    glm::vec3 r0 = c + glm::vec3(-hw, height, 0), r1 = c + glm::vec3(hw, height, 0);
    glm::vec3 e00 = c + glm::vec3(-hw, 0, -hd), e10 = c + glm::vec3(hw, 0, -hd);
    glm::vec3 e01 = c + glm::vec3(-hw, 0, hd), e11 = c + glm::vec3(hw, 0, hd);
    quad(a, e00, e10, r1, r0, color, {0, hd, -height});
    quad(a, e01, e11, r1, r0, color, {0, hd, height});
    tri(a, e00, e01, r0, color, {-1, 0, 0});
    tri(a, e10, e11, r1, color, {1, 0, 0});
    quad(a, e00, e10, e11, e01, color, {0, -1, 0});
    return a;
}

Arrays extrude(const std::vector<glm::vec2>& outline, float y0, float y1, const glm::vec4& top,
               const glm::vec4& side, bool bottom_cap) {
    Arrays a;
    if (outline.size() < 3) return a;
    auto tris = triangulate(outline);
    auto at = [&](int i, float y) { return glm::vec3(outline[i].x, y, outline[i].y); };
    for (const auto& t : tris) {
        tri(a, at(t[0], y1), at(t[1], y1), at(t[2], y1), top, {0, 1, 0});
        if (bottom_cap) tri(a, at(t[0], y0), at(t[1], y0), at(t[2], y0), side, {0, -1, 0});
    }
    float s = signed_area(outline) >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        size_t j = (i + 1) % outline.size();
        glm::vec2 d = outline[j] - outline[i];
        glm::vec3 out(d.y * s, 0, -d.x * s);  // right of a counter-clockwise walk
        quad(a, at(int(i), y0), at(int(j), y0), at(int(j), y1), at(int(i), y1), side, out);
    }
    return a;
}

Arrays extrude_z(const std::vector<glm::vec2>& outline, float z0, float z1, const glm::vec4& c) {
    Arrays a;
    if (outline.size() < 3) return a;
    auto tris = triangulate(outline);
    auto at = [&](int i, float z) { return glm::vec3(outline[i].x, outline[i].y, z); };
    float zmax = std::max(z0, z1), zmin = std::min(z0, z1);
    for (const auto& t : tris) {
        tri(a, at(t[0], zmax), at(t[1], zmax), at(t[2], zmax), c, {0, 0, 1});
        tri(a, at(t[0], zmin), at(t[1], zmin), at(t[2], zmin), c, {0, 0, -1});
    }
    float s = signed_area(outline) >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < outline.size(); ++i) {
        size_t j = (i + 1) % outline.size();
        glm::vec2 d = outline[j] - outline[i];
        glm::vec3 out(d.y * s, -d.x * s, 0);
        quad(a, at(int(i), zmin), at(int(j), zmin), at(int(j), zmax), at(int(i), zmax), c, out);
    }
    return a;
}

Arrays lathe(const std::vector<glm::vec2>& profile, int sides, const glm::vec4& color) {
    Arrays a;
    if (profile.size() < 2 || sides < 3) return a;
    auto ring = [&](const glm::vec2& p, int k) {
        float ang = eng::TAU * static_cast<float>(k) / static_cast<float>(sides);
        return glm::vec3(std::sin(ang) * p.x, p.y, std::cos(ang) * p.x);
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const glm::vec2 &p = profile[i], &q = profile[i + 1];
        // Outward in the profile plane: right of the walk up the profile.
        glm::vec2 d = q - p;
        glm::vec2 nrm(d.y, -d.x);
        for (int k = 0; k < sides; ++k) {
            glm::vec3 a0 = ring(p, k), a1 = ring(p, k + 1), b0 = ring(q, k), b1 = ring(q, k + 1);
            float ang = eng::TAU * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
            glm::vec3 hint(std::sin(ang) * nrm.x, nrm.y, std::cos(ang) * nrm.x);
            quad(a, a0, a1, b1, b0, color, hint);
        }
    }
    auto cap = [&](const glm::vec2& p, float dir) {
        if (p.x <= 1e-6f) return;
        glm::vec3 c(0, p.y, 0);
        for (int k = 0; k < sides; ++k) tri(a, c, ring(p, k), ring(p, k + 1), color, {0, dir, 0});
    };
    cap(profile.front(), -1.0f);
    cap(profile.back(), 1.0f);
    return a;
}

Arrays cylinder(const glm::vec3& base, float r_bottom, float r_top, float height, int sides,
                const glm::vec4& color) {
    Arrays a = lathe({{r_bottom, 0.0f}, {r_top, height}}, sides, color);
    transform(a, eng::Transform3D::translated(base));
    return a;
}

Arrays strut(const glm::vec3& a, const glm::vec3& b, float radius, int sides,
             const glm::vec4& color) {
    glm::vec3 d = b - a;
    float len = glm::length(d);
    Arrays out = lathe({{radius, 0.0f}, {radius, len}}, sides, color);
    if (len < 1e-6f) return out;
    glm::vec3 y = d / len;
    glm::vec3 helper = std::abs(y.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 x = glm::normalize(glm::cross(helper, y));
    glm::vec3 z = glm::cross(x, y);
    transform(out, eng::Transform3D(glm::mat3(x, y, z), a));
    return out;
}

Arrays blob(const glm::vec3& center, const glm::vec3& radii, int segments, int rings,
            const glm::vec4& color) {
    std::vector<glm::vec2> prof;
    for (int i = 0; i <= rings; ++i) {
        float t = eng::PI * static_cast<float>(i) / static_cast<float>(rings);
        bool pole = i == 0 || i == rings;  // exact zero radius: sin(pi) is not 0 in floats
        prof.emplace_back(pole ? 0.0f : std::sin(t), -std::cos(t));
    }
    Arrays a = lathe(prof, segments, color);
    transform(a, eng::Transform3D(glm::mat3(glm::vec3(radii.x, 0, 0), glm::vec3(0, radii.y, 0),
                                            glm::vec3(0, 0, radii.z)),
                                  center));
    return a;
}

Arrays ring(const glm::vec3& center, float R, float r, int sides, int tube_sides,
            const glm::vec4& color) {
    Arrays a;
    auto at = [&](int i, int j) {
        float u = eng::TAU * static_cast<float>(i) / static_cast<float>(sides);
        float v = eng::TAU * static_cast<float>(j) / static_cast<float>(tube_sides);
        float rr = R + r * std::cos(v);
        return center + glm::vec3(std::sin(u) * rr, r * std::sin(v), std::cos(u) * rr);
    };
    for (int i = 0; i < sides; ++i) {
        float u = eng::TAU * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        glm::vec3 tube_c = center + glm::vec3(std::sin(u) * R, 0, std::cos(u) * R);
        for (int j = 0; j < tube_sides; ++j) {
            glm::vec3 p0 = at(i, j), p1 = at(i + 1, j), p2 = at(i + 1, j + 1), p3 = at(i, j + 1);
            quad(a, p0, p1, p2, p3, color, (p0 + p1 + p2 + p3) * 0.25f - tube_c);
        }
    }
    return a;
}

std::vector<glm::vec2> ngon(const glm::vec2& c, float rx, float rz, int n, float angle) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < n; ++i) {
        float t = angle + eng::TAU * static_cast<float>(i) / static_cast<float>(n);
        out.emplace_back(c.x + std::cos(t) * rx, c.y + std::sin(t) * rz);
    }
    return out;
}

Arrays island_piece(const std::vector<glm::vec2>& outline, float top_y, float shoulder,
                    float skirt_y, const glm::vec4& top, const glm::vec4& slope,
                    const glm::vec4& skirt) {
    Arrays a;
    if (outline.size() < 3) return a;
    glm::vec2 c = centroid(outline);
    std::vector<glm::vec2> plateau;
    for (const auto& p : outline) {
        glm::vec2 d = p - c;
        float len = glm::length(d);
        float keep = len > 1e-4f ? std::max(0.15f, (len - shoulder) / len) : 0.0f;
        plateau.push_back(c + d * keep);
    }
    glm::vec3 c3(c.x, top_y, c.y);
    size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        glm::vec3 o0(outline[i].x, 0, outline[i].y), o1(outline[j].x, 0, outline[j].y);
        glm::vec3 p0(plateau[i].x, top_y, plateau[i].y), p1(plateau[j].x, top_y, plateau[j].y);
        glm::vec3 s0(outline[i].x, skirt_y, outline[i].y), s1(outline[j].x, skirt_y, outline[j].y);
        glm::vec2 mid = (outline[i] + outline[j]) * 0.5f - c;
        glm::vec3 out(mid.x, 0, mid.y);
        tri(a, c3, p0, p1, top, {0, 1, 0});
        quad(a, o0, o1, p1, p0, slope, out + glm::vec3(0, 0.1f, 0));
        quad(a, s0, s1, o1, o0, skirt, out);
    }
    return a;
}

void transform(Arrays& a, const eng::Transform3D& xf) {
    glm::mat3 nm = glm::transpose(glm::inverse(xf.basis));
    for (auto& p : a.positions) p = xf.xform(p);
    for (auto& n : a.normals) {
        glm::vec3 t = nm * n;
        float l = glm::length(t);
        n = l > 1e-9f ? t / l : n;
    }
    if (glm::determinant(xf.basis) < 0.0f) {
        // A mirror turns faces inside out: swap two corners of every triangle.
        if (a.indices.empty()) {
            for (size_t i = 0; i + 2 < a.positions.size(); i += 3) {
                std::swap(a.positions[i + 1], a.positions[i + 2]);
                if (a.normals.size() == a.positions.size())
                    std::swap(a.normals[i + 1], a.normals[i + 2]);
                if (a.uvs.size() == a.positions.size()) std::swap(a.uvs[i + 1], a.uvs[i + 2]);
                if (a.colors.size() == a.positions.size())
                    std::swap(a.colors[i + 1], a.colors[i + 2]);
            }
        } else {
            for (size_t i = 0; i + 2 < a.indices.size(); i += 3)
                std::swap(a.indices[i + 1], a.indices[i + 2]);
        }
    }
}

void paint(Arrays& a, const glm::vec4& color) {
    a.colors.assign(a.positions.size(), color);
}

void MeshBuilder::add(const eng::MaterialRef& material, const Arrays& piece,
                      const eng::Transform3D& xf) {
    if (piece.positions.empty()) return;
    Arrays moved = piece;
    if (!xf.is_equal_approx(eng::Transform3D())) transform(moved, xf);
    for (auto& p : pieces_) {
        if (p.material == material) {
            p.arrays.append(moved);
            return;
        }
    }
    pieces_.push_back({material, std::move(moved)});
}

size_t MeshBuilder::triangle_count() const {
    size_t n = 0;
    for (const auto& p : pieces_) n += triangles(p.arrays);
    return n;
}

eng::MeshRef MeshBuilder::build(const std::string& name) const {
    if (pieces_.empty()) return nullptr;
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = name;
    for (const auto& p : pieces_)
        mesh->add_surface(p.arrays, p.material, p.material ? p.material->name : std::string());
    return mesh;
}

}  // namespace game::geo
