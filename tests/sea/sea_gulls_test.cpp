/*
 * Checks how gulls fly, pose and call by setting the hour, the boat and the gulls' own fields by
 * hand and then stepping them. HeardGulls turns each call into an entry in a list, and Flocks
 * builds a world with a boat and a flock at a chosen hour. The pose and flight formulas are first
 * tested against plain numbers; later tests then use pose_at with the flock's current clock as the
 * expected position of a node. Tests that look at nodes attach them after setup.
 */
#include "sea/sea_gulls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/home_island.h"
#include "engine/audio/audio_player.h"
#include "engine/physics/physics_nodes.h"
#include "world/world_curve.h"
#include "../world/world_fixture.h"

namespace {

using game::SeaGulls;

// Records calls instead of playing them; the effects volume is a field.
class HeardGulls : public SeaGulls {
  public:
    // Indexes into gulls, in the order they called, so a test can tell which flock was heard.
    std::vector<int> heard;
    double volume = 0.85;
    bool play_call(int gull) override {
        heard.push_back(gull);
        return true;
    }

  protected:
    double sfx_volume() const override { return volume; }
};

struct Flocks {
    world_test::LoggedWorld world;
    HeardGulls* gulls = nullptr;
    // The world keeps time as a fraction of a day, so noon is 12 / 24 = 0.5. The boat lies 30 m
    // off the home island, close enough to hear the home flock, and is in place before setup runs.
    explicit Flocks(double hour) {
        world.voyage.world_time = hour / 24.0;
        world.boat = world.add_child<eng::KinematicBody3D>("Boat");
        world.boat->set_position(game::home_island::ORIGIN + glm::vec3(0, 0, -30));
        gulls = world.add_child<HeardGulls>();
        gulls->setup(world);
    }
    void run(double seconds, double dt = 0.1) {
        // The small slack absorbs rounding. Ten additions of 0.1 end just below 1.0, so without it
        // one second would take eleven steps.
        for (double t = 0; t < seconds - 1e-9; t += dt) gulls->step(dt);
    }
};

// The values fit a smoothstep that starts 0.055 h later per index. Index 3 at 6.8 is (6.8 - 6.165)
// / 0.8 = 0.794 of the way up, eased to 0.89. The evening descent is delayed in the same way, so
// index 2 is still slightly aloft at 19.0.
TEST(SeaGulls, DayFlightByHourAndIndex) {
    const struct {
        int index;
        double hour, flight;
    } cases[] = {{0, 5.9, 0.0},  {0, 6.0, 0.0},   {0, 6.4, 0.5},  {0, 6.8, 1.0},    {3, 6.8, 0.889930},
                 {0, 12.0, 1.0}, {0, 18.5, 0.5},  {0, 19.0, 0.0}, {2, 19.0, 0.033638}, {3, 19.165, 0.0},
                 {1, 23.0, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(SeaGulls::day_flight(c.index, c.hour), c.flight, 1e-3) << c.index << " " << c.hour;
}

TEST(SeaGulls, PoseFromPerchToCircle) {
    SeaGulls::Gull g;
    g.center = {10, 0, 20};
    g.perch = {1, 2, 3};
    g.phase = 0.63;
    g.radius = 20;
    g.height = 17;
    g.speed = 0.138;
    // With flight at 0 the gull sits exactly on its perch with folded wings, whatever the clock
    // says, and its yaw is its phase.
    g.flight = 0.0;
    SeaGulls::Pose p = SeaGulls::pose_at(g, 5.0);
    EXPECT_EQ(p.position, g.perch);
    EXPECT_EQ(p.wing_scale, glm::vec3(0.22f, 0.85f, 0.65f));
    EXPECT_NEAR(p.wing, 0.12, 1e-9);
    EXPECT_NEAR(p.wing_turn, 0.85, 1e-9);
    EXPECT_NEAR(p.yaw, g.phase, 1e-9);
    g.flight = 1.0;
    p = SeaGulls::pose_at(g, 5.0);
    // The path is an ellipse, with z squeezed to 0.72 of the radius and a height that sways by 2
    // at twice the angle. Here a is 5 * 0.138 + 0.63 = 1.32, which puts the gull near (14.96,
    // 16.74, 33.95).
    const double a = 5.0 * g.speed + g.phase;
    EXPECT_NEAR(p.position.x, 10 + std::cos(a) * 20, 1e-4);
    EXPECT_NEAR(p.position.y, 17 + 2 * std::sin(2 * a + g.phase), 1e-4);
    EXPECT_NEAR(p.position.z, 20 + 0.72 * std::sin(a) * 20, 1e-4);
    EXPECT_EQ(p.wing_scale, glm::vec3(1.0f));
    // Flapping about 3 s in every 8 s, gliding between.
    EXPECT_NEAR(SeaGulls::flap_weight(1.5 - 2 * 0.63, 0.63), 1.0, 1e-9);
    // Subtracting twice the phase cancels the gull's own shift, so the samples fall at 1.5, 5.0
    // and 9.5 s of the cycle. The last is 1.5 s again, one 8 s cycle on.
    EXPECT_NEAR(SeaGulls::flap_weight(5.0 - 2 * 0.63, 0.63), 0.0, 1e-9);
    EXPECT_NEAR(SeaGulls::flap_weight(9.5 - 2 * 0.63, 0.63), 1.0, 1e-9);
}

// A gull's bones as the scene's own setters pose them.
void expect_posed(const eng::Node3D& n, const glm::vec3& euler, const glm::vec3& scale) {
    // The expected basis comes from a fresh node given the same scale and rotation. All nine
    // elements are compared with a small tolerance, since the two may round differently.
    eng::Node3D want;
    want.set_scale(scale);
    want.set_rotation(euler);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(n.basis()[c][r], want.basis()[c][r], 1e-5f) << n.name() << c << r;
}

TEST(SeaGulls, PosesFollowTheClockOffThePerchAndStandStillOnIt) {
    Flocks f(23.0);
    // Bare nodes are enough for posing. A body scale of 1.3 shows that the pose keeps each gull's
    // size rather than resetting it to 1.
    for (auto& g : f.gulls->gulls) {
        g.node = f.gulls->add_child<eng::Node3D>("Gull");
        g.left = g.node->add_child<eng::Node3D>("WingL");
        g.right = g.node->add_child<eng::Node3D>("WingR");
        g.body_scale = 1.3f;
    }
    // Recomputes the pose from the current clock each time it is used. The wings mirror each
    // other: the right one takes the negated turn and angle with the same scale.
    const auto expect_pose = [&](const SeaGulls::Gull& g) {
        const SeaGulls::Pose p = SeaGulls::pose_at(g, f.gulls->clock);
        EXPECT_EQ(g.node->position(), p.position);
        expect_posed(*g.node, {float(p.pitch), float(p.yaw), float(p.bank)}, glm::vec3(1.3f));
        expect_posed(*g.left, {0.0f, float(p.wing_turn), float(p.wing)}, p.wing_scale);
        expect_posed(*g.right, {0.0f, float(-p.wing_turn), float(-p.wing)}, p.wing_scale);
    };
    SeaGulls::Gull& g = f.gulls->gulls[5];
    f.run(0.5);
    EXPECT_EQ(g.node->position(), g.perch);
    expect_pose(g);
    // Morning: off the perch, the pose moves with every step.
    f.world.voyage.world_time = 12.0 / 24.0;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 before = g.node->position();
        f.gulls->step(0.1);
        EXPECT_NE(g.node->position(), before) << i;
        expect_pose(g);
    }
    // Night again: back on the perch in its resting pose.
    f.world.voyage.world_time = 23.0 / 24.0;
    f.run(2.0);
    f.run(0.5);
    // Compared exactly, because a gull has to land fully; a tiny remainder would keep it off the
    // perch.
    EXPECT_EQ(g.flight, 0.0);
    EXPECT_EQ(g.node->position(), g.perch);
    expect_pose(g);
}

TEST(SeaGulls, TakeOffCallsOnceThenCoolsDown) {
    // Just before six, so the whole flock still sits on its perches and the jump to 6.3 makes a
    // real take-off.
    Flocks f(5.95);
    ASSERT_EQ(f.gulls->gulls.size(), 24u);
    f.world.voyage.world_time = 6.3 / 24.0;
    f.gulls->step(0.1);  // every gull lifts off in this step
    // Twenty-four gulls rise together but one call is heard, as the first starts a cooldown that
    // holds back the rest.
    ASSERT_EQ(f.gulls->heard.size(), 1u);
    EXPECT_LT(f.gulls->heard[0], 4) << "a gull of the home flock, near the boat";
    EXPECT_DOUBLE_EQ(f.gulls->take_off_cooldown, 3.5);
    // The call set it to 3–6 s, and the same step already counted its 0.1 s down.
    EXPECT_GE(f.gulls->ambient_timer, 2.9 - 1e-9);
    // At least 2.9 s are left on the ambient timer, so 2.8 s stay silent. At most 5.9 s were left,
    // so the 4 s after that, 6.8 in total, must bring another call.
    f.run(2.8);
    EXPECT_EQ(f.gulls->heard.size(), 1u) << "nothing else inside the next 3 s";
    f.run(4.0);
    EXPECT_GE(f.gulls->heard.size(), 2u) << "the near gulls call again within 3 to 6 s";
}

TEST(SeaGulls, QuietHoursMenusAndZeroVolume) {
    const struct {
        const char* what;
        double hour, volume;
        bool menu;
        bool calls;
    } cases[] = {{"05:59", 5.98, 0.85, false, false}, {"noon", 12.0, 0.85, false, true},
                 {"19:05, still flying", 19.08, 0.85, false, true},
                 {"19:12", 19.2, 0.85, false, false},  {"volume 0", 12.0, 0.0, false, false},
                 {"menu", 12.0, 0.85, true, false}};
    for (const auto& c : cases) {
        Flocks f(c.hour);
        for (auto& g : f.gulls->gulls) g.flight = 1.0;  // in the air whatever the hour
        f.gulls->volume = c.volume;
        f.world.voyage.menu_active = c.menu;
        // A call is due at once, so silence can come just from the hour, the volume or the menu.
        f.gulls->ambient_timer = 0.0;
        // Called directly because a full step would work out flight from the hour again and undo
        // the value set above.
        f.gulls->update_calls(0.1);
        EXPECT_EQ(!f.gulls->heard.empty(), c.calls) << c.what;
        if (!c.calls) {
            // Silence must also leave near_before false, not merely skip the sound.
            EXPECT_FALSE(f.gulls->near_before) << c.what;
        }
    }
}

// A gull circling out toward the boat calls though its flock's centre lies past the calling
// distance; past the whole circle nothing calls.
TEST(SeaGulls, TheCallingDistanceCountsFromTheCircleNotItsCentre) {
    const struct {
        const char* what;
        float from_centre;
        bool calls;
    } cases[] = {{"the outer gull's circle reaches in", float(SeaGulls::NEAR_METRES) + 20.0f, true},
                 {"past every circle", float(SeaGulls::NEAR_METRES) + 60.0f, false}};
    for (const auto& c : cases) {
        Flocks f(12.0);
        SeaGulls::Gull& outer = f.gulls->gulls[3];  // the home flock's widest circle
        for (auto& g : f.gulls->gulls) g.flight = 1.0;
        // Solves clock * speed + phase = pi. There the cosine is -1 and the sine 0, so the gull is
        // one radius west of its centre and level with it in z.
        f.gulls->clock = (3.14159265358979 - outer.phase) / outer.speed;  // at its westmost point
        // Straight west of the centre, so the gull is nearer to the boat than its centre by the
        // full radius.
        f.world.boat->set_position(outer.center - glm::vec3(c.from_centre, 0, 0));
        // Guards the setup: if the path formula changed, the test would stop here instead of
        // measuring the wrong distance.
        ASSERT_NEAR(SeaGulls::pose_at(outer, f.gulls->clock).position.x, outer.center.x - float(outer.radius), 1e-3f)
            << c.what;
        f.gulls->ambient_timer = 0.0;
        f.gulls->update_calls(0.1);
        EXPECT_EQ(!f.gulls->heard.empty(), c.calls) << c.what;
    }
}

TEST(SeaGulls, FlocksUnderTheBentSeaRestInPoseWhenTheyRise) {
    Flocks f(12.0);
    for (auto& g : f.gulls->gulls) {
        g.node = f.gulls->add_child<eng::Node3D>("Stand-in");
        g.flight = 1.0;
    }
    auto* curve = f.world.add_child<game::WorldCurve>();
    // The curve is registered with the world's components as well as added as a child, before its
    // setup and the first step.
    f.world.components.add(*curve);
    curve->setup(f.world, false);
    curve->render_enabled = true;  // the bend as drawn, without the materials it converts
    const glm::vec3 home = f.world.boat_position();
    const glm::vec3 unseen(900, 0, 900);  // left where no pose would put it
    for (auto& g : f.gulls->gulls) g.node->set_position(unseen);
    f.run(2.0);
    int sunk = 0;
    for (const auto& g : f.gulls->gulls) {
        const bool under = SeaGulls::under_the_bend(g, home);
        sunk += under ? 1 : 0;
        // A gull under the bend is not posed at all, so its node must still be where the test left
        // it.
        const glm::vec3 want = under ? unseen : SeaGulls::pose_at(g, f.gulls->clock).position;
        EXPECT_EQ(g.node->position(), want) << g.center.x << " " << g.center.z;
        // Gulls whose centre is within 250 m of the boat must not be skipped, since they could be
        // in view.
        if (glm::distance(g.center, home) < 250.0f) {
            EXPECT_FALSE(under) << g.center.x << " " << g.center.z;
        }
    }
    EXPECT_GT(sunk, 0) << "the far trade posts' flocks are past the bend from the home dock";
    // Sailed to a far flock: on the first step it is where its clock says, mid-circle.
    const auto sunk_gull = std::find_if(f.gulls->gulls.begin(), f.gulls->gulls.end(),
                                        [&](const SeaGulls::Gull& g) { return SeaGulls::under_the_bend(g, home); });
    ASSERT_NE(sunk_gull, f.gulls->gulls.end());
    const SeaGulls::Gull& far = *sunk_gull;
    f.world.boat->set_position(far.center + glm::vec3(0, 0, 40));
    // The bend has its own origin, so it is moved along with the boat before the step.
    curve->update_origin();
    // One step is enough because the shared clock kept running while the gull was hidden, so it
    // appears at its current place on the circle.
    f.gulls->step(0.1);
    EXPECT_FALSE(SeaGulls::under_the_bend(far, f.world.boat_position()));
    EXPECT_EQ(far.node->position(), SeaGulls::pose_at(far, f.gulls->clock).position);
    // Without a bend (a flat or headless world) every gull is posed.
    curve->render_enabled = false;
    // Back where some gulls were skipped before, so posing all of them now can come just from the
    // bend being off.
    f.world.boat->set_position(home);
    curve->update_origin();
    f.gulls->step(0.1);
    for (const auto& g : f.gulls->gulls) EXPECT_EQ(g.node->position(), SeaGulls::pose_at(g, f.gulls->clock).position);
}

// Under a menu a step still moves the listener, to 1.9 above the boat, but leaves the gull clock
// untouched.
TEST(SeaGulls, ListenerRidesAboveTheBoatEvenUnderMenus) {
    Flocks f(12.0);
    f.world.voyage.menu_active = true;
    f.world.boat->set_position({5, 0, 7});
    const double clock = f.gulls->clock;
    f.gulls->step(0.5);
    EXPECT_EQ(f.gulls->listener->position(), glm::vec3(5, 1.9f, 7));
    EXPECT_EQ(f.gulls->clock, clock) << "gull time stands still under menus";
    EXPECT_EQ(f.gulls->listener->name(), "BoatCoastListener");
}

}  // namespace
