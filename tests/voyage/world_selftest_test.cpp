// The harbour's capture and check runs over the live world on the generated scene, headless:
// the checks pass on the world as built and each stops with its own line when the world is
// broken on purpose; the capture writes its ten pictures and a picture it cannot save ends the
// run without the completion line.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "shell/game_settings.h"
#include "sea/sea_chart.h"
#include "voyage/voyage_world.h"
#include "voyage/live_voyage.h"
#include "voyage/world_selftest.h"
#include "data/home_island.h"

namespace {

using game::VoyageWorld;
using game::WorldSelfTest;

class HarborRun : public testing::Test, public live_voyage::LiveWorld {
  public:
    void SetUp() override {
        ASSERT_FALSE(world->voyage.menu_active);
        host.send_input = [this](eng::InputEvent ev) {
            eng::InputMap::install(tree).feed(ev);
            tree.dispatch_input(ev);
            if (!ev.handled) tree.dispatch_unhandled(ev);
        };
        host.read_picture = [this](int w, int h) {
            sizes.push_back({w, h});
            return eng::Image(w / 40, h / 40, picture_colour);
        };
        host.set_window_size = [this](int w, int h) { window = {w, h}; };
        host.picture_dir = testing::TempDir() + "/harbor_pictures";
    }

    // Runs the frames (each one "drawn" at the window's size) until the run ends.
    WorldSelfTest* run(bool capture, int max_frames = 3000) {
        auto* t = tree.root()->add_child<WorldSelfTest>(*world, host);
        if (capture) t->capture_views();
        else t->test_scene();
        for (int i = 0; i < max_frames && !t->finished(); ++i) {
            tree.advance(1.0 / 60.0);
            t->frame_drawn(window.first, window.second);
        }
        return t;
    }

    // A solid box of sea floor to sky at a point, as scenery gets its collision.
    void add_rock(glm::vec3 centre, glm::vec3 half) {
        eng::PhysicsWorld* physics = world->boat->world();
        ASSERT_NE(physics, nullptr);
        rock_owner = std::make_unique<eng::Node>("TestRock");
        eng::BodyOptions o;
        o.owner = rock_owner.get();
        physics->add_box(half, glm::translate(glm::mat4(1.0f), centre), o);
    }

    game::SelfTestHost host;
    std::unique_ptr<eng::Node> rock_owner;
    std::pair<int, int> window{1280, 720};
    uint32_t picture_colour = 0x336699ffu;
    std::vector<std::pair<int, int>> sizes;
};

TEST_F(HarborRun, ChecksPassOnTheWorldAsBuilt) {
    WorldSelfTest* t = run(false);
    ASSERT_TRUE(t->finished());
    EXPECT_EQ(t->exit_code(), 0);
    EXPECT_EQ(t->result_line(), WorldSelfTest::TESTS_PASSED);
    // The run ends back at the berth, by night, the waypoint gone.
    EXPECT_EQ(world->boat_position(), game::World::SPAWN);
    EXPECT_FALSE(world->voyage.has_waypoint);
    EXPECT_TRUE(world->voyage.night);
}

// The pictures are taken through the sailing camera from the first frame on, not through a
// camera the tree happens to find first (the fishing view's).
TEST_F(HarborRun, TheSailingCameraIsDrawnFromTheStart) {
    EXPECT_EQ(eng::Camera3D::find_current(world), world->camera);
}

// Each breakage stops the run at the check that guards it, with that check's line.
struct Breakage {
    const char* what;
    std::function<void(HarborRun&)> apply;
    std::vector<std::string> lines;  // the lines the run may stop with
};

const std::vector<Breakage>& breakages() {
    static const std::vector<Breakage> cases = {
        {"tunnel_closed",
         [](HarborRun& f) { f.add_rock({205.0f, 0.0f, 190.0f}, {12.0f, 6.0f, 2.0f}); },
         {"Flooded tunnel is not navigable"}},
        // The boat, put down on land, is either pushed off the point or found overlapping it.
        {"land_on_a_fishing_point",
         [](HarborRun& f) { f.add_rock({200.0f, 0.0f, -110.0f}, {4.0f, 6.0f, 4.0f}); },
         {"Fishing arrival overlaps land", "Region is outside sailing bounds"}},
        {"a_region_without_its_ring", [](HarborRun& f) { f.world->hud.fish_markers.pop_back(); },
         {"Every region needs a fishing spot"}},
        {"no_sea_chart", [](HarborRun& f) { f.world->components.remove<game::SeaChart>(); },
         {"Chart is missing actual coastlines"}},
    };
    return cases;
}

class HarborBreakage : public HarborRun, public testing::WithParamInterface<size_t> {};

TEST_P(HarborBreakage, StopsAtItsCheck) {
    const Breakage& b = breakages()[GetParam()];
    b.apply(*this);
    WorldSelfTest* t = run(false);
    ASSERT_TRUE(t->finished());
    EXPECT_NE(t->exit_code(), 0);
    EXPECT_NE(std::find(b.lines.begin(), b.lines.end(), t->result_line()), b.lines.end())
        << t->result_line();
}

INSTANTIATE_TEST_SUITE_P(Checks, HarborBreakage, testing::Range(size_t(0), breakages().size()),
                         [](const testing::TestParamInfo<size_t>& i) {
                             return std::string(breakages()[i.param].what);
                         });

TEST_F(HarborRun, CaptureWritesTheTenPicturesAtTheirSizes) {
    eng::files::remove_file(host.picture_dir);
    WorldSelfTest* t = run(true);
    ASSERT_TRUE(t->finished());
    EXPECT_EQ(t->exit_code(), 0);
    EXPECT_EQ(t->result_line(), WorldSelfTest::CAPTURE_COMPLETE);
    const std::vector<std::string> names = {
        "harbor_day.png",           "harbor_night.png",         "harbor_close.png",
        "harbor_small.png",         "sunken_district_day.png",  "industrial_port_day.png",
        "flooded_transit_day.png",  "red_reef_day.png",         "archipelago_chart.png",
        "harbor_portrait.png"};
    ASSERT_EQ(t->pictures().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(t->pictures()[i], eng::files::join(host.picture_dir, names[i]));
        EXPECT_TRUE(eng::files::is_file(t->pictures()[i])) << names[i];
    }
    const std::vector<std::pair<int, int>> expected = {
        {1280, 720}, {1280, 720}, {1280, 720}, {960, 540}, {1280, 720},
        {1280, 720}, {1280, 720}, {1280, 720}, {1280, 720}, {540, 800}};
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(window, std::make_pair(540, 800));
    EXPECT_FALSE(world->component<game::SeaChart>()->expanded);
}

TEST_F(HarborRun, APictureThatCannotBeSavedEndsTheCaptureUnfinished) {
    // The folder's place is taken by a file.
    host.picture_dir = testing::TempDir() + "/harbor_pictures_blocked";
    ASSERT_EQ(eng::files::write_atomic(host.picture_dir, "not a folder"), "");
    WorldSelfTest* t = run(true);
    ASSERT_TRUE(t->finished());
    EXPECT_NE(t->exit_code(), 0);
    EXPECT_NE(t->result_line(), WorldSelfTest::CAPTURE_COMPLETE);
    EXPECT_NE(t->result_line().find("harbor_pictures_blocked"), std::string::npos)
        << t->result_line();
    EXPECT_TRUE(t->pictures().empty());
    EXPECT_EQ(sizes.size(), 1u) << "the run stops at its first picture";
}

TEST_F(HarborRun, ABlackSmallPictureStopsTheCapture) {
    picture_colour = 0x000000ffu;
    host.picture_dir = testing::TempDir() + "/harbor_pictures_black";
    WorldSelfTest* t = run(true);
    ASSERT_TRUE(t->finished());
    EXPECT_NE(t->exit_code(), 0);
    EXPECT_NE(t->result_line().find("harbor_small.png"), std::string::npos) << t->result_line();
    EXPECT_EQ(t->pictures().size(), 4u);
}

}  // namespace
