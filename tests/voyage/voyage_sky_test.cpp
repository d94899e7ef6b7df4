#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "save/game_save.h"
#include "sea/atmosphere.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"

namespace {

namespace fs = std::filesystem;

// The world's daylight hands its darkness and weather to the atmosphere, whose effects then
// ease toward them: rain at night, a clear noon, a foggy dawn whose half night the afterglow
// mostly lifts.
TEST(VoyageSky, DaylightDrivesTheAtmosphere) {
    const fs::path dir = fs::path(testing::TempDir()) / "voyage_sky";
    fs::create_directories(dir);
    voyage_fixture::Launched v("new", (dir / "save.json").string(), false);
    game::VoyageWorld& w = *v.world;
    ASSERT_NE(w.component<game::Atmosphere>(), nullptr);
    const struct {
        double hour;
        int weather;
        double dark;
        bool night;
    } cases[] = {{22.0, 2, 1.0, true}, {12.0, 1, 0.0, false}, {6.0, 3, 0.1, false}};
    for (const auto& c : cases) {
        w.voyage.world_time = w.voyage.daylight_time = c.hour / 24.0;
        w.voyage.weather = c.weather;
        w.apply_daylight();
        EXPECT_EQ(w.component<game::Atmosphere>()->weather_index, c.weather) << c.hour;
        EXPECT_NEAR(w.component<game::Atmosphere>()->darkness, c.dark, 1e-9) << c.hour;
        EXPECT_EQ(w.component<game::Atmosphere>()->is_night, c.night) << c.hour;
        w.component<game::Atmosphere>()->update_effects(1.0);
        EXPECT_DOUBLE_EQ(w.component<game::Atmosphere>()->rain_amount, c.weather == 2 ? 1.0 : 0.0) << c.hour;
    }
    fs::remove_all(dir);
}

// At dusk the atmosphere warms the fog's light from what the daylight set: it holds frame after
// frame between daylight applications, as when the daylight was applied every step, and
// follows the next application.
TEST(VoyageSky, TheDuskFogLightHoldsBetweenDaylightApplications) {
    const fs::path dir = fs::path(testing::TempDir()) / "voyage_sky_dusk";
    fs::create_directories(dir);
    voyage_fixture::Launched v("new", (dir / "save.json").string(), false);
    game::VoyageWorld& w = *v.world;
    auto* sky = w.component<game::Atmosphere>();
    ASSERT_NE(sky, nullptr);
    eng::Environment sky_env;  // the headless voyage has no world environment of its own
    if (!w.environment) w.environment = &sky_env;
    w.voyage.weather = 1;
    w.voyage.world_time = w.voyage.daylight_time = 18.6 / 24.0;
    w.apply_daylight();
    // The headless sky draws no dome: its glow is set as the dome would at this hour.
    sky->night_sky.twilight_amount = 0.8;
    sky->night_sky.clear_amount = 1.0;
    for (int i = 0; i < 60; ++i) sky->update_effects(1.0);  // the weather's ease has settled
    ASSERT_GT(sky->dusk, 0.5);
    w.apply_daylight();
    sky->update_effects(0.1);
    const glm::vec3 first = w.environment->fog_light_color;
    for (int i = 0; i < 30; ++i) sky->update_effects(0.1);
    const glm::vec3 later = w.environment->fog_light_color;
    EXPECT_NEAR(later.r, first.r, 1e-6);
    EXPECT_NEAR(later.g, first.g, 1e-6);
    EXPECT_NEAR(later.b, first.b, 1e-6);
    // A re-applied daylight of the same hour gives the same light.
    w.apply_daylight();
    sky->update_effects(0.1);
    EXPECT_NEAR(w.environment->fog_light_color.g, first.g, 1e-6);
    if (w.environment == &sky_env) w.environment = nullptr;
    fs::remove_all(dir);
}

}  // namespace

// The raindrop rings on the sea are compiled in only at the finest quality and while rain
// falls; the rain amount the sea gets follows the quality gate, and the switch never doubles
// up over many updates. As the rain eases off the rings stay until it has all but stopped.
TEST(VoyageSky, RainRingsOnlyAtTheFinestQualityWhileItRains) {
    const fs::path dir = fs::path(testing::TempDir()) / "voyage_sky_rings";
    fs::create_directories(dir);
    eng::ShaderMaterial sea;  // the small test scene has no ocean of its own
    voyage_fixture::Launched v("new", (dir / "save.json").string(), false);
    game::VoyageWorld& w = *v.world;
    ASSERT_NE(w.component<game::Atmosphere>(), nullptr);
    if (!w.water) w.water = &sea;
    const struct {
        int tier, weather;
        bool rings;
        float rain;
    } cases[] = {{2, 2, true, 1.0f}, {0, 2, false, 0.0f}, {1, 2, false, 0.0f},
                 {2, 1, false, 0.0f}, {2, 2, true, 1.0f}, {0, 1, false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tier " << c.tier << " weather " << c.weather);
        v.settings->set_quality(c.tier);
        w.voyage.weather = c.weather;
        w.apply_daylight();
        for (int i = 0; i < 3; ++i) w.component<game::Atmosphere>()->update_effects(1.0);
        const auto& d = w.water->defines;
        EXPECT_EQ(std::count(d.begin(), d.end(), "SEA_RAIN"), c.rings ? 1 : 0);
        EXPECT_FLOAT_EQ(std::get<float>(*w.water->param("rain_amount")), c.rain);
    }
    auto rings = [&] {
        const auto& d = w.water->defines;
        return std::count(d.begin(), d.end(), "SEA_RAIN");
    };
    // The last case left tier 0 dry: rain at the finest quality, then clearing by halves.
    v.settings->set_quality(2);
    w.voyage.weather = 2;
    w.apply_daylight();
    w.component<game::Atmosphere>()->update_effects(1.0);
    w.voyage.weather = 1;
    w.apply_daylight();
    w.component<game::Atmosphere>()->update_effects(0.5);
    EXPECT_EQ(rings(), 1) << "half the rain still rings the sea";
    for (int i = 0; i < 8; ++i) w.component<game::Atmosphere>()->update_effects(0.5);
    EXPECT_EQ(rings(), 0) << "a few drops in a thousand cells are not drawn";
    fs::remove_all(dir);
}
