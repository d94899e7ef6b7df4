#pragma once
// Distance from a point to a polygon outline (x, z), 0 inside: how far a built shape strays
// from the outline it was made from.
#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

inline float outside_outline_by(const glm::vec2& p, const std::vector<glm::vec2>& poly) {
    bool in = false;
    float best = 1e30f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 &a = poly[i], &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
        glm::vec2 ab = b - a;
        float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return in ? 0.0f : best;
}
