#pragma once
// A launched world on a small stand-in scene: what the launch mode loads, with the title menu
// passed as the player would, for the voyage tests to drive.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/save_disk.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/control.h"
#include "shell/game_settings.h"
#include "save/game_save.h"
#include "shell/menu_world.h"
#include "trade/trade_peers.h"
#include "voyage/voyage_world.h"

namespace voyage_fixture {

// A save folder of its own per test (each runs in a process of its own, side by side).
class SaveFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(testing::TempDir()) /
               (std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / game::GameSave::SAVE_FILE).string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::string path_;
};

// Stands in for the save writer: counts the saves the trade controller asks for and writes
// none. It leaves the world's table when it goes, so the world never calls a freed one.
class SaveCounter final : public game::SaveWriter {
  public:
    SaveCounter() = default;
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;
    ~SaveCounter() {
        if (world_) world_->components.remove<game::SaveWriter>();
    }
    void install(game::World& world, int& saves) {
        world_ = &world;
        saves_ = &saves;
        world.components.add_as<game::SaveWriter>(*this);
    }
    bool write_save() override {
        ++*saves_;
        return true;
    }
    void write_save_later(std::function<void(bool)> done) override {
        ++*saves_;
        done(true);
    }

  private:
    game::World* world_ = nullptr;
    int* saves_ = nullptr;
};

inline std::unique_ptr<eng::Node> small_scene() {
    auto root = std::make_unique<eng::Node3D>("Scene");
    auto* boat = root->add_child<eng::KinematicBody3D>("Boat");
    boat->add_child<eng::Node3D>("Visual");
    root->add_child<eng::Camera3D>("Camera");
    root->add_child<eng::CanvasLayer>(1, "HUD");
    return root;
}

struct Launched {
    eng::SceneTree tree{true};
    game::GameSettings* settings = nullptr;
    game::VoyageWorld* world = nullptr;
    Launched(const std::string& mode, const std::string& save_path, bool persistence = true,
             const nlohmann::json& pending = nlohmann::json::object()) {
        game::SaveDisk::install(tree);
        settings = static_cast<game::GameSettings*>(tree.register_service(
            game::GameSettings::SERVICE_NAME,
            std::make_unique<game::GameSettings>(save_path + ".settings.cfg")));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        settings->launch_mode = mode;
        settings->pending_save = pending;
        auto w = game::make_world({mode, pending}, eng::AssetLibrary::install(tree),
                                  [](eng::AssetLibrary&) { return small_scene(); }, nullptr);
        w->persistence = persistence;
        w->save().save_path = save_path;
        world = w.get();
        tree.set_scene_now(std::move(w));
        tree.advance(0.0);
        // A "menu" launch shows the title menu: continue as the player would.
        if (world->voyage.menu_active) {
            game::MenuWorld hooks = game::menu_world_of(world);
            if (hooks.enter_voyage) hooks.enter_voyage();
            tree.advance(0.0);
        }
    }
};

}  // namespace voyage_fixture
