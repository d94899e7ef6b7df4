/*
 * Checks the opening film's motion maths and its clock at chosen instants. The two-segment solver
 * is tried first on bare vectors, then on a node chain that takes its result as global transforms.
 * OpeningMotion then poses a small cast from a shot number and times, and the props are read back
 * on both sides of a hand-over, where a jump would show. The film clock maps time to shot,
 * subtitle and curtain without an object, so its cases need no set-up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/math3d.h"
#include "engine/scene/node3d.h"
#include "content/models/opening_sets.h"
#include "rescue/opening_choreography.h"
#include "rescue/opening_film.h"

namespace {

using game::OpeningFilm;
using game::OpeningMotion;
using glm::vec3;

constexpr float PI = 3.14159265358979f;

void expect_near(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(OpeningMotionSolve, ReachStretchAndFoldFollowTheClamps) {
    struct Case {
        vec3 target, pole;
        float expect_distance;
    };
    const float u = 0.31f, l = 0.30f;
    // The two segments reach 0.61 at full stretch. sqrt(0.26) is about 0.51, so that target is
    // met; one 2.0 away gives 0.609, and one 0.01 away gives 0.035, the difference of the lengths
    // plus 0.025.
    const Case cases[] = {
        {{0.0f, -0.5f, 0.1f}, {0.0f, 0.0f, 1.0f}, std::sqrt(0.26f)},  // within reach: met exactly
        {{0.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, u + l - 0.001f},    // stretched on the line
        {{0.0f, -0.01f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.01f + 0.025f},   // folded to the least span
    };
    for (const Case& c : cases) {
        const auto s = OpeningMotion::solve_chain(vec3(0.0f), c.target, c.pole, u, l);
        EXPECT_NEAR(glm::length(s.end), c.expect_distance, 1e-4f);
        EXPECT_NEAR(glm::length(s.joint), u, 1e-4f);
        EXPECT_NEAR(glm::length(s.end - s.joint), l, 1e-4f);
        // Clamping changes only the distance: the end stays on the line to the target even when it
        // stops short of it or lands beyond it.
        expect_near(glm::normalize(s.end), glm::normalize(c.target));
        // Each segment's −y runs along it and its +z leans toward the bend.
        expect_near(-s.first[1], glm::normalize(s.joint));
        EXPECT_GT(glm::dot(s.first[2], c.pole), 0.0f);
    }
    // A pole along the reach bends the joint toward direction × x.
    const auto p = OpeningMotion::solve_chain(vec3(0.0f), {0.0f, -0.5f, 0.0f}, {0.0f, -1.0f, 0.0f}, u, l);
    // With the pole parallel to the reach, no sideways part is left to choose a bend from, hence
    // the substitute axis. The joint lies about 0.175 off the line here, well over the threshold.
    EXPECT_GT(p.joint.z, 0.05f);  // (0, −1, 0) × (1, 0, 0) = (0, 0, 1)
}

TEST(OpeningMotionSolve, NodesOfAChainEndOnTheTarget) {
    eng::Node3D root("Actor");
    auto* arm = root.add_child<eng::Node3D>("ArmL");
    arm->set_position({0.2f, 1.3f, 0.0f});
    auto* elbow = arm->add_child<eng::Node3D>("ElbowL");
    elbow->set_position({0.0f, -0.31f, 0.0f});
    auto* hand = elbow->add_child<eng::Node3D>("HandL");
    hand->set_position({0.0f, -0.30f, 0.0f});
    // Seen from the arm's root the target is (0.3, -0.35, 0.3), about 0.55 away and inside the
    // 0.61 reach, so the hand can meet it without clamping.
    const vec3 target(0.5f, 0.95f, 0.3f);
    const auto s = OpeningMotion::solve_chain(arm->global_position(), target, {0, 0, 1}, 0.31f, 0.30f);
    // The arm is turned first because the elbow hangs from it: the elbow's global position, read
    // on the next line, must already be the solved joint.
    arm->set_global_transform({s.first, arm->global_position()});
    elbow->set_global_transform({s.second, elbow->global_position()});
    expect_near(hand->global_position(), target, 1e-3f);
}

TEST(OpeningMotionPlaces, FloorStepsAndTheWalkEndSideBySide) {
    EXPECT_FLOAT_EQ(OpeningMotion::floor_height({-0.65f, 0, 0.575f}), 0.026f);
    EXPECT_FLOAT_EQ(OpeningMotion::floor_height({1.35f, 0, 1.825f}), 0.026f);
    // The raised height includes its edge: x = 1.35 above still reads 0.026, and 0.01 further on
    // the floor has dropped to 0.01.
    EXPECT_FLOAT_EQ(OpeningMotion::floor_height({1.36f, 0, 1.0f}), 0.01f);
    EXPECT_DOUBLE_EQ(OpeningMotion::ramp(1.0, 2.0, 1.5), 0.5);
    EXPECT_DOUBLE_EQ(OpeningMotion::ramp(1.0, 2.0, 7.0), 1.0);
    // Half way through a step the foot is lifted by the whole 0.075.
    const vec3 mid = OpeningMotion::step_foot({0, 0, 0}, {1, 0, 0}, 0.0, 1.0, 0.5);
    expect_near(mid, {0.5f, 0.075f, 0.0f});
    const auto f = OpeningMotion::departure_feet(8.0);
    const glm::mat3 turn = eng::rotation_y(0.8f);
    expect_near(f.left, vec3(1.65f, 0.0f, 2.12f) + turn * vec3(-0.145f, 0, 0) + vec3(0, 0.13f, 0));
    expect_near(f.right, vec3(1.65f, 0.0f, 2.12f) + turn * vec3(0.145f, 0, 0) + vec3(0, 0.13f, 0));
    EXPECT_NEAR(f.left_yaw, 0.8f, 1e-5f);
    // Before standing the feet are where the seated pose put them.
    const auto seated = OpeningMotion::departure_feet(0.5);
    expect_near(seated.left, {0.145f, 0.146f, 0.61f});
}

TEST(OpeningMotionProps, SuitcaseAndKeyChangeHandsWithoutAJump) {
    eng::Node3D set("Set");
    game::OpeningCast cast;
    cast.city_person = set.add_child<eng::Node3D>("CityPerson");
    cast.case_prop = set.add_child<eng::Node3D>("Case");
    // Two actors whose arms reach their hand-over points.
    auto rig = [&](const char* name) {
        auto* who = set.add_child<eng::Node3D>(name);
        for (const char* s : {"L", "R"}) {
            auto* arm = who->add_child<eng::Node3D>(std::string("Arm") + s);
            arm->set_position({s[0] == 'L' ? -0.2f : 0.2f, 1.3f, 0.0f});
            auto* elbow = arm->add_child<eng::Node3D>(std::string("Elbow") + s);
            elbow->set_position({0, -0.31f, 0});
            elbow->add_child<eng::Node3D>(std::string("Hand") + s)->set_position({0, -0.3f, 0});
        }
        return who;
    };
    cast.traveler = rig("Traveler");
    cast.elder = rig("Elder");
    cast.key_prop = set.add_child<eng::Node3D>("Key");
    OpeningMotion motion;
    motion.setup(cast, &set);

    // The last argument is the local time plus the shot's start: 28.79 - 3.79 = 25 for shot 2, and
    // 49.0 - 5.0 = 44 for shot 4.
    motion.apply(2, 3.79, 28.79);
    const vec3 resting = cast.case_prop->global_position();
    expect_near(resting, OpeningMotion::suitcase_rest());
    motion.apply(2, 3.8, 28.8);
    expect_near(cast.city_person->position(), {0.6f, -0.14f, 1.2f}, 1e-3f);
    // The case was at this same rest 0.01 s earlier, so whatever places it from 3.8 on has to
    // start exactly there.
    expect_near(cast.case_prop->global_position(), OpeningMotion::suitcase_rest(), 1e-3f);
    const glm::vec3 fwd = cast.case_prop->global_transform().basis * vec3(0, 0, 1);
    expect_near(fwd, eng::rotation_y(PI) * vec3(0, 0, 1), 1e-3f);

    motion.apply(4, 4.999, 48.999);
    const vec3 held = cast.key_prop->global_position();
    // The two samples lie 0.001 s apart, on either side of the change at 5.0. Both must give the
    // same point, or the key would leap between hands.
    motion.apply(4, 5.0, 49.0);
    const vec3 taken = cast.key_prop->global_position();
    expect_near(held, {-0.06f, 1.83f, 2.31f}, 2e-3f);
    expect_near(taken, {-0.06f, 1.83f, 2.31f}, 2e-3f);
}

TEST(OpeningFilmClock, ShotsSubtitlesAndCurtain) {
    struct Case {
        double t;
        int shot;
        double local;
    };
    // A shot owns its start but not its end: 8.999 is still shot 0, while 9.0 opens shot 1 at
    // local time 0. Past 64.0 the last shot holds at local time 10.
    for (const Case& c : {Case{0.0, 0, 0.0}, Case{8.999, 0, 8.999}, Case{9.0, 1, 0.0}, Case{33.5, 3, 0.5},
                          Case{63.9, 5, 9.9}, Case{64.0, 5, 10.0}, Case{80.0, 5, 10.0}}) {
        EXPECT_EQ(OpeningFilm::shot_at(c.t), c.shot) << c.t;
        EXPECT_NEAR(OpeningFilm::local_at(c.t), c.local, 1e-9) << c.t;
    }
    EXPECT_DOUBLE_EQ(OpeningFilm::curtain_alpha(0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(OpeningFilm::curtain_alpha(5, 10.0), 1.0);
    EXPECT_DOUBLE_EQ(OpeningFilm::curtain_alpha(2, 4.0), 0.0);
    // Shot 1: the lead-in, then the letter's three lines at 8.0, 10.65 and 13.3.
    EXPECT_EQ(OpeningFilm::subtitle_index(1, 7.99), -1);
    EXPECT_EQ(OpeningFilm::subtitle_index(1, 8.0), 0);
    // The line is already chosen at 8.0 but still fully transparent, so it fades in from nothing.
    EXPECT_DOUBLE_EQ(OpeningFilm::subtitle_alpha(1, 8.0), 0.0);
    EXPECT_EQ(OpeningFilm::subtitle_index(1, 10.64), 0);
    EXPECT_EQ(OpeningFilm::subtitle_index(1, 10.66), 1);
    EXPECT_EQ(OpeningFilm::subtitle_index(1, 13.31), 2);
    EXPECT_EQ(OpeningFilm::subtitle_index(1, 15.99), 2);
    EXPECT_EQ(OpeningFilm::subtitle_index(0, 4.49), 0);
    EXPECT_EQ(OpeningFilm::subtitle_index(0, 4.5), 1);
    EXPECT_EQ(OpeningFilm::subtitle_index(3, 11.0), 1);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the speaker's name.
    EXPECT_EQ(OpeningFilm::subtitle_text(4, 1.0).rfind("老玉米：", 0), 0u);
    EXPECT_EQ(OpeningFilm::subtitle_text(4, 9.0).rfind("老玉米：", 0), 0u);
    EXPECT_NE(OpeningFilm::subtitle_text(1, 15.0).find("——"), std::string::npos);
    EXPECT_EQ(OpeningFilm::divisor(1600), 1);
    EXPECT_EQ(OpeningFilm::divisor(1601), 2);
    EXPECT_EQ(OpeningFilm::subtitle_font(999), 18);
    EXPECT_EQ(OpeningFilm::subtitle_font(1000), 22);
}

// The letter slides from beside the lamp to before the traveller and lies there for its
// close-up: it may lift off the desk on the way, never sink into it.
TEST(OpeningMotionProps, TheLetterLiesOnTheDeskForItsCloseUp) {
    using game::opening_models::DESK_TOP;
    using game::opening_models::PAPER_LIFT;
    for (double t = 0.0; t <= 14.0; t += 0.05) {
        SCOPED_TRACE(t);
        EXPECT_GE(OpeningMotion::paper_track(t).y + PAPER_LIFT, DESK_TOP);
    }
    const vec3 read = OpeningMotion::paper_track(OpeningMotion::LETTER_REVEAL);
    expect_near(read, OpeningMotion::PAPER_DESK);
    // The loop above bounds the paper from below; this bounds it from above, so a track that
    // merely hovered high over the desk would not pass.
    EXPECT_LT(read.y + PAPER_LIFT - DESK_TOP, 0.005f) << "the letter floats over the desk";
}

}  // namespace
