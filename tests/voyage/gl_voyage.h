#pragma once
// The harbour world in a small window with a GL context, drawn by the world pass, for tests of
// what ends up in the picture. Without a context the test is skipped.
#include <gtest/gtest.h>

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
#include "shell/game_settings.h"
#include "support/gl_context.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace gl_voyage {

inline constexpr int W = 320, H = 180;

inline double mean_luma(const eng::Image& img) {
    double sum = 0;
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        sum += 0.299 * img.pixels[i] + 0.587 * img.pixels[i + 1] + 0.114 * img.pixels[i + 2];
    return img.empty() ? -1.0 : sum / double(size_t(img.width) * img.height);
}

class HarbourGlTest : public testing::Test {
  protected:
    // A new game's world in a window of w × h, its settings kept in `config` under the test
    // temp folder. Callers return when the test was skipped.
    void open_world(const std::string& config, int width = W, int height = H) {
        app = std::make_unique<eng::App>(
            eng::CommandLine({"--window", std::to_string(width) + "x" + std::to_string(height)}));
        if (!app->init().empty() || !app->has_gl() || !eng::gl_available()) LZ_NO_GL_CONTEXT();
        eng::SceneTree& tree = app->tree();
        game::register_content_assets(eng::AssetLibrary::install(tree));
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(testing::TempDir() + "/" + config)));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        settings->launch_mode = "new";
        auto w = game::make_world({"new", nlohmann::json::object()}, eng::AssetLibrary::install(tree),
                                  game::build_fog_harbor, game::build_home_island_model);
        w->persistence = false;
        world = w.get();
        tree.set_scene_now(std::move(w));
        tree.advance(0.0);
    }

    std::unique_ptr<eng::App> app;
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = nullptr;
    game::WorldPicture picture;
};

}  // namespace gl_voyage
