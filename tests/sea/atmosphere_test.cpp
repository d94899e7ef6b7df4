/*
 * Builds an Atmosphere in a small test world and checks the numbers it works out for clouds, fog,
 * light shafts, spray motes, the searchlight and the sea's shader. The effect tests follow one
 * path: set_daylight names a weather and a darkness, update_effects moves the held values toward
 * their targets by a weight from 0 to 1, and the results are read back from fields and material
 * parameters. Calling update instead takes seconds and turns them into that weight. World,
 * environment and sea material are shared through pointers, so a test can change them and see the
 * next step react.
 */
#include "sea/atmosphere.h"

#include <gtest/gtest.h>

#include "engine/core/format.h"
#include "engine/render/environment.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/material.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/particles3d.h"
#include "../world/world_fixture.h"

namespace {

using game::Atmosphere;

// The world owns the Atmosphere and the boat as child nodes, so the raw pointers here are valid
// for as long as the fixture lives and must not be deleted.
struct Air {
    world_test::LoggedWorld world;
    eng::Environment env;
    eng::ShaderMaterial ocean;
    Atmosphere* air = nullptr;
    eng::SpotLight3D* search = nullptr;
    // Weather 0 is mist and 1 is clear. Without a boat, search stays null, so a test that reads
    // the searchlight has to pass true.
    explicit Air(int weather = 0, bool boat = false) {
        world.environment = &env;
        world.water = &ocean;
        world.voyage.weather = weather;
        if (boat) {
            world.boat = world.add_child<eng::KinematicBody3D>("Boat");
            world.visual = world.boat->add_child<eng::Node3D>("Visual");
            search = world.visual->add_child<eng::SpotLight3D>("Searchlight");
        }
        air = world.add_child<Atmosphere>();
        // The clock is fixed before setup, so the shafts' pulse and sway do not depend on when the
        // test runs; a test that needs time to pass puts in its own clock.
        air->clock_ms = [] { return 0.0; };
        air->setup(world);
    }
    float ocean_param(const char* name) const { return std::get<float>(*ocean.param(name)); }
    float mist() const { return std::get<float>(*air->mist_material->param("density")); }
};

TEST(Atmosphere, CloudLayoutIsTheSameEveryRun) {
    Air a, b;
    // 35 regional clusters come first and the 24 of the horizon ring after them, 59 in all; the
    // loops below index by that order.
    ASSERT_EQ(a.air->clouds.size(), 59u);
    ASSERT_EQ(b.air->clouds.size(), 59u);
    for (size_t i = 0; i < 59; ++i) {
        const auto &x = a.air->clouds[i], &y = b.air->clouds[i];
        EXPECT_EQ(x.origin, y.origin) << i;
        EXPECT_EQ(x.lifetime, y.lifetime) << i;
        EXPECT_EQ(x.age, y.age) << i;
        EXPECT_EQ(x.wind, y.wind) << i;
        EXPECT_EQ(x.node->name(), eng::format("Cloud_%02d", int(i))) << i;
        EXPECT_TRUE(x.node->meta_flag("curve_managed"));
    }
    for (size_t i = 0; i < 35; ++i) {
        const auto& c = a.air->clouds[i];
        EXPECT_GE(c.lifetime, 200.0);
        EXPECT_LT(c.lifetime, 280.0);
        // Life takes 14 s to rise and 18 s to fall, so an age at least 20 s from either end means
        // that each regional cluster starts fully grown.
        EXPECT_GE(c.age, 20.0);
        EXPECT_LT(c.age, c.lifetime - 20.0);
        EXPECT_GE(c.origin.y, 31.0f);
        EXPECT_LT(c.origin.y, 40.0f);
    }
    for (int i = 0; i < 24; ++i) {
        const auto& c = a.air->clouds[size_t(35 + i)];
        EXPECT_DOUBLE_EQ(c.age, 35.0 + 6.0 * i);
        EXPECT_EQ(c.wind, glm::vec3(0.3f, 0.0f, 0.09f));
        EXPECT_EQ(c.node->parent(), a.air->horizon_ring);
    }
}

TEST(Atmosphere, CloudLifeAndDrift) {
    const struct {
        double age, life;
    } cases[] = {{0.0, 0.0}, {7.0, 0.5}, {14.0, 1.0}, {100.0, 1.0}, {222.0, 1.0}, {231.0, 0.5}, {239.999, 0.0}};
    // With a 240 s lifetime the fade-out covers 222 to 240 s, so 231 s is half way down and
    // 239.999 s is as good as gone.
    for (const auto& c : cases) EXPECT_NEAR(Atmosphere::cloud_life(c.age, 240.0), c.life, 1e-4) << c.age;

    Air a;
    Atmosphere::Cloud& c = a.air->clouds[3];
    c.age = c.lifetime / 2.0;
    Atmosphere::update_cloud(c, 0.0);
    EXPECT_EQ(c.node->position(), c.origin) << "at its origin at mid-life";
    const double before = c.age;
    Atmosphere::update_cloud(c, 100.0);
    // The lifetime is at least 200 s, so half of it plus 100 s stays below the end, as in 120 +
    // 100 = 220 of 240; the subtraction applies only at exactly 200 s.
    EXPECT_NEAR(c.age, before + 100.0 - (before + 100.0 >= c.lifetime ? c.lifetime : 0.0), 1e-9);
    // One step longer than several lifetimes: taking off a single lifetime would leave the age far
    // above the range, so the wrap has to remove them all.
    Atmosphere::update_cloud(c, 3.0 * c.lifetime);
    EXPECT_GE(c.age, 0.0);
    EXPECT_LT(c.age, c.lifetime);

    // How much of it shows: whole from afar at mid-life, gone from inside it or from above,
    // and as much as its life at its start.
    c.age = c.lifetime / 2.0;
    // The steps above left the node drifted, so it is put back at its mid-life place before its
    // centre is measured.
    Atmosphere::update_cloud(c, 0.0);
    const glm::vec3 centre = c.node->global_transform().xform(c.node->mesh()->aabb().center());
    const glm::vec3 flat_origin = centre + glm::vec3(0.0f, -centre.y, 0.0f);
    EXPECT_DOUBLE_EQ(Atmosphere::cloud_presence(c, centre + glm::vec3(200.0f, 0.0f, 0.0f), flat_origin, false), 1.0);
    EXPECT_DOUBLE_EQ(Atmosphere::cloud_presence(c, centre, flat_origin, false), 0.0);
    EXPECT_DOUBLE_EQ(Atmosphere::cloud_presence(c, centre + glm::vec3(200.0f, 20.0f, 0.0f), flat_origin, false), 0.0);
    c.age = 7.0;
    // Only the age changed and the node was not moved, so the drop from 1 to 0.5 comes from the
    // cluster's life alone.
    EXPECT_NEAR(Atmosphere::cloud_presence(c, centre + glm::vec3(200.0f, 0.0f, 0.0f), flat_origin, false), 0.5, 1e-4);
}

// Each cluster's fade follows where it hangs: the open-sea ring rides with the boat and the
// regional banks stand still, and both are placed for the step the eye sees.
TEST(Atmosphere, CloudFadesFollowTheBoatAndTheirBanks) {
    Air a(0, true);
    auto check = [&](const char* when) {
        const glm::vec3 eye = a.world.boat_position();
        for (const Atmosphere::Cloud& c : a.air->clouds) {
            const double shown = Atmosphere::cloud_presence(c, eye, eye, false);
            // The shown share has a floor of 1/512, so transparency stops at about 0.998 and a
            // faded cluster never becomes wholly transparent.
            EXPECT_NEAR(c.node->transparency, 1.0 - std::max(shown, 1.0 / 512.0), 1e-5)
                << when << " " << c.node->name();
        }
    };
    a.air->update(0.0);
    check("at the start");
    // The eye (no camera: the boat) inside a regional cluster: that one fades away.
    const Atmosphere::Cloud& first = a.air->clouds.front();
    const float from_afar = first.node->transparency;
    const glm::vec3 over = first.node->global_transform().xform(first.node->mesh()->aabb().center());
    a.world.boat->set_position(over);
    a.air->update(0.1);
    check("the boat moved");
    EXPECT_GT(first.node->transparency, from_afar + 0.05f);
    // Its bank carried off: the fade follows the bank.
    auto* bank = dynamic_cast<eng::Node3D*>(first.node->parent());
    ASSERT_NE(bank, nullptr);
    const float near_it = first.node->transparency;
    bank->set_position(bank->position() + glm::vec3(300.0f, 0.0f, 0.0f));
    a.air->update(0.1);
    check("a bank moved");
    EXPECT_LT(first.node->transparency, near_it - 0.05f);
}

TEST(Atmosphere, SkyLensFogVolumesAndRing) {
    const struct {
        double fov, scale;
    } cases[] = {{55.0, 1.0}, {40.0, 1.0}, {68.0, 1.2957}, {120.0, 1.8}};
    // The scale is tan(fov / 2) over its value at 55 degrees, held between 1 and 1.8: 68 degrees
    // gives 0.6745 / 0.5206 = 1.2957, 40 would give less than 1, and 120 would give 3.33.
    for (const auto& c : cases) EXPECT_NEAR(Atmosphere::lens_scale(c.fov), c.scale, 1e-4) << c.fov;

    Air a;
    EXPECT_EQ(a.env.sky_material, a.air->night_sky.material);
    ASSERT_EQ(a.air->low_fog.size(), 5u);
    EXPECT_EQ(a.air->low_fog[1].size, glm::vec3(120.0f, 7.0f, 110.0f));
    // Set up in mist (weather 0), the boat mist takes half the low fog's density at once.
    EXPECT_FLOAT_EQ(a.mist(), 0.016f);
    EXPECT_EQ(a.air->sea_mist.size, glm::vec3(180.0f, 7.0f, 180.0f));
    a.air->shift_world({-760.0f, 0.0f, 0.0f});
    EXPECT_EQ(a.air->sea_mist.node->position().x, -760.0f);
}

TEST(Atmosphere, ShaftsMotesAndNoise) {
    Air a(1, true);
    ASSERT_EQ(a.air->sun_shafts.size(), 10u);
    // Region 0's first shaft: centre + (-24, 58, -6) lowered by 18 m, aimed 22 m across and
    // 42 m down from its offset point.
    const glm::vec3 c = game::World::REGIONS[0].center;
    EXPECT_EQ(a.air->shaft_bases[0], c + glm::vec3(-24.0f, 40.0f, -6.0f));
    // The shaft already hangs 18 m below its offset point, so of the 42 m down only 24 are left in
    // the direction.
    const glm::vec3 aim = glm::normalize(glm::vec3(22.0f, -24.0f, 22.0f));
    EXPECT_NEAR(glm::dot(a.air->sun_shafts[0]->global_transform().forward(), aim), 1.0f, 1e-4f);
    for (auto* s : a.air->sun_shafts) EXPECT_EQ(s->name().rfind("CloudBreakLight", 0), 0u);

    ASSERT_NE(a.air->spray_motes, nullptr);
    EXPECT_EQ(a.air->spray_motes->amount, Atmosphere::MOTES);
    EXPECT_TRUE(a.air->spray_motes->local_coords);
    EXPECT_EQ(a.air->spray_motes->fixed_fps, 20);

    // A teleport of more than 90 m restarts the motes; the wrap shifts them without one.
    a.air->spray_motes->simulate(5.0);
    ASSERT_GT(a.air->spray_motes->alive_count(), 0);
    // shift_world comes before the boat's own move, so the next update finds the motes' last place
    // moved along and sees a jump of 0 m rather than 760.
    a.air->shift_world({760.0f, 0.0f, 0.0f});
    a.world.boat->set_position(a.world.boat->position() + glm::vec3(760.0f, 0.0f, 0.0f));
    a.air->update(0.0);
    EXPECT_GT(a.air->spray_motes->alive_count(), 0) << "a wrap is no jump";
    a.world.boat->set_position(a.world.boat->position() + glm::vec3(0.0f, 0.0f, 120.0f));
    a.air->update(0.0);
    EXPECT_EQ(a.air->spray_motes->alive_count(), 0);
    EXPECT_EQ(a.air->spray_motes->position(), a.world.boat_position() + glm::vec3(0, 2, 0));

    // The noise is the same in every run and wraps at its edges about as smoothly as inside.
    const auto n1 = Atmosphere::noise_pixels(713, 256, 0.023);
    const auto n2 = Atmosphere::noise_pixels(713, 256, 0.023);
    EXPECT_EQ(n1, n2);
    EXPECT_NE(n1, Atmosphere::noise_pixels(714, 256, 0.023));
    const auto px = [&](int x, int y) { return int(n1[size_t((y * 256 + x) * 4)]); };
    int seam = 0, inner = 0;
    for (int y = 0; y < 256; ++y) {
        // Columns 255 and 0 become neighbours when the texture repeats, so their largest step is
        // held against that of two neighbours in the middle.
        seam = std::max(seam, std::abs(px(255, y) - px(0, y)));
        inner = std::max(inner, std::abs(px(128, y) - px(127, y)));
    }
    EXPECT_LE(seam, inner + 2);
}

TEST(Atmosphere, EffectTargetsByWeatherAndDarkness) {
    const struct {
        int weather;
        double dark;
        double sea, rain, clarity, mist, shaft;
        bool search;
        double search_energy;
    } cases[] = {
        {0, 0.0, 0.45, 0.0, 0.42, 0.016, 7.0, true, 3.5},   // mist at noon: lamps on
        {1, 0.0, 0.2, 0.0, 1.0, 0.004, 7.0, false, 0.0},    // clear noon: searchlight hidden
        {1, 1.0, 0.2, 0.0, 1.0, 0.004, 0.0, true, 4.5},     // clear 21:00
        {2, 0.0, 0.95, 1.0, 0.08, 0.005, 0.0, false, 0.0},  // a squall by day
        {3, 0.5, 0.38, 0.0, 0.14, 0.035, 3.5, true, 4.0},   // dense fog at dusk
        {9, 0.0, 0.38, 0.0, 0.14, 0.035, 7.0, true, 3.5},   // out of range: dense fog
    };
    // Before its pulse a shaft has 7 x (1 - darkness), so 3.5 at dusk, and 0 in rain. A lit
    // searchlight has 3.5 plus the darkness, so 4.0 at dusk.
    for (const auto& c : cases) {
        Air a(1, true);
        a.world.voyage.night = c.dark > 0.99;
        a.air->set_daylight(c.weather, c.dark);
        a.air->update_effects(10.0);  // as 1: every value at its target
        SCOPED_TRACE(testing::Message() << "weather " << c.weather << " dark " << c.dark);
        EXPECT_NEAR(a.air->sea_state, c.sea, 1e-9);
        EXPECT_NEAR(a.ocean_param("sea_state"), c.sea, 1e-6);
        EXPECT_NEAR(a.ocean_param("rain_amount"), c.rain, 1e-6);
        EXPECT_NEAR(a.ocean_param("sky_clarity"), c.clarity, 1e-6);
        EXPECT_NEAR(a.mist(), c.mist, 1e-6);
        // The pulse at ms 0 for the shaft at place 0 is 0.78 + 0.22 sin 0.
        EXPECT_NEAR(a.air->sun_shafts[0]->energy, c.shaft * 0.78, 1e-5);
        EXPECT_EQ(a.search->visible(), c.search);
        EXPECT_NEAR(a.search->energy, c.search_energy, 1e-5);
    }
}

TEST(Atmosphere, EasingWeightsAndNightThreshold) {
    Air a(1, true);
    const double sea = a.air->sea_state;
    const glm::vec4 cloud = a.air->cloud_material->albedo;
    // Weight 0 moves nothing eased, but the at-once values follow the new conditions.
    a.world.voyage.night = true;
    a.air->set_daylight(2, 1.0);
    a.air->update_effects(0.0);
    EXPECT_EQ(a.air->sea_state, sea);
    EXPECT_EQ(a.air->cloud_material->albedo, cloud);
    EXPECT_TRUE(a.search->visible());
    EXPECT_FLOAT_EQ(a.search->energy, 4.5f);
    EXPECT_EQ(std::get<glm::vec3>(*a.air->mist_material->param("tint")), glm::vec3(0.3f, 0.43f, 0.47f));

    // Weights compose: two steps of t equal one of 2t.
    Air b(1), c(1);
    b.air->set_daylight(2, 0.0);
    c.air->set_daylight(2, 0.0);
    // The weight fits 1 - exp(-0.55 t): each half-second step leaves exp(-0.275) of the gap and
    // two leave exp(-0.55), the same as one step of a second.
    b.air->update_effects(Atmosphere::effect_weight(0.5));
    b.air->update_effects(Atmosphere::effect_weight(0.5));
    c.air->update_effects(Atmosphere::effect_weight(1.0));
    EXPECT_NEAR(b.air->sea_state, c.air->sea_state, 1e-12);
    EXPECT_NEAR(b.air->night_sky.clear_amount, c.air->night_sky.clear_amount, 1e-12);
    EXPECT_NEAR(Atmosphere::effect_weight(0.1), 0.0535, 1e-4);

    const struct {
        double dark;
        bool night;
    } nights[] = {{0.995, true}, {0.99, false}, {2.0, true}, {-1.0, false}};
    for (const auto& n : nights) {
        a.air->set_daylight(1, n.dark);
        // The threshold is strict, 0.99 itself is still day, and darkness outside 0 to 1 is
        // accepted. The voyage's night flag is still true here, so is_night does not follow it.
        EXPECT_EQ(a.air->is_night, n.night) << n.dark;
    }
}

TEST(Atmosphere, RainStopsTheShaftsSwayAndBatterySaverBatches) {
    Air a(1);
    double ms = 40000.0;
    a.air->clock_ms = [&] { return ms; };
    a.air->set_daylight(1, 0.0);
    a.air->update_effects(1.0);
    const glm::vec3 swaying = a.air->sun_shafts[3]->position();
    // The shaft has to be off its base first, or holding it still could not be told from putting
    // it back.
    EXPECT_NE(swaying, a.air->shaft_bases[3]);
    EXPECT_LE(glm::distance(swaying, a.air->shaft_bases[3]), 0.16f);
    a.air->set_daylight(2, 0.0);
    ms += 30000.0;
    a.air->update_effects(0.3);
    EXPECT_EQ(a.air->sun_shafts[3]->position(), swaying) << "rain holds the shafts still";
    EXPECT_LT(a.air->shaft_energy[3], 7.0);

    // Battery saver: frames gather until 0.1 s, then one update with their summed weight.
    Air e(1, true);
    e.air->economy = true;
    e.air->set_daylight(2, 0.0);
    const double before = e.air->sea_state;
    for (int i = 0; i < 5; ++i) e.air->update(0.016);
    EXPECT_EQ(e.air->sea_state, before);
    EXPECT_NEAR(e.air->effect_clock, 0.08, 1e-9);
    e.air->update(0.03);
    // 0.08 + 0.03 = 0.11 s goes into one step, and the clock restarts from 0 instead of keeping
    // the 0.01 s over the limit.
    EXPECT_EQ(e.air->effect_clock, 0.0);
    EXPECT_NEAR(e.air->sea_state, before + (0.95 - before) * Atmosphere::effect_weight(0.11), 1e-9);
}

TEST(Atmosphere, ClearSunsetThinsTheFogAndWarmsTheClouds) {
    Air a(1), fog(3);
    for (Air* x : {&a, &fog}) {
        x->air->night_sky.twilight_amount = 1.0;
        x->air->night_sky.clear_amount = x == &a ? 1.0 : 0.14;
    }
    a.air->set_daylight(1, 0.0);
    a.air->update_effects(1.0);
    EXPECT_NEAR(a.air->dusk, 1.0, 1e-9);
    // At full dusk the clear-weather fog keeps 4% of its effect on the sky, 35% of its density and
    // 30% of its volumetric density.
    EXPECT_NEAR(a.air->fog_sky_affect, 0.28 * 0.04, 1e-9);
    EXPECT_NEAR(a.air->fog_density, 0.00042 * 0.35, 1e-12);
    EXPECT_NEAR(a.air->volumetric_density, 0.0015 * 0.3, 1e-12);
    const glm::vec3 warm = glm::vec3(a.air->cloud_material->albedo);
    EXPECT_GT(warm.r - warm.b, 0.3f);
    fog.air->set_daylight(3, 0.0);
    fog.air->update_effects(1.0);
    EXPECT_LE(fog.air->dusk, 0.14 + 1e-9);
    EXPECT_GT(fog.air->fog_sky_affect, 0.95 * 0.85);
}

TEST(Atmosphere, MaterialsFollowTheirValuesStepByStep) {
    Air a(1, true);
    const auto f = [](const eng::ShaderMaterial& m, const char* name) { return std::get<float>(*m.param(name)); };
    a.air->set_daylight(2, 0.0);
    for (int i = 0; i < 4; ++i) {
        // A weight of 0.3 leaves 0.7, 0.49, 0.343 and 0.24 of the gap, so the values differ at
        // each step and a parameter that was not sent again would show.
        a.air->update_effects(0.3);
        EXPECT_EQ(a.ocean_param("sea_state"), float(a.air->sea_state)) << i;
        EXPECT_EQ(a.mist(), float(a.air->boat_mist_density)) << i;
        // Same name, other materials, other values.
        EXPECT_EQ(f(*a.air->low_fog[2].material, "density"), float(a.air->low_fog_density[2])) << i;
    }
    // A sea put in the old one's place gets every value, though none of them moved.
    eng::ShaderMaterial sea;
    a.world.water = &sea;
    // Weight 0 moves no eased value, so sending only what changed would leave the new material
    // empty and f would dereference null.
    a.air->update_effects(0.0);
    EXPECT_EQ(f(sea, "sea_state"), float(a.air->sea_state));
    EXPECT_EQ(f(sea, "sky_clarity"), float(a.air->night_sky.clear_amount));
    // Back to a value sent before: sent again.
    for (double night : {0.7, 0.2, 0.7}) {
        a.air->night_sky.night_amount = night;
        a.air->update(0.0);
        for (auto* m : {a.air->solid_cloud.get(), a.air->horizon_cloud.get()})
            EXPECT_EQ(f(*m, "night_amount"), float(night));
    }
}

}  // namespace
