#include "sea/atmosphere.h"

#include <gtest/gtest.h>

#include "engine/core/format.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/world.h"

namespace {

using game::Atmosphere;

struct Air {
    game::World world;
    eng::Environment env;
    Atmosphere* air = nullptr;
    Air() {
        world.environment = &env;
        air = world.add_child<Atmosphere>();
        air->setup(world);
    }
};

TEST(Atmosphere, CloudLayoutIsTheSameEveryRun) {
    Air a, b;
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
    for (const auto& c : cases) EXPECT_NEAR(Atmosphere::cloud_life(c.age, 240.0), c.life, 1e-4) << c.age;

    Air a;
    Atmosphere::Cloud& c = a.air->clouds[3];
    c.age = c.lifetime / 2.0;
    Atmosphere::update_cloud(c, 0.0);
    EXPECT_EQ(c.node->position(), c.origin) << "at its origin at mid-life";
    const double before = c.age;
    Atmosphere::update_cloud(c, 100.0);
    EXPECT_NEAR(c.age, before + 100.0 - (before + 100.0 >= c.lifetime ? c.lifetime : 0.0), 1e-9);
    Atmosphere::update_cloud(c, 3.0 * c.lifetime);
    EXPECT_GE(c.age, 0.0);
    EXPECT_LT(c.age, c.lifetime);
}

TEST(Atmosphere, SkyLensFogVolumesAndRing) {
    const struct {
        double fov, scale;
    } cases[] = {{55.0, 1.0}, {40.0, 1.0}, {68.0, 1.2957}, {120.0, 1.8}};
    for (const auto& c : cases) EXPECT_NEAR(Atmosphere::lens_scale(c.fov), c.scale, 1e-4) << c.fov;

    Air a;
    EXPECT_EQ(a.env.sky_material, a.air->night_sky.material);
    ASSERT_EQ(a.air->low_fog.size(), 5u);
    EXPECT_EQ(a.air->low_fog[1].size, glm::vec3(120.0f, 7.0f, 110.0f));
    EXPECT_EQ(std::get<float>(*a.air->mist_material->param("density")), 0.025f);
    EXPECT_EQ(a.air->sea_mist.size, glm::vec3(180.0f, 7.0f, 180.0f));
    a.air->shift_world({-760.0f, 0.0f, 0.0f});
    EXPECT_EQ(a.air->sea_mist.node->position().x, -760.0f);
}

}  // namespace
