// The hill builder against the contracts the chart and the collision build rely on: every
// vertex inside the outline (the coast hull stays the outline), the skirt under the water,
// ledges to stand trees on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/world/scenery.h"
#include "world/collision_build.h"
#include "outline_distance.h"

namespace game {
namespace {

float edge_distance(const glm::vec2& p, const std::vector<glm::vec2>& poly) {
    float best = 1e30f;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        glm::vec2 ab = poly[j] - poly[i];
        float t = std::clamp(glm::dot(p - poly[i], ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f,
                             1.0f);
        best = std::min(best, glm::length(p - (poly[i] + ab * t)));
    }
    return best;
}


TEST(SceneryHills, KeepToTheirOutlineWithLedgesAndACrown) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> outline;
        float top;
        int ledges;
        uint32_t seed;
    };
    const Case cases[] = {
        {"long ridge", {{160, 152}, {194, 148}, {194, 215}, {168, 212}, {154, 184}}, 22.0f, 2, 61},
        {"small cliff", geo::ngon({-40, -36}, 11, 8, 7, 0.5f), 10.0f, 1, 4},
        {"quad, no ledge", {{236, -240}, {268, -236}, {276, -212}, {250, -226}}, 12.0f, 0, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Node3D root("Root");
        scenery::HillLook look;
        look.ledges = c.ledges;
        std::vector<glm::vec3> spots;
        auto* hill = scenery::add_hill(&root, "Test ridge", palette::Region::TRANSIT, c.outline,
                                       c.top, look, c.seed, &spots);
        ASSERT_NE(hill, nullptr);
        ASSERT_EQ(hill->mesh()->surface_count(), 1u);
        const auto& arr = hill->mesh()->surface_arrays(0);
        float lo = 1e9f, hi = -1e9f;
        int ledge_faces = 0;
        for (size_t i = 0; i < arr.positions.size(); ++i) {
            const glm::vec3& p = arr.positions[i];
            ASSERT_LE(outside_outline_by({p.x, p.z}, c.outline), 1e-3f) << p.x << "," << p.z;
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        for (size_t i = 0; i + 2 < arr.positions.size(); i += 3) {
            glm::vec3 n = glm::cross(arr.positions[i + 1] - arr.positions[i],
                                     arr.positions[i + 2] - arr.positions[i]);
            float y = arr.positions[i].y;
            if (glm::length(n) > 1e-6f && glm::normalize(n).y > 0.74f && y > c.top * 0.2f &&
                y < c.top * 0.8f)
                ++ledge_faces;
        }
        EXPECT_FLOAT_EQ(lo, -6.0f);
        EXPECT_GE(hi, c.top * 0.97f);
        EXPECT_LE(hi, c.top * 1.3f);
        if (c.ledges > 0) {
            EXPECT_GT(ledge_faces, 4);
        }
        EXPECT_LE(hill->mesh()->triangle_count(), 1200u);
        // The chart reads the same coast as the outline: the hull runs along its edges and
        // through every corner.
        auto hull = collision_build::coast_hull(*hill);
        for (const auto& h : hull) EXPECT_LT(edge_distance(h, c.outline), 1e-3f);
        for (const auto& o : c.outline) {
            float near = 1e9f;
            for (const auto& h : hull) near = std::min(near, glm::length(h - o));
            EXPECT_LT(near, 1e-3f);
        }
        // Trees stand on the hill, above the water, never on the crags above the crown.
        ASSERT_FALSE(spots.empty());
        for (const auto& s : spots) {
            EXPECT_LE(outside_outline_by({s.x, s.z}, c.outline), 1e-3f);
            EXPECT_GT(s.y, c.top * 0.2f);
            EXPECT_LT(s.y, c.top * 1.05f);
        }
    }
}

}  // namespace
}  // namespace game
