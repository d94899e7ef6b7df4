// Starting to fish from the boat in the live harbour world: in open water every boat of the
// fleet starts, whatever the swell, a flooding hull or a knock does to the hull at that moment;
// a rock beside the bow still leaves the camera no way in and the start is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/physics/physics_nodes.h"
#include "engine/ui/label.h"
#include "fishing/fishing_studio.h"
#include "voyage/live_voyage.h"
#include "world/boat_fleet.h"
#include "world/hull_feedback.h"

namespace {

using game::FishingStudio;

struct HullState {
    const char* what;
    double flooding;
    bool knocked;  // just struck something on the beam
};

constexpr HullState HULL_STATES[] = {
    {"sailing swell", 0.0, false},
    {"half flooded", 0.5, false},
    {"knocked on the beam", 0.0, true},
};

// The hull posed at `clock` of its sway; the pose the player sees when asking to fish.
void sway(game::VoyageWorld& w, const HullState& h, double clock) {
    game::HullFeedback& f = *w.component<game::HullFeedback>();
    f.motion_clock = clock;
    f.flooding = h.flooding;
    f.impact_age = h.knocked ? 0.04 + 0.02 * std::fmod(clock, 3.0) : 2.0;
    f.impact_strength = h.knocked ? 1.0 : 0.0;
    f.impact_normal = {1.0f, 0.0f, 0.3f};
    f.apply_pose(w.visual, 0.0, false);
}

std::string toast(const game::VoyageWorld& w) { return w.hud.event_label ? w.hud.event_label->text() : ""; }

class FishingRoom : public testing::Test {};

TEST_F(FishingRoom, OpenWaterLetsEveryBoatStartThroughItsSwayAndARockBesideTheBowRefuses) {
    live_voyage::LiveWorld live;
    game::VoyageWorld& w = *live.world;
    ASSERT_NE(w.component<game::HullFeedback>(), nullptr);
    ASSERT_NE(w.component<game::BoatFleet>(), nullptr);
    const glm::vec3 open_sea{300.0f, 0.0f, -300.0f};
    ASSERT_EQ(w.fishing_restriction_at(open_sea), "");
    // Through several periods of heave (3.5 s), pitch (4.2 s) and roll (4.8 s).
    constexpr int POSES = 100;
    constexpr double CLOCK_STEP = 0.23;
    for (const char* boat : {"starter", "swift", "mule", "tide"}) {
        w.component<game::BoatFleet>()->apply(boat);
        live.place_boat(open_sea);
        for (const HullState& h : HULL_STATES) {
            SCOPED_TRACE(std::string(boat) + ", " + h.what);
            int refused = 0;
            for (int i = 0; i < POSES; ++i) {
                sway(w, h, i * CLOCK_STEP);
                w.begin_fishing();
                if (!w.fishing) {
                    ++refused;
                    continue;
                }
                w.finish_fishing(true);
            }
            EXPECT_EQ(refused, 0) << "of " << POSES << " poses";
        }
    }

    // A rock face right off the bow, over every way the camera could come in.
    w.component<game::BoatFleet>()->apply("starter");
    live.place_boat(open_sea);
    auto* rock = w.add_child<eng::CollisionBody3D>("Rock");
    rock->add_shape(eng::ConvexShape::box({6.0f, 12.0f, 1.0f}));
    rock->set_global_transform(w.boat->global_transform() *
                               eng::Transform3D::translated({0.0f, 8.0f, -7.5f}));
    rock->sync_transform();
    ASSERT_EQ(w.fishing_restriction_at(w.boat_position()), "");
    for (const HullState& h : HULL_STATES) {
        SCOPED_TRACE(h.what);
        for (int i = 0; i < POSES; i += 9) {
            sway(w, h, i * CLOCK_STEP);
            w.show_event("");
            w.begin_fishing();
            ASSERT_FALSE(w.fishing);
            EXPECT_FALSE(w.component<FishingStudio>()->host_active);
            EXPECT_EQ(toast(w), FishingStudio::NO_ROOM);
        }
    }
}

}  // namespace
