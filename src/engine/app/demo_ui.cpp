// `lingzhou --demo ui`: a gallery of the interface toolkit. After "--", `--capture PATH`
// saves frame `--capture-frame N` (default 20) as a PNG and quits.
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/app/demos.h"
#include "engine/ui/gallery.h"
#include "engine/ui/ui.h"

namespace eng {

int run_ui_demo(App& app) {
    SceneTree& tree = app.tree();
    app.set_clear_color(0.05f, 0.09f, 0.11f);
    tree.set_scene_now(build_ui_gallery(true));
    int ui_pass = -1;
    attach_ui(app, &ui_pass);
    int status = 0;
    int cap_pass = add_capture_pass(app, "ui demo", 20, &status);
    int code = app.run();
    app.remove_draw_pass(ui_pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    return status ? status : code;
}

}  // namespace eng
