// Props: the trade post, the treasure cache, the merchant cutter and the gull.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/models/model_kit.h"
#include "content/models/props.h"
#include "models_test_util.h"

namespace game {
namespace {

namespace pm = prop_models;

// Builds each prop through its public function and measures the finished node tree, finding parts
// by name and comparing their vertices in the model's frame. The part names, pivots and sizes
// checked here are therefore a contract: renaming a node or moving a hinge breaks a test even if
// the prop looks the same. Moving parts are checked by turning their pivot or by measuring how far
// the mesh reaches from it. Colours and materials are read from the mesh surfaces themselves.
TEST(PropModels, TriangleBudgets) {
    struct Case {
        const char* name;
        std::unique_ptr<eng::Node3D> (*build)();
        size_t budget;
    } cases[] = {{"trade post", pm::build_trade_post, 500},
                 {"cutter", pm::build_merchant_cutter, 1200},
                 {"gull", pm::build_sea_gull, 80},
                 {"cache", pm::build_treasure_cache, 400}};
    for (const auto& c : cases) EXPECT_LE(models::count_triangles(*c.build()), c.budget) << c.name;
}

TEST(PropModels, TradePostPlatformHouseAndWalkway) {
    auto post = pm::build_trade_post();
    // The cast gives null both when no child has this name and when the child is not a mesh, so
    // the assertion below covers both.
    auto* deck = dynamic_cast<eng::MeshInstance3D*>(post->find_child("Dock platform planks"));
    ASSERT_NE(deck, nullptr);
    eng::Aabb d = model_test::bounds(model_test::vertices(*deck));
    // The top of the planks is the model's y = 0, which the heights further down are measured
    // from.
    EXPECT_NEAR(d.end().y, 0.0f, 0.02f);
    EXPECT_NEAR(d.size.x, 4.4f, 0.01f);
    EXPECT_NEAR(d.size.z, 5.6f, 0.01f);
    auto* walls = dynamic_cast<eng::MeshInstance3D*>(post->find_child("Trade house walls"));
    ASSERT_NE(walls, nullptr);
    eng::Aabb w = model_test::bounds(model_test::vertices(*walls));
    EXPECT_NEAR(w.size.x, 3.1f, 0.05f);
    EXPECT_NEAR(w.size.y, 2.4f, 0.01f);
    EXPECT_NEAR(w.size.z, 2.3f, 0.05f);
    // With the sizes above, this centre puts the walls from y = 0.12 to 2.52 and from z = -2.3 to
    // 0, on the back half of the platform.
    EXPECT_LT(glm::length(w.center() - glm::vec3(0, 1.32f, -1.15f)), 0.02f);
    EXPECT_NE(post->find_child("TradeDetails_Tarnished brass"), nullptr);
    auto* stand = model_test::node3d(*post, "ResidentStand");
    ASSERT_NE(stand, nullptr);
    EXPECT_LT(glm::length(stand->position() - glm::vec3(0.65f, 0.09f, 2.45f)), 1e-5f);
    // The resident walks along the front: nothing stands in x +-1.38 there.
    model_test::each_mesh(*post, [&](const eng::MeshInstance3D& m) {
        // The lower limit of 0.02 leaves out the planks themselves. A failed assertion only leaves
        // this lambda, so the other meshes are still checked and named.
        for (const glm::vec3& p : model_test::vertices(m))
            ASSERT_FALSE(std::abs(p.x) < 1.38f && p.z > 1.9f && p.z < 2.9f && p.y > 0.02f &&
                         p.y < 2.0f)
                << m.name();
    });
}

TEST(PropModels, CacheLidHingesAtTheBackAndOpensUpward) {
    auto cache = pm::build_treasure_cache();
    auto* lid = model_test::node3d(*cache, "LidPivot");
    ASSERT_NE(lid, nullptr);
    auto* body = dynamic_cast<eng::MeshInstance3D*>(cache->find_child("Chest body timber"));
    eng::Aabb b = model_test::bounds(model_test::vertices(*body));
    // The pivot must sit on the chest's upper back edge: smallest z, largest y. Anywhere else the
    // lid would cut through the body or float as it turns.
    EXPECT_NEAR(lid->position().z, b.position.z, 0.01f);
    EXPECT_NEAR(lid->position().y, b.end().y, 0.01f);
    // Has to be measured before the rotation below, which changes the same node.
    eng::Aabb closed = model_test::model_bounds(*lid);
    EXPECT_GT(closed.end().z, b.end().z - 0.05f);  // the lid reaches to the front
    // A negative turn about x lifts the front edge. For a point 1 in front of the hinge, -1.35
    // gives a height of sin(1.35) = 0.98 and leaves it only cos(1.35) = 0.22 forward.
    lid->set_rotation({-1.35f, 0, 0});
    // Only the lid's meshes are walked, but their vertices still come out in the cache's frame, so
    // they compare directly with the body's bounds.
    eng::Aabb open = model_test::model_bounds(*lid);
    EXPECT_LT(open.end().z, b.position.z + 0.4f);  // swung back over the hinge
    EXPECT_GT(open.end().y, b.end().y + 0.6f);
    std::set<std::string> surfaces;
    model_test::each_mesh(*cache, [&](const eng::MeshInstance3D& m) {
        for (size_t s = 0; s < m.mesh()->surface_count(); ++s)
            surfaces.insert(m.mesh()->surface_material(s)->name);
    });
    for (const char* want : {"timber", "canvas", "iron", "navigation paper"})
        EXPECT_TRUE(surfaces.count(want)) << want;
}

TEST(PropModels, CutterFollowsItsOutlineAndFadesAlone) {
    auto a = pm::build_merchant_cutter();
    auto b = pm::build_merchant_cutter();
    auto* hull = dynamic_cast<eng::MeshInstance3D*>(a->find_child("Cutter hull paint"));
    ASSERT_NE(hull, nullptr);
    eng::Aabb h = model_test::bounds(model_test::vertices(*hull));
    EXPECT_NEAR(h.position.y, -0.9f, 0.01f);
    EXPECT_NEAR(h.end().y, 2.2f, 0.01f);
    model_test::each_mesh(*a, [&](const eng::MeshInstance3D& m) {
        // Covers the meshes above deck as well as the hull: seen from above, nothing may reach
        // more than 0.05 past the outline.
        for (const glm::vec3& p : model_test::vertices(m))
            ASSERT_TRUE(model_test::inside_outline(pm::cutter_outline(), {p.x, p.z}, 0.05f))
                << m.name();
    });
    eng::Aabb all = model_test::model_bounds(*a);
    EXPECT_GT(all.end().y - 1.55f, 6.5f);  // the mast above the deck
    EXPECT_LT(h.position.z, -6.3f);        // bow toward -z
    // Two cutters never share a material, so one can fade while the other stays.
    auto* ha = dynamic_cast<eng::MeshInstance3D*>(a->find_child("Cutter hull paint"));
    auto* hb = dynamic_cast<eng::MeshInstance3D*>(b->find_child("Cutter hull paint"));
    // Compares the material handles, not their contents: equal colours are fine, a common object
    // is not.
    EXPECT_NE(ha->mesh()->surface_material(0), hb->mesh()->surface_material(0));
}

// The gunwale cap is only a few centimetres wide: in a colour far from the bulwark's it
// breaks into bright dots along the rail at any distance.
TEST(PropModels, CutterRailCapMatchesItsBulwark) {
    auto cutter = pm::build_merchant_cutter();
    auto* hull = dynamic_cast<eng::MeshInstance3D*>(cutter->find_child("Cutter hull paint"));
    ASSERT_NE(hull, nullptr);
    const eng::SurfaceArrays& a = hull->mesh()->surface_arrays(0);
    ASSERT_EQ(a.colors.size(), a.positions.size());
    auto luma = [](const glm::vec4& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    int caps = 0;
    // Stays negative until an inner face is found. A luma cannot be negative, so the check after
    // the loop can tell a missing face from a black one.
    float bulwark = -1.0f;
    std::vector<float> cap_lumas;
    for (size_t i = 0; i + 2 < a.positions.size(); i += 3) {
        const glm::vec3 &p0 = a.positions[i], &p1 = a.positions[i + 1], &p2 = a.positions[i + 2];
        const float low = std::min({p0.y, p1.y, p2.y}), high = std::max({p0.y, p1.y, p2.y});
        // A cap triangle lies wholly at the hull's upper edge (2.2) and faces up.
        if (low > 2.19f && a.normals[i].y > 0.9f) {
            ++caps;
            cap_lumas.push_back(luma(a.colors[i]));
        } else if (low > 1.5f && high > 2.19f && std::abs(a.normals[i].y) < 0.1f &&
                   std::abs(p0.x) < 3.6f && bulwark < 0.0f && luma(a.colors[i]) < 0.5f) {
            bulwark = luma(a.colors[i]);  // the inner face above the deck
        }
    }
    // Without this an empty list would let the comparison loop pass without checking anything.
    ASSERT_GT(caps, 8);
    ASSERT_GE(bulwark, 0.0f);
    for (float l : cap_lumas) EXPECT_NEAR(l, bulwark, 0.12f);
}

TEST(PropModels, GullShapeAndWingHinges) {
    auto g = pm::build_sea_gull();
    eng::Aabb b = model_test::model_bounds(*g);
    EXPECT_GT(b.size.z, 0.35f);
    EXPECT_LT(b.size.z, 0.5f);
    EXPECT_GT(b.size.x, 0.9f);
    EXPECT_LT(b.size.x, 1.1f);
    auto* beak = dynamic_cast<eng::MeshInstance3D*>(g->find_child("Beak"));
    EXPECT_GT(model_test::bounds(model_test::vertices(*beak)).end().z, 0.2f);  // nose +z
    for (const char* w : {"WingL", "WingR"}) {
        auto* wing = model_test::node3d(*g, w);
        ASSERT_NE(wing, nullptr);
        // Hinged at the root: the pivot is near the body, the wing mesh reaches out from it.
        EXPECT_LT(std::abs(wing->position().x), 0.06f);
        eng::Aabb wb = model_test::model_bounds(*wing);
        EXPECT_GT(wb.size.x, 0.4f);
    }
}

}  // namespace
}  // namespace game
