// `lingzhou --demo render`: the 3D showcase. After "--", `--capture PATH` saves frame
// `--capture-frame N` (default 30) as a PNG and quits.
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/app/demos.h"
#include "engine/app/label_text.h"
#include "engine/render/renderer.h"
#include "engine/scene/demo_scene.h"

namespace eng {

int run_render_demo(App& app) {
    install_label_text();
    SceneTree& tree = app.tree();
    tree.set_scene_now(build_render_demo_scene());
    Renderer& renderer = Renderer::install(tree);
    int pass = app.add_draw_pass(0, [&](int w, int h) {
        renderer.time += app.frame_delta();
        renderer.draw_frame(tree.root(), w, h);
    });
    int status = 0;
    int cap_pass = add_capture_pass(app, "render demo", 30, &status);
    int code = app.run();
    app.remove_draw_pass(pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    return status ? status : code;
}

}  // namespace eng
