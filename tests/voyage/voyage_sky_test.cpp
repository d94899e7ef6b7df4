#include <gtest/gtest.h>

#include <filesystem>

#include "save/game_save.h"
#include "sea/atmosphere.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"

namespace {

namespace fs = std::filesystem;

// The world's daylight hands its darkness and weather to the atmosphere, whose effects then
// ease toward them: rain at night, a clear noon.
TEST(VoyageSky, DaylightDrivesTheAtmosphere) {
    const fs::path dir = fs::path(testing::TempDir()) / "voyage_sky";
    fs::create_directories(dir);
    voyage_fixture::Launched v("new", (dir / "save.json").string(), false);
    game::VoyageWorld& w = *v.world;
    ASSERT_NE(w.atmosphere, nullptr);
    const struct {
        double hour;
        int weather;
        double dark;
        bool night;
    } cases[] = {{22.0, 2, 1.0, true}, {12.0, 1, 0.0, false}, {6.0, 3, 0.5, false}};
    for (const auto& c : cases) {
        w.world_time = w.daylight_time = c.hour / 24.0;
        w.weather = c.weather;
        w.apply_daylight();
        EXPECT_EQ(w.atmosphere->weather_index, c.weather) << c.hour;
        EXPECT_DOUBLE_EQ(w.atmosphere->darkness, c.dark) << c.hour;
        EXPECT_EQ(w.atmosphere->is_night, c.night) << c.hour;
        w.atmosphere->update_effects(1.0);
        EXPECT_DOUBLE_EQ(w.atmosphere->rain_amount, c.weather == 2 ? 1.0 : 0.0) << c.hour;
    }
    fs::remove_all(dir);
}

}  // namespace
