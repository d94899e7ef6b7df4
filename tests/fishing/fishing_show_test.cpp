// The catch showcase, the fish animator and the rarity marks, headless: a small fixture fish
// registered in the asset library stands in for the generated models.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "fishing/catch_showcase.h"
#include "fishing/fish_motion.h"
#include "fishing/rarity_glow.h"
#include "shell/game_settings.h"

namespace {

using namespace game;
namespace fs = std::filesystem;

// Returns a new material on every call, so meshes never share one. The emission times its energy
// gives a blue of 0.3 * 2 = 0.6, the glow checked in the setup test.
std::shared_ptr<eng::StandardMaterial> mat(const char* name, bool shiny = true) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->name = name;
    m->albedo = {0.4f, 0.6f, 0.5f, 1.0f};
    m->vertex_color = shiny;  // the generated shiny forms carry their palette in vertex colours
    m->emission = {0.1f, 0.2f, 0.3f};
    m->emission_energy = 2.0f;
    return m;
}

// A 1 m body from x -0.5 to 0.5, a mouth `mouth_back` behind the nose (none when negative),
// a fin, an eye and a tail pivot.
std::unique_ptr<eng::Node3D> fixture_fish(float mouth_back = 0.1f, bool marker = false) {
    auto root = std::make_unique<eng::Node3D>("Fixture");
    auto* body = root->add_child<eng::MeshInstance3D>("Body");
    // Together the body, fin and eye span y from -0.15 to 0.25 and z from -0.1 to 0.12. The box is
    // therefore centred on y 0.05 and z 0.01, the values that a fish without a mouth mesh falls
    // back to.
    body->set_mesh(eng::primitives::make_mesh(eng::primitives::box({1.0f, 0.3f, 0.2f}), mat("skin side")));
    auto* fin = root->add_child<eng::MeshInstance3D>("Dorsal");
    fin->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.2f, 0.1f, 0.02f}), mat("PrismFin")));
    fin->set_position({0.0f, 0.2f, 0.0f});
    auto* eye = root->add_child<eng::MeshInstance3D>("EyeL");
    eye->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.04f, 0.04f, 0.04f}), mat("eye")));
    eye->set_position({0.35f, 0.05f, 0.1f});
    if (mouth_back >= 0.0f) {
        auto* m0 = root->add_child<eng::MeshInstance3D>("Mouth0");
        // Almost flat along x, so the front of the mouth and its node's position agree within the
        // tests' tolerance.
        m0->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.0001f, 0.02f, 0.02f}), mat("mouth")));
        // With mouth_back 0.1 the mouth sits at x 0.4, measured back from the nose at 0.5.
        m0->set_position({0.5f - mouth_back, -0.02f, 0.0f});
    }
    root->add_child<eng::Node3D>("TailPivot")->set_position({-0.45f, 0.0f, 0.0f});
    // Placed far from the fish, so a marker that is reused but not moved to its rest position
    // would be noticed.
    if (marker) root->add_child<eng::Node3D>("MouthAttachment")->set_position({9.0f, 9.0f, 9.0f});
    return root;
}

// Gives the first catalogue row of that rarity, or row 0 when none matches. The reference points
// into the catalogue itself.
const SpeciesRecord& of_rarity(std::string_view rarity) {
    for (const auto& s : FishCatalog::SPECIES)
        if (s.rarity == rarity) return s;
    return FishCatalog::SPECIES[0];
}

// Registers fixture models under a test folder in a library of its own, which a test puts on
// its tree; counts how often the library builds them.
struct FixtureModels {
    std::string folder = "assets/test_fish";
    // Builds by full path, raised inside the loader callback. Registering a model alone counts
    // nothing.
    std::map<std::string, int> builds;
    std::shared_ptr<eng::AssetLibrary> library = std::make_shared<eng::AssetLibrary>();
    void add(const std::string& key) {
        std::string path = folder + "/" + key + ".glb";
        // The callback holds a pointer to this object, so the object must stay where it is and
        // outlive the use of its library.
        library->register_scene(path, [this, path] {
            ++builds[path];
            return eng::SceneAsset::from_tree(*fixture_fish());
        });
    }
};

// ---- FishMotion ------------------------------------------------------------------------------

TEST(FishMotion, SetupMeasuresMarksAndRematerials) {
    eng::SceneTree tree;
    tree.set_scene_now(std::make_unique<eng::Node3D>("World"));
    auto* model = tree.current_scene()->adopt(fixture_fish(0.1f));
    FishMotion m;
    m.setup(model, true);
    EXPECT_NEAR(m.nose, 0.5, 1e-5);
    EXPECT_NEAR(m.length, 1.0, 1e-5);
    // The model has no marker of its own here, so setup() must make one at the place of the Mouth0
    // mesh.
    ASSERT_NE(m.mouth, nullptr);
    EXPECT_EQ(m.mouth->name(), "MouthAttachment");
    EXPECT_NEAR(m.mouth_rest.x, 0.4f, 1e-5);
    EXPECT_NEAR(m.mouth_rest.y, -0.02f, 1e-5);
    // Shiny: the body and fin turn to glass, the eye and mouth keep the plain struggle look;
    // all share the one shader, the glass a switch on it.
    ASSERT_EQ(m.materials.size(), 4u);
    // Looked up by name, so the test does not depend on the order in which setup() visits the
    // meshes.
    std::map<std::string, bool> glass_of;
    for (auto* sm : m.materials) {
        EXPECT_EQ(sm->shader, FishMotion::STRUGGLE_SHADER) << sm->name;
        glass_of[sm->name] = std::get<bool>(*sm->param("glass"));
    }
    EXPECT_TRUE(glass_of["skin side"]);
    EXPECT_TRUE(glass_of["PrismFin"]);
    EXPECT_FALSE(glass_of["eye"]);
    EXPECT_FALSE(glass_of["mouth"]);
    for (auto* sm : m.materials) {
        if (sm->name != "PrismFin") continue;
        EXPECT_TRUE(std::get<bool>(*sm->param("translucent_fin")));
        EXPECT_TRUE(std::get<bool>(*sm->param("vertex_palette")));
        EXPECT_NEAR(std::get<float>(*sm->param("nose_x")), 0.5f, 1e-5);
        glm::vec3 glow = std::get<glm::vec3>(*sm->param("glow_color"));
        // The fixture's blue emission 0.3 times the energy 2.0.
        EXPECT_NEAR(glow.z, 0.6f, 1e-5) << "emission times its energy";
    }
    // The mesh resource keeps its own material: only the instance's override changes.
    auto* body = dynamic_cast<eng::MeshInstance3D*>(model->find_child("Body"));
    // The mesh may be shared by other instances, so writing the shader into it would change their
    // look as well.
    EXPECT_NE(dynamic_cast<eng::StandardMaterial*>(body->mesh()->surface_material(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<eng::ShaderMaterial*>(body->active_material(0).get()), nullptr);
    EXPECT_FLOAT_EQ(body->extra_cull_margin, 0.6f);
}

TEST(FishMotion, MaskModeUsesTheSilhouetteEverywhere) {
    auto model = fixture_fish();
    FishMotion m;
    // The third argument selects the mask form. No scene tree is involved: setup() works on a
    // model that stands alone.
    m.setup(model.get(), false, true);
    ASSERT_FALSE(m.materials.empty());
    for (auto* sm : m.materials) EXPECT_EQ(sm->shader, FishMotion::SILHOUETTE_SHADER) << sm->name;
}

TEST(FishMotion, MouthRestCases) {
    struct Case {
        const char* what;
        // A distance behind the nose: 0.2 puts the rest at x 0.5 - 0.2 = 0.3. Without a mouth the
        // rest is the front of the box at its middle height and depth, (0.5, 0.05, 0.01).
        float mouth_back;  // negative: no Mouth0
        bool marker;
        glm::vec3 rest;
    };
    const Case cases[] = {
        {"on Mouth0", 0.2f, false, {0.3f, -0.02f, 0.0f}},
        {"no Mouth0: the nose tip on the centre line", -1.0f, false, {0.5f, 0.05f, 0.01f}},
        {"an existing marker is reused and put back at rest", 0.1f, true, {0.4f, -0.02f, 0.0f}},
    };
    for (const Case& c : cases) {
        auto model = fixture_fish(c.mouth_back, c.marker);
        // Null unless the fixture came with a marker; the pointer is compared after setup() to
        // show that the same node is reused.
        eng::Node* before = model->find_child("MouthAttachment", false);
        FishMotion m;
        m.setup(model.get());
        EXPECT_NEAR(glm::distance(m.mouth->position(), c.rest), 0.0f, 2e-3f) << c.what;
        // Exactly one marker in either case: made when absent, not doubled when present.
        EXPECT_EQ(model->find_children("MouthAttachment", false).size(), 1u) << c.what;
        if (before) {
            EXPECT_EQ(m.mouth, before) << c.what;
        }
    }
}

TEST(FishMotion, EmptyModelGetsTheMinimumLength) {
    eng::Node3D empty("Empty");
    FishMotion m;
    m.setup(&empty);
    // With no mesh to measure, the length falls back to 0.1 and does not become zero.
    EXPECT_DOUBLE_EQ(m.length, 0.1);
    EXPECT_TRUE(m.materials.empty());
    m.animate(1.0, 0.5);  // only the marker moves
    EXPECT_NE(m.mouth, nullptr);
}

TEST(FishMotion, MouthSwayFollowsTheBend) {
    EXPECT_NEAR(FishMotion::burst(0.0), 0.5125, 1e-12);
    struct Case {
        float mouth_back;
        // For a mouth 0.1 behind the nose the peak is 0.01 * intensity 0.5 * length 1.0 = 0.005. A
        // mouth right at the nose stays still, since the bend is nothing there.
        double peak;  // the largest sideways move over a few seconds, per unit intensity
    };
    const Case cases[] = {{0.0f, 0.0}, {0.1f, 0.01}};
    for (const Case& c : cases) {
        auto model = fixture_fish(c.mouth_back);
        FishMotion m;
        m.setup(model.get());
        const double intensity = 0.5;
        double peak = 0.0;
        int sign_changes = 0;
        double last = 0.0;
        // Samples three seconds at 1 ms, fine enough to come close to the true peak and to catch
        // each swing at 19 rad/s.
        for (int i = 0; i <= 3000; ++i) {
            double t = i * 0.001;
            m.animate(t, intensity);
            double dz = m.mouth->position().z - m.mouth_rest.z;
            peak = std::max(peak, std::abs(dz));
            // A crossing is a change of sign between samples. The first sample has nothing before
            // it, and values under 1e-9 are left out so that rounding noise round zero is not
            // counted.
            if (i > 0 && (dz > 0) != (last > 0) && std::abs(dz) > 1e-9) ++sign_changes;
            last = dz;
            // The sway is sideways only; the mouth keeps its place along the body.
            EXPECT_NEAR(m.mouth->position().x, m.mouth_rest.x, 1e-6);
        }
        EXPECT_LE(peak, c.peak * intensity * m.length + 1e-6) << c.mouth_back;
        if (c.peak > 0) {
            EXPECT_GT(peak, 0.9 * c.peak * intensity * m.length) << "reaches it at full burst";
            // 19 rad/s: about three swings a second, six crossings.
            EXPECT_NEAR(sign_changes / 3.0, 19.0 / M_PI, 1.5);
        }
    }
}

TEST(FishMotion, AnimateAndCutWriteEveryMaterial) {
    auto model = fixture_fish();
    FishMotion m;
    m.setup(model.get());
    m.animate(0.0, 0.2);
    // The cut is sent to the materials and also kept on the motion object, which the last two
    // checks read back.
    m.set_water_clip(true, 1.25);
    for (auto* sm : m.materials) {
        // Strength is the intensity times burst(t): at time 0 that is 0.2 * 0.5125 = 0.1025.
        EXPECT_NEAR(std::get<float>(*sm->param("strength")), 0.2 * 0.5125, 1e-6);
        EXPECT_TRUE(std::get<bool>(*sm->param("clip_water")));
        EXPECT_FLOAT_EQ(std::get<float>(*sm->param("water_height")), 1.25f);
    }
    EXPECT_TRUE(m.water_clip);
    EXPECT_DOUBLE_EQ(m.water_height, 1.25);
}

TEST(FishMotion, QualityTable) {
    struct Case {
        const char* rarity;
        bool shiny;
        // Shiny lifts the energy to at least 2.1: 1.45 and 1.9 become 2.1, 2.35 stays as it is,
        // and a rarity without a glow goes from 0 to 2.1. The tint does not change with shiny.
        double energy;
        const char* tint;
    };
    const Case cases[] = {
        {"稀有", false, 1.45, "#ffd35a"}, {"稀有", true, 2.1, "#ffd35a"},
        {"罕见", false, 1.9, "#ff6a9b"},  {"罕见", true, 2.1, "#ff6a9b"},
        {"珍奇", false, 2.35, "#a98cff"}, {"珍奇", true, 2.35, "#a98cff"},
        {"少见", false, 0.0, "#ffffff"},  {"少见", true, 2.1, "#ffffff"},
        {"常见", false, 0.0, "#ffffff"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FishMotion::quality_energy_for(c.rarity, c.shiny), c.energy, 1e-12) << c.rarity;
        eng::Color want = eng::Color::hex(c.tint);
        // Rarities of tier 0 have no tint of their own, so the test takes white for them.
        eng::Color got = rarity_tier(c.rarity) > 0 ? rarity_tint(c.rarity) : eng::Color::white();
        EXPECT_TRUE(got == want) << c.rarity;
    }
}

TEST(FishMotion, AGlowIsMadeOnceAndHiddenForAPlainCatch) {
    eng::SceneTree tree;
    tree.set_scene_now(std::make_unique<eng::Node3D>("World"));
    auto* model = tree.current_scene()->adopt(fixture_fish());
    FishMotion m;
    m.setup(model);
    // Asking for a plain look first shows that the glow is made on demand and not in setup().
    m.set_quality("常见", false);
    EXPECT_EQ(m.aura, nullptr) << "a plain fish makes no glow";
    m.set_quality("罕见", false);
    ASSERT_NE(m.aura, nullptr);
    FishAura* first = m.aura;
    EXPECT_DOUBLE_EQ(first->energy, 1.9);
    m.set_quality("常见", false);
    EXPECT_EQ(m.aura, first) << "kept for the model's life";
    // Turning the glow off sets its energy to zero and keeps the node, so a later rare or shiny
    // quality can use it again.
    EXPECT_DOUBLE_EQ(first->energy, 0.0);
    EXPECT_FALSE(first->active());
    m.set_quality("少见", true);
    EXPECT_EQ(m.aura, first);
    EXPECT_DOUBLE_EQ(first->energy, 2.1);
}

// ---- FishAura --------------------------------------------------------------------------------

TEST(FishAura, HaloWidths) {
    struct Case {
        // The halo is 8.5 % of the fish's size on screen, held between 4 and 24 pixels: 100 gives
        // 8.5, 20 gives 1.7 and so 4, 400 gives 34 and so 24. 47.06 is where the lower limit stops
        // acting.
        double fish_px, halo_px;
    };
    for (const Case& c : {Case{100, 8.5}, Case{20, 4}, Case{400, 24}, Case{47.06, 4.0}})
        EXPECT_NEAR(FishAura::halo_width(c.fish_px), c.halo_px, 1e-3) << c.fish_px;
    // The accent flare: up in 0.18 s, full until 0.3 s, gone at 1.6 s.
    EXPECT_DOUBLE_EQ(FishAura::accent_flare(0.0), 0.0);
    // 0.25 s lies on the flat part, between the end of the rise and the start of the fall.
    EXPECT_DOUBLE_EQ(FishAura::accent_flare(0.25), 1.0);
    EXPECT_DOUBLE_EQ(FishAura::accent_flare(1.6), 0.0);
    EXPECT_DOUBLE_EQ(FishAura::accent_flare(100.0), 0.0);
}

// A fish in front of a camera in a view of its own, with a glow.
struct GlowScene {
    // The pointers below lead to nodes this tree owns. Motion is declared after the tree, so it is
    // destroyed first.
    eng::SceneTree tree;
    eng::SubViewport* view = nullptr;
    eng::Camera3D* cam = nullptr;
    eng::Node3D* fish = nullptr;
    FishMotion motion;
    GlowScene() {
        tree.set_scene_now(std::make_unique<eng::Node3D>("World"));
        view = tree.current_scene()->add_child<eng::SubViewport>("View");
        view->set_size({400, 300});
        cam = view->add_child<eng::Camera3D>("Cam");
        // Must equal the size of the view, because the tests turn points in the world into pixels
        // through this camera.
        cam->set_viewport_size({400, 300});
        // Looks from z 5 at the fish in the origin, so a fish moved beyond z 5 is behind the
        // camera.
        cam->set_transform(eng::Transform3D::looking_at({0, 0, 5}, {0, 0, 0}));
        cam->make_current();
        fish = view->adopt(fixture_fish());
        motion.setup(fish);
        // Creates the glow. It comes after the fish is in the view and after setup(), so the glow
        // has a view to sit in and a measured model to copy.
        motion.set_quality("珍奇", false);
        // A step of no length lets the glow lay itself out once without moving the clock.
        tree.advance(0.0);
    }
};

TEST(FishAura, LivesInTheSceneThatIsDrawn) {
    // A fish straight in the scene (no view of its own): the halo and its mask go under the
    // scene the renderer draws, not the tree's root above it, where the mask is never drawn.
    eng::SceneTree tree;
    tree.set_scene_now(std::make_unique<eng::Node3D>("World"));
    eng::Node* scene = tree.current_scene();
    auto* fish = scene->adopt(fixture_fish());
    FishMotion motion;
    motion.setup(fish);
    motion.set_quality("珍奇", false);
    ASSERT_NE(motion.aura, nullptr);
    EXPECT_TRUE(scene->is_ancestor_of(motion.aura));
    EXPECT_TRUE(scene->is_ancestor_of(motion.aura->mask_view()));
}

TEST(FishAura, FollowsTheFishOnScreen) {
    GlowScene s;
    FishAura* aura = s.motion.aura;
    ASSERT_NE(aura, nullptr);
    EXPECT_TRUE(aura->active());
    EXPECT_TRUE(aura->overlay_shown());
    EXPECT_EQ(aura->mask_view()->update_mode, eng::SubViewport::UpdateMode::ALWAYS);
    EXPECT_EQ(aura->mask_view()->size(), glm::ivec2(200, 150)) << "half the view";
    // The region holds the fish's box plus the halo on every side.
    glm::vec2 nose = s.cam->unproject_position({0.5f, 0.0f, 0.0f});
    EXPECT_LT(aura->region.x, 0.5f);
    // Region values are fractions of the view: x is the left edge and z the right one. Times 400
    // pixels, the right edge must lie beyond the fish's nose.
    EXPECT_GT(aura->region.z * 400.0f, nose.x);
    // Spread is the halo's width as a fraction of the view, so times the view's width it gives the
    // halo in pixels again.
    EXPECT_NEAR(aura->spread.x * 400.0f, aura->halo_pixels, 1e-3);
    EXPECT_GE(aura->halo_pixels, 4.0);
    // The copy mirrors the source: transform and clock.
    s.fish->set_position({0.3f, 0.1f, 0.0f});
    s.motion.animate(1.5, 0.1);
    // The glow catches up when the tree advances, not when the fish is moved or animated, so a
    // step is needed before the copy is compared.
    s.tree.advance(0.016);
    EXPECT_TRUE(aura->mask_model()->transform().is_equal_approx(s.fish->global_transform()));
    EXPECT_DOUBLE_EQ(aura->mask_motion().motion_time, 1.5);
    // The accent flares in the source's clock.
    aura->accent();
    // The accent began at motion time 1.5, so 1.75 is 0.25 s into it, where the flare is full. The
    // tree itself has moved on by just 0.016 s, which shows that its clock is not the one used.
    s.motion.animate(1.75, 0.1);
    s.tree.advance(0.016);
    EXPECT_DOUBLE_EQ(aura->accent_value, 1.0);
}

TEST(FishAura, HidesWithTheFishAndReturnsInTheSameFrame) {
    GlowScene s;
    FishAura* aura = s.motion.aura;
    s.fish->hide();
    // Visibility is looked up during the step, and a single one is enough in both directions.
    // While the fish is hidden its mask view is switched off too, so nothing is drawn for it.
    s.tree.advance(0.016);
    EXPECT_FALSE(aura->overlay_shown());
    EXPECT_EQ(aura->mask_view()->update_mode, eng::SubViewport::UpdateMode::DISABLED);
    s.fish->show();
    s.tree.advance(0.016);
    EXPECT_TRUE(aura->overlay_shown());
    EXPECT_EQ(aura->mask_view()->update_mode, eng::SubViewport::UpdateMode::ALWAYS);
    // Behind the camera: hidden for the frame, the copy still renders.
    s.fish->set_position({0.0f, 0.0f, 9.0f});
    // The camera stands at z 5 and looks towards the origin, so z 9 is behind it.
    s.tree.advance(0.016);
    EXPECT_FALSE(aura->overlay_shown());
    s.fish->set_position({0.0f, 0.0f, 0.0f});
    s.tree.advance(0.016);
    EXPECT_TRUE(aura->overlay_shown());
}

TEST(FishAura, GoesWithItsModel) {
    GlowScene s;
    // A weak reference turns false when the glow is freed, where a plain pointer would be left
    // dangling.
    eng::WeakRef<FishAura> aura(s.motion.aura);
    s.fish->queue_free();
    s.tree.advance(0.016);
    // The first step carries out the queued free of the fish; the second gives the glow time to go
    // after its model.
    s.tree.advance(0.016);
    EXPECT_FALSE(aura) << "freed once its model left";
}

// ---- RareFireflies ---------------------------------------------------------------------------

TEST(RareFireflies, StartTable) {
    struct Case {
        const char* rarity;
        bool shiny;
        // Shiny raises the tier to at least 2, so a common fish goes from 0 to 2 and a rare one
        // from 1 to 2. The rare fish keeps its gold tint, while fish with no tint of their own
        // take the shiny one.
        int tier;
        const char* tint;
        bool runs;
    };
    const Case cases[] = {
        {"少见", true, 2, "#9cfbe9", true},  {"常见", true, 2, "#9cfbe9", true},
        {"稀有", false, 1, "#ffd35a", true}, {"稀有", true, 2, "#ffd35a", true},
        {"珍奇", false, 3, "#a98cff", true}, {"常见", false, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        RareFireflies f;
        f.start("罕见", true);  // a running effect is stopped by any start
        f.start(c.rarity, false, c.shiny);
        // For a plain common fish, start() works as a stop: tier 0, hidden and no life left,
        // although an effect was running just before.
        EXPECT_EQ(f.tier, c.tier) << c.rarity;
        EXPECT_EQ(f.is_visible(), c.runs) << c.rarity;
        EXPECT_EQ(f.life > 0.0, c.runs) << c.rarity;
        if (!c.runs) continue;
        EXPECT_TRUE(f.tint == eng::Color::hex(c.tint)) << c.rarity;
        // Four more motes per tier: 24 at tier 1, 28 at tier 2 and 32 at tier 3.
        EXPECT_EQ(f.mote_count(), 20 + 4 * c.tier);
    }
}

TEST(RareFireflies, ContinuousHoldsABurstFades) {
    RareFireflies sustained;
    sustained.start("罕见", true);
    for (int i = 0; i < 600; ++i) sustained.process(1.0 / 60.0);
    EXPECT_TRUE(sustained.is_visible());
    EXPECT_DOUBLE_EQ(sustained.opacity(), 1.0);
    // Life does not run down while the effect is sustained, even after ten seconds, so it ends by
    // stop() and not by time.
    EXPECT_DOUBLE_EQ(sustained.life, RareFireflies::DURATION);
    sustained.stop();
    EXPECT_FALSE(sustained.is_visible());

    RareFireflies burst;
    burst.start("稀有");
    struct Step {
        double at, opacity;
        bool visible;
    };
    // At 0.175 s the burst is halfway through its rise. It lasts 3.2 s and fades over the last
    // 0.65 s, so at 2.9 s the 0.3 s left give 0.3 / 0.65 = 0.46.
    const Step steps[] = {{0.175, 0.5, true}, {1.0, 1.0, true}, {2.9, 0.3 / 0.65, true},
                          {3.2, 0.0, false}, {4.0, 0.0, false}};
    double t = 0.0;
    for (const Step& s : steps) {
        // The table holds absolute times while process() takes a time step, so the difference from
        // the last row is passed.
        burst.process(s.at - t);
        t = s.at;
        EXPECT_NEAR(burst.opacity(), s.opacity, 1e-9) << s.at;
        EXPECT_EQ(burst.is_visible(), s.visible) << s.at;
    }
    // Life stops at zero and does not go negative, though the last step ran 0.8 s past the end.
    EXPECT_DOUBLE_EQ(burst.life, 0.0);
}

TEST(RareFireflies, AccentTiming) {
    RareFireflies f;
    f.accent();
    // 10.0 is the parked value, long after the accent has died down, so its strength reads zero.
    EXPECT_DOUBLE_EQ(f.accent_time, 10.0) << "ignored while idle";
    f.burst("珍奇");
    EXPECT_DOUBLE_EQ(f.accent_time, 0.0) << "a burst accents at once";
    struct Step {
        double at, strength;
    };
    double t = 0.0;
    // Full at 0.16 s, held to 0.3 s, then a fall to zero at 2.1 s. At 1.2 s half of that 1.8 s
    // fall is over, so the strength is 0.5.
    for (const Step& s : {Step{0.08, 0.5}, Step{0.16, 1.0}, Step{0.3, 1.0}, Step{1.2, 0.5}, Step{2.1, 0.0}}) {
        f.process(s.at - t);
        t = s.at;
        EXPECT_NEAR(f.accent_strength(), s.strength, 1e-9) << s.at;
    }
    f.stop();
    f.accent();
    EXPECT_DOUBLE_EQ(f.accent_time, 10.0) << "after stop the accent does nothing";
    EXPECT_DOUBLE_EQ(f.accent_strength(), 0.0);
}

TEST(RareFireflies, MotesRunAlongTheirEdges) {
    RareFireflies f;
    f.start("罕见", true, true);
    // Runs one second, past the fade-in, so the motes are checked at full opacity.
    for (int i = 0; i < 60; ++i) f.process(1.0 / 60.0);
    const eng::Vec2 size(1280.0f, 720.0f);
    for (int i = 0; i < f.mote_count(); ++i) {
        RareFireflies::Mote m = f.mote(i, size);
        EXPECT_GE(m.half_size, 11.0f);
        EXPECT_LE(m.half_size, 19.0f);
        EXPECT_LE(m.color.a, 0.8f * 0.95f + 1e-6f);
        // Within about 60 px of its own edge (inset up to 50, drift 7).
        float d = 0.0f;
        // Motes are dealt round the edges by index: top, right, bottom, left. The distance is
        // taken without its sign because drift may carry a mote past its edge.
        switch (i % 4) {
            case 0: d = m.position.y; break;
            case 1: d = size.x - m.position.x; break;
            case 2: d = size.y - m.position.y; break;
            default: d = m.position.x; break;
        }
        EXPECT_LT(std::abs(d), 64.0f) << i;
    }
    // Shiny motes run through the rainbow: they do not all share one colour.
    RareFireflies::Mote a = f.mote(0, size), b = f.mote(5, size);
    EXPECT_FALSE(a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b);
}

// ---- CatchShowcase ---------------------------------------------------------------------------

TEST(CatchShowcase, PortraitFillAndWeight) {
    // Takes length and weight. A small fish still fills about 80 % of the frame and a huge one 94
    // %, so size shows without small fish becoming tiny.
    EXPECT_NEAR(CatchShowcase::fill_for(30, 0.5), 0.8034, 5e-5);
    EXPECT_NEAR(CatchShowcase::fill_for(450, 330), 0.94, 5e-3);
    const SpeciesRecord& s = FishCatalog::SPECIES[3];
    double mid_len = (s.length.min + s.length.max) * 0.5;
    // Weight runs in step with length: the middle of one range gives the middle of the other. A
    // length ten times the maximum is held to the maximum weight.
    EXPECT_NEAR(CatchShowcase::weight_for(s, mid_len), (s.weight.min + s.weight.max) * 0.5, 1e-4);
    EXPECT_NEAR(CatchShowcase::weight_for(s, s.length.max * 10.0), s.weight.max, 1e-6);
}

TEST(CatchShowcase, TimedOpacity) {
    struct Case {
        double t;
        bool hold;
        double opacity;
    };
    // Full from 0.55 s to 3.3 s and gone at 3.8 s. With hold set there is no fade-out, so 3.8 s
    // and 30 s both read 1.
    const Case cases[] = {{0.0, false, 0.0}, {0.55, false, 1.0}, {2.0, false, 1.0},
                          {3.3, false, 1.0}, {3.8, false, 0.0}, {3.8, true, 1.0},
                          {30.0, true, 1.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(CatchShowcase::opacity_at(c.t, c.hold), c.opacity, 1e-12) << c.t << " " << c.hold;
}

struct Showcase {
    // Declared before the tree, so it is destroyed after it: the loader callbacks point back into
    // this object.
    FixtureModels lib;
    eng::SceneTree tree;
    CatchShowcase* view = nullptr;
    Showcase() {
        // Installed before the scene is made, so the showcase finds the fixture library when it
        // first looks for a model.
        eng::AssetLibrary::install(tree, lib.library);
        tree.set_scene_now(std::make_unique<eng::Node>("Root"));
        auto* layer = tree.current_scene()->add_child<eng::CanvasLayer>(1, "HUD");
        view = layer->add_child<CatchShowcase>();
        view->model_folder = lib.folder;
        // Registers the plain and the shiny model of every species, so a test may present any row
        // in either form.
        for (const auto& s : FishCatalog::SPECIES)
            for (bool shiny : {false, true}) lib.add(FishCatalog::model_key(s.id, shiny));
        // Lets the tree bring its nodes up before a test presents a fish; no time passes.
        tree.advance(0.0);
    }
};

TEST(CatchShowcase, MultisamplingFollowsTheQualityTier) {
    struct Case {
        int tier;
        bool economy;
        // The results when 4 samples are asked for and when 2 are. Tier 0 and economy mode turn
        // both off.
        int stage, mask;
    };
    for (const Case& c : {Case{0, false, 0, 0}, Case{1, false, 4, 2}, Case{2, false, 4, 2},
                          Case{1, true, 0, 0}})
        EXPECT_EQ(std::make_pair(fish_view_msaa(c.tier, c.economy, 4), fish_view_msaa(c.tier, c.economy, 2)),
                  std::make_pair(c.stage, c.mask))
            << c.tier << c.economy;
    // Through the settings service: the stage follows a change of tier, the halo's mask keeps
    // one sample.
    FixtureModels lib;
    eng::SceneTree tree;
    eng::AssetLibrary::install(tree, lib.library);
    // The tree takes ownership of the service; the pointer is kept to change the setting later in
    // the test.
    auto* settings = static_cast<GameSettings*>(
        tree.register_service(GameSettings::SERVICE_NAME, std::make_unique<GameSettings>()));
    // Set before the fish is presented, so that the stage and the halo start on the lowest tier.
    settings->values.set("quality", 0);
    tree.set_scene_now(std::make_unique<eng::Node>("Root"));
    auto* view = tree.current_scene()->add_child<eng::CanvasLayer>(1, "HUD")->add_child<CatchShowcase>();
    view->model_folder = lib.folder;
    const SpeciesRecord& fish = of_rarity("珍奇");
    lib.add(FishCatalog::model_key(fish.id));
    view->present(fish, fish.length.min);
    EXPECT_EQ(view->stage->msaa, 0);
    ASSERT_NE(view->motion->aura, nullptr);
    EXPECT_EQ(view->motion->aura->mask_view()->msaa, 0);
    EXPECT_TRUE(view->motion->aura->light_taps()) << "the lowest tier's halo takes half the taps";
    settings->values.set("quality", 2);
    // The test applies the new tier by hand. The stage and the halo that already exist must
    // change, without presenting the fish again.
    view->apply_quality();
    EXPECT_EQ(view->stage->msaa, 4);
    EXPECT_EQ(view->motion->aura->mask_view()->msaa, 0) << "the halo blurs its mask anyway";
    EXPECT_FALSE(view->motion->aura->light_taps());
}

TEST(CatchShowcase, CaptionsByRarity) {
    Showcase s;
    struct Case {
        const SpeciesRecord* species;
        bool shiny;
        std::string title_prefix;
        std::string badge;
    };
    const SpeciesRecord& rare = of_rarity("稀有");
    const SpeciesRecord& precious = of_rarity("珍奇");
    const SpeciesRecord& uncommon = of_rarity("少见");
    // The order matters: the plain rare fish follows the shiny one on the same view, so the prefix
    // and the shiny flags must be cleared again.
    const Case cases[] = {
        {&rare, true, "✦ 炫彩 · ", "✦ 稀有出货 · 金光奖励 ✦"},
        {&rare, false, "", "✦ 稀有出货 · 金光奖励 ✦"},
        {&precious, false, "", "✦ 珍奇品质出货 · 传说光效 ✦"},
        {&uncommon, false, "", ""},
    };
    for (const Case& c : cases) {
        s.view->present(*c.species, c.species->length.min);
        // The same fish is presented again as shiny, so the captions must refresh even though
        // species and length are unchanged.
        if (c.shiny) s.view->present(*c.species, c.species->length.min, -1.0, true);
        EXPECT_EQ(s.view->title->text(), c.title_prefix + std::string(c.species->title));
        EXPECT_EQ(s.view->rarity_badge->text(), c.badge);
        // A rarity without a badge text hides the label and does not leave it empty on screen.
        EXPECT_EQ(s.view->rarity_badge->is_visible(), !c.badge.empty());
        EXPECT_EQ(s.view->title->meta_flag("shiny_text_enabled"), c.shiny);
        EXPECT_EQ(s.view->rarity_badge->meta_flag("shiny_text_enabled"), c.shiny);
        EXPECT_EQ(s.view->details->text(),
                  std::string(c.species->rarity) + "    /    " +
                      eng::format("%.1f", double(c.species->length.min)) + " cm");
    }
}

TEST(CatchShowcase, PresentsAndDismisses) {
    Showcase s;
    const SpeciesRecord& fish = of_rarity("罕见");
    EXPECT_FALSE(s.view->is_visible());
    s.view->present(fish, fish.length.max);
    EXPECT_TRUE(s.view->is_visible());
    EXPECT_EQ(s.view->stage->update_mode, eng::SubViewport::UpdateMode::ALWAYS);
    ASSERT_NE(s.view->motion, nullptr);
    ASSERT_NE(s.view->motion->aura, nullptr);
    // The halo sits in the showcase's own embedded view, not over the whole screen.
    EXPECT_EQ(s.view->motion->aura->overlay()->parent(), s.view->view);
    EXPECT_NE(s.view->tail, nullptr);
    // Pose first, then step the tree: the glow copies the pose of the fish during the step.
    s.view->animate(1.0);
    s.tree.advance(0.016);
    EXPECT_TRUE(s.view->motion->aura->overlay_shown());
    s.view->dismiss();
    EXPECT_FALSE(s.view->is_visible());
    // Dismissing stops the stage's rendering at once, while the halo follows on the next tree
    // step.
    EXPECT_EQ(s.view->stage->update_mode, eng::SubViewport::UpdateMode::DISABLED);
    s.tree.advance(0.016);
    EXPECT_FALSE(s.view->motion->aura->overlay_shown());
}

TEST(CatchShowcase, SameSpeciesTwiceLoadsOnceAndTheGlowCopiesFromTheCache) {
    Showcase s;
    const SpeciesRecord& fish = of_rarity("珍奇");
    const std::string path = s.lib.folder + "/" + FishCatalog::model_key(fish.id) + ".glb";
    s.view->present(fish, fish.length.min);
    s.tree.advance(0.016);
    // Another species in between makes sure the third call has to bring the first model back, not
    // just keep what is showing.
    s.view->present(FishCatalog::SPECIES[0], 20.0);
    s.view->present(fish, fish.length.max);
    s.tree.advance(0.016);
    // Three calls but two loads: one for each species, with the model kept for its return.
    EXPECT_EQ(s.view->model_loads, 2);
    EXPECT_EQ(s.lib.builds[path], 1) << "the glow's copy comes from the library's cache";
    ASSERT_NE(s.view->motion->aura, nullptr);
    EXPECT_NE(s.view->motion->aura->mask_model()->find_child("Body"), nullptr);
}

// A day of many species keeps the fish shown and the one before it, not one model (and one
// glow with its own view) per species ever landed.
TEST(CatchShowcase, ManySpeciesKeepTwoModelsAndTheirGlows) {
    Showcase s;
    // Counts the stage's direct children that meet a test. The numbers come from the scene itself,
    // so a model dropped from the showcase's maps but left in the stage would still be counted.
    auto count_in_stage = [&](auto is) {
        int n = 0;
        for (const auto& c : s.view->stage->children()) n += is(c.get()) ? 1 : 0;
        return n;
    };
    auto models = [&] {
        // rfind from position 0 is a "starts with" test.
        return count_in_stage([](eng::Node* n) { return n->name().rfind("Fish_", 0) == 0; });
    };
    auto glows = [&] {
        return count_in_stage([](eng::Node* n) { return dynamic_cast<FishAura*>(n) != nullptr; });
    };
    for (int i = 0; i < 6; ++i) {
        // Presented as shiny, so each species gets a glow, whatever its rarity.
        s.view->present(FishCatalog::SPECIES[size_t(i)], 30.0, -1.0, true);
        s.view->animate(1.0);
        s.tree.advance(0.016);
        // A second step, because the glow of a dropped model goes after the model itself.
        s.tree.advance(0.016);
        EXPECT_LE(models(), 2) << i;
        EXPECT_LE(glows(), 2) << i;
    }
    EXPECT_EQ(s.view->models.size(), 2u);
    EXPECT_EQ(s.view->motions.size(), 2u);
    // One that went comes back whole.
    s.view->present(FishCatalog::SPECIES[0], 30.0, -1.0, true);
    s.view->animate(1.0);
    s.tree.advance(0.016);
    ASSERT_NE(s.view->model, nullptr);
    EXPECT_TRUE(s.view->model->is_inside_tree());
    ASSERT_NE(s.view->motion, nullptr);
    ASSERT_NE(s.view->motion->aura, nullptr);
    EXPECT_TRUE(s.view->motion->aura->overlay_shown());
    EXPECT_EQ(models(), 2);
}

TEST(CatchShowcase, MissingOrDamagedModelsShowTheStandIn) {
    Showcase s;
    const fs::path dir = fs::path(testing::TempDir()) / "showcase_bad_models";
    fs::create_directories(dir / "assets/broken");
    // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
    // before the showcase reads them.
    std::ofstream(dir / "assets/broken/perch.glb") << "not a model at all";
    // Points the library at the test's own folder, so neither case can find a usable model
    // elsewhere.
    s.lib.library->set_search_roots({dir.string()});
    struct Case {
        const char* folder;
        const char* what;
    };
    for (const Case& c : {Case{"assets/none", "missing"}, Case{"assets/broken", "damaged"}}) {
        s.view->model_folder = c.folder;
        const SpeciesRecord& fish = of_rarity("稀有");
        s.view->present(fish, fish.length.min, -1.0, true);
        ASSERT_NE(s.view->model, nullptr) << c.what;
        EXPECT_NE(s.view->model->find_child("Body"), nullptr) << c.what;
        EXPECT_FALSE(s.view->motion->materials.empty()) << c.what;
        s.view->animate(1.0);
        s.tree.advance(0.016);
        ASSERT_NE(s.view->motion->aura, nullptr) << c.what;
        EXPECT_NE(s.view->motion->aura->mask_model()->find_child("Body"), nullptr)
            << c.what << ": the glow copies the stand-in itself";
        s.view->models.clear();
        s.view->motions.clear();
    }
    fs::remove_all(dir);
}

// The stage is only as wide as the fish can reach: turned and dragged every way, the posed
// fish's box stays inside it with room for its widest halo, as large as a wide stage frames it.
TEST(CatchShowcase, TheNarrowStageHoldsTheFishAndItsHaloEveryWayItTurns) {
    for (eng::Vec2 window : {eng::Vec2(1280, 720), eng::Vec2(540, 960), eng::Vec2(1920, 1080)}) {
        Showcase s;
        eng::Ui::of(&s.tree)->set_viewport_size(window);
        const SpeciesRecord& fish = of_rarity("珍奇");
        s.view->present(fish, fish.length.max);
        s.view->layout_showcase();
        const glm::ivec2 px = s.view->stage->size();
        ASSERT_GT(px.x, 10) << window.x;
        // The widest allowed stage is a square with room for the largest halo on both sides.
        EXPECT_LE(px.x, px.y + 2 * int(std::ceil(FishAura::HALO_REACH_PX))) << window.x;
        // The projection below must give pixels of the stage, not of the window.
        s.view->camera->set_viewport_size(px);
        // Upright, the stage is the screen's width and the fish fills it: only the fish must fit.
        const bool wide = window.x > window.y;
        if (wide) {
            EXPECT_LT(px.x, s.view->drag_area->size().x) << window.x << ": the stage is the screen's width";
        }
        // The halo's reach is in screen pixels while the corners are measured in stage pixels, so
        // it is scaled by stage width over shown width: a stage of 800 pixels shown 400 wide
        // doubles it.
        const float reach = wide ? float(FishAura::HALO_REACH_PX) * float(px.x) / s.view->view->size().x : 0.0f;
        for (glm::vec2 drag : {glm::vec2(0.0f), glm::vec2(1.57f, 0.0f), glm::vec2(0.8f, 1.4f),
                               glm::vec2(-2.4f, -1.4f), glm::vec2(3.1f, 0.7f)}) {
            // Written directly, to put the fish in that pose at once without going through the
            // drag handling.
            s.view->inspection_rotation = drag;
            for (double t : {1.0, 1.7, 2.9, 4.4}) {
                s.view->animate(t, true);
                const eng::Transform3D g = s.view->model->global_transform();
                float lo = 1e9f, hi = -1e9f;
                // Projects the eight corners of the model's box and keeps the leftmost and
                // rightmost. The fish lies within the box, so if the corners fit, so does the
                // fish; one pixel is allowed for rounding.
                for (int i = 0; i < 8; ++i) {
                    const float x = s.view->camera->unproject_position(g.xform(s.view->model_bounds.corner(i))).x;
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
                EXPECT_GE(lo, reach - 1.0f) << window.x << " drag " << drag.x << "," << drag.y << " t " << t;
                EXPECT_LE(hi, float(px.x) - reach + 1.0f) << window.x << " drag " << drag.x << "," << drag.y << " t " << t;
            }
        }
    }
}

TEST(CatchShowcase, DragTurnsTheFish) {
    Showcase s;
    s.view->present(FishCatalog::SPECIES[0], 20.0);
    // Drags are measured against the height of the drag area, which has no size before layout.
    s.view->layout_now();
    const float h = s.view->drag_area->size().y;
    ASSERT_GT(h, 10.0f);
    // Right by one height, in small steps: one full turn.
    double turned = 0.0;
    float last = 0.0f;
    // Small steps are needed because angles wrap: compared once, a full turn would look like no
    // turn. Each step is 2 pi / 100, and the wrapped differences add up to 2 pi.
    for (int i = 0; i < 100; ++i) {
        s.view->drag_by({h / 100.0f, 0.0f});
        turned += eng::angle_difference(last, s.view->rotation_target.x);
        last = s.view->rotation_target.x;
    }
    EXPECT_NEAR(turned, 2.0 * M_PI, 1e-3);
    // Down by three heights: only to 1.4 rad.
    s.view->drag_by({0.0f, 3.0f * h});
    // Tilt stops at 1.4 rad, a little short of straight up or down, while turning sideways has no
    // such limit.
    EXPECT_FLOAT_EQ(s.view->rotation_target.y, 1.4f);
    // The drag itself: a left press on the area starts it, a release anywhere ends it.
    eng::InputEvent press = eng::InputEvent::mouse_button(1, true, {0, 0});
    s.view->drag_area->gui_input_signal.emit(press);
    EXPECT_TRUE(s.view->dragging);
    EXPECT_TRUE(press.handled);
    eng::InputEvent release = eng::InputEvent::mouse_button(1, false, {0, 0});
    // The release goes to the view and not to the area, because the pointer may have left the area
    // during the drag.
    s.view->input(release);
    EXPECT_FALSE(s.view->dragging);
    // Paused: no drag at all.
    s.tree.paused = true;
    // The drag has ended by now, so a true value after this press could come only from the press
    // itself.
    eng::InputEvent again = eng::InputEvent::mouse_button(1, true, {0, 0});
    s.view->drag_area->gui_input_signal.emit(again);
    EXPECT_FALSE(s.view->dragging);
}

}  // namespace
