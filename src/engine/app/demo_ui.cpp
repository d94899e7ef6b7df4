// `lingzhou --demo ui`: a gallery of the interface toolkit. After "--", `--capture PATH`
// saves frame `--capture-frame N` (default 20) as a PNG and quits.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/app/app.h"
#include "engine/app/demos.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/ui/gallery.h"
#include "engine/ui/ui.h"

namespace eng {

namespace {
std::string user_value(const App& app, const std::string& name) {
    const auto& a = app.command_line().user_args();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == name && i + 1 < a.size()) return a[i + 1];
        if (a[i].rfind(name + "=", 0) == 0) return a[i].substr(name.size() + 1);
    }
    return "";
}
}  // namespace

int run_ui_demo(App& app) {
    SceneTree& tree = app.tree();
    app.set_clear_color(0.05f, 0.09f, 0.11f);
    tree.set_scene_now(build_ui_gallery(true));
    int ui_pass = -1;
    attach_ui(app, &ui_pass);

    std::string capture = user_value(app, "--capture");
    int capture_frame = 20;
    if (std::string f = user_value(app, "--capture-frame"); !f.empty()) {
        capture_frame = std::clamp(std::atoi(f.c_str()), 1, 100000);
    }
    int status = 0;
    int cap_pass = -1;
    if (!capture.empty()) {
        cap_pass = app.add_draw_pass(1000, [&](int w, int h) {
            if (app.frames_run() + 1 < uint64_t(capture_frame)) return;
            Image img = read_framebuffer(0, w, h);
            std::string err = save_png(img, capture);
            if (!err.empty()) {
                log_error("ui demo: cannot save %s: %s", capture, err);
                status = 1;
            }
            tree.quit(status);
        });
    }
    int code = app.run();
    app.remove_draw_pass(ui_pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    return status ? status : code;
}

}  // namespace eng
