/*
 * Tests points against the island's shore polygon, working in coordinates relative to ORIGIN, with
 * a vec2's y holding z.
 */
#include "data/home_island.h"

#include <algorithm>

namespace game::home_island {

namespace {

bool inside(const glm::vec2& p) {
    bool in = false;
    size_t n = SHORE_OUTLINE.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const glm::vec2& a = SHORE_OUTLINE[i];
        const glm::vec2& b = SHORE_OUTLINE[j];
        // Toggles for each edge crossed by a ray towards +x; the first test is false for edges of
        // constant z, so the division is never by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

float segment_distance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

std::array<glm::vec2, 10> shore_world() {
    std::array<glm::vec2, 10> out{};
    for (size_t i = 0; i < SHORE_OUTLINE.size(); ++i) {
        out[i] = SHORE_OUTLINE[i] + glm::vec2(ORIGIN.x, ORIGIN.z);
    }
    return out;
}

bool near_shore(const glm::vec3& point, float margin) {
    glm::vec2 local(point.x - ORIGIN.x, point.z - ORIGIN.z);
    // Checked first, because a point deep inside can be farther than margin from every edge.
    if (inside(local)) return true;
    size_t n = SHORE_OUTLINE.size();
    for (size_t i = 0; i < n; ++i) {
        // Local (0, 29) is 24 m from the jetty end at z = 5 and still counts with margin 24.
        if (segment_distance(local, SHORE_OUTLINE[i], SHORE_OUTLINE[(i + 1) % n]) <= margin) {
            return true;
        }
    }
    return false;
}

}  // namespace game::home_island
