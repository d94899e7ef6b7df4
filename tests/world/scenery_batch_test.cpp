// Scenery batching: one batch per material and shadow mode, the merged meshes hidden and
// tagged, everything else untouched, and not one visible triangle lost or doubled.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/scenery_batch.h"

namespace {

eng::MeshRef box_mesh(const glm::vec3& size) {
    auto m = std::make_shared<eng::Mesh>();
    m->add_surface(eng::primitives::box(size));
    return m;
}

using Shadow = eng::MeshInstance3D::ShadowCasting;

// One mesh to build. Names double as references: a parent has to come earlier in the same list,
// and a name that matches nothing puts the piece directly under the branch.
struct Piece {
    const char* name;
    int material;  // index into the materials below; -1: no material
    Shadow shadow;
    bool visible;
    const char* parent;  // nested under an earlier part of this name, or the branch
};

// Visible triangles below a node, as drawn (hidden meshes and hidden parents draw nothing).
size_t drawn_triangles(const eng::Node* n) {
    // A hidden node ends the walk for its whole subtree. Nodes that are not Node3D have no
    // visibility to ask for, so the walk goes on through them.
    auto* n3 = dynamic_cast<const eng::Node3D*>(n);
    if (n3 && !n3->visible()) return 0;
    size_t t = 0;
    if (auto* mi = dynamic_cast<const eng::MeshInstance3D*>(n); mi && mi->mesh())
        t += mi->mesh()->triangle_count();
    for (const auto& c : n->children()) t += drawn_triangles(c.get());
    return t;
}

// Counts the surfaces that would be drawn, by the same visibility rule as drawn_triangles.
// Batching should lower this number and leave the triangles alone.
size_t draws(const eng::Node* n) {
    auto* n3 = dynamic_cast<const eng::Node3D*>(n);
    if (n3 && !n3->visible()) return 0;
    size_t t = 0;
    if (auto* mi = dynamic_cast<const eng::MeshInstance3D*>(n); mi && mi->mesh())
        t += mi->mesh()->surface_count();
    for (const auto& c : n->children()) t += draws(c.get());
    return t;
}

TEST(SceneryBatch, MergesByMaterialAndShadowModeAndKeepsEveryVisibleTriangle) {
    auto stone = std::make_shared<eng::StandardMaterial>();
    auto wood = std::make_shared<eng::StandardMaterial>();
    auto glass = std::make_shared<eng::StandardMaterial>();
    glass->transparency = eng::Transparency::ALPHA;
    auto water = std::make_shared<eng::ShaderMaterial>();
    // The order matters: Piece::material is an index into this array, so 2 is the transparent one
    // and 3 the shader one.
    const eng::MaterialRef mats[] = {stone, wood, glass, water};
    struct Case {
        const char* what;
        std::vector<Piece> parts;
        int batches;
        size_t draws_after;
    };
    // In the fourth case only Rock is merged, yet 4 draws remain: its batch, Window, Pool and
    // Bare, which has no material. In the first, Post hangs under Pier; hiding Pier hides Post as
    // well, so Post's triangles survive only if they went into the batch too.
    const Case cases[] = {
        {"one material, shadows on",
         {{"Rock", 0, Shadow::ON, true, ""}, {"Pier", 0, Shadow::ON, true, ""},
          {"Post", 0, Shadow::ON, true, "Pier"}},
         1, 1},
        {"same material, shadow on and off",
         {{"Rock", 0, Shadow::ON, true, ""}, {"Reef", 0, Shadow::OFF, true, ""}}, 2, 2},
        {"two materials",
         {{"Rock", 0, Shadow::ON, true, ""}, {"Dock", 1, Shadow::ON, true, ""},
          {"Crate", 1, Shadow::ON, true, "Dock"}},
         2, 2},
        {"transparent and shader meshes stay as they are",
         {{"Rock", 0, Shadow::ON, true, ""}, {"Window", 2, Shadow::ON, true, ""},
          {"Pool", 3, Shadow::OFF, true, ""}, {"Bare", -1, Shadow::ON, true, ""}},
         1, 4},
        {"a hidden mesh is not merged and stays hidden",
         {{"Rock", 0, Shadow::ON, true, ""}, {"Ghost", 0, Shadow::ON, false, ""}}, 1, 1},
    };
    for (const Case& c : cases) {
        eng::Node3D branch("Harbor");
        branch.set_position({30, 0, -12});
        std::vector<eng::MeshInstance3D*> made;
        for (const Piece& p : c.parts) {
            eng::Node* parent = &branch;
            for (auto* m : made)
                if (m->name() == p.parent) parent = m;
            auto* mi = parent->add_child<eng::MeshInstance3D>(p.name);
            mi->set_mesh(box_mesh({1, 2, 1}));
            // Each piece stands 3 further along and is turned a little more than the last. They
            // stay close together because batches are also split by ground cell, and spreading
            // them out would raise the expected counts.
            mi->set_position({float(made.size()) * 3.0f, 1, 0});
            mi->set_rotation({0, 0.3f * float(made.size()), 0});
            if (p.material >= 0) mi->set_surface_override_material(0, mats[p.material]);
            mi->cast_shadow = p.shadow;
            mi->set_visible(p.visible);
            made.push_back(mi);
        }
        // Both counts have to be taken before batching, which hides the sources.
        const size_t before = drawn_triangles(&branch);
        const size_t draws_before = draws(&branch);
        EXPECT_EQ(game::scenery_batch::batch_branch(branch), c.batches) << c.what;
        // Catches both mistakes at once: a source hidden but not merged lowers the count, and one
        // merged but left visible raises it.
        EXPECT_EQ(drawn_triangles(&branch), before) << c.what;
        EXPECT_EQ(draws(&branch), c.draws_after) << c.what << " (" << draws_before << " before)";
        for (auto* mi : made) {
            const bool tagged = mi->meta_flag("batched_scenery");
            // The tag must mark exactly the meshes that batching itself hid. Ghost was hidden from
            // the start, so it is the one hidden mesh that must stay untagged.
            EXPECT_EQ(tagged, !mi->visible() && std::string(mi->name()) != "Ghost")
                << c.what << " " << mi->name();
        }
        // Matches the case by its text, so rewording that entry in the table would silently skip
        // these checks. made[1] is Ghost, the second part of the case.
        if (std::string(c.what) == "a hidden mesh is not merged and stays hidden") {
            EXPECT_FALSE(made[1]->visible());
            EXPECT_FALSE(made[1]->meta_flag("batched_scenery"));
        }
    }
}

TEST(SceneryBatch, TheBatchSitsWhereItsSourcesWere) {
    eng::Node3D branch("Harbor");
    branch.set_position({100, 0, 50});
    auto stone = std::make_shared<eng::StandardMaterial>();
    auto* holder = branch.add_child<eng::Node3D>("Island");
    // The batch hangs directly under the branch, outside this holder, so the holder's shift and
    // scale have to end up in the merged mesh. The rock's middle is at (100 + 10, 2 * 1, 50) =
    // (110, 2, 50), and its sides are 2 long instead of 1.
    holder->set_position({10, 0, 0});
    holder->set_scale({2, 2, 2});
    auto* rock = holder->add_child<eng::MeshInstance3D>("Rock");
    rock->set_mesh(box_mesh({1, 1, 1}));
    rock->set_position({0, 1, 0});
    rock->set_surface_override_material(0, stone);
    // Taken before batching, while the rock is still the mesh being drawn.
    const eng::Aabb source = rock->global_aabb();
    ASSERT_EQ(game::scenery_batch::batch_branch(branch), 1);
    auto* batch = dynamic_cast<eng::MeshInstance3D*>(branch.find_child("StaticIslandBatch", false));
    ASSERT_NE(batch, nullptr);
    const eng::Aabb merged = batch->global_aabb();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(merged.position[i], source.position[i], 1e-4f);
        EXPECT_NEAR(merged.size[i], source.size[i], 1e-4f);
    }
    // Compares the material reference itself: the batch shares the source's material instead of
    // carrying a copy.
    EXPECT_EQ(batch->active_material(0), eng::MaterialRef(stone));
}

// A town's worth of one material stays in ground cells, so each batch is lit only by the
// lamps near it: houses a cell apart go into batches of their own, each piece whole in the
// cell its middle stands in, and nothing is lost.
TEST(SceneryBatch, OneMaterialSplitsByGroundCell) {
    eng::Node3D branch("Harbor");
    auto plaster = std::make_shared<eng::StandardMaterial>();
    const float c = game::scenery_batch::CELL;
    // Two houses in the first cell (one across its edge, its middle inside), one two cells
    // east, one a cell south.
    const glm::vec3 at[] = {{2, 1, 2}, {c - 0.6f, 1, 3}, {2.5f * c, 1, 2}, {3, 1, -0.5f * c}};
    std::vector<eng::MeshInstance3D*> houses;
    for (const glm::vec3& p : at) {
        auto* mi = branch.add_child<eng::MeshInstance3D>("House");
        mi->set_mesh(box_mesh({2, 2, 2}));
        mi->set_position(p);
        mi->set_surface_override_material(0, plaster);
        houses.push_back(mi);
    }
    const size_t before = drawn_triangles(&branch);
    ASSERT_EQ(game::scenery_batch::batch_branch(branch), 3);
    EXPECT_EQ(drawn_triangles(&branch), before);
    int spanning = 0;
    for (const auto& n : branch.children()) {
        auto* b = dynamic_cast<eng::MeshInstance3D*>(n.get());
        // The hidden houses are still children of the branch, so they are skipped by name.
        if (!b || b->name() != "StaticIslandBatch") continue;
        const eng::Aabb box = b->global_aabb();
        // A middle can lie on a cell's edge at most, so a house 2 wide sticks out by at most 1 on
        // either side.
        EXPECT_LE(box.size.x, c + 2.0f);
        EXPECT_LE(box.size.z, c + 2.0f);
        // One house alone is 2 wide, so a batch wider than 2.5 must hold more than one.
        spanning += box.size.x > 2.5f;
    }
    EXPECT_EQ(spanning, 1) << "the two houses of the first cell share one batch";
}

}  // namespace
