// Props: the trade post, the treasure cache, the merchant cutter and the gull.
#include <gtest/gtest.h>

#include <set>

#include "content/models/model_kit.h"
#include "content/models/props.h"
#include "models_test_util.h"

namespace game {
namespace {

namespace pm = prop_models;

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
    auto* deck = dynamic_cast<eng::MeshInstance3D*>(post->find_child("Dock platform planks"));
    ASSERT_NE(deck, nullptr);
    eng::Aabb d = model_test::bounds(model_test::vertices(*deck));
    EXPECT_NEAR(d.end().y, 0.0f, 0.02f);
    EXPECT_NEAR(d.size.x, 4.4f, 0.01f);
    EXPECT_NEAR(d.size.z, 5.6f, 0.01f);
    auto* walls = dynamic_cast<eng::MeshInstance3D*>(post->find_child("Trade house walls"));
    ASSERT_NE(walls, nullptr);
    eng::Aabb w = model_test::bounds(model_test::vertices(*walls));
    EXPECT_NEAR(w.size.x, 3.1f, 0.05f);
    EXPECT_NEAR(w.size.y, 2.4f, 0.01f);
    EXPECT_NEAR(w.size.z, 2.3f, 0.05f);
    EXPECT_LT(glm::length(w.center() - glm::vec3(0, 1.32f, -1.15f)), 0.02f);
    EXPECT_NE(post->find_child("TradeDetails_Tarnished brass"), nullptr);
    auto* stand = model_test::node3d(*post, "ResidentStand");
    ASSERT_NE(stand, nullptr);
    EXPECT_LT(glm::length(stand->position() - glm::vec3(0.65f, 0.09f, 2.45f)), 1e-5f);
    // The resident walks along the front: nothing stands in x +-1.38 there.
    model_test::each_mesh(*post, [&](const eng::MeshInstance3D& m) {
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
    EXPECT_NEAR(lid->position().z, b.position.z, 0.01f);
    EXPECT_NEAR(lid->position().y, b.end().y, 0.01f);
    eng::Aabb closed = model_test::model_bounds(*lid);
    EXPECT_GT(closed.end().z, b.end().z - 0.05f);  // the lid reaches to the front
    lid->set_rotation({-1.35f, 0, 0});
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
    EXPECT_NE(ha->mesh()->surface_material(0), hb->mesh()->surface_material(0));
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
