// The films' timelines and the tow camera's choice of a clear view.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "rescue/rescue_films.h"

namespace {

namespace Film = game::RescueFilm;
using game::RescueCameraView;

TEST(RescueFilm, FuelFilmShadeAndCaptionByTime) {
    struct Case {
        double t, shade;
        const char* caption;
    };
    for (const Case& c : {Case{0.0, 1.0, "油箱空了……你发出求援信号。"},
                          Case{0.275, 0.5, "油箱空了……你发出求援信号。"},
                          Case{3.0, 0.0, "阿轨回应了信号，正靠近你的位置。"},
                          Case{6.0, 0.0, "阿轨：别急，我带了燃料。\n接好输油软管，补充应急燃料……"},
                          Case{9.0, 0.0, "燃料已送达，可在原地继续航行。"},
                          Case{9.75, 0.5, "燃料已送达，可在原地继续航行。"},
                          Case{10.0, 1.0, "燃料已送达，可在原地继续航行。"}}) {
        EXPECT_NEAR(Film::fuel_shade(c.t), c.shade, 1e-9) << c.t;
        EXPECT_EQ(Film::fuel_caption(c.t, "阿轨"), c.caption) << c.t;
    }
}

TEST(RescueFilm, TowTimelineWithAndWithoutTheImpactIntro) {
    for (double t : {0.0, 1.0, 1.5, 4.0, 8.0, 10.0}) {
        EXPECT_DOUBLE_EQ(Film::tow_time(t, false), t);
        EXPECT_NEAR(Film::tow_time(t, true), std::max(0.0, (t - 1.5) * 10.0 / 8.5), 1e-12) << t;
    }
    EXPECT_NEAR(Film::tow_time(10.0, true), 10.0, 1e-12) << "the tow still ends at 10 s";
    // Without an intro: black, clear, a dip to black that hides the jump home, black at the end.
    EXPECT_NEAR(Film::tow_shade(0.0, false), 1.0, 1e-9);
    EXPECT_NEAR(Film::tow_shade(3.0, false), 0.0, 1e-9);
    EXPECT_NEAR(Film::tow_shade(6.75, false), 1.0, 1e-9);
    EXPECT_NEAR(Film::tow_shade(8.0, false), 0.0, 1e-9);
    EXPECT_NEAR(Film::tow_shade(10.0, false), 1.0, 1e-9);
    // With it, no fade from black after the hit; the dip comes later in real time.
    EXPECT_NEAR(Film::tow_shade(0.0, true), 0.0, 1e-9);
    EXPECT_NEAR(Film::tow_shade(1.9, true), 0.0, 1e-9);
    EXPECT_NEAR(Film::tow_shade(1.5 + 6.75 * 0.85, true), 1.0, 1e-6);
    struct Caption {
        double t;
        bool intro, wreck, arrived;
        const char* text;
    };
    for (const Caption& c : {Caption{0.2, true, true, false, "即将触碰障碍物"},
                             Caption{1.0, true, true, false, "触礁，船体破裂"},
                             Caption{2.0, true, true, false, "船体损毁，等待附近渔船救援。"},
                             Caption{2.0, false, false, false, "体力耗尽，附近渔船正在赶来。"},
                             Caption{5.0, false, false, false, "接上拖缆，准备返航……"},
                             Caption{8.0, false, false, true, "已返回家园码头，准备补给与修整。"}})
        EXPECT_EQ(Film::tow_caption(c.t, c.intro, c.wreck, c.arrived, "rock"), c.text) << c.t;
    EXPECT_EQ(Film::tow_caption(1.0, true, true, false, "iceberg"), "船体破裂");
}

TEST(RescueFilm, TheHoseSagsBetweenItsEnds) {
    const glm::vec3 hand(0, 2, 0), tip(8, 2, 0);
    const auto p = Film::hose_points(hand, tip);
    EXPECT_EQ(p.front(), hand);
    EXPECT_NEAR(glm::distance(p.back(), tip), 0.0f, 1e-5f);
    EXPECT_NEAR(p[8].y, 2.0f - 0.6f, 1e-5f) << "0.6 m down at the middle";
    EXPECT_NEAR(p[4].y, 2.0f - 0.6f * std::sin(eng::PI * 0.25f), 1e-5f);
    EXPECT_NEAR(p[4].x, 2.0f, 1e-5f);
}

// A scene of boxes around a target at the origin.
struct Scenery {
    std::unique_ptr<eng::Node3D> root = std::make_unique<eng::Node3D>("World");
    eng::MeshInstance3D* box(const glm::vec3& at, const glm::vec3& size, const char* name = "Rock") {
        auto* m = root->add_child<eng::MeshInstance3D>(name);
        m->set_mesh(eng::primitives::make_mesh(eng::primitives::box(size)));
        m->set_position(at);
        return m;
    }
};

TEST(RescueCameraView, ChoosesTheBestClearSpotAndFallsBackStraightUp) {
    const glm::vec3 target(0, 1.2f, 0);
    const float d = 15.0f;
    const glm::vec3 preferred(d, 0.4f * d, 0.0f);  // along +x, raised
    {
        Scenery s;
        RescueCameraView v;
        v.setup(*s.root, {});
        const glm::vec3 spot = v.choose(target, preferred, d);
        EXPECT_NEAR(spot.x, d, 1e-3f) << "the lowest height along +x matches best";
        EXPECT_NEAR(spot.y - target.y, 0.4f * d, 1e-3f);
    }
    {
        // A wall along +x blocks that side: the best clear direction is turned away from it.
        Scenery s;
        s.box({8, 6, 0}, {3, 14, 10});
        RescueCameraView v;
        v.setup(*s.root, {});
        ASSERT_EQ(v.blockers.size(), 1u);
        EXPECT_FALSE(v.clear(target, target + glm::vec3(d, 0.4f * d, 0)));
        const glm::vec3 spot = v.choose(target, preferred, d);
        EXPECT_TRUE(v.clear(target, spot));
        EXPECT_GT(std::abs(spot.z), 1.0f);
    }
    {
        // A dome over everything but straight up: the fallback 2d above the target.
        Scenery s;
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * eng::PI / 4.0f;
            s.box({std::cos(a) * 6.0f, 10.0f, std::sin(a) * 6.0f}, {9, 22, 9});
        }
        RescueCameraView v;
        v.setup(*s.root, {});
        const glm::vec3 spot = v.choose(target, preferred, d);
        EXPECT_NEAR(glm::distance(spot, target + glm::vec3(0, 2 * d, 0)), 0.0f, 1e-4f);
    }
}

TEST(RescueCameraView, IgnoresMergedBatchesHugeBoxesAndWhatItExcludes) {
    const glm::vec3 target(0, 1.2f, 0);
    const glm::vec3 up_front = target + glm::vec3(15, 10, 0);
    Scenery s;
    // An island batch whose box spans everything around the berth, and a sea-sized plane.
    s.box({0, 5, 0}, {60, 12, 60}, "StaticIslandBatch");
    s.box({0, 0, 0}, {700, 1, 700}, "Ocean");
    // The launch, excluded; a pebble too small to matter.
    eng::MeshInstance3D* launch = s.box({8, 4, 0}, {4, 4, 4}, "Launch");
    s.box({4, 3, 0}, {0.5f, 0.2f, 0.5f}, "Pebble");
    // A shed merged into the batch: hidden, but it still stands in the way.
    eng::MeshInstance3D* shed = s.box({-8, 4, 0}, {4, 6, 4}, "Shed");
    shed->hide();
    shed->set_meta("batched_scenery", true);
    RescueCameraView v;
    v.setup(*s.root, {launch});
    ASSERT_EQ(v.blockers.size(), 1u);
    EXPECT_TRUE(v.clear(target, up_front));
    EXPECT_FALSE(v.clear(target, target + glm::vec3(-15, 4, 0)));
    // A blocker hidden since the film began no longer blocks.
    Scenery t;
    eng::MeshInstance3D* rock = t.box({8, 6, 0}, {3, 14, 10});
    RescueCameraView w;
    w.setup(*t.root, {});
    EXPECT_FALSE(w.clear(target, up_front));
    rock->hide();
    EXPECT_TRUE(w.clear(target, up_front));
}

}  // namespace
