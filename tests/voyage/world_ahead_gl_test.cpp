// The launch's world built behind the film: one world, built once a slice at a time while the
// film holds it (not stepping, deaf to input, its interface hidden), drawn once behind the
// film, and the same world handed over when the film ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/control.h"
#include "shell/compliance_boot.h"
#include "shell/game_settings.h"
#include "shell/startup_video.h"
#include "support/gl_context.h"
#include "voyage/voyage_world.h"
#include "voyage/world_launch.h"

namespace {

// Counts the frames, steps and keys the tree gives it inside the world.
struct Probe : eng::Node {
    int frames = 0, steps = 0, keys = 0;
    Probe() : eng::Node("LaunchProbe") {}
    void process(double) override { ++frames; }
    void physics_process(double) override { ++steps; }
    void input(eng::InputEvent& ev) override {
        if (ev.type == eng::InputEvent::Type::KEY) ++keys;
    }
};

class WorldAheadTest : public testing::Test {
  protected:
    void SetUp() override {
        home = testing::TempDir() + "/world_ahead_home";
        setenv("XDG_CACHE_HOME", home.c_str(), 1);
        app = std::make_unique<eng::App>(eng::CommandLine({"--window", "320x180"}));
        if (!app->init().empty() || !app->has_gl() || !eng::gl_available()) LZ_NO_GL_CONTEXT();
        eng::SceneTree& tree = app->tree();
        game::register_content_assets(eng::AssetLibrary::install(tree));
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
        settings = static_cast<game::GameSettings*>(
            tree.register_service(game::GameSettings::SERVICE_NAME,
                                  std::make_unique<game::GameSettings>(home + "/settings.cfg")));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        settings->launch_mode = "menu";
        // A film that never opens: it ends at once and stays, swallowing input, with no next
        // scene, so the test plays its pictures by calling its warm-up.
        auto film = std::make_unique<game::StartupVideo>(nullptr, "assets/video/none.ogv");
        video = film.get();
        tree.set_scene_now(std::move(film));
        game::install_world_launch(*app, game::build_fog_harbor, game::build_home_island_model);
        settings->set_world_factory([this, made = settings->world_factory()](
                                        const game::LaunchRequest& r) {
            ++worlds_made;
            auto world = made(r);
            if (auto* v = dynamic_cast<game::VoyageWorld*>(world.get())) v->persistence = false;
            return world;
        });
    }
    void TearDown() override { eng::set_program_cache_dir(""); }

    // One picture of the film: its warm-up, then the app's frame.
    bool picture() {
        if (video->warm_up) video->warm_up();
        return app->run_frame();
    }

    std::string home;
    std::unique_ptr<eng::App> app;
    game::GameSettings* settings = nullptr;
    game::StartupVideo* video = nullptr;
    int worlds_made = 0;
};

TEST_F(WorldAheadTest, TheWorldBuiltBehindTheFilmIsTheOneHandedOver) {
    eng::SceneTree& tree = app->tree();
    ASSERT_TRUE(video->warm_up);
    game::World* world = nullptr;
    Probe* probe = nullptr;
    std::map<std::string, int> steps_run;
    int finished = 0;
    int pictures = 0;
    int drawn_at = -1;
    // The film's pictures until the world is built up to its hand-over and drawn once.
    for (; pictures < 600 && drawn_at < 0; ++pictures) {
        ASSERT_TRUE(picture());
        if (!world && (world = dynamic_cast<game::World*>(tree.held_scene()))) {
            world->step_done.connect(world, [&](const std::string& n) { ++steps_run[n]; });
            world->build_finished.connect(world, [&] { ++finished; });
            probe = world->add_child<Probe>();
        }
        if (world && world->ready_for_handover() && eng::Renderer::install(tree).stats().draw_calls > 0)
            drawn_at = pictures;
        eng::InputEvent key = eng::InputEvent::key(32, true);
        app->inject_event(key);
    }
    ASSERT_NE(world, nullptr) << "no world was built behind the film";
    ASSERT_GE(drawn_at, 0) << "the world was never drawn behind the film";
    // Built over many pictures, not in one.
    EXPECT_GT(world->build_trace.size(), 1u);
    EXPECT_GT(pictures, 3);
    // Held: the film is still the scene, and the world neither stepped, heard the keys nor
    // showed its interface.
    EXPECT_EQ(tree.current_scene(), video);
    EXPECT_TRUE(tree.is_held(world));
    EXPECT_EQ(probe->frames + probe->steps + probe->keys, 0);
    ASSERT_NE(world->hud.root, nullptr);
    EXPECT_FALSE(world->hud.root->is_visible_in_tree());
    EXPECT_FALSE(world->built());
    EXPECT_EQ(finished, 0);
    EXPECT_NE(world->build_trace.back().name, game::World::HANDOVER_STEP);

    // The film ends: it hands over to the boot, and the boot to the world, whose first frame
    // shows at once (it was drawn behind the film, so no curtain covers it).
    std::vector<double> world_luma;
    app->add_draw_pass(1000, [&](int w, int h) {
        if (tree.current_scene() != world) return;
        const eng::Image img = eng::Renderer::install(tree).capture_window(w, h);
        double sum = 0;
        for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
            sum += 0.299 * img.pixels[i] + 0.587 * img.pixels[i + 1] + 0.114 * img.pixels[i + 2];
        world_luma.push_back(img.empty() ? -1.0 : sum / double(size_t(img.width) * img.height));
    });
    eng::WeakRef<game::World> kept = world;
    tree.call_deferred([&tree] {
        tree.change_scene([] { return std::make_unique<game::ComplianceBoot>(); });
    });
    for (int i = 0; i < 4 && tree.current_scene() != world; ++i) ASSERT_TRUE(app->run_frame());
    ASSERT_TRUE(kept);
    EXPECT_EQ(tree.current_scene(), world);
    EXPECT_EQ(tree.held_scene(), nullptr);
    EXPECT_EQ(worlds_made, 1);
    EXPECT_TRUE(world->built());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(world->build_trace.back().name, game::World::HANDOVER_STEP);
    for (const auto& record : world->build_trace) EXPECT_EQ(steps_run[record.name], 1) << record.name;
    EXPECT_EQ(steps_run.size(), world->build_trace.size());
    // Now the world is the scene: it steps and hears the keys.
    for (int i = 0; i < 3; ++i) {
        app->inject_event(eng::InputEvent::key(32, true));
        ASSERT_TRUE(app->run_frame());
    }
    EXPECT_GT(probe->frames, 0);
    EXPECT_GT(probe->keys, 0);
    ASSERT_FALSE(world_luma.empty());
    EXPECT_GT(world_luma.front(), 10.0);
}

// A launch that changed while the world was being built (another mode) gets a world of its own,
// and the one built ahead goes.
TEST_F(WorldAheadTest, ALaunchForAnotherModeBuildsItsOwnWorld) {
    eng::SceneTree& tree = app->tree();
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(picture());
    eng::WeakRef<eng::Node> ahead = tree.held_scene();
    ASSERT_TRUE(ahead);
    settings->launch_mode = "new";
    tree.call_deferred([&tree] {
        tree.change_scene([] { return std::make_unique<game::ComplianceBoot>(); });
    });
    for (int i = 0; i < 4 && !dynamic_cast<game::World*>(tree.current_scene()); ++i)
        ASSERT_TRUE(app->run_frame());
    ASSERT_TRUE(app->run_frame());
    EXPECT_FALSE(ahead);
    auto* world = dynamic_cast<game::World*>(tree.current_scene());
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->built());
    EXPECT_EQ(worlds_made, 2);
    EXPECT_EQ(tree.held_scene(), nullptr);
}

}  // namespace
