/*
 * Builds a throwaway world for the title menu: a private folder, UI, physics and touch services,
 * the harbour scene, sample saves, then the menu itself over one draw loop. The tree takes
 * ownership of the scene and services, while the folder and the save slots stay locals of the run
 * function and are lent out by reference. Order matters: the folder comes before the settings and
 * slots that write into it, and the hooks are made once the slots exist. Command-line switches
 * then choose which page or dialog is open when the loop starts.
 */
#include "demos/menu_demo.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "content/world/fog_harbor.h"
#include "content/world/world_views.h"
#include "data/save_disk.h"
#include "save/game_save.h"
#include "save/voyage_save.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/ui.h"
#include "shell/background_music.h"
#include "shell/game_settings.h"
#include "shell/main_menu.h"
#include "shell/mobile_controls.h"
#include "shell/settings_menu.h"

namespace game {

namespace {

// Yields -1 for a missing, non-numeric or out-of-range tab, which the caller takes as "leave the
// book closed". from_chars stops at the first character that is no digit, so "3x" still gives 3.
int tab_switch(const eng::CommandLine& cmd) {
    auto v = cmd.user_value("--tab");
    if (!v) return -1;
    int n = -1;
    auto r = std::from_chars(v->data(), v->data() + v->size(), n);
    return (r.ec == std::errc() && n >= 0 && n < SettingsMenu::TAB_COUNT) ? n : -1;
}

// A fresh folder of the run's own under the temporary directory (private to the user), so
// demos run side by side never share their settings or slots; removed when the run ends.
struct DemoFolder {
    // Stays empty when no folder could be made; the run then ends at once and the destructor has
    // nothing to remove.
    std::string path;
    DemoFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lingzhou_menu_demo_XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable,
        // null-terminated buffer rather than the string itself.
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) path = buf.data();
        else eng::log_error("menu demo: no folder of its own under %s", pattern);
    }
    ~DemoFolder() {
        if (path.empty()) return;
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // A copy would remove the same folder a second time, or while the first still uses it.
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;
};

// Save slots in the demo's folder, with two manual slots written, so the save page shows
// filled, empty and damaged rows.
struct DemoSlots {
    VoyageWorld world;  // never built: only its view as the ledger sees it
    TradeLedger ledger;
    // Member order counts here: `game` is built on `ledger`, and `save` is built in the
    // constructor from `game` and the world's view, so both must be declared before it and outlive
    // it.
    GameSave game{ledger};
    std::unique_ptr<VoyageSave> save;
    std::string dir;
    DemoSlots(eng::SceneTree& tree, const std::string& folder) {
        dir = folder + "/slots";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        game.persistence = true;
        game.disk = &SaveDisk::install(tree);
        game.save_path = dir + "/" + GameSave::SAVE_FILE;
        save = std::make_unique<VoyageSave>(
            game, world.ledger_world(), [&tree](std::function<void()> fn) { tree.call_deferred(fn); });
        game.save_game(world.ledger_world());
        save->write_slot(1);
        save->write_slot(2);
        // A damaged midnight copy.
        std::FILE* f = std::fopen(save->slot_path(VoyageSave::MIDNIGHT_SLOT).c_str(), "wb");
        // If the file can't be opened the demo carries on, only without its damaged row.
        if (f) {
            std::fputs("{ not json", f);
            std::fclose(f);
        }
    }
};

}  // namespace

int run_menu_demo(eng::App& app) {
    eng::SceneTree& tree = app.tree();
    const eng::CommandLine& cmd = app.command_line();
    eng::attach_ui(app);
    if (!tree.service(eng::PhysicsSpace::SERVICE_NAME))
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
    auto* touch = static_cast<MobileControls*>(tree.register_service(
        MobileControls::SERVICE_NAME, std::make_unique<MobileControls>()));
    touch->start(cmd);
    // The demo keeps its settings and slots to itself.
    DemoFolder folder;
    // Leaving here keeps the settings and slots from being given paths that start at the file
    // system root.
    if (folder.path.empty()) return 1;
    std::string cfg = folder.path + "/settings.cfg";
    auto* settings = static_cast<GameSettings*>(tree.register_service(
        GameSettings::SERVICE_NAME, std::make_unique<GameSettings>(cfg)));
    // A capture keeps the window size it was asked for; otherwise display changes apply live.
    const bool capture = cmd.user_value("--capture").has_value();
    // The settings get a made-up command line instead of the demo's own, and no app when
    // capturing.
    settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), capture ? nullptr : &app);

    auto scene = build_fog_harbor(eng::AssetLibrary::install(app.tree()));
    if (!scene) return 1;
    flatten_sea(scene.get());
    add_home_island(scene.get());
    auto* cam = dynamic_cast<eng::Camera3D*>(scene->find_child("Camera", false));
    if (cam) {
        cam->make_current();
        aim_camera(scene.get(), world_views()[1]);
    }
    // The raw pointer is taken before ownership moves to the tree; the settings, the menu and the
    // draw pass all use it afterwards.
    eng::Node* root = scene.get();
    tree.set_scene_now(std::move(scene));
    settings->attach_world(root);

    // Declared after `folder`, so it is destroyed first, while its directory still exists.
    DemoSlots slots(tree, folder.path);
    const bool can_continue = cmd.has_user_switch("--continue");
    // Called again for each MenuWorld needed: once directly for the title menu, and handed to the
    // settings book. The slot store is captured by reference, so `slots` must last as long as
    // either menu may ask for it.
    auto hooks = [&slots, can_continue](eng::Node*) {
        MenuWorld w;
        w.has_continue = [can_continue] { return can_continue; };
        w.day_number = [] { return 3; };
        w.current_region = [] { return std::string("外海航道"); };
        w.voyage_save = [&slots]() -> SlotStore* { return slots.save.get(); };
        return w;
    };
    install_settings_menu(*settings, hooks);
    auto* menu = root->adopt(std::make_unique<MainMenu>(root, hooks(root)));
    menu->setup();
    if (int tab = tab_switch(cmd); tab >= 0) settings->open_menu(tab);
    const std::string dialog = cmd.user_value("--dialog").value_or("");
    if (dialog == "new") menu->ask_new_voyage();
    if (dialog == "notes") menu->show_release_notes();
    // Shows nothing unless the settings' current menu really is a SettingsMenu at this point.
    if (dialog == "ask")
        if (auto* book = dynamic_cast<SettingsMenu*>(settings->menu()))
            book->ask("返回封面？尚未保存的进度会丢失。", nullptr);

    eng::Renderer& renderer = eng::Renderer::install(app.tree());
    int pass = app.add_draw_pass(0, [&](int w, int h) {
        renderer.time += app.frame_delta();
        renderer.draw_frame(root, w, h);
    });
    int status = 0;
    int cap_pass = eng::add_capture_pass(app, "menu demo", 40, &status);
    int code = app.run();
    // Both passes hold references to locals of this function, so they are taken off before it
    // returns.
    app.remove_draw_pass(pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    // A non-zero status from the capture wins over the app's own exit code.
    return status ? status : code;
}

}  // namespace game
