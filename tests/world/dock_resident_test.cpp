#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <memory>

#include "engine/scene/label3d.h"
#include "engine/scene/node3d.h"
#include "world/world_residents.h"

namespace {

using game::DockResident;
using W = DockResident::Welcome;

// A post with a resident on its stand and a boat placed by distance in front of the post.
struct Dock {
    std::unique_ptr<eng::Node3D> root = std::make_unique<eng::Node3D>("Root");
    eng::Node3D* post = nullptr;
    eng::Node3D* body = nullptr;
    DockResident* r = nullptr;
    glm::vec3 boat{0.0f};
    bool menu = false, modal = false, fishing = false;
    std::string memory;

    explicit Dock(int index = 0, bool limbs = true) {
        post = root->add_child<eng::Node3D>("Post");
        post->set_position({120.0f, 0.63f, -40.0f});
        body = root->add_child<eng::Node3D>("Resident");
        body->set_position(post->position() + glm::vec3(0.65f, 0.09f, 2.45f));
        if (limbs) {
            for (const char* name : {"LegL", "LegR"}) {
                auto* leg = body->add_child<eng::Node3D>(name);
                leg->set_position({name[3] == 'L' ? -0.1f : 0.1f, 0.8f, 0.0f});
                leg->add_child<eng::Node3D>("Sole")->set_position({0.0f, -0.8f, 0.0f});
            }
            body->add_child<eng::Node3D>("ArmL")->set_position({-0.2f, 1.4f, 0.0f});
            body->add_child<eng::Node3D>("ArmR")->set_position({0.2f, 1.4f, 0.0f});
        }
        DockResident::Host host;
        host.boat = [this] { return boat; };
        host.menu = [this] { return menu; };
        host.modal = [this] { return modal; };
        host.available = [this] { return !modal && !fishing; };
        host.memory = [this](int) { return memory; };
        r = body->add_child<DockResident>();
        r->setup(*body, *post, index, std::move(host));
        place(60.0f);
    }
    // The boat straight out from the post's front, `metres` away.
    void place(float metres, float side = 0.0f) { boat = post->position() + glm::vec3(side, 0.0f, metres); }
    void run(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 60.0)); i < n; ++i) r->tick(1.0 / 60.0);
    }
    // Runs until the resident greets (or the time is up); true when it did.
    bool greets_within(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 60.0)); i < n; ++i) {
            r->tick(1.0 / 60.0);
            if (r->welcome == W::GREET) return true;
        }
        return false;
    }
};

TEST(DockResident, GreetsOnlyInsideItsRangeAndOncePerVisit) {
    Dock d;
    d.place(30.0f);
    EXPECT_FALSE(d.greets_within(40.0));
    EXPECT_EQ(d.r->welcome, W::PATROL);
    EXPECT_FALSE(d.r->label->visible());

    d.place(25.0f);
    ASSERT_TRUE(d.greets_within(10.0));
    EXPECT_TRUE(d.r->label->visible());
    EXPECT_EQ(d.r->label->text(), DockResident::GREETINGS[0]);
    d.run(5.1);
    EXPECT_EQ(d.r->welcome, W::WAIT);
    EXPECT_FALSE(d.r->label->visible());

    // Drifting out to 33 m and back is the same visit.
    d.place(33.0f);
    d.run(1.0);
    d.place(25.0f);
    EXPECT_FALSE(d.greets_within(5.0));

    // Leaving beyond 34 m ends the visit, but the cooldown still holds the next greeting.
    d.place(35.0f);
    d.run(0.5);
    EXPECT_EQ(d.r->welcome, W::PATROL);
    d.place(25.0f);
    d.run(0.5);
    EXPECT_NE(d.r->welcome, W::GREET);
    EXPECT_GT(d.r->greet_cooldown, 0.0);
}

TEST(DockResident, AReturningBoatIsGreetedAgainWhenTheCooldownEnds) {
    Dock d;
    d.place(25.0f);
    ASSERT_TRUE(d.greets_within(10.0));
    d.place(40.0f);
    d.run(1.0);
    d.place(25.0f);
    // Greeted again within the cooldown's remaining 29 s plus the walk over, not before 28 s.
    d.run(27.0);
    EXPECT_NE(d.r->welcome, W::GREET);
    EXPECT_TRUE(d.greets_within(8.0));
}

TEST(DockResident, RemembersThePlayerWithTheSharedLine) {
    Dock d;
    d.memory = "上回的鳗鱼还记得吗";
    d.place(20.0f);
    ASSERT_TRUE(d.greets_within(10.0));
    EXPECT_EQ(d.r->label->text(), DockResident::REMEMBERED);
}

TEST(DockResident, AModalFreezesTheApproachAndHidesTheLabel) {
    Dock d;
    d.place(24.0f, 8.0f);
    d.run(0.2);
    ASSERT_EQ(d.r->welcome, W::APPROACH);
    d.run(0.8);
    d.modal = true;
    const glm::vec3 frozen = d.r->local_point;
    d.run(3.0);
    EXPECT_EQ(d.r->welcome, W::APPROACH);
    EXPECT_EQ(d.r->local_point, frozen);
    EXPECT_FALSE(d.r->label->visible());
    d.modal = false;
    EXPECT_TRUE(d.greets_within(10.0));
    EXPECT_TRUE(d.r->label->visible());
}

TEST(DockResident, WalksToTheEndOfItsWalkwayAndNoFurther) {
    for (float side : {20.0f, -20.0f}) {
        Dock d;
        d.place(10.0f, side);
        ASSERT_TRUE(d.greets_within(15.0)) << side;
        EXPECT_NEAR(d.r->local_point.x, side > 0 ? 1.38f : -1.38f, 0.07f) << side;
        d.run(6.0);
        EXPECT_LE(std::abs(d.r->local_point.x), DockResident::WALK_END + 1e-4f);
        // The body stands where the post puts its local point, facing the boat.
        const glm::vec3 at = d.body->global_position();
        EXPECT_NEAR(at.x, d.post->position().x + d.r->local_point.x, 1e-4f);
        const glm::vec3 ahead = d.body->global_transform().basis * glm::vec3(0, 0, 1);
        const glm::vec3 to_boat = glm::normalize(d.boat - at);
        EXPECT_GT(ahead.x * to_boat.x + ahead.z * to_boat.z, 0.95f) << side;
    }
}

TEST(DockResident, PatrolsFasterAndPausesLongerByIndex) {
    // Resident 5 walks 0.44 m/s and pauses 3.25 s at each end.
    EXPECT_NEAR(DockResident::walk_speed(5), 0.44, 1e-9);
    EXPECT_NEAR(DockResident::leg_pause(5), 3.25, 1e-9);
    Dock d(5);
    d.run(DockResident::first_pause(5) + 1.0);  // the first pause, then a turn to face -x
    const float start = d.r->local_point.x;
    d.run(1.0);
    EXPECT_NEAR(start - d.r->local_point.x, 0.44f, 0.02f);
    // It reaches the end, stops there and stands for its pause.
    d.run(3.0);
    EXPECT_NEAR(d.r->local_point.x, -1.38f, 1e-4f);
    EXPECT_EQ(d.r->direction, 1.0f);
    const float at_end = d.r->local_point.x;
    d.run(2.0);
    EXPECT_EQ(d.r->local_point.x, at_end);
}

TEST(DockResident, StandsStillUnderTheTitleMenu) {
    Dock d;
    d.menu = true;
    d.place(10.0f);
    const eng::Transform3D before = d.body->global_transform();
    d.run(10.0);
    EXPECT_EQ(d.r->welcome, W::PATROL);
    EXPECT_TRUE(d.body->global_transform().is_equal_approx(before));
}

TEST(DockResident, WithoutLimbsStillWalksAndGreets) {
    Dock d(2, false);
    d.place(20.0f, 5.0f);
    EXPECT_TRUE(d.greets_within(15.0));
    EXPECT_EQ(d.r->limb(0), nullptr);
}

glm::vec3 sole_of(const Dock& d, int leg) {
    return dynamic_cast<eng::Node3D*>(d.r->limb(leg)->find_child("Sole"))->global_position();
}

TEST(DockResident, ThePlantedFootDoesNotSlide) {
    // Walking along x on its patrol, the foot that stands at the middle of its stance keeps
    // its place on the boards while the body moves on.
    for (int index : {0, 5}) {
        Dock d(index);
        d.run(DockResident::first_pause(index) + 2.0);
        ASSERT_GT(d.r->walk_blend, 0.99) << index;
        int checked = 0;
        for (int step = 0; step < 240 && std::abs(d.r->local_point.x) < 1.2f; ++step) {
            glm::vec3 soles[2], body_before = d.body->global_position();
            for (int leg = 0; leg < 2; ++leg)
                soles[leg] = sole_of(d, leg);
            d.run(1.0 / 60.0);
            const float moved = glm::distance(d.body->global_position(), body_before);
            for (int leg = 0; leg < 2; ++leg) {
                const double phase = d.r->gait + (leg == 1 ? eng::PI : 0.0);
                if (std::cos(phase) > -0.97) continue;
                const glm::vec3 sole = sole_of(d, leg);
                EXPECT_LT(std::hypot(sole.x - soles[leg].x, sole.z - soles[leg].z), 0.15f * moved)
                    << index;
                ++checked;
            }
        }
        EXPECT_GT(checked, 0) << index;
    }
}

// Standing still the limbs are left at rest; the walk and the wave after a rest still move
// them, and they come back to rest exactly.
TEST(DockResident, LimbsLeaveTheirRestForTheWalkAndTheWaveAndComeBack) {
    Dock d;
    std::array<eng::Transform3D, 4> rest;
    for (int k = 0; k < 4; ++k) rest[size_t(k)] = d.r->limb(k)->transform();
    auto at_rest = [&] {
        for (int k = 0; k < 4; ++k)
            if (d.r->limb(k)->transform().basis != rest[size_t(k)].basis ||
                d.r->limb(k)->transform().origin != rest[size_t(k)].origin)
                return false;
        return true;
    };
    d.run(0.5);
    ASSERT_EQ(d.r->walk_blend, 0.0) << "paused at first";
    EXPECT_TRUE(at_rest());
    d.run(DockResident::first_pause(0) + 2.0);
    ASSERT_GT(d.r->walk_blend, 0.99);
    EXPECT_FALSE(at_rest()) << "walking after the rest";
    d.place(20.0f);
    ASSERT_TRUE(d.greets_within(10.0));
    d.run(1.0);
    EXPECT_GT(d.r->limb(3)->transform().basis[1][1] * -0.6f, 0.2f) << "the right arm raised";
    d.run(5.0);
    for (int i = 0; i < 3600 && (d.r->walk_blend > 0.0 || d.r->wave_blend > 0.0); ++i) d.run(1.0 / 60.0);
    ASSERT_EQ(d.r->walk_blend + d.r->wave_blend, 0.0) << "a pause on the patrol";
    EXPECT_TRUE(at_rest()) << "back at rest";
}

TEST(DockResident, WavesTheRightArmOutwardWhileGreeting) {
    Dock d;
    d.place(20.0f);
    ASSERT_TRUE(d.greets_within(10.0));
    d.run(1.0);
    EXPECT_GT(d.r->wave_blend, 0.99);
    // The hand end of the right arm (pivot at +x) rises above the shoulder, out to +x.
    const glm::vec3 hand = d.r->limb(3)->transform().basis * glm::vec3(0.0f, -0.6f, 0.0f);
    EXPECT_GT(hand.y, 0.2f);
    EXPECT_GT(hand.x, 0.2f);
    d.run(5.0);
    EXPECT_LT(d.r->wave_blend, 0.01);
}

}  // namespace
