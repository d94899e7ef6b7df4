#include "content/ui/diary_sketches.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/offline_picture.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"

namespace game::diary_sketches {

namespace {

constexpr const char* WHAT = "the diary's sketches";

struct Prop {
    const char* path;
    glm::vec3 at;
    float yaw;
};

struct Shot {
    std::vector<Prop> props;
    // Where the camera looks from, as a direction from the props' middle, and how far away in
    // units of the props' size.
    glm::vec3 from;
    float distance;
    // Moves the aim point, in units of the props' size (up lifts the props in the picture).
    glm::vec3 aim_shift;
    bool water;
    float fov;
};

// Each picture frames its subject where the book's crop of it falls.
Shot shot(int index) {
    switch (index) {
        case 0: return {{{"assets/models/opening/home_coastal_life.glb", {0, 0, 0}, 0.0f}}, {0.35f, 0.32f, 1.0f}, 0.95f, {0, 0.05f, 0}, true, 48.0f};
        // The boat sits high in the picture so open water fills the band under it.
        case 1: return {{{"assets/models/trawler.glb", {0, 0, 0}, 0.9f}}, {0.2f, 0.5f, 1.0f}, 1.55f, {0, -0.62f, 0}, true, 50.0f};
        case 2: return {{{"assets/models/fleet/tide.glb", {0, 0, 0}, 1.2f}}, {0.1f, 1.6f, 0.6f}, 0.95f, {0, 0, 0}, true, 46.0f};
        case 3:
            return {{{"assets/models/islander_0.glb", {-1.3f, 0, 0}, 0.25f},
                     {"assets/models/islander_1.glb", {0, 0, 0.2f}, 0.0f},
                     {"assets/models/islander_2.glb", {1.3f, 0, 0}, -0.25f}},
                    {0.0f, 0.18f, 1.0f}, 1.25f, {0, 0, 0}, false, 40.0f};
        default:
            return {{{"assets/models/island_trade_post.glb", {0, 0, 0}, 0.0f},
                     {"assets/models/merchant_cutter.glb", {-10, 0, 9}, 0.6f},
                     {"assets/models/fleet/swift.glb", {9, 0, 8}, -0.7f}},
                    {0.25f, 0.3f, 1.0f}, 0.9f, {0, 0, 0}, true, 50.0f};
    }
}

}  // namespace

std::string render_sketch(eng::AssetLibrary& library, int index, eng::Image& out) {
    if (index < 0 || index > 4) return "no such sketch";
    if (std::string err = offline_picture::ensure_context(library, WHAT); !err.empty()) return err;
    const Shot s = shot(index);
    eng::SubViewport view("DiarySketch");
    view.set_size({WIDTH, HEIGHT});
    // A pale sky, so the drawing leaves it as paper.
    offline_picture::studio(view, {0.93f, 0.93f, 0.9f, 1.0f}, {0.6f, 0.62f, 0.64f});
    auto* key = view.add_child<eng::DirectionalLight3D>("Key");
    key->set_transform(eng::Transform3D::looking_at({-3.0f, 5.0f, 4.0f}, {0, 0, 0}));
    key->energy = 1.1f;

    eng::Aabb box;
    bool any = false;
    for (const Prop& p : s.props) {
        std::string err;
        auto model = library.instantiate(p.path, &err);
        if (!model) return err.empty() ? std::string("no model ") + p.path : err;
        model->set_position(p.at);
        model->set_rotation({0.0f, p.yaw, 0.0f});
        eng::Node3D* placed = view.adopt(std::move(model));
        offline_picture::grow_bounds(*placed, box, any);
    }
    if (!any) return "the sketch's models have no meshes";
    const float radius = std::max(0.5f, glm::length(box.size) * 0.5f);
    if (s.water) {
        // Water a little darker than the sky reads as light hatching below the subject, out to the horizon.
        auto water = std::make_shared<eng::StandardMaterial>();
        water->albedo = {0.44f, 0.53f, 0.58f, 1.0f};
        auto* sea = view.add_child<eng::MeshInstance3D>("Water");
        sea->set_mesh(eng::primitives::make_mesh(eng::primitives::plane({radius * 60.0f, radius * 60.0f}), water));
        sea->set_position({box.center().x, box.position.y + box.size.y * 0.08f, box.center().z});
    }
    auto* cam = view.add_child<eng::Camera3D>("Camera");
    cam->fov = s.fov;
    cam->near = radius * 0.05f;
    cam->far = radius * 200.0f;
    const glm::vec3 aim = box.center() + s.aim_shift * radius;
    const glm::vec3 eye = aim + glm::normalize(s.from) * radius * 2.0f * s.distance;
    cam->set_transform(eng::Transform3D::looking_at(eye, aim));
    cam->make_current();

    {
        // Drawn on demand, perhaps in the middle of someone else's pass: keep their target.
        eng::KeepBoundTarget keep;
        offline_picture::renderer(library).draw_viewport(&view);
        out = view.get_image();
    }
    if (out.empty()) return "the sketch came back empty";
    return "";
}

void register_diary_sketches(eng::AssetLibrary& library) {
    for (int i = 0; i < 5; ++i) {
        library.register_image(std::string(PATHS[size_t(i)]), [&library, i] {
            eng::Image img;
            if (std::string err = render_sketch(library, i, img); !err.empty()) {
                offline_picture::log_failure(WHAT, std::to_string(i), err);
                return eng::Image();
            }
            return img;
        });
    }
}

}  // namespace game::diary_sketches
