/*
 * Adds a draw pass that stays idle until the chosen frame, then saves the framebuffer as a PNG and
 * asks the tree to quit.
 */
#include "engine/app/capture_pass.h"

#include <algorithm>
#include <cstdlib>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/render/image.h"

namespace eng {

int add_capture_pass(App& app, const std::string& who, int default_frame, int* status) {
    const CommandLine& cmd = app.command_line();
    std::string path = cmd.user_value("--capture").value_or("");
    if (path.empty()) return -1;
    app.step_fixed();
    int frame = default_frame;
    if (std::string f = cmd.user_value("--capture-frame").value_or(""); !f.empty()) {
        // Text that is no number reads as 0 and so becomes frame 1.
        frame = std::clamp(std::atoi(f.c_str()), 1, 100000);
    }
    return app.add_draw_pass(1000, [&app, who, path, frame, status](int w, int h) {
        // With frame 30, the pass does nothing until frames_run() reaches 29.
        if (app.frames_run() + 1 < uint64_t(frame)) return;
        Image img = read_framebuffer(0, w, h);
        std::string err = save_png(img, path);
        if (!err.empty()) {
            log_error("%s: cannot save %s: %s", who, path, err);
            *status = 1;
        }
        app.tree().quit(*status);
    });
}

}  // namespace eng
