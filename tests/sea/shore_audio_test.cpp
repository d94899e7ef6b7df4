/*
 * Puts a boat near two small islands in a test world and checks the surf level for a distance, the
 * nearest shore point on a sea that wraps round, and the gains that step moves toward targets
 * taken from the world's state. Coast builds the world and places the boat, and QuietShore turns
 * volume and trading into plain fields. A test sets these first and then calls step, since gains
 * change with the time passed in. The last test checks the looped stream by itself.
 */
#include "sea/shore_audio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/physics/physics_nodes.h"
#include "../world/world_fixture.h"

namespace {

using game::ShoreAudio;

class QuietShore : public ShoreAudio {
  public:
    double volume = 0.85;
    bool busy = false;

  protected:
    double sfx_volume() const override { return volume; }
    bool trade_busy() const override { return busy; }
};

// A square island 20 m a side centred at (0, 0), and one just inside the west edge.
struct Coast {
    world_test::LoggedWorld world;
    QuietShore* shore = nullptr;
    Coast() {
        world.boat = world.add_child<eng::KinematicBody3D>("Boat");
        shore = world.add_child<QuietShore>();
        // The second island lists five corners, the last one twice, and gives four edges, so both
        // islands together make eight.
        shore->setup(world, {{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}},
                             {{-379, 100}, {-375, 100}, {-375, 104}, {-379, 104}, {-379, 104}}});
    }
    void at(float x, float z) { world.boat->set_position({x, 0, z}); }
};

// Full within 5 m, then a straight line down to silence at 55 m: at 30 m, (55 - 30) / 50 = 0.5.
TEST(ShoreAudio, SurfLevelByDistance) {
    const struct {
        double distance, level;
    } cases[] = {{0.0, 1.0}, {5.0, 1.0}, {30.0, 0.5}, {55.0, 0.0}, {80.0, 0.0}};
    for (const auto& c : cases) EXPECT_NEAR(ShoreAudio::surf_target(c.distance), c.level, 1e-9) << c.distance;
}

// The answer stays in the boat's own frame. From x = 378 the island edge at -379 is met at 381,
// one sea width of 760 further on, and so 3 m away.
TEST(ShoreAudio, NearestShoreOnTheWrappedSea) {
    Coast c;
    EXPECT_EQ(c.shore->edges.size(), 8u) << "the doubled corner is no edge";
    const struct {
        const char* what;
        glm::vec3 boat;
        glm::vec3 shore;
        double distance;
    } cases[] = {
        {"south of the island", {0, 0, 40}, {0, 0.3f, 10}, 30.0},
        {"off a corner", {13, 0, 14}, {10, 0.3f, 10}, 5.0},
        {"across the east edge", {378, 0, 102}, {381, 0.3f, 102}, 3.0},
    };
    for (const auto& k : cases) {
        // The call also stores shore_distance, so it must come before that field is read.
        const glm::vec3 p = c.shore->nearest_shore(k.boat);
        EXPECT_NEAR(glm::distance(p, k.shore), 0.0f, 1e-3f) << k.what;
        EXPECT_NEAR(c.shore->shore_distance, k.distance, 1e-3) << k.what;
    }
    ShoreAudio none;
    // The comma makes the call run before the read. Without edges the distance is infinite.
    EXPECT_TRUE(std::isinf((none.nearest_shore({0, 0, 0}), none.shore_distance)));
}

// At 30 m the surf target is 0.5. Trading scales surf and bed by 0.65, fishing scales only the
// surf, by 0.45, and the menu silences both.
TEST(ShoreAudio, GainsEaseTowardTheirTargets) {
    const struct {
        const char* what;
        bool busy, fishing, menu;
        double surf, bed;
    } cases[] = {{"sailing", false, false, false, 0.5, 1.0},
                 {"trading", true, false, false, 0.325, 0.65},
                 {"fishing", false, true, false, 0.225, 1.0},
                 {"title menu", false, false, true, 0.0, 0.0}};
    for (const auto& k : cases) {
        Coast c;
        c.at(0, 40);  // 30 m from the coast
        c.shore->busy = k.busy;
        c.world.fishing = k.fishing;
        c.world.voyage.menu_active = k.menu;
        for (int i = 0; i < 240; ++i) c.shore->step(1.0 / 60.0);  // 4 s: past every fade
        EXPECT_NEAR(c.shore->surf_gain, k.surf, 1e-9) << k.what;
        EXPECT_NEAR(c.shore->bed_gain, k.bed, 1e-9) << k.what;
    }
    Coast c;
    // Two metres from the shore the target is 1.0, so the limit on the rate is what holds the gain
    // at 0.6.
    c.at(0, 12);
    c.shore->step(1.0);
    EXPECT_NEAR(c.shore->surf_gain, 0.6, 1e-9) << "0.6 a second";
    c.world.voyage.weather = 2;
    c.shore->step(1.0);
    EXPECT_NEAR(c.shore->rain_gain, 0.45, 1e-9);
    c.world.voyage.menu_active = true;
    c.world.voyage.photo_active = true;
    c.shore->step(1.0);
    EXPECT_NEAR(c.shore->rain_gain, 0.9, 1e-9) << "photo mode keeps the rain";
    // Zero volume puts the players at the -80 dB floor and stops the rain outright.
    c.shore->volume = 0.0;
    c.shore->step(0.1);
    EXPECT_FLOAT_EQ(c.shore->surf->volume_db(), -80.0f);
    EXPECT_FLOAT_EQ(c.shore->rain->volume_db(), -80.0f);
    EXPECT_FALSE(c.shore->rain->is_playing());
}

TEST(ShoreAudio, LoopEndsAtTheFilesOwnFrameCount) {
    // A 22.05 kHz file: its loop must not be measured in mix-rate frames.
    eng::AssetLibrary lib;
    eng::sounds::register_provider(lib, ShoreAudio::SHORE_SOUND, [] {
        return eng::AudioStream::from_samples(std::vector<float>(22050 * 2, 0.1f), 1, 22050);
    });
    auto a = ShoreAudio::loop_stream(&lib);
    auto b = ShoreAudio::loop_stream(&lib);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get()) << "each caller its own copy";
    EXPECT_EQ(a->loop_end(), a->frames());
    EXPECT_EQ(a->frames(), 44100);
    EXPECT_EQ(a->loop_mode(), eng::AudioStream::Loop::FORWARD);
}

}  // namespace
