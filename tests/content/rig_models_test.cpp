// The generated angler models by name, and the casting rig and crew walk built on them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "content/content_registry.h"
#include "content/rig/rig_models.h"
#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/mesh_instance3d.h"
#include "fishing/fishing_session.h"
#include "rig/boat_crew.h"
#include "rig/casting_rig.h"
#include "rig/rain_hood.h"

namespace game {
namespace {

// Builds the generated models from code and checks that they carry the node names, meshes and
// blend shapes the rig looks up, then drives the rig and the boat crew frame by frame and compares
// their poses with figures worked out in the tests. The fixtures stack: a filled asset library,
// then a scene tree that borrows it, then a started rig, then a crew on a boat that shares the rig
// and its session. A later fixture's SetUp calls the one below it first, since the rig can only
// load its parts once the library is installed. Time moves only when a test passes a step in, so
// results do not depend on the clock.
struct Library : testing::Test {
    eng::AssetLibrary lib;
    void SetUp() override { register_content_assets(lib); }
};

// The rig on a tree of its own, which holds the library its models come from.
struct OnTree : Library {
    eng::SceneTree tree{true};
    eng::Node3D* stage = nullptr;
    void SetUp() override {
        Library::SetUp();
        // The aliasing constructor with an empty owner makes a shared_ptr that points at lib but
        // never deletes it. The library belongs to the base fixture, so it is destroyed after the
        // tree that uses it.
        eng::AssetLibrary::install(tree, std::shared_ptr<eng::AssetLibrary>(std::shared_ptr<void>(), &lib));
        tree.set_scene_now(std::make_unique<eng::Node3D>("Stage"));
        // The tree owns the scene root; stage is only a borrowed pointer to it. The cast holds
        // because the root set just above is a Node3D.
        stage = static_cast<eng::Node3D*>(tree.current_scene());
    }
};

std::set<std::string> names_in(const eng::SceneAsset& a) {
    std::set<std::string> out;
    for (const auto& n : a.nodes) out.insert(n.name);
    return out;
}

// The pointer goes into the asset's own node list, so the asset must outlive it. An unknown name
// gives null.
const eng::SceneNodeDesc* node(const eng::SceneAsset& a, const std::string& name) {
    int i = a.find(name);
    return i < 0 ? nullptr : &a.nodes[size_t(i)];
}

TEST_F(Library, EveryNamedPieceOfEveryAnglerModel) {
    const std::vector<std::string> rod_common = {
        "RodTip", "ReelCrank", "RodBlank", "CrankKnob", "LineGuide02", "LineGuide05", "LineGuide08", "LineGuide11"};
    std::map<std::string, std::vector<std::string>> table;
    std::vector<std::string> kit = {"Rod", "RodTip", "ReelCrank", "Head", "CoatBody", "RodBlank", "CrankKnob",
                                    "LineGuide02", "LineGuide05", "LineGuide08", "LineGuide11", "UpperArmR",
                                    "UpperArmL", "ForearmR", "ForearmL", "GloveR", "GloveL", "LegL", "LegR",
                                    "BootL", "BootR", "IndexFingerR", "ReelBail", "ReelRotor"};
    // Twelve shaft pieces, RodSegment00 to RodSegment11. The two-digit padding is part of the name
    // the lookup has to match.
    for (int i = 0; i < 12; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "RodSegment%02d", i);
        kit.push_back(n);
    }
    table["assets/models/fishing_cast_kit.glb"] = kit;
    table["assets/models/stylized_fisher_arms.glb"] = {
        "UpperSleeve", "ForeSleeve", "HandR", "HandL", "HandR_Grip", "HandL_Grip", "HandR_Thumb", "HandL_Thumb",
        "HandR_Wrist", "HandL_Wrist", "HandR_WristAnchor", "HandL_WristAnchor"};
    for (int level = 0; level < ROD_LEVELS; ++level) {
        auto list = rod_common;
        // These names add to the common ones and differ from rod to rod, so a rod that gains or
        // loses a moving part needs its condition here changed too.
        if (level == 1 || level == 4 || level == 5) list.insert(list.end(), {"ReelRotor", "ReelBail"});
        if (level == 4) list.push_back("RatchetLever");
        list.push_back(level == 3 ? "RoyalGuide" : "GuideRing");
        list.push_back(level == 3 ? "GuideStem" : "GuideFoot");
        if (level == 2) list.push_back("Roller");
        if (level == 5)
            list.insert(list.end(), {"LineGuide00", "SealLift", "SealDoor_L", "SealDoor_R", "Henglan_ReleaseLatch"});
        if (level == 6)
            list.insert(list.end(), {"ReelRotor", "LineGuide00", "LineGuide10", "BakedLine", "SnowFXCrown", "SnowFXBurst"});
        table[rod_model_path(level)] = list;
    }
    table[rig_models::DRAGON_SPIRIT_PATH] = {"SpiritHead"};
    table[rig_models::SANTA_SLEIGH_PATH] = {"SleighBody", "Deer1LegFL", "Deer1LegBR", "Deer2LegFR", "Deer2LegBL"};
    // A bait model's node is named by its catalog id, so renaming an id changes both the path and
    // the expected name.
    for (int b = 0; b < 3; ++b) table[bait_model_path(b)] = {std::string(TradeCatalog::BAITS[size_t(b)].id)};
    // With seven rods this is 14 rows: the cast kit, the arms, seven rods, the spirit, the sleigh
    // and three baits. A path added to rig_model_paths fails here until it gets a row above.
    ASSERT_EQ(table.size(), rig_models::rig_model_paths().size());
    for (const auto& [path, wanted] : table) {
        SCOPED_TRACE(path);
        auto asset = lib.build_scene(path);
        ASSERT_NE(asset, nullptr);
        std::set<std::string> have = names_in(*asset);
        for (const std::string& n : wanted) EXPECT_TRUE(have.count(n)) << n;
    }
    // Meshes where the rig needs meshes, pivots where it needs nodes.
    auto kit_asset = lib.build_scene("assets/models/fishing_cast_kit.glb");
    for (const char* m : {"CoatBody", "RodBlank", "CrankKnob", "UpperArmR", "GloveL", "LegR", "BootL"})
        EXPECT_NE(node(*kit_asset, m)->mesh, nullptr) << m;
    // The henglan blank bends by its blend shape, and its seal and sigil light up.
    auto henglan = lib.build_scene(rod_model_path(5));
    const auto* hb = node(*henglan, "RodBlank");
    ASSERT_NE(hb->mesh, nullptr);
    EXPECT_GE(hb->mesh->find_morph_target("Tip recoil"), 0);
    int energy = 0;
    // Counts surfaces, not meshes, so one mesh with two glowing surfaces is enough. The rfind at
    // position 0 is a prefix test, which lets material names carry a suffix; surfaces without a
    // material are passed over.
    for (const auto& n : henglan->nodes)
        if (n.mesh)
            for (size_t s = 0; s < n.mesh->surface_count(); ++s)
                if (n.mesh->surface_material(s) && n.mesh->surface_material(s)->name.rfind("HenglanEnergy", 0) == 0)
                    ++energy;
    EXPECT_GE(energy, 2);
    // The detailed hands' grips carry both finger shapes.
    auto arms = lib.build_scene("assets/models/stylized_fisher_arms.glb");
    for (const char* g : {"HandR_Grip", "HandL_Grip"}) {
        const auto* d = node(*arms, g);
        ASSERT_NE(d->mesh, nullptr);
        std::set<std::string> shapes;
        for (const auto& t : d->mesh->morph_targets()) shapes.insert(t.name);
        // Comparing whole sets makes an extra shape fail as well as a missing one.
        EXPECT_EQ(shapes, (std::set<std::string>{"Release", "Support"})) << g;
    }
    // Sleeves one unit long along y, centred, as the sleeve fitting expects.
    for (const char* s : {"UpperSleeve", "ForeSleeve"}) {
        // Spanning y from -0.5 to 0.5 is what lets a sleeve be measured from its transform: the
        // length of basis[1] is then its length in the world, and the point (0, 0.5, 0) is its
        // end. The arm checks in GuidesTipAndArmsFollowTheFigures rest on this.
        eng::Aabb b = node(*arms, s)->mesh->aabb();
        EXPECT_NEAR(b.size.y, 1.0f, 1e-4f) << s;
        EXPECT_NEAR(b.center().y, 0.0f, 1e-4f) << s;
    }
}

TEST_F(Library, ModelPathsComeFromTheCatalogRows) {
    EXPECT_EQ(rod_model_path(0), "assets/models/rods/driftwood.glb");
    EXPECT_EQ(rod_model_path(6), "assets/models/rods/christmas.glb");
    // An index past the last rod gives the last rod's path; it does not wrap round to an earlier
    // one.
    EXPECT_EQ(rod_model_path(9), "assets/models/rods/christmas.glb");
    EXPECT_EQ(bait_model_path(1), "assets/models/baits/" + std::string(TradeCatalog::BAITS[1].id) + ".glb");
    // The two tables are matched by index alone, so a row inserted or moved in one must be
    // inserted or moved in the other.
    for (size_t i = 0; i < ROD_STYLES.size(); ++i) EXPECT_EQ(ROD_STYLES[i].title, TradeCatalog::GEARS[i].title);
    EXPECT_EQ(rig_models::rod_gallery_paths().front(), "assets/ui/rod_gallery/driftwood.png");
    for (const auto& p : rig_models::rod_gallery_paths()) EXPECT_TRUE(lib.has_provider(p));
}

// The rig is a child of the stage, so the tree owns it and the pointer is borrowed. If start()
// fails, the ASSERT in SetUp keeps the test body from running on a half-built rig.
struct BuiltRig : OnTree {
    CastingRig* rig = nullptr;
    FishingSession session{3};
    void SetUp() override {
        OnTree::SetUp();
        rig = stage->add_child<CastingRig>();
        ASSERT_TRUE(rig->start());
    }
};

TEST_F(BuiltRig, ShowsRodOneAndBaitZeroUntilEquipped) {
    EXPECT_EQ(rig->visual_gear, 1);
    EXPECT_EQ(rig->visual_bait, 0);
    ASSERT_EQ(rig->rod_models.size(), 7u);
    EXPECT_TRUE(rig->rod_models[1]->visible());
    EXPECT_EQ(rig->rod, rig->rod_models[1]);
    EXPECT_EQ(rig->rod_model_paths[3], "assets/models/rods/royal.glb");
    EXPECT_TRUE(rig->bait_models[0]->visible());
    EXPECT_FALSE(rig->bait_models[1]->visible());
    // The kit's simple hands give way to the detailed ones; the face is the protagonist's.
    EXPECT_FALSE(rig->part("FingerR")->visible());
    EXPECT_NE(rig->detailed_hand_r->mitten, nullptr);
    EXPECT_NE(rig->head->find_child("ProtagonistFace", false), nullptr);
    EXPECT_NE(rig->head->find_child("RaisedRainHood", false), nullptr);
    // The kit's own head mesh must be gone, and part() answers null for a piece that is not there.
    EXPECT_EQ(rig->part("HeadShape"), nullptr);
    for (auto* m : {rig->part("CoatBody"), rig->part("RodBlank")}) EXPECT_TRUE(m->layer(2));
}

TEST_F(BuiltRig, EquipmentIsClampedAndASwapKeepsTheRodWhereItWas) {
    struct Case {
        int bait, gear;
        int shown_bait, shown_gear;
    };
    // The rows run in order on the same rig, each starting from what the last one left. The first
    // two clamp below and above the ranges, (-4, -3) to (0, 0) and (9, 12) to (2, 6); the fourth
    // changes the bait alone.
    const Case cases[] = {{-4, -3, 0, 0}, {9, 12, 2, 6}, {1, 3, 1, 3}, {2, 3, 2, 3}, {0, 4, 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bait << "," << c.gear);
        // Taken before the inspection starts, so the comparison below shows that neither the
        // inspection nor the swap has moved the rod from where it was held.
        eng::Transform3D before = rig->rod->transform();
        rig->inspect_rod();
        rig->set_equipment_visual(c.bait, c.gear);
        EXPECT_EQ(rig->visual_bait, c.shown_bait);
        EXPECT_EQ(rig->visual_gear, c.shown_gear);
        EXPECT_EQ(rig->rod, rig->rod_models[size_t(c.shown_gear)]);
        EXPECT_TRUE(rig->rod->transform().is_equal_approx(before));
        for (int i = 0; i < 7; ++i) EXPECT_EQ(rig->rod_models[size_t(i)]->visible(), i == c.shown_gear);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rig->bait_models[size_t(i)]->visible(), i == c.shown_bait);
        EXPECT_TRUE(rig->part("RodBlank")->is_ancestor_of(rig->part("RodBlank")) ||
                    rig->rod->is_ancestor_of(rig->part("RodBlank")));
        // The rod models have their own nodes of these names. This fails if part() or tip still
        // leads into the rod that was just put away.
        EXPECT_TRUE(rig->rod->is_ancestor_of(rig->part("LineGuide11")));
        EXPECT_TRUE(rig->rod->is_ancestor_of(rig->tip));
        // The ordinary rods bend in the shared shader; the special ones keep their own blank.
        bool shared = rig->part("RodBlank")->material_override == rig->blank_material;
        // Of the rows above, only the clamped 12, shown as rod 6, expects a blank material of its
        // own.
        EXPECT_EQ(shared, c.shown_gear <= 4);
    }
    // Same rod: only the bait changes, a running inspection goes on.
    ASSERT_FALSE(rig->inspect_rod().empty());
    int running = rig->inspection;
    // Rod 4 is what the last row of the table left in hand, so this call changes only the bait,
    // from 0 to 1. If that row changes, this rod number has to follow it.
    rig->set_equipment_visual(1, 4);
    EXPECT_EQ(rig->inspection, running);
    EXPECT_EQ(rig->visual_bait, 1);
    // A rod change cancels it first; the guide lines show again.
    rig->guide_lines[2]->hide();
    rig->set_equipment_visual(1, 0);
    // An inspection index of -1 means that none is running.
    EXPECT_EQ(rig->inspection, -1);
    EXPECT_TRUE(rig->guide_lines[2]->visible());
}

TEST_F(BuiltRig, GuidesTipAndArmsFollowTheFigures) {
    session.phase = Phase::READY;
    session.gear = 1;
    // Two seconds of frames, so that the eased pose has settled before it is measured.
    for (int i = 0; i < 120; ++i) rig->animate_session(session, false, false, 1.0f / 60.0f);
    // The tip is the ring of the last guide, on the shaft curve.
    eng::Transform3D rx = rig->rod->global_transform();
    // rod_point works in the rod's own space, so the tip's world position is brought back into
    // that space before the two are compared.
    glm::vec3 tip_rod = rx.affine_inverse().xform(rig->tip->global_position());
    glm::vec3 end = rig->rod_point(1.0f, rig->current_bend);
    EXPECT_NEAR(tip_rod.x, end.x, 1e-3f);
    // The ring's centre stands 0.085 off the end of the shaft. As x agrees, the whole offset lies
    // in the rod's y-z plane.
    EXPECT_NEAR(glm::length(tip_rod - end), 0.085f, 1e-3f);
    for (int g : {2, 5, 8, 11}) {
        char n[16];
        std::snprintf(n, sizeof n, "LineGuide%02d", g);
        glm::vec3 p = rig->part(n)->position();
        // Guide g sits at (g + 1) / 12 of the shaft: 2, 5, 8 and 11 fall at 0.25, 0.5, 0.75 and
        // 1.0, the last being the very end.
        EXPECT_NEAR(glm::length(p - rig->rod_point((g + 1) / 12.0f, rig->current_bend)), 0.0f, 1e-4f) << n;
    }
    // The line runs from the spool through every guide.
    for (auto* l : rig->guide_lines) EXPECT_EQ(l->sampled_points.size(), 2u);
    EXPECT_NEAR(glm::length(rig->guide_lines[3]->sampled_points.back() - rig->guide_center(11)), 0.0f, 1e-4f);
    // The sleeves: 0.38 m bones and the 0.025 m overlap at the elbow, the elbow standing
    // √max(0.018, 0.38² − span²/4) off the shoulder–wrist line.
    bool bent_once = false;
    for (const char* side : {"R", "L"}) {
        float sign = side[0] == 'R' ? 1.0f : -1.0f;
        FisherHand* hand = sign > 0 ? rig->detailed_hand_r : rig->detailed_hand_l;
        glm::vec3 glove = rig->part(std::string("Glove") + side)->global_position();
        glm::vec3 wrist = glove + rig->hand_basis(side) * hand->wrist_position();
        glm::vec3 shoulder = rig->global_transform().xform(rig->shoulder_position(sign));
        float span = glm::length(wrist - shoulder);
        // At a span of 0.6, h is √(0.1444 − 0.09) = 0.233 and the bone comes out at 0.38. Beyond a
        // span of about 0.71 the 0.018 floor takes over and the bone grows with the reach: at 0.8
        // it is √(0.018 + 0.16) = 0.422, so the sleeves still meet the hand.
        float h = std::sqrt(std::max(0.018f, 0.38f * 0.38f - span * span / 4.0f));
        float bone = std::sqrt(h * h + span * span / 4.0f);
        // 0.76 is two bones of 0.38 laid end to end; a shorter span leaves room for a bend. One
        // arm within it is enough for the check after the loop.
        bent_once = bent_once || span < 0.76f;
        float upper = glm::length(rig->part(std::string("UpperArm") + side)->global_transform().basis[1]);
        float fore = glm::length(rig->part(std::string("Forearm") + side)->global_transform().basis[1]);
        EXPECT_NEAR(upper, bone + 0.025f, 1e-3f) << side;
        EXPECT_NEAR(fore, bone + 0.025f, 1e-3f) << side;
        // The forearm ends at the wrist.
        eng::Transform3D f = rig->part(std::string("Forearm") + side)->global_transform();
        EXPECT_NEAR(glm::length(f.xform({0, 0.5f, 0}) - wrist), 0.0f, 1e-3f) << side;
    }
    EXPECT_TRUE(bent_once);  // the rod arm is bent, not stretched, at rest
    // The right glove is at the grip, the left on the crank knob (no support in READY).
    EXPECT_NEAR(glm::length(rig->part("GloveR")->global_position() - rx.origin), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rig->part("GloveL")->global_position() - rig->part("CrankKnob")->global_position()), 0.0f,
                1e-3f);
}

TEST_F(BuiltRig, SupportMovesTheLeftHandOntoTheRod) {
    rig->set_equipment_visual(0, 0);
    // The qualified name calls FishingRig's own version even if CastingRig overrides it. Between
    // the two calls only the second argument, the support, changes.
    rig->FishingRig::update_attachments(0.06f, 1.0f);
    // A point in the rod's space, 0.18 down the shaft from the rod's origin, which is where the
    // right hand holds it.
    glm::vec3 below_grip = rig->rod->global_transform().xform({-0.035f, -0.18f, 0.01f});
    EXPECT_NEAR(glm::length(rig->part("GloveL")->global_position() - below_grip), 0.0f, 1e-4f);
    rig->FishingRig::update_attachments(0.06f, 0.0f);
    EXPECT_NEAR(glm::length(rig->part("GloveL")->global_position() - rig->part("CrankKnob")->global_position()),
                0.0f, 1e-4f);
}

TEST_F(BuiltRig, HandsShapesClampAndTheHenglanGripStartsFromRest) {
    FisherHand* h = rig->detailed_hand_r;
    h->set_opening(3.0f);
    // The opening drives the Release shape and the support drives the Support shape; out-of-range
    // input stops at 1 and at 0.
    EXPECT_EQ(h->deforming_parts[0]->blend_shape_value("Release"), 1.0f);
    h->set_support(-1.0f);
    EXPECT_EQ(h->deforming_parts[0]->blend_shape_value("Support"), 0.0f);
    h->set_henglan_grip(true);
    glm::vec3 once = h->wrist_position();
    h->set_henglan_grip(true);
    // Exact equality on purpose: the grip offset is laid on the rest pose, so asking for the grip
    // twice must not add it twice.
    EXPECT_EQ(h->wrist_position(), once);
    h->set_henglan_grip(false);
    // Letting go of the grip takes back its whole 0.035 shift along x.
    EXPECT_NEAR(h->wrist_position().x + 0.035f, once.x, 1e-5f);
}

TEST_F(BuiltRig, RainHoodRisesAtItsRateAndKeepsItsMinimumSize) {
    auto* hood = dynamic_cast<RainHood*>(rig->head->find_child("RaisedRainHood", false));
    ASSERT_NE(hood, nullptr);
    EXPECT_GE(hood->extent.x, 0.12f);
    EXPECT_GE(hood->extent.y, 0.16f);
    EXPECT_FALSE(hood->visible());
    // The hood rises by 1.6 a second, so 0.3125 s brings it to 0.5 and a full rise takes 0.625 s.
    // It falls at the same rate.
    hood->set_rain(true, 0.3125f);
    EXPECT_NEAR(hood->amount, 0.5f, 1e-5f);
    EXPECT_TRUE(hood->visible());
    EXPECT_TRUE(hood->folded->visible());
    hood->set_rain(true, 0.1f);  // 0.66: the lowered hood and the hair are gone
    EXPECT_FALSE(hood->folded->visible());
    // The hair and the lowered hood switch at different amounts. The hair's threshold lies between
    // 0.644 and 0.66, while the lowered hood's is below 0.644, so a small step down brings back
    // only the hair.
    hood->set_rain(false, 0.01f);  // 0.644: the hair comes back first
    for (auto* h : hood->hair) EXPECT_TRUE(h->visible());
    EXPECT_FALSE(hood->folded->visible());
}

TEST_F(BuiltRig, NightGlowFadesAwayAndFollowsTheShaft) {
    rig->set_equipment_visual(0, 3);
    RodNightGlow* glow = rig->night_particles;
    glow->strength = 1.0f;
    glow->tick(*rig, 0.1f, 1.0f);
    EXPECT_TRUE(glow->visible());
    float t = 0.0f;
    // The 5 s limit ends the loop if the glow never goes out; the check below then fails instead
    // of the test hanging.
    while (glow->visible() && t < 5.0f) {
        glow->tick(*rig, 1.0f / 60.0f, 0.0f);
        t += 1.0f / 60.0f;
    }
    // The strength falls as e^(-3t) and the glow hides once it is under 0.015: ln(66.7) / 3 is
    // 1.40 s, about 84 frames. The tolerance allows three frames either way.
    EXPECT_NEAR(t, std::log(1.0f / 0.015f) / 3.0f, 0.05f);
}

struct Crew : BuiltRig {
    eng::Node3D* world = nullptr;
    eng::Node3D* visual = nullptr;
    BoatCrew* crew = nullptr;
    int gear = 2;
    bool fishing = false;
    bool chest = false;
    void SetUp() override {
        BuiltRig::SetUp();
        world = stage->add_child<eng::Node3D>("World");
        crew = world->add_child<BoatCrew>();
        visual = world->add_child<eng::Node3D>("Visual");
        // The boat stands off the origin, so world and deck coordinates differ and the checks
        // below have to convert between them.
        visual->set_position({5, 0.2f, -3});
        BoatCrewHost host;
        host.visual = visual;
        host.rig = rig;
        // The callbacks read the fixture's fields at the moment they are called, so a test changes
        // gear, fishing or chest and the crew sees it on a later tick. They capture this, so the
        // crew must not call them after the fixture is gone.
        host.gear_level = [this] { return gear; };
        host.fishing = [this] { return fishing; };
        host.deck_chest_present = [this] { return chest; };
        host.session = [this] { return &session; };
        crew->setup(host);
    }
    // Starts the walk afresh on each call and plays it from zero. A second call with a larger time
    // replays the whole way rather than carrying on from the first.
    void walk_out_to(float seconds) {
        fishing = true;
        crew->prepare();
        crew->begin();
        session.phase = Phase::INTRO;
        session.phase_time = 0.0;
        session.gear = gear;
        const float dt = 1.0f / 60.0f;
        // The small slack keeps a sum of steps that lands a hair short of the target from running
        // one more frame.
        while (session.phase_time + 1e-6 < seconds) {
            crew->enter_tick(dt);
            session.phase_time += dt;
            rig->animate_session(session, false, false, dt);
        }
    }
};

TEST_F(Crew, ParkedRodFollowsTheBestRodAndTheChest) {
    EXPECT_EQ(crew->rack_gear, 2);
    ASSERT_NE(crew->parked_rod, nullptr);
    EXPECT_EQ(crew->parked_rod->name(), "ParkedFishingRod");
    EXPECT_TRUE(crew->parked_rod->visible());
    EXPECT_NE(crew->parked_rod->find_child("RodBlank"), nullptr);
    EXPECT_NEAR(glm::length(crew->parked_rod->global_position() - crew->rack_transform().origin), 0.0f, 1e-4f);
    gear = 9;  // clamped to the rods there are
    // The rack is brought up to date by this tick even though no walk back is under way.
    crew->return_tick(1.0f / 60.0f);
    EXPECT_EQ(crew->rack_gear, 6);
    chest = true;
    crew->return_tick(1.0f / 60.0f);
    // The chest and the rack are never shown together: the rack hides while the chest is on deck
    // and returns when it goes.
    EXPECT_FALSE(crew->rack->visible());
    chest = false;
    crew->return_tick(1.0f / 60.0f);
    EXPECT_TRUE(crew->rack->visible());
    EXPECT_FALSE(rig->visible());
}

TEST_F(Crew, WalkOutOwnsThePoseUntilItFadesIntoTheRig) {
    walk_out_to(2.5f);
    EXPECT_TRUE(crew->owns_pose());
    EXPECT_NEAR(crew->door_angle, BoatCrew::DOOR_OPEN, 1e-4f);
    EXPECT_GT(crew->walk_progress, 0.4f);
    // Halfway along the deck, facing the bow.
    eng::Transform3D deck0 = crew->deck_transform(glm::vec3(0.0f));
    // Undoing the deck's transform gives the angler's place in deck coordinates. The walk leads
    // from INSIDE toward BERTH, which has the smaller z, so halfway means between the two.
    glm::vec3 p = deck0.affine_inverse().xform(rig->global_position());
    EXPECT_LT(p.z, BoatCrew::INSIDE.z);
    EXPECT_GT(p.z, BoatCrew::BERTH.z);
    EXPECT_TRUE(crew->shins[0]->visible());
    walk_out_to(5.6f);
    EXPECT_FALSE(crew->owns_pose());
    EXPECT_NEAR(crew->pickup, 1.0f, 1e-4f);
}

TEST_F(Crew, EarlyEndWalksBackWithoutTheRod) {
    walk_out_to(3.0f);
    fishing = false;
    // At 3 s the rod has not been picked up yet, so this end is an early one: the angler walks
    // back empty-handed and the pickup has to stay at zero on every frame of the loop below.
    crew->finish(false);
    EXPECT_TRUE(rig->returning);
    EXPECT_TRUE(crew->return_early);
    const float dt = 1.0f / 60.0f;
    float t = 0.0f;
    // Stops just short of the moment the door begins to close, so the next check still finds it
    // fully open.
    while (t < 3.8f) {
        crew->return_tick(dt);
        t += dt;
        EXPECT_NEAR(crew->pickup, 0.0f, 1e-6f);
    }
    EXPECT_NEAR(crew->door_angle, BoatCrew::DOOR_OPEN, 1e-3f);  // still open until 3.85 s
    // return_time is negative when no walk back is running, so the loop ends with the walk itself;
    // the 5 s limit only guards against a walk that never ends.
    while (crew->return_time >= 0.0f && t < 5.0f) {
        crew->return_tick(dt);
        t += dt;
    }
    EXPECT_NEAR(t, BoatCrew::RETURN_DURATION, 2 * dt);
    EXPECT_FALSE(rig->returning);
    EXPECT_EQ(crew->door_angle, 0.0f);
    EXPECT_FALSE(rig->visible());
    EXPECT_TRUE(crew->parked_rod->visible());
}

TEST_F(Crew, ImmediateEndHidesTheAnglerAtOnce) {
    walk_out_to(5.6f);
    fishing = false;
    // No tick follows this call, so the angler, the door and the return timer must all be reset
    // inside finish itself.
    crew->finish(true);
    EXPECT_FALSE(rig->returning);
    EXPECT_FALSE(rig->visible());
    EXPECT_EQ(crew->door_angle, 0.0f);
    EXPECT_LT(crew->return_time, 0.0f);
}

}  // namespace
}  // namespace game
