// The shared low-poly pieces: closed solids face outward (their signed volume is their
// volume) and each stored normal agrees with its triangle's winding.
#include <gtest/gtest.h>

#include <functional>

#include "content/geometry.h"
#include "content/palette.h"

namespace game {
namespace {

using geo::Arrays;

// Checks the triangle lists the geometry builders return by measuring them instead of comparing
// vertices. signed_volume adds up the tetrahedra between the origin and each triangle, so for a
// closed surface the sum does not depend on where the solid stands, and it turns negative when the
// winding is inside out. normals_match_winding then ties the stored normals to that winding, so a
// flipped solid and a flipped normal both show. The remaining tests look at an island piece's
// extents and at how a mesh builder groups its surfaces.
double signed_volume(const Arrays& a) {
    double v = 0;
    for (size_t i = 0; i + 2 < a.positions.size(); i += 3)
        v += glm::dot(glm::dvec3(a.positions[i]),
                      glm::cross(glm::dvec3(a.positions[i + 1]), glm::dvec3(a.positions[i + 2])));
    return v / 6.0;
}

// Looks at the normal of each triangle's first corner only. A triangle without area has a zero
// cross product and fails too, so the builders may not emit slivers that collapse to a line.
bool normals_match_winding(const Arrays& a) {
    for (size_t i = 0; i + 2 < a.positions.size(); i += 3) {
        glm::vec3 n =
            glm::cross(a.positions[i + 1] - a.positions[i], a.positions[i + 2] - a.positions[i]);
        if (glm::dot(n, a.normals[i]) <= 0) return false;
    }
    return true;
}

TEST(Geometry, SolidsAreClosedOutwardAndOfTheRightSize) {
    const glm::vec4 c(1);
    // The round solids are compared with their smooth formulas, so they need a wider tolerance: a
    // 64-sided disc of radius 1 has area 3.137 against 3.142, about 0.16% short.
    const float pi = eng::PI;
    // An L-shaped floor plan: concave, so the ear clipping is exercised.
    const std::vector<glm::vec2> ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};
    struct Case {
        const char* name;
        std::function<Arrays()> make;
        double volume, tolerance;  // tolerance as a share of the volume
    } cases[] = {
        {"box",
         [&] {
             return geo::box({1, 2, 3}, {2, 1, 0.5f}, c);
         },
         1.0, 1e-4},
        {"box span",
         [&] {
             return geo::box_span({-1, 0, 0}, {1, 1, 1}, c);
         },
         2.0, 1e-4},
        {"cylinder",
         [&] {
             return geo::cylinder({0, 0, 0}, 1, 1, 2, 64, c);
         },
         2 * pi, 0.01},
        {"cone",
         [&] {
             return geo::lathe({{1, 0}, {0, 3}}, 64, c);
         },
         pi, 0.01},
        {"blob",
         [&] {
             return geo::blob({5, 0, 0}, {1, 1, 1}, 48, 24, c);
         },
         4.0 / 3.0 * pi, 0.02},
        {"ell prism", [&] { return geo::extrude(ell, 0, 2, c, c, true); }, 8.0, 1e-4},
        {"reversed ell",
         [&] {
             // The same plan wound the other way must still come out with positive volume. Its
             // area is 3 + 1 = 4, which over a height of 2 gives 8.
             return geo::extrude({ell.rbegin(), ell.rend()}, 0, 2, c, c, true);
         },
         8.0, 1e-4},
        {"ell along z", [&] { return geo::extrude_z(ell, -1, 1, c); }, 8.0, 1e-4},
        {"ring",
         [&] {
             return geo::ring({0, 0, 0}, 2, 0.5f, 64, 32, c);
         },
         2 * pi * pi * 2 * 0.25, 0.02},
        {"strut",
         [&] {
             // The axis from (0, 0, 0) to (3, 4, 0) is 5 long, hence the volume pi * 0.25 * 5.
             return geo::strut({0, 0, 0}, {3, 4, 0}, 0.5f, 64, c);
         },
         pi * 0.25 * 5, 0.01},
        {"mirrored box",
         [&] {
             Arrays a = geo::box({0, 0, 0}, {1, 1, 1}, c);
             // The x scale of -2 mirrors the box, which reverses its winding. Unless transform
             // turns the triangles round again, the volume reads -2 instead of 2.
             geo::transform(a, eng::Transform3D(glm::mat3(glm::vec3(-2, 0, 0), glm::vec3(0, 1, 0),
                                                          glm::vec3(0, 0, 1)),
                                                {3, 0, 0}));
             return a;
         },
         2.0, 1e-4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Arrays a = k.make();
        // These must hold before the helpers run, since they step through whole triangles and
        // index normals by position.
        ASSERT_EQ(a.positions.size() % 3, 0u);
        ASSERT_EQ(a.normals.size(), a.positions.size());
        ASSERT_EQ(a.colors.size(), a.positions.size());
        EXPECT_NEAR(signed_volume(a), k.volume, k.volume * k.tolerance);
        EXPECT_TRUE(normals_match_winding(a));
    }
}

TEST(Geometry, IslandPieceRisesFromItsOutlineWithASkirtBelow) {
    auto outline = geo::ngon({10, -5}, 8, 6, 7, 0.3f);
    Arrays a = geo::island_piece(outline, 4.0f, 2.0f, -3.0f, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 1},
                                 {0.2f, 0.2f, 0.2f, 1});
    EXPECT_TRUE(normals_match_winding(a));
    float top = -1e9f, bottom = 1e9f;
    for (const auto& p : a.positions) {
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
    }
    EXPECT_FLOAT_EQ(top, 4.0f);
    EXPECT_FLOAT_EQ(bottom, -3.0f);
    // Every waterline vertex is an outline corner, so the chart's hull follows the outline.
    for (const auto& p : a.positions) {
        // Keeps the vertices at y = 0 and those at the skirt's foot, y = -3, so the skirt has to
        // drop straight down.
        if (std::abs(p.y) > 1e-5f && std::abs(p.y + 3.0f) > 1e-5f) continue;
        bool corner = false;
        for (const auto& o : outline) corner |= glm::length(glm::vec2(p.x, p.z) - o) < 1e-4f;
        EXPECT_TRUE(corner) << p.x << "," << p.z;
    }
    // Upward slopes and plateau face up; the skirt faces out.
    for (size_t i = 0; i < a.positions.size(); ++i) {
        // Waterline vertices are left out because the outward-facing skirt has corners there too.
        if (a.positions[i].y > 0.01f) {
            EXPECT_GT(a.normals[i].y, 0.0f);
        }
    }
}

TEST(Geometry, BuilderGroupsByMaterialAndPaletteMaterialsAreShared) {
    const auto& timber = palette::material(palette::Region::TOWN, palette::Role::TIMBER);
    const auto& iron = palette::material(palette::Region::TOWN, palette::Role::IRON);
    EXPECT_EQ(timber, palette::material(palette::Region::TOWN, palette::Role::TIMBER));
    EXPECT_NE(timber, palette::material(palette::Region::REEF, palette::Role::TIMBER));
    EXPECT_NE(timber, palette::unique_material(palette::Region::TOWN, palette::Role::TIMBER));
    EXPECT_EQ(iron->name, "iron");
    geo::MeshBuilder b;
    b.add(timber, geo::box({0, 0, 0}, {1, 1, 1}, glm::vec4(1)));
    b.add(iron, geo::box({0, 0, 0}, {1, 1, 1}, glm::vec4(1)));
    // Timber comes back after iron and must join the first surface: 2 surfaces, 3 boxes * 12
    // triangles = 36, and a right edge at 2 + 0.5 = 2.5.
    b.add(timber, geo::box({0, 0, 0}, {1, 1, 1}, glm::vec4(1)),
          eng::Transform3D::translated({2, 0, 0}));
    auto mesh = b.build("Crates");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->surface_count(), 2u);
    EXPECT_EQ(mesh->triangle_count(), 36u);
    EXPECT_EQ(mesh->surface_name(0), "timber");
    EXPECT_NEAR(mesh->aabb().end().x, 2.5f, 1e-5f);
    EXPECT_EQ(geo::MeshBuilder().build("Empty"), nullptr);
}

}  // namespace
}  // namespace game
