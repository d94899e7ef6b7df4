// The figure body: pivots, chains, lengths, sides, size and the per-person differences.
#include <gtest/gtest.h>

#include <set>

#include "content/models/figures.h"
#include "content/models/model_kit.h"
#include "engine/scene/mesh_instance3d.h"
#include "models_test_util.h"

namespace game {
namespace {

namespace fm = figure_models;

TEST(FigureModels, EveryFigureHasTheJointedBody) {
    struct Link {
        const char* child;
        const char* parent;
        float drop;  // the child pivot sits this far down its parent's -y
    };
    // Each arm and leg is two links, upper then lower. The drops come from the same constants the
    // model header offers, so a changed limb length needs no edit here.
    const Link chain[] = {{"ElbowL", "ArmL", fm::UPPER_ARM}, {"HandL", "ElbowL", fm::FOREARM},
                          {"ElbowR", "ArmR", fm::UPPER_ARM}, {"HandR", "ElbowR", fm::FOREARM},
                          {"KneeL", "LegL", fm::THIGH},      {"FootL", "KneeL", fm::SHIN},
                          {"KneeR", "LegR", fm::THIGH},      {"FootR", "KneeR", fm::SHIN}};
    // An exact count: adding or removing a figure means updating it.
    ASSERT_EQ(fm::figure_keys().size(), 9u);
    for (const std::string& key : fm::figure_keys()) {
        SCOPED_TRACE(key);
        auto f = fm::build_named_figure(key);
        ASSERT_NE(f, nullptr);
        for (const char* p : {"HeadPivot", "Torso", "ArmL", "ArmR", "ElbowL", "ElbowR", "HandL",
                              "HandR", "LegL", "LegR", "KneeL", "KneeR", "FootL", "FootR"})
            ASSERT_NE(model_test::node3d(*f, p), nullptr) << p;
        for (const Link& l : chain) {
            auto* c = model_test::node3d(*f, l.child);
            // The link must be direct. A helper node slipped between two joints fails here even if
            // the limb still looks right.
            ASSERT_EQ(c->parent(), f->find_child(l.parent)) << l.child;
            // The whole offset is compared, so a child that is the right distance down but shifted
            // sideways or forward fails too.
            EXPECT_LT(glm::length(c->position() - glm::vec3(0, -l.drop, 0)), 1e-4f) << l.child;
        }
        // Left on -x, right on +x; arms above legs; the knee bends toward +z so nothing hangs
        // in front of the knee pivot at rest.
        for (const char* side : {"L", "R"}) {
            // Multiplying by the sign lets one comparison serve both sides: for "L", s is -1, so
            // an arm at x -0.2 gives 0.2 and passes.
            float s = side[0] == 'L' ? -1.0f : 1.0f;
            EXPECT_GT(s * model_test::node3d(*f, std::string("Arm") + side)->global_position().x,
                      0.1f);
            EXPECT_GT(s * model_test::node3d(*f, std::string("Leg") + side)->global_position().x,
                      0.05f);
        }
        eng::Aabb b = model_test::model_bounds(*f);
        EXPECT_NEAR(b.position.y, 0.0f, 0.02f);  // stands on its soles
        // Height comes from the bounds of the whole model, so a hat counts toward the 1.85 limit.
        EXPECT_GT(b.end().y, 1.6f);
        EXPECT_LT(b.end().y, 1.85f);
        EXPECT_LE(models::count_triangles(*f), 800u);
        EXPECT_NE(f->find_child("SleeveL"), nullptr);
        EXPECT_NE(f->find_child("SleeveR"), nullptr);
        EXPECT_NE(dynamic_cast<eng::MeshInstance3D*>(f->find_child("Jacket")), nullptr);
        // Boots point forward: the foot reaches further toward +z than back.
        auto* boot = dynamic_cast<eng::MeshInstance3D*>(f->find_child("BootL"));
        ASSERT_NE(boot, nullptr);
        eng::Aabb bb = model_test::bounds(model_test::vertices(*boot));
        float ankle_z = model_test::node3d(*f, "FootL")->global_position().z;
        EXPECT_GT(bb.end().z - ankle_z, ankle_z - bb.position.z);
    }
    EXPECT_EQ(fm::build_named_figure("stranger"), nullptr);
}

TEST(FigureModels, PropsSitWhereTheirScenesLookForThem) {
    struct Case {
        const char* key;
        std::vector<const char*> parts;
    } cases[] = {{"old_corn_teacher", {"TeachingRod", "DemoFloat", "DemoCoin"}},
                 {"traveler", {"Suitcase", "Bag", "TravelBag"}}};
    for (const auto& c : cases) {
        auto f = fm::build_named_figure(c.key);
        for (const char* p : c.parts) EXPECT_NE(f->find_child(p), nullptr) << c.key << " " << p;
    }
    // The rod is held: it moves with the right hand.
    auto t = fm::build_named_figure("old_corn_teacher");
    // Any depth below the hand will do, since a node follows all its ancestors.
    EXPECT_TRUE(t->find_child("HandR")->is_ancestor_of(t->find_child("TeachingRod")));
}

// Averages the vertex colours over all surfaces. Each vertex weighs the same whatever the size of
// its triangles, and a mesh without colours gives zero rather than a division by zero.
glm::vec4 mean_color(const eng::MeshInstance3D& m) {
    glm::vec4 sum(0);
    size_t n = 0;
    for (size_t s = 0; s < m.mesh()->surface_count(); ++s)
        for (const auto& c : m.mesh()->surface_arrays(s).colors) sum += c, ++n;
    return n ? sum / static_cast<float>(n) : sum;
}

TEST(FigureModels, ResidentsDifferInBuildClothesAndColour) {
    const char* residents[] = {"islander_0", "islander_1", "islander_2",
                               "islander_3", "islander_4", "islander_fog"};
    std::vector<glm::vec4> coats;
    std::set<int> widths, hats;
    for (const char* key : residents) {
        auto f = fm::build_named_figure(key);
        coats.push_back(mean_color(*dynamic_cast<eng::MeshInstance3D*>(f->find_child("Jacket"))));
        // Widths are cut to whole centimetres, so 0.481 and 0.487 both become 48 and count as one
        // build. At least four of the six residents must differ.
        widths.insert(
            static_cast<int>(model_test::model_bounds(*f->find_child("Torso")).size.x * 100.0f));
        hats.insert(static_cast<int>(fm::look_for(key)->hat));
    }
    // Starting j at i + 1 compares each pair once, 15 for six residents. The vec3 drops alpha, so
    // coats have to differ in colour itself.
    for (size_t i = 0; i < coats.size(); ++i)
        for (size_t j = i + 1; j < coats.size(); ++j)
            EXPECT_GT(glm::length(glm::vec3(coats[i] - coats[j])), 0.1f)
                << residents[i] << " vs " << residents[j];
    EXPECT_GE(widths.size(), 4u);
    // Six residents and six distinct values mean that no two may share a hat.
    EXPECT_EQ(hats.size(), 6u);
    // The folder depends on the key: this resident sits directly under models, while the teacher
    // and the elder have subfolders.
    EXPECT_EQ(fm::figure_path("islander_fog"), "assets/models/islander_fog.glb");
    EXPECT_EQ(fm::figure_path("old_corn_teacher"), "assets/models/tutorial/old_corn_teacher.glb");
    EXPECT_EQ(fm::figure_path("elder"), "assets/models/opening/elder.glb");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Every teaching clip loops, and each of its tracks finds its joint in the model and moves it:
// a clip whose paths missed the joints would play and show nothing.
TEST(FigureModels, TheTeachersClipsMoveItsJoints) {
    const auto clips = fm::figure_clips("old_corn_teacher");
    std::set<std::string> names;
    for (const auto& c : clips) names.insert(c->name);
    // The names must match exactly in both directions, so a new clip has to be listed here; their
    // order does not matter.
    EXPECT_EQ(names, (std::set<std::string>{"greet", "explain", "equip", "wait", "reel", "ease", "land", "trade"}));
    EXPECT_TRUE(fm::figure_clips("islander_0").empty());
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip->name);
        EXPECT_TRUE(clip->loop);
        // A fresh figure for every clip keeps the pose left by the previous one out of the
        // measurements.
        auto figure = fm::build_named_figure("old_corn_teacher");
        ASSERT_FALSE(clip->tracks.empty());
        for (const auto& track : clip->tracks) {
            // The path is resolved from the figure's root, and the cast also rejects a node that
            // has no 3D rotation to animate.
            auto* joint = dynamic_cast<eng::Node3D*>(figure->get_node(track.node_path));
            ASSERT_NE(joint, nullptr) << track.node_path;
            clip->apply(figure.get(), 0.0f);
            const glm::vec3 start = joint->rotation();
            // The middle is compared because a looping clip may well end in the pose it began
            // with. Each track must therefore be away from its starting rotation at half length:
            // one that swings out and is back by then fails.
            clip->apply(figure.get(), clip->length * 0.5f);
            EXPECT_GT(glm::length(joint->rotation() - start), 0.02f) << track.node_path;
        }
    }
}

}  // namespace
}  // namespace game
