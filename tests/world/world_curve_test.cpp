// The curved world: the drop, the origin and the sea travel across the wrap, which meshes get
// curved materials and how lights are moved onto the bent surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/light3d.h"
#include "world/world_curve.h"
#include "world_fixture.h"

namespace {

eng::MeshRef box_mesh(const glm::vec3& size) {
    auto m = std::make_shared<eng::Mesh>();
    m->add_surface(eng::primitives::box(size));
    return m;
}

using game::WorldCurve;

glm::vec3 global(const char* name) { return *std::get_if<glm::vec3>(eng::shader_globals::get(name)); }

TEST(WorldCurve, SurfaceHeightTable) {
    struct Case {
        float distance, drop;
    };
    const Case cases[] = {{0, 0}, {60, 0}, {100, -1.92f}, {160, -12.0f}, {380, -122.88f}};
    for (const Case& c : cases) {
        // Only the x-z distance counts, in any direction and at any height.
        EXPECT_NEAR(WorldCurve::surface_height({c.distance, 40, 0}, {0, 0, 0}), c.drop, 1e-3f);
        EXPECT_NEAR(WorldCurve::surface_height({10, 0, 10 + c.distance}, {10, -5, 10}), c.drop,
                    1e-3f);
    }
}

eng::MeshInstance3D* add_box(eng::Node* parent, const char* name,
                             std::shared_ptr<eng::StandardMaterial> m) {
    auto* mi = parent->add_child<eng::MeshInstance3D>(name);
    mi->set_mesh(box_mesh({1, 1, 1}));
    mi->set_surface_override_material(0, std::move(m));
    return mi;
}

bool curved(const eng::MeshInstance3D* mi) {
    auto* m = dynamic_cast<const eng::StandardMaterial*>(mi->active_material(0).get());
    return m && m->curved;
}

TEST(WorldCurve, TheOriginFollowsTheBoatAndTheWrapFeedsTheSeaTravel) {
    world_test::Rig rig("menu", true);
    game::World* w = rig.world;
    ASSERT_NE(w->component<game::WorldCurve>(), nullptr) << "made even headless";
    EXPECT_FALSE(w->component<game::WorldCurve>()->render_enabled);
    EXPECT_EQ(global("curve_origin"), w->boat_position());
    EXPECT_EQ(global("ocean_travel"), glm::vec3(0.0f));

    // Carried east over the edge: the wrap by (-760, 0, 0) grows the travel by (760, 0, 0).
    w->boat->set_position({379.9f, 0, 10});
    w->boat->velocity = {60, 0, 0};
    w->component<game::WorldCurve>()->update_origin();
    const glm::vec3 before_origin = global("curve_origin");
    const glm::vec3 sea_point = before_origin + glm::vec3(130, 0, -40);
    const glm::vec3 pattern_before = sea_point + global("ocean_travel");
    const float drop_before = WorldCurve::surface_height(sea_point, before_origin);
    w->boat->set_position({380.5f, 0, 10});
    w->apply_world_bounds();
    const glm::vec3 p = w->boat_position();
    ASSERT_LT(p.x, 0.0f);
    EXPECT_EQ(global("curve_origin"), p);
    const glm::vec3 travel = global("ocean_travel");
    EXPECT_NEAR(travel.x, 760.0f, 1e-3f);
    // The same place relative to the boat keeps its wave pattern and its drop.
    const glm::vec3 moved = sea_point + (p - before_origin) - glm::vec3(0.6f, 0, 0);
    EXPECT_NEAR(p.x - before_origin.x, -760.0f + 0.6f, 1e-3f);
    const glm::vec3 pattern_after = moved + travel;
    EXPECT_NEAR(pattern_after.x, pattern_before.x, 1.0f);
    EXPECT_NEAR(pattern_after.z, pattern_before.z, 1e-3f);
    EXPECT_NEAR(WorldCurve::surface_height(moved, p), drop_before, 0.5f);
}

// The renderer's horizon cull stands on the bent sea as the curve describes it each frame.
TEST(WorldCurve, DescribesTheBentSeaAsTheGroundThatHidesTheFarWorld) {
    world_test::Rig rig("menu", true);
    game::World* w = rig.world;
    WorldCurve& curve = *w->component<game::WorldCurve>();
    curve.setup(*w, true);
    // The rig's sea is a bare node and it has no environment: a sheet like the game's.
    eng::Environment env;
    w->environment = &env;
    auto water = std::make_shared<eng::ShaderMaterial>();
    water->set_param("curve_strength", WorldCurve::STRENGTH);
    water->set_param("curve_flat_radius", WorldCurve::FLAT_RADIUS);
    w->water = water.get();
    auto* sea = dynamic_cast<eng::MeshInstance3D*>(w->find_child("Ocean", false));
    ASSERT_NE(sea, nullptr);
    sea->set_mesh(eng::primitives::make_mesh(eng::primitives::plane({1600, 1600}), water));
    curve.frame_update();
    const eng::Environment::CurvedGround& g = w->environment->curved_ground;
    ASSERT_TRUE(g.enabled);
    EXPECT_EQ(g.origin, w->boat_position());
    EXPECT_FLOAT_EQ(g.k, WorldCurve::STRENGTH);
    EXPECT_FLOAT_EQ(g.flat_radius, WorldCurve::FLAT_RADIUS);
    EXPECT_FLOAT_EQ(g.surface_y, -WorldCurve::GROUND_SLACK);
    // The sheet reaches 800 m each way from the world's middle; the ground ends at its edge.
    const glm::vec3 o = w->boat_position();
    EXPECT_NEAR(g.extent, 800.0f - std::max(std::abs(o.x), std::abs(o.z)), 1.0f);
    // A flat sea hides nothing.
    w->water->set_param("curve_strength", 0.0f);
    curve.frame_update();
    EXPECT_FALSE(w->environment->curved_ground.enabled);
}

// The bent sea ends in one round, fine rim round the boat wherever it sails; a flat sea keeps
// the sheet it was built with.
TEST(WorldCurve, TheBentSeaIsARoundFineDiscThatTravelsWithTheBoat) {
    for (const float strength : {WorldCurve::STRENGTH, 0.0f}) {
        SCOPED_TRACE(strength);
        world_test::Rig rig("menu", true);
        game::World* w = rig.world;
        eng::Environment env;
        w->environment = &env;
        auto water = std::make_shared<eng::ShaderMaterial>();
        water->set_param("curve_strength", strength);
        water->set_param("curve_flat_radius", WorldCurve::FLAT_RADIUS);
        w->water = water.get();
        auto* sea = dynamic_cast<eng::MeshInstance3D*>(w->find_child("Ocean", false));
        ASSERT_NE(sea, nullptr);
        const eng::MeshRef sheet = eng::primitives::make_mesh(eng::primitives::plane({1600, 1600}), water);
        sea->set_mesh(sheet);
        WorldCurve& curve = *w->component<game::WorldCurve>();
        curve.setup(*w, true);
        w->boat->set_position({300.0f, 0.0f, -210.0f});
        curve.frame_update();
        if (strength == 0.0f) {
            EXPECT_FALSE(curve.sea_follows());
            EXPECT_EQ(sea->mesh(), sheet);
            EXPECT_EQ(sea->global_position(), glm::vec3(0.0f));
            continue;
        }
        ASSERT_TRUE(curve.sea_follows());
        ASSERT_NE(sea->mesh(), sheet);
        EXPECT_EQ(sea->mesh()->surface_material(0).get(), w->water);  // the same sea material
        const glm::vec3 at = sea->global_position();
        EXPECT_FLOAT_EQ(at.x, 300.0f);
        EXPECT_FLOAT_EQ(at.z, -210.0f);
        EXPECT_NEAR(env.curved_ground.extent, WorldCurve::SEA_RADIUS, 0.5f);

        // Every triangle faces the sky, and the outermost vertices all lie on one circle.
        const std::vector<glm::vec3> tris = sea->mesh()->faces();
        ASSERT_FALSE(tris.empty());
        float reach = 0.0f;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const glm::vec3 n = glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]);
            ASSERT_GT(n.y, 0.0f) << "triangle " << i / 3;
            for (size_t k = 0; k < 3; ++k)
                reach = std::max(reach, glm::length(glm::vec2(tris[i + k].x, tris[i + k].z)));
        }
        EXPECT_NEAR(reach, WorldCurve::SEA_RADIUS, 0.01f);
        // Where the rim falls from any camera (100-340 m out) cells are at most 18 m deep and
        // 25 m wide, so the bend between vertices sags by well under half a metre.
        const std::vector<float> radii = WorldCurve::sea_ring_radii();
        EXPECT_FLOAT_EQ(radii.back(), WorldCurve::SEA_RADIUS);
        for (size_t i = 1; i < radii.size(); ++i) {
            ASSERT_GT(radii[i], radii[i - 1]);
            if (radii[i] < 100.0f || radii[i - 1] > 340.0f) continue;
            EXPECT_LE(radii[i] - radii[i - 1], 18.0f) << radii[i];
            EXPECT_LE(6.2832f * radii[i] / float(WorldCurve::SEA_SEGMENTS), 25.0f) << radii[i];
        }
    }
}

TEST(WorldCurve, ConvertsWorldMeshesOnlyAndSharesOneCurvedMaterialPerFlatOne) {
    world_test::Rig rig("menu", true);
    game::World* w = rig.world;
    WorldCurve& curve = *w->component<game::WorldCurve>();
    curve.setup(*w, true);  // as with a display: the rings and the rest are converted now
    const size_t converted_before = curve.converted.size();
    auto shared = std::make_shared<eng::StandardMaterial>();
    shared->emission = {0.2f, 0.1f, 0.0f};
    auto* harbor = w->find_child("Harbor", false);
    auto* a = add_box(harbor, "A", shared);
    auto* b = add_box(harbor, "B", shared);
    auto* on_boat = add_box(w->boat, "Deck", shared);
    auto* on_hud = add_box(w->hud.layer, "Gizmo", shared);
    auto* managed = harbor->add_child<eng::Node3D>("Crane");
    managed->set_meta("curve_managed", true);
    auto* crane = add_box(managed, "Arm", shared);
    auto* hidden = add_box(harbor, "Merged", shared);
    hidden->set_meta("batched_scenery", true);
    curve.frame_update();
    EXPECT_TRUE(curved(a));
    EXPECT_TRUE(curved(b));
    EXPECT_EQ(a->active_material(0), b->active_material(0));
    EXPECT_EQ(curve.converted.size(), converted_before + 1);
    for (auto* flat : {on_boat, on_hud, crane, hidden}) EXPECT_FALSE(curved(flat)) << flat->name();
    // A change of the flat emission reaches the shared curved material at the next frame.
    shared->emission = {0.9f, 0.5f, 0.1f};
    curve.frame_update();
    auto* cm = dynamic_cast<eng::StandardMaterial*>(a->active_material(0).get());
    EXPECT_EQ(cm->emission, shared->emission);
    // A mesh made later is converted in the frame after it enters.
    auto* late = add_box(harbor, "Late", std::make_shared<eng::StandardMaterial>());
    EXPECT_FALSE(curved(late));
    curve.frame_update();
    EXPECT_TRUE(curved(late));
}

// A world whose curve bends as drawn, the boat at the middle, and the harbour to hang lights in.
struct BentRig {
    world_test::Rig rig{"menu", true};
    game::World* w = rig.world;
    WorldCurve& curve = *w->component<game::WorldCurve>();
    eng::Node* harbor = w->find_child("Harbor", false);
    BentRig() {
        curve.render_enabled = true;
        w->boat->set_position({0, 0, 0});
    }
};

TEST(WorldCurve, LightsSitOnTheBentSurfaceAndCrossTheWrapToTheirNearestCopy) {
    BentRig b;
    game::World* w = b.w;
    WorldCurve& curve = b.curve;
    eng::Node* harbor = b.harbor;
    struct Case {
        glm::vec3 holder;
        float height;
    };
    const Case cases[] = {{{100, 0, 0}, 3.08f}, {{60, 0, 0}, 5.0f}, {{0, 0, -100}, 3.08f}};
    std::vector<eng::OmniLight3D*> lights;
    for (const Case& c : cases) {
        auto* holder = harbor->add_child<eng::Node3D>("Holder");
        holder->set_position(c.holder);
        auto* l = holder->add_child<eng::OmniLight3D>("Lamp");
        l->set_position({0, 5, 0});
        lights.push_back(l);
    }
    auto* managed = harbor->add_child<eng::Node3D>("Beam");
    managed->set_meta("curve_managed", true);
    managed->set_position({200, 0, 0});
    auto* beam = managed->add_child<eng::OmniLight3D>("BeamLight");
    beam->set_position({0, 5, 0});
    curve.convert_tree(w);
    curve.frame_update();
    for (size_t i = 0; i < lights.size(); ++i)
        EXPECT_NEAR(lights[i]->global_position().y, cases[i].height, 1e-3f) << i;
    EXPECT_EQ(beam->position(), glm::vec3(0, 5, 0)) << "curve-managed lights are not moved";

    // A lamp 10 m west of the east edge seen from a boat just over the west edge: its nearest
    // copy is 30 m away (flat), not 730 m.
    auto* edge = harbor->add_child<eng::OmniLight3D>("EdgeLamp");
    edge->set_position({370, 5, 0});
    curve.convert_tree(edge);
    w->boat->set_position({-380 + 20, 0, 0});
    curve.frame_update();
    EXPECT_NEAR(edge->global_position().x, -390.0f, 1e-3f);
    EXPECT_NEAR(edge->global_position().y, 5.0f, 1e-3f);
}

// A light left where it stood while nothing moved still follows each thing that moves it: the
// boat, its holder, a hand that set it elsewhere; a freed light just drops out.
TEST(WorldCurve, AHeldLightFollowsTheBoatItsHolderAndAnyMove) {
    BentRig b;
    game::World* w = b.w;
    WorldCurve& curve = b.curve;
    eng::Node* harbor = b.harbor;
    auto* holder = harbor->add_child<eng::Node3D>("Holder");
    holder->set_position({120, 0, 0});
    auto* lamp = holder->add_child<eng::OmniLight3D>("Lamp");
    lamp->set_position({0, 5, 0});
    auto* spare = harbor->add_child<eng::OmniLight3D>("Spare");
    spare->set_position({-90, 4, 0});
    curve.convert_tree(w);
    const auto bent = [&](const glm::vec3& flat) {
        const glm::vec3 boat = w->boat_position();
        glm::vec3 p = boat + game::World::navigation_offset(boat, flat);
        p.y += WorldCurve::surface_height(p, boat);
        return p;
    };
    const auto follows = [&](const char* what) {
        curve.frame_update();
        const glm::vec3 want = bent(holder->global_transform().xform(glm::vec3(0, 5, 0)));
        EXPECT_NEAR(glm::distance(lamp->global_position(), want), 0.0f, 1e-3f) << what;
        curve.frame_update();
        EXPECT_NEAR(glm::distance(lamp->global_position(), want), 0.0f, 1e-3f) << what << ", a step later";
    };
    follows("first");
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"the boat sails east", [&] { w->boat->set_position({30, 0, 10}); }},
        {"the holder moves", [&] { holder->set_position({150, 0, -20}); }},
        {"the holder turns", [&] { holder->set_rotation({0.0f, 0.7f, 0.0f}); }},
        {"a hand sets the lamp elsewhere", [&] { lamp->set_position({9, 9, 9}); }},
        {"nothing moves", [] {}},
    };
    for (const auto& m : moves) {
        m.move();
        follows(m.what);
    }
    const size_t held = curve.curved_attachments.size();
    spare->queue_free();
    b.rig.tree.advance(1.0 / 60.0);
    curve.frame_update();
    EXPECT_EQ(curve.curved_attachments.size(), held - 1) << "the freed light is let go";
    follows("after a light is freed");
}

TEST(WorldCurve, LightsSharingAHolderEachFollowTheirOwn) {
    BentRig b;
    game::World* w = b.w;
    WorldCurve& curve = b.curve;
    auto* east = b.harbor->add_child<eng::Node3D>("East");
    east->set_position({120, 0, 0});
    auto* west = b.harbor->add_child<eng::Node3D>("West");
    west->set_position({-100, 0, 30});
    const struct {
        eng::Node3D* holder;
        glm::vec3 local;
    } hung[] = {{east, {0, 5, 0}}, {east, {3, 6, 1}}, {west, {0, 4, 0}}, {east, {-2, 7, 0}}};
    std::vector<eng::OmniLight3D*> lamps;
    for (const auto& h : hung) {
        lamps.push_back(h.holder->add_child<eng::OmniLight3D>("Lamp"));
        lamps.back()->set_position(h.local);
    }
    curve.convert_tree(w);
    const auto check = [&](const char* what) {
        curve.frame_update();
        const glm::vec3 boat = w->boat_position();
        for (size_t i = 0; i < lamps.size(); ++i) {
            const eng::Node3D* holder = static_cast<const eng::Node3D*>(lamps[i]->parent());
            glm::vec3 p = boat + game::World::navigation_offset(boat, holder->global_transform().xform(hung[i].local));
            p.y += WorldCurve::surface_height(p, boat);
            EXPECT_NEAR(glm::distance(lamps[i]->global_position(), p), 0.0f, 1e-3f) << what << " lamp " << i;
        }
    };
    check("first");
    east->set_position({140, 0, -10});
    check("the east holder moves");
    west->set_rotation({0.0f, 1.1f, 0.0f});
    check("the west holder turns");
    lamps[1]->reparent(west, false);
    check("a lamp hung on the other holder");
}

}  // namespace
