// The launch's first world frames: the programs a first run warms while the film plays
// (shaders/world_programs.txt, the rod's and the panels' after the world's) hold every one a new
// world's first frames link (a shader change that adds one fails here, with the lines to add),
// each with the draws to prime, and each new world's first frame stays behind the black
// curtain while the next one shows the world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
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
#include "engine/render/shader_warmup.h"
#include "engine/ui/ui.h"
#include "quests/conversation_router.h"
#include "shell/game_settings.h"
#include "support/gl_context.h"
#include "voyage/voyage_world.h"
#include "voyage/world_launch.h"

namespace {

std::unique_ptr<eng::App> gl_app(int w, int h, bool under_test = false) {
    std::vector<std::string> args{"--window", std::to_string(w) + "x" + std::to_string(h)};
    if (under_test) args.insert(args.end(), {"--", "--test"});
    auto app = std::make_unique<eng::App>(eng::CommandLine(args));
    if (!app->init().empty() || !app->has_gl() || !eng::gl_available()) return nullptr;
    return app;
}

std::set<std::string> lines_of(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.insert(line);
    return out;
}

// What the world links in its first frames at the game's window size, launched as the game
// launches it (the title menu over the harbour) and as a new voyage.
std::vector<std::string> first_frame_programs(const std::string& mode) {
    auto app = gl_app(1280, 720);
    if (!app) return {};
    eng::SceneTree& tree = app->tree();
    game::register_content_assets(eng::AssetLibrary::install(tree));
    tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto* settings = static_cast<game::GameSettings*>(tree.register_service(
        game::GameSettings::SERVICE_NAME,
        std::make_unique<game::GameSettings>(testing::TempDir() + "/world_programs_" + mode +
                                             ".cfg")));
    settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    settings->launch_mode = mode;
    auto w = game::make_world({mode, nlohmann::json::object()}, eng::AssetLibrary::install(tree),
                              game::build_fog_harbor, game::build_home_island_model);
    w->persistence = false;
    game::VoyageWorld* world = w.get();
    tree.set_scene_now(std::move(w));
    tree.advance(0.0);
    eng::Renderer& r = eng::Renderer::install(tree);
    for (int i = 0; i < 3; ++i) {
        tree.advance(1.0 / 60.0);
        r.draw_frame(world, 1280, 720);
    }
    return r.program_recipes();
}

TEST(WorldPrograms, TheShippedListHoldsWhatANewWorldLinks) {
    std::ifstream in(eng::shader_file_path(game::WORLD_PROGRAMS), std::ios::binary);
    ASSERT_TRUE(in) << eng::shader_file_path(game::WORLD_PROGRAMS);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::set<std::string> lines = lines_of(ss.str());
    ASSERT_LE(lines.size(), eng::ProgramWarmUp::MAX_LINES);
    std::set<std::string> shipped, drawn;
    for (const std::string& l : lines) {
        const size_t mark = l.find(eng::Renderer::PRIMING_MARK);
        if (mark == std::string::npos) shipped.insert(l);
        else drawn.insert(l.substr(0, mark));
    }
    for (const std::string& p : drawn) EXPECT_TRUE(shipped.count(p)) << "a draw of no listed program: " << p;

    std::string missing;
    for (const char* mode : {"menu", "new"}) {
        SCOPED_TRACE(mode);
        const std::vector<std::string> got = first_frame_programs(mode);
        if (got.empty()) LZ_NO_GL_CONTEXT();
        for (const std::string& l : got)
            if (!shipped.count(l) && missing.find(l + "\n") == std::string::npos)
                missing += l + "\n";
    }
    EXPECT_EQ(missing, "") << "the world now links these too (LZ_VIEW_LIST_OUT of the view "
                              "bench writes the whole list)";
}

// Every shipped line builds: a line the renderer refuses would be skipped in silence.
TEST(WorldPrograms, EveryShippedLineBuilds) {
    auto app = gl_app(64, 64);
    if (!app) LZ_NO_GL_CONTEXT();
    eng::ProgramWarmUp warm(eng::Renderer::install(app->tree()), "",
                            eng::shader_file_path(game::WORLD_PROGRAMS));
    while (!warm.done()) warm.step(1e9);
    EXPECT_EQ(warm.source(), eng::shader_file_path(game::WORLD_PROGRAMS));
    EXPECT_FALSE(warm.list().empty());
    EXPECT_EQ(warm.prepared(), warm.list().size());
}

// A new voyage warmed from the shipped list, as a first run's film warms it: the conversation's
// first opening (its backdrop and portrait are the interface's own materials) links nothing, and
// its materials draw with the states the list primes them with (a stale line primes a driver
// program no draw uses, and the first real draw waits for its own).
TEST(WorldPrograms, TheShippedListLetsTheConversationOpenWithoutLinking) {
    auto app = gl_app(640, 360);
    if (!app) LZ_NO_GL_CONTEXT();
    eng::SceneTree& tree = app->tree();
    game::register_content_assets(eng::AssetLibrary::install(tree));
    tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto* settings = static_cast<game::GameSettings*>(tree.register_service(
        game::GameSettings::SERVICE_NAME,
        std::make_unique<game::GameSettings>(testing::TempDir() + "/world_programs_talk.cfg")));
    settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    settings->launch_mode = "new";
    eng::attach_ui(*app);
    eng::Renderer& r = eng::Renderer::install(tree);
    eng::ProgramWarmUp warm(r, "", eng::shader_file_path(game::WORLD_PROGRAMS));
    while (!warm.done()) warm.step(1e9);
    auto w = game::make_world({"new", nlohmann::json::object()}, eng::AssetLibrary::install(tree),
                              game::build_fog_harbor, game::build_home_island_model);
    w->persistence = false;
    game::VoyageWorld* world = w.get();
    tree.set_scene_now(std::move(w));
    app->add_draw_pass(0, [&](int pw, int ph) { r.draw_frame(world, pw, ph); });
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(app->run_frame());
    auto* talk = world->component<game::ConversationRouter>();
    ASSERT_NE(talk, nullptr);
    const eng::ProgramCacheStats before = eng::program_cache_stats();
    const size_t known = r.program_recipes().size();
    talk->open_panel(0);
    ASSERT_TRUE(talk->panel_open());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(app->run_frame());
    std::string linked;
    for (size_t i = known; i < r.program_recipes().size(); ++i) linked += r.program_recipes()[i] + "\n";
    EXPECT_EQ(eng::program_cache_stats().compiled + eng::program_cache_stats().loaded,
              before.compiled + before.loaded)
        << linked;
    std::ifstream in(eng::shader_file_path(game::WORLD_PROGRAMS), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::set<std::string> shipped = lines_of(ss.str());
    int panels = 0;
    for (const std::string& l : r.draw_recipes()) {
        if (l.find("\tCANVAS\t") == std::string::npos) continue;
        ++panels;
        EXPECT_TRUE(shipped.count(l)) << "drawn but not primed: " << l;
    }
    EXPECT_GE(panels, 2) << "the backdrop and the portrait draw";
    talk->close_panel();
}

// The mean brightness (0..255) of the window each frame, read after every pass has drawn.
TEST(WorldLaunch, EachNewWorldsFirstFrameStaysBehindTheCurtain) {
    const std::string home = testing::TempDir() + "/world_curtain_home";
    setenv("XDG_CACHE_HOME", home.c_str(), 1);
    const int w = 320, h = 180;
    // Under the test switch, so the new voyage opens on the world itself, not on the opening film.
    auto app = gl_app(w, h, true);
    if (!app) LZ_NO_GL_CONTEXT();
    eng::SceneTree& tree = app->tree();
    game::register_content_assets(eng::AssetLibrary::install(tree));
    tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto* settings = static_cast<game::GameSettings*>(
        tree.register_service(game::GameSettings::SERVICE_NAME,
                              std::make_unique<game::GameSettings>(home + "/settings.cfg")));
    settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
    settings->launch_mode = "new";
    // A placeholder scene, as the film is: the launch then only installs itself.
    tree.set_scene_now(std::make_unique<eng::Node>("launch"));
    game::install_world_launch(*app, game::build_fog_harbor, game::build_home_island_model);
    std::vector<double> seen;
    app->add_draw_pass(1000, [&](int pw, int ph) {
        const eng::Image img = eng::Renderer::install(tree).capture_window(pw, ph);
        double sum = 0;
        for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
            sum += 0.299 * img.pixels[i] + 0.587 * img.pixels[i + 1] + 0.114 * img.pixels[i + 2];
        seen.push_back(img.empty() ? -1.0 : sum / double(size_t(img.width) * img.height));
    });
    auto launch_world = [&] {
        tree.set_scene_now(settings->world_factory()({"new", nlohmann::json::object()}));
    };
    // Twice: the second world comes where the first one was freed.
    for (int world = 0; world < 2; ++world) {
        SCOPED_TRACE(world);
        launch_world();
        seen.clear();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(app->run_frame());
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_LT(seen[0], 1.0);
        EXPECT_GT(seen[1], 10.0);
        EXPECT_GT(seen[2], 10.0);
    }
    eng::set_program_cache_dir("");
}

}  // namespace
