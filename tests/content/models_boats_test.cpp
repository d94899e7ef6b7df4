// The boat and upgrade models: named parts, shared points, outlines and budgets.
#include <gtest/gtest.h>

#include "content/models/boats.h"
#include "content/models/model_kit.h"
#include "engine/scene/light3d.h"
#include "models_test_util.h"

namespace game {
namespace {

namespace bm = boat_models;
using model_test::norm;

// The ids the hull and walk tests loop over. Later tests loop over the last three alone as the
// fleet, so a new hull also has to go into those shorter lists and into the table of collision
// sizes.
const char* const BOATS[] = {"starter", "swift", "mule", "tide"};

// The cabin box goes by a different name from hull to hull. These are whole-name matches on the
// result of norm(), so a renamed cabin mesh is no longer measured as a cabin and falls through to
// the corridor check instead.
bool is_cabin_word(const std::string& n) {
    return n == "wheelhouse" || n == "high bridge" || n == "swept pilothouse" ||
           n == "cabin red sill";
}
// rfind with position 0 can match only at the start, which makes this a prefix test: "forward
// window 2" matches, "left forward window" does not. Matching meshes skip both the corridor and
// the bow height checks.
bool moved_by_remodel(const std::string& n) {
    return n.rfind("forward window", 0) == 0 || n.rfind("window visor", 0) == 0;
}

// The first eight hull points are the lower ring and the next eight the upper one, so one ring is
// enough for the plan view. Z lands in the y of each vec2, and the points keep their order around
// the hull.
std::vector<glm::vec2> outline_xz(const bm::HullShape& h) {
    std::vector<glm::vec2> out;
    auto pts = bm::hull_points(h);
    for (size_t i = 0; i < 8; ++i) out.emplace_back(pts[i].x, pts[i].z);
    return out;
}

TEST(BoatModels, EveryHullStaysInsideItsCollisionHullAndBudget) {
    for (const char* id : BOATS) {
        SCOPED_TRACE(id);
        auto boat = bm::build_boat(id);
        ASSERT_NE(boat, nullptr);
        // The budget counts the whole boat with its fittings, not just the hull mesh.
        EXPECT_LE(models::count_triangles(*boat), 2500u);
        const bm::HullShape& h = *bm::hull_shape(id);
        auto outline = outline_xz(h);
        auto* hull = dynamic_cast<eng::MeshInstance3D*>(boat->find_child("Hull"));
        ASSERT_NE(hull, nullptr);
        for (const glm::vec3& p : model_test::vertices(*hull)) {
            // The outline may be overstepped by 3 cm. A failed ASSERT leaves the whole test, so
            // the first stray vertex is reported once and the remaining boats are not looked at.
            ASSERT_TRUE(model_test::inside_outline(outline, {p.x, p.z}, 0.03f))
                << p.x << "," << p.z;
            // One centimetre of slack below the collision hull's bottom at -0.35; the upper limit
            // is its top, 2.2, with no slack.
            ASSERT_GE(p.y, -0.36f);
            ASSERT_LE(p.y, 2.2f);
        }
    }
}

TEST(BoatModels, CabinDoorLineAndWalkToTheBowAreClear) {
    for (const char* id : BOATS) {
        SCOPED_TRACE(id);
        auto boat = bm::build_boat(id);
        int cabins = 0;
        bool tall_cabin = false;
        // Each mesh goes one of three ways: measured as a cabin, skipped, or held to the walk and
        // height limits. A failed ASSERT in here returns from the lambda alone, so the other
        // meshes and the counts at the end are still checked.
        model_test::each_mesh(*boat, [&](const eng::MeshInstance3D& m) {
            std::string n = norm(m.name());
            auto pts = model_test::vertices(m);
            eng::Aabb b = model_test::bounds(pts);
            if (is_cabin_word(n)) {
                ++cabins;
                // The remodel cuts the 0.92 m door out of this box's forward face.
                EXPECT_NEAR(b.position.z, bm::CABIN_FRONT_Z, 0.03f) << n;
                // Half the door is 0.46, and 0.1 more leaves some wall beside it, so the box must
                // reach past x = 0.56.
                EXPECT_GT(b.end().x, 0.46f + 0.1f) << n;
                // The bow lies toward -z. The box has to start more than 0.3 ahead of INSIDE and
                // end more than 0.2 behind it, which puts that point within the cabin's length.
                EXPECT_LT(b.position.z + 0.3f, bm::INSIDE.z) << n;
                EXPECT_GT(b.end().z, bm::INSIDE.z + 0.2f) << n;
                // One box above 1.99 is enough, so a lower piece with a cabin name may stand
                // beside it.
                if (b.end().y > 1.99f) tall_cabin = true;
                return;
            }
            if (moved_by_remodel(n)) return;
            // Corridor from the cabin to the bow stand, door-wide and head-high.
            for (const glm::vec3& p : pts) {
                // The corridor is 0.6 wide and runs from 0.2 beyond the bow stand back to INSIDE.
                // Starting 0.05 above the deck keeps the deck's own surface from counting as an
                // obstacle.
                bool in = std::abs(p.x) < 0.3f && p.z > bm::BOW_STAND.z - 0.2f &&
                          p.z < bm::INSIDE.z && p.y > bm::DECK_Y + 0.05f && p.y < 1.95f;
                ASSERT_FALSE(in) << m.name() << " blocks the walk at " << p.x << "," << p.y << ","
                                 << p.z;
            }
            // Nothing tall forward of the stand, where the intro camera flies.
            for (const glm::vec3& p : pts) {
                // This holds at any x, not just in the corridor: a point at z = -2.5 must stay
                // below 1.45, while one at z = -2.0 is not limited here.
                if (p.z < -2.2f) {
                    ASSERT_LT(p.y, 1.45f) << m.name();
                }
            }
        });
        // Without a recognised cabin the measurements above would never run, so the count keeps a
        // rename from passing unnoticed.
        EXPECT_GE(cabins, 1);
        EXPECT_TRUE(tall_cabin);
    }
}

TEST(BoatModels, StarterCarriesAnglerStowageFunnelAndManyPieces) {
    auto boat = bm::build_boat("starter");
    EXPECT_EQ(boat->name(), "Visual");
    EXPECT_GT(boat->child_count(), 20u);
    for (const char* want :
         {"fisher coat", "fisher hood", "hood shadow", "fishing rod", "rod line"}) {
        bool found = false;
        model_test::each_mesh(
            *boat, [&](const eng::MeshInstance3D& m) { found |= norm(m.name()) == want; });
        EXPECT_TRUE(found) << want;
    }
    // Crates and barrels: some aft of 1.25 (the turbo hides them), some forward (kept), some
    // under the crane mount.
    int aft = 0, fwd = 0, near_crane = 0;
    glm::vec3 crane = bm::crane_mount(*bm::hull_shape("starter"));
    model_test::each_mesh(*boat, [&](const eng::MeshInstance3D& m) {
        std::string n = norm(m.name());
        if (n.find("crate") == std::string::npos && n.find("barrel") == std::string::npos) return;
        // position() is relative to the mesh's parent, so it compares with the crane mount only
        // while that parent sits at the boat's origin.
        glm::vec3 p = m.position();
        (p.z > 1.25f ? aft : fwd)++;
        // Counted on top of the aft or forward tally. The distance is taken in 3D, so a piece far
        // below the mount can fall outside the 0.85 radius.
        if (glm::length(p - crane) < 0.85f) ++near_crane;
    });
    EXPECT_GT(aft, 0);
    EXPECT_GT(fwd, 0);
    EXPECT_GT(near_crane, 0);
    auto* funnel = dynamic_cast<eng::MeshInstance3D*>(boat->find_child("Funnel"));
    ASSERT_NE(funnel, nullptr);
    // The mesh and the STARTER_FUNNEL_TOP constant describe the same point, so moving one means
    // moving the other.
    eng::Aabb f = model_test::bounds(model_test::vertices(*funnel));
    EXPECT_NEAR(f.end().y, bm::STARTER_FUNNEL_TOP.y, 0.01f);
    EXPECT_NEAR(f.center().x, bm::STARTER_FUNNEL_TOP.x, 0.02f);
    EXPECT_NEAR(f.center().z, bm::STARTER_FUNNEL_TOP.z, 0.02f);
}

TEST(BoatModels, FleetHullsCarryDeckStowage) {
    for (const char* id : {"swift", "mule", "tide"}) {
        SCOPED_TRACE(id);
        auto boat = bm::build_boat(id);
        int stowage = 0;
        model_test::each_mesh(*boat, [&](const eng::MeshInstance3D& m) {
            // A mesh scores once for every word its name contains, so a name with both "locker"
            // and "grip" adds two.
            std::string n = norm(m.name());
            for (const char* w : {"locker", "grip", "tie down", "fish well", "spool"})
                if (n.find(w) != std::string::npos) ++stowage;
            // The fleet rules never touch starter-only words; a fleet crate would never hide.
            EXPECT_EQ(n.find("crate"), std::string::npos);
        });
        EXPECT_GE(stowage, 3);
    }
}

TEST(BoatModels, FleetRoofCarriesTheVoyageExhaustStack) {
    // Without the turbo a fleet hull smokes from a 0.75 m stack whose top is (0.5, 2.94, 0):
    // its foot must stand on the cabin roof.
    for (const char* id : {"swift", "mule", "tide"}) {
        SCOPED_TRACE(id);
        auto boat = bm::build_boat(id);
        auto* roof = dynamic_cast<eng::MeshInstance3D*>(boat->find_child("Cabin roof"));
        ASSERT_NE(roof, nullptr);
        eng::Aabb r = model_test::bounds(model_test::vertices(*roof));
        // 2.94 - 0.75 puts the top of the roof at 2.19. Around the stack's centre at x 0.5, z 0,
        // the roof must cover x 0.37 to 0.63 and z -0.13 to 0.13.
        EXPECT_NEAR(r.end().y, 2.94f - 0.75f, 0.01f);
        EXPECT_LT(r.position.x, 0.5f - 0.13f);
        EXPECT_GT(r.end().x, 0.5f + 0.13f);
        EXPECT_LT(r.position.z, -0.13f);
        EXPECT_GT(r.end().z, 0.13f);
    }
}

TEST(BoatModels, CollisionPointsFollowTheOutline) {
    // Beam and nose are half widths, bow and stern are distances from the origin, and a nose of 0
    // gives a pointed bow. For the mule, point 0 is at x -1.42, z -3.6, and point 1 at x -0.85 ×
    // 2.1 = -1.785, z -3.1.
    struct Case {
        const char* id;
        float beam, bow, stern, nose;
    } cases[] = {{"starter", 1.18f, 3.0f, 2.6f, 0.0f},
                 {"swift", 1.12f, 3.6f, 3.2f, 0.0f},
                 {"mule", 2.1f, 3.6f, 3.6f, 1.42f},
                 {"tide", 1.43f, 3.25f, 3.15f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto pts = bm::hull_points(*bm::hull_shape(c.id));
        ASSERT_EQ(pts.size(), 16u);
        EXPECT_FLOAT_EQ(pts[0].x, -c.nose);
        EXPECT_FLOAT_EQ(pts[0].z, -c.bow);
        EXPECT_FLOAT_EQ(pts[3].x, -c.beam);
        EXPECT_FLOAT_EQ(pts[3].z, c.stern);
        EXPECT_FLOAT_EQ(pts[1].x, -0.85f * c.beam);
        EXPECT_FLOAT_EQ(pts[1].z, -c.bow + 0.5f);
        EXPECT_FLOAT_EQ(pts[0].y, -0.35f);
        EXPECT_FLOAT_EQ(pts[8].y, 2.2f);
    }
    // An unknown id gives null from both calls; no default hull stands in for it.
    EXPECT_EQ(bm::hull_shape("dinghy"), nullptr);
    EXPECT_EQ(bm::build_boat("dinghy"), nullptr);
}

TEST(BoatModels, LightsAreAddedOnce) {
    auto boat = bm::build_boat("starter");
    bm::add_boat_lights(*boat);
    bm::add_boat_lights(*boat);
    EXPECT_EQ(boat->find_children("CabinLight", false).size(), 1u);
    EXPECT_EQ(boat->find_children("Searchlight", false).size(), 1u);
    EXPECT_NE(dynamic_cast<eng::OmniLight3D*>(boat->find_child("CabinLight")), nullptr);
    auto* spot = dynamic_cast<eng::SpotLight3D*>(boat->find_child("Searchlight"));
    ASSERT_NE(spot, nullptr);
    // For a unit vector, z below -0.5 means within 60 degrees of straight ahead.
    EXPECT_LT(spot->global_transform().forward().z, -0.5f);  // aimed ahead
}

TEST(BoatModels, UpgradesCarryTheirNamedPieces) {
    EXPECT_EQ(bm::build_upgrade("hull_reinforced")->name(), "ReinforcedHullPlates");
    auto turbo = bm::build_upgrade("engine_turbo");
    ASSERT_NE(turbo, nullptr);
    EXPECT_EQ(turbo->name(), "TurboExhaust");
    // Each pipe tops out at an outlet.
    for (const char* pipe : {"Exhaust pipe L", "Exhaust pipe R"}) {
        auto* m = dynamic_cast<eng::MeshInstance3D*>(turbo->find_child(pipe));
        ASSERT_NE(m, nullptr);
        eng::Aabb b = model_test::bounds(model_test::vertices(*m));
        EXPECT_NEAR(b.end().y, bm::TURBO_OUTLET.y, 0.01f);
        // One outlet constant with a positive x serves both pipes, so the sign is dropped to
        // compare the mirrored one.
        EXPECT_NEAR(std::abs(b.center().x), bm::TURBO_OUTLET.x, 0.01f);
        EXPECT_NEAR(b.center().z, bm::TURBO_OUTLET.z, 0.01f);
    }
    auto crane = bm::build_upgrade("salvage_crane");
    ASSERT_NE(crane, nullptr);
    EXPECT_EQ(crane->name(), "SalvageCrane");
    auto* boom = model_test::node3d(*crane, "Boom");
    ASSERT_NE(boom, nullptr);
    // One unit along the boom's own x: its meshes span x 0..1 in the boom's frame.
    eng::Aabb b;
    // The first vertex starts the box at zero size, so whatever a default box holds cannot stretch
    // the result.
    bool first = true;
    // Vertices are taken as global points, and the inverse brings them into the boom's frame,
    // where its placement on the crane no longer matters.
    eng::Transform3D to_boom = boom->global_transform().inverse();
    model_test::each_mesh(*boom, [&](const eng::MeshInstance3D& m) {
        for (auto p : model_test::vertices(m)) {
            p = to_boom.xform(p);
            b = first ? eng::Aabb{p, glm::vec3(0)} : b.expanded(p);
            first = false;
        }
    });
    EXPECT_NEAR(b.position.x, 0.0f, 0.01f);
    EXPECT_NEAR(b.end().x, 1.0f, 0.01f);
    // Stretched four times on the deck (0.65 up), the boom stands over a chest winched up to
    // 5.2 whose lifting point is 0.95 × 0.36 above its base, with a little rope between.
    const float stretched = 0.65f + 4.0f * boom->position().y;
    // The lower limit is 5.2 + 0.342 + 0.1 = 5.642 and the upper one 6.7, so the boom's own y has
    // to stay between about 1.25 and 1.51.
    EXPECT_GT(stretched, 5.2f + 0.95f * 0.36f + 0.1f);
    EXPECT_LT(stretched, 5.2f + 1.5f);
    EXPECT_EQ(bm::build_upgrade("sails"), nullptr);
}

}  // namespace
}  // namespace game
