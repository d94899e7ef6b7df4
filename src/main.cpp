// Entry point: hands the command line to the engine's application.
#include <cstdio>
#include <string>

#include "content/content_registry.h"
#include "content/rig/rig_demo.h"
#include "content/world_demo.h"
#include "engine/app/app.h"
#include "engine/app/demos.h"
#include "engine/app/label_text.h"
#include "engine/assets/asset_export.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace {

int run_demo(eng::App& app, const std::string& name) {
    if (name == "render") return eng::run_render_demo(app);
    if (name == "ui") return eng::run_ui_demo(app);
    if (name == "sound") return eng::run_sound_demo(app);
    if (name == "world") return game::run_world_demo(app);
    if (name == "rig") return game::run_rig_demo(app);
    std::fprintf(stderr, "Unknown demo '%s' (choose render, ui, sound or world).\n", name.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    eng::App app(argc, argv);
    const eng::CommandLine& cmd = app.command_line();
    // Every generated asset answers by path before anything loads one.
    game::register_content_assets(eng::AssetLibrary::instance());

    if (cmd.has_engine_switch("--export-assets")) {
        auto dir = cmd.engine_value("--export-assets");
        if (!dir || dir->empty() || (*dir)[0] == '-') {
            std::fprintf(stderr, "--export-assets needs a target folder.\n");
            return 2;
        }
        return eng::export_assets(*dir);
    }

    std::string err = app.init();
    if (!err.empty()) {
        eng::log_error("%s", err);
        return 1;
    }
    eng::install_label_text();
    if (cmd.has_engine_switch("--demo")) {
        auto name = cmd.engine_value("--demo");
        return run_demo(app, name.value_or(""));
    }
    eng::attach_ui(app);
    return app.run();
}
