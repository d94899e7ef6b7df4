/*
 * Builds the small island scene with a boat in it, hands both to the lighting component and checks
 * which fixtures get a light pool and how darkness and the lamp switch drive glass and lights. A
 * test that needs the scene makes its own Lit, which fills the scene before it calls setup. After
 * that, set_darkness changes materials and light energies in place, and the tests read them back
 * through the node tree or the component's own lists. The label and pane helpers are static and
 * need no full scene.
 */
#include "sea/settlement_lighting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sea_scene.h"

namespace {

using game::SettlementLighting;

// Divides each byte by 255 with no gamma step, so 0xffc77f becomes about (1.0, 0.78, 0.498).
// Results are compared with exact equality, so another formula here could fail by one rounding
// step.
glm::vec3 hex(unsigned v) {
    return {float((v >> 16) & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f,
            float(v & 0xff) / 255.0f};
}

// Gives null when the node is missing, is no mesh instance or has another kind of material, so
// callers assert on the pointer before reading it.
eng::StandardMaterial* surface_of(eng::Node& root, const std::string& path) {
    auto* m = dynamic_cast<eng::MeshInstance3D*>(root.find_child(path));
    return m ? dynamic_cast<eng::StandardMaterial*>(m->active_material(0).get()) : nullptr;
}

struct Lit {
    eng::Node3D root{"World"};
    eng::Node3D* visual = nullptr;
    SettlementLighting* lights = nullptr;
    // The order matters: the scene and the boat's visual must exist before setup receives them.
    // root owns every node, so the raw pointers last as long as root does.
    Lit() {
        sea_test::fill_scene(root);
        visual = sea_test::add_visual(*root.add_child<eng::Node3D>("Boat"));
        lights = root.add_child<SettlementLighting>();
        lights->setup(root, visual);
    }
    // Keeps the order of the component's list, because the pool test compares index by index.
    std::vector<glm::vec3> pool_positions() const {
        std::vector<glm::vec3> out;
        for (const auto& p : lights->lights)
            if (!p.beacon && !p.scheduled) out.push_back(p.light->position());
        return out;
    }
    // Needs setup to have made a scheduled pool; the first one found is returned.
    const SettlementLighting::Pool& deck() const {
        return *std::find_if(lights->lights.begin(), lights->lights.end(),
                             [](const auto& p) { return p.scheduled; });
    }
};

// Words are matched in combination: glass alone means a window, "lantern glass" means a lamp, and
// "lantern roof" is neither.
TEST(SettlementLighting, LabelsAndWords) {
    EXPECT_EQ(SettlementLighting::label_of("Harbour_Office WINDOW"), "harbour office window");
    const struct {
        const char* name;
        bool window, lamp;
    } cases[] = {{"Tower_slit windows", true, false}, {"Crane glazing", true, false},
                 {"smoky teal glass", true, false},    {"Lantern glass", false, true},
                 {"Amber lamp post", false, true},     {"Cabin lamp", false, true},
                 {"Dock crate", false, false},         {"lantern roof", false, false}};
    for (const auto& c : cases) {
        const std::string l = SettlementLighting::label_of(c.name);
        EXPECT_EQ(SettlementLighting::has_window_word(l), c.window) << c.name;
        EXPECT_EQ(SettlementLighting::has_lamp_word(l), c.lamp) << c.name;
    }
}

// The panes are merged into one surface, so their centres must be recovered from the geometry.
// They come back in world space: with the root at x = 10, the pane at x = 3 is found at 13.
TEST(SettlementLighting, FixtureCentresOnePerPane) {
    eng::Node3D root("Root");
    root.set_position({10, 0, 0});
    auto* m = sea_test::panes(root, "Window", {{0, 2, 0}, {3, 2, 0}, {0, 5, 1}});
    const auto centres = SettlementLighting::fixture_centres(*m);
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_NEAR(glm::distance(centres[0], glm::vec3(10, 2, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(centres[1], glm::vec3(13, 2, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(centres[2], glm::vec3(10, 5, 1)), 0.0f, 1e-4f);
}

TEST(SettlementLighting, PoolsSkipLowAndCloseFixturesPerBranch) {
    Lit lit;
    const auto pools = lit.pool_positions();
    // A pool hangs 0.3 above its pane and 1 out along z: the pane at (0, 3, 0) is lit from (0,
    // 3.3, 1).
    const glm::vec3 lift{0.0f, 0.3f, 1.0f};
    const glm::vec3 expected[] = {
        glm::vec3(0, 3, 0) + lift,   // the 6.9 m neighbour is skipped
        glm::vec3(20, 3, 0) + lift,  // 7.0 m apart: both
        glm::vec3(27, 3, 0) + lift,
        glm::vec3(3, 3, 0) + lift,   // a region pool may stand close to a harbour pool
    };
    ASSERT_EQ(pools.size(), std::size(expected));  // 1.59 m, slit, glass and boat: none
    for (size_t i = 0; i < pools.size(); ++i)
        EXPECT_NEAR(glm::distance(pools[i], expected[i]), 0.0f, 1e-4f) << i;
    for (const auto& p : lit.lights->lights) {
        // The beacon and deck entries have settings of their own; the deck light's full energy,
        // for one, is 0.8.
        if (p.beacon || p.scheduled) continue;
        EXPECT_FLOAT_EQ(p.light->range, 11.0f);
        EXPECT_FLOAT_EQ(p.night_energy, 1.8f);
        EXPECT_TRUE(p.light->distance_fade_enabled);
        EXPECT_FLOAT_EQ(p.light->distance_fade_begin, 110.0f);
    }
    EXPECT_EQ(lit.lights->lights[0].light->name(), "WarmPractical00");
    EXPECT_EQ(lit.deck().light->parent(), lit.visual);
    ASSERT_NE(lit.lights->beacon_pool(), nullptr);
    EXPECT_EQ(lit.lights->beacon_pool()->light->position(), glm::vec3(-31.9f, 6.5f, -15.8f));
    EXPECT_EQ(lit.lights->beacon_glass.size(), 1u);
}

// Town windows glow whether or not the lamps are on, while slits, vessel glass and the deck light
// follow the lamp switch. Darkness then scales what is lit: a pool runs at 1.8 * 0.55 = 0.99 at
// noon and at 1.8 by night.
TEST(SettlementLighting, DarknessAndLampTime) {
    const struct {
        const char* what;
        double darkness;
        bool lamps;
        float window, slit, vessel, pool_share;
        bool deck_shown;
        unsigned slit_colour, vessel_colour;
    } cases[] = {
        {"noon, clear", 0.0, false, 1.0f, 0.0f, 0.0f, 0.55f, false, 0x354448, 0x354448},
        {"noon, mist", 0.0, true, 1.0f, 1.0f, 0.25f, 0.55f, true, 0xd7ab72, 0x8c7755},
        {"night", 1.0, true, 1.65f, 1.65f, 0.55f, 1.0f, true, 0xd7ab72, 0x8c7755},
    };
    for (const auto& c : cases) {
        Lit lit;
        // Read before the call, so that the last check of the loop can show the beacon's energy
        // untouched.
        const float beacon_before = lit.lights->beacon_pool()->light->energy;
        lit.lights->set_darkness(c.darkness, c.lamps);
        eng::StandardMaterial* window = surface_of(lit.root, "Town window");
        eng::StandardMaterial* slit = surface_of(lit.root, "Tower slit windows");
        eng::StandardMaterial* lamp = surface_of(lit.root, "Cabin lamp");
        ASSERT_TRUE(window && slit && lamp);
        EXPECT_NEAR(window->emission_energy, c.window, 1e-5f) << c.what;
        EXPECT_EQ(window->emission, hex(0xffc77f)) << c.what;
        EXPECT_NEAR(slit->emission_energy, c.slit, 1e-5f) << c.what;
        EXPECT_EQ(glm::vec3(slit->albedo), hex(c.slit_colour)) << c.what;
        EXPECT_NEAR(lamp->emission_energy, c.vessel, 1e-5f) << c.what;
        EXPECT_EQ(glm::vec3(lamp->albedo), hex(c.vessel_colour)) << c.what;
        EXPECT_NEAR(lit.lights->lights[0].light->energy, 1.8f * c.pool_share, 1e-5f) << c.what;
        EXPECT_EQ(lit.deck().light->visible(), c.deck_shown) << c.what;
        EXPECT_NEAR(lit.deck().light->energy, c.deck_shown ? 0.8f * c.pool_share : 0.0f, 1e-5f);
        EXPECT_EQ(lit.lights->beacon_pool()->light->energy, beacon_before) << "never set here";
    }
}

TEST(SettlementLighting, NewHullShowsTheLampStateAtOnce) {
    Lit lit;
    lit.lights->set_darkness(1.0, true);
    eng::Node3D hull("FleetModel");
    sea_test::panes(hull, "Bridge glass", {{0, 2, 0}});
    sea_test::panes(hull, "Deck plank", {{0, 1, 0}});
    // Registered after set_darkness, with no second call: the glass must take the stored lamp
    // state here. The plank gets no entry.
    lit.lights->register_fleet(&hull);
    ASSERT_EQ(lit.lights->fleet_windows.size(), 1u);
    EXPECT_NEAR(lit.lights->fleet_windows[0].material->emission_energy, 0.55f, 1e-5f);
    lit.lights->set_darkness(0.0, false);
    EXPECT_FLOAT_EQ(lit.lights->fleet_windows[0].material->emission_energy, 0.0f);
    // Null empties the list. hull is declared after lit and so is destroyed first.
    lit.lights->register_fleet(nullptr);
    EXPECT_TRUE(lit.lights->fleet_windows.empty());
}

}  // namespace
