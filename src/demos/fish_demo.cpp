/*
 * Builds a lit scene of fish models, or of the two pictures of one species, as the command line
 * asks, and runs the app on it until it quits. A placed model hangs from a pivot under its stand,
 * and one Turntable node collects the pivots and turns them together each frame. run_fish_demo
 * holds the Turntable while the fish are placed, gives it to the scene, then gives the scene to
 * the tree. The draw pass works from a raw pointer to that scene and is removed once app.run
 * returns.
 */
#include "demos/fish_demo.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/fish/fish_models.h"
#include "content/fish/fish_pictures.h"
#include "data/fish_catalog.h"
#include "engine/app/app.h"
#include "engine/app/capture_pass.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/render/environment.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"

namespace game {

namespace {

// Turns every fish about its own upright axis; Escape quits.
class Turntable : public eng::Node {
  public:
    Turntable() : eng::Node("Turntable") {}
    // Borrowed pointers to pivots the scene owns. Order counts, because a pivot's index sets its
    // lead in process.
    std::vector<eng::Node3D*> spinners;
    float stagger = 0.35f;  // each fish a little ahead of the one before
    // The shared angle grows by 0.6 radians a second, a full turn in about 10.5 seconds. The lead
    // starts over every seven pivots: at the default stagger index 6 is 2.1 radians ahead and
    // index 7 has no lead again.
    void process(double dt) override {
        angle_ += float(dt) * 0.6f;
        for (size_t i = 0; i < spinners.size(); ++i)
            spinners[i]->set_rotation({0.0f, angle_ + stagger * float(i % 7), 0.0f});
    }
    void input(eng::InputEvent& ev) override {
        // An event whose physical code is zero is judged by its keycode instead.
        if (ev.type == eng::InputEvent::Type::KEY && ev.is_key_press() &&
            (ev.physical ? ev.physical : ev.keycode) == eng::key::ESCAPE && tree())
            tree()->quit(0);
    }

    // Starting angle in radians; the close-up layout sets its own before the first frame.
    float angle_ = -0.9f;
};

// An id without a catalog entry comes back unchanged, so the caption still has text.
std::string title_of(const std::string& id) {
    for (const auto& s : FishCatalog::SPECIES)
        if (s.id == id) return std::string(s.title);
    return id;
}

// A caption under a fish or a pair: `height` is its letters' height in metres.
void add_caption(eng::Node3D& parent, const std::string& text, glm::vec3 at, float height, int font,
                 bool shiny) {
    auto* label = parent.add_child<eng::Label3D>("Name");
    label->set_text(text);
    label->set_font_size(font);
    label->set_outline_size(font / 6);
    // Dividing by the font size keeps the letters at `height` metres whatever the font: 0.2 m at
    // font 40 is 0.005 m a pixel. A larger font adds detail, not size.
    label->pixel_size = height / float(font);
    label->modulate = shiny ? glm::vec4(0.92f, 0.8f, 1.0f, 1.0f) : glm::vec4(1.0f);
    label->set_position(at);
}

// One fish on a stand: the pivot turns, the label (when `font` is set) stays below.
eng::Node3D* place_fish(eng::AssetLibrary& library, eng::Node3D& scene, const std::string& id,
                        bool shiny, glm::vec3 at, float size, Turntable& table, int font) {
    // The caption hangs from the stand and the model from the pivot, so the text keeps facing the
    // camera while the fish turns. If the model fails to load, the bare stand is returned without
    // a spinner or caption and the other fish still appear.
    auto* stand = scene.add_child<eng::Node3D>("Stand_" + FishCatalog::model_key(id, shiny));
    stand->set_position(at);
    auto* pivot = stand->add_child<eng::Node3D>("Pivot");
    std::string err;
    auto model = library.instantiate(fish_models::model_path(id, shiny), &err);
    if (!model) {
        eng::log_error("fish demo: %s", err);
        return stand;
    }
    // Sized by the largest extent, so tall fins and wide wings stay inside the cell.
    eng::Aabb box;
    bool any = false;
    // Walks the model and merges its mesh boxes in the root's space: a mesh's own transform first,
    // then its parent's unless that parent is the root. It is a std::function because it calls
    // itself.
    std::function<void(const eng::Node&)> grow = [&](const eng::Node& n) {
        if (auto* m = dynamic_cast<const eng::MeshInstance3D*>(&n); m && m->mesh()) {
            eng::Aabb b = m->transform().xform(m->mesh()->aabb());
            if (auto* p = dynamic_cast<const eng::Node3D*>(m->parent()); p && p != model.get())
                b = p->transform().xform(b);
            // The first box replaces the default one, so the default cannot stretch the result.
            box = any ? box.merged(b) : b;
            any = true;
        }
        for (const auto& c : n.children()) grow(*c);
    };
    grow(*model);
    float extent = any ? std::max({box.size.x, box.size.y, box.size.z}) : 1.0f;
    // An extent of 1.9 at size 0.95 gives a scale of 0.5. The floor of 0.2 limits how far a tiny
    // model is enlarged and keeps the divisor above zero.
    model->set_scale(glm::vec3(size / std::max(0.2f, extent)));
    // Flat species lean back to show their top as they turn.
    if (id == "ray" || id == "glassray" || id == "manta" || id == "flounder")
        model->set_rotation({0.85f, 0.0f, 0.0f});
    // Scale and lean sit on the model, the spin on the pivot; on a single node, Turntable's
    // set_rotation would wipe the lean out each frame.
    pivot->adopt(std::move(model));
    table.spinners.push_back(pivot);
    if (font > 0)
        add_caption(*stand, shiny ? "✦" + title_of(id) : title_of(id), {0.0f, -size * 0.62f, 0.0f},
                    size * 0.16f, font, shiny);
    return stand;
}

}  // namespace

int run_fish_demo(eng::App& app) {
    eng::AssetLibrary& library = eng::AssetLibrary::install(app.tree());
    auto scene = std::make_unique<eng::Node3D>("FishDemo");
    auto* we = scene->add_child<eng::WorldEnvironment>();
    we->environment->background = eng::Environment::Background::CLEAR_COLOR;
    we->environment->clear_color = {0.06f, 0.17f, 0.22f, 1.0f};
    we->environment->ambient_color = {0.5f, 0.56f, 0.62f};
    we->environment->ambient_sky_contribution = 0.0f;
    we->environment->tonemap = eng::Environment::Tonemap::FILMIC;
    we->environment->exposure = 1.25f;
    auto* sun = scene->add_child<eng::DirectionalLight3D>("Sun");
    sun->set_transform(eng::Transform3D::looking_at({-3, 6, 8}, {0, 0, 0}));
    sun->energy = 1.3f;
    auto* fill = scene->add_child<eng::DirectionalLight3D>("Fill");
    fill->set_transform(eng::Transform3D::looking_at({4, -2, 3}, {0, 0, 0}));
    fill->energy = 0.4f;
    auto* cam = scene->add_child<eng::Camera3D>("Camera");
    cam->fov = 50.0f;
    auto table_owned = std::make_unique<Turntable>();
    // Adopting the Turntable later moves ownership, not the object, so this reference stays good
    // while the fish are placed.
    Turntable& table = *table_owned;

    const auto& ids = fish_models::species_ids();
    std::string one = app.command_line().user_value("--species").value_or("");
    std::string pic = app.command_line().user_value("--picture").value_or("");
    // --picture wins over --species and goes through the same species check.
    if (!pic.empty()) one = pic;
    // A comma-separated list of species for close-ups.
    std::vector<std::string> some;
    // "ray,manta" is cut at 3, then at the end, 9, and a becomes 10, which stops the loop. A
    // trailing comma leaves an empty last id, which is checked like the others.
    for (size_t a = 0; !one.empty() && a <= one.size();) {
        size_t b = one.find(',', a);
        if (b == std::string::npos) b = one.size();
        some.push_back(one.substr(a, b - a));
        a = b + 1;
    }
    // The built fish is thrown away; only its success matters. Unknown ids end the demo with 2, a
    // picture that fails to load with 1.
    for (const auto& id : some)
        if (!fish_models::build_fish(id, false)) {
            eng::log_error("fish demo: unknown species %s", id);
            return 2;
        }
    if (!pic.empty()) {
        // The two pictures on quads, as the screens get them (transparent background).
        for (int f = 0; f < 2; ++f) {
            std::string err;
            auto tex = library.load_texture(
                fish_pictures::picture_path(pic, f == 1), &err);
            if (!tex) {
                eng::log_error("fish demo: %s", err);
                return 1;
            }
            auto mat = std::make_shared<eng::StandardMaterial>();
            mat->albedo_texture = tex;
            // Unshaded, so that the sun, fill and ambient light don't tint the picture's own
            // colours.
            mat->unshaded = true;
            mat->transparency = eng::Transparency::ALPHA;
            auto* quad = scene->add_child<eng::MeshInstance3D>(f ? "Shiny" : "Normal");
            quad->set_mesh(eng::Label3D::unit_quad());
            quad->set_surface_override_material(0, mat);
            quad->set_scale(glm::vec3(1.6f));
            quad->set_position({f ? 0.9f : -0.9f, 0.1f, 0});
        }
        cam->set_transform(eng::Transform3D::looking_at({0, 0, 3.2f}, {0, 0, 0}));
    } else if (!some.empty()) {
        // Pairs of close-ups, two pairs a row, all turned alike.
        table.stagger = 0.0f;
        table.angle_ = -0.55f;
        // Three species give two columns and two rows: the first two stand at x -1.55 and 1.55, y
        // 0.775, and the third at x -1.55, y -0.775. A single species is centred at 0.
        const int n = int(some.size()), cols = std::min(n, 2), rows = (n + 1) / 2;
        const float size = 1.25f, dx = 3.1f, dy = 1.55f;
        for (int i = 0; i < n; ++i) {
            float cx = (float(i % cols) - (cols - 1) * 0.5f) * dx;
            float cy = ((rows - 1) * 0.5f - float(i / cols)) * dy;
            place_fish(library, *scene, some[size_t(i)], false, {cx - 0.75f, cy + 0.05f, 0}, size, table, 40);
            place_fish(library, *scene, some[size_t(i)], true, {cx + 0.75f, cy + 0.05f, 0}, size, table, 40);
        }
        // Two columns need their width in view even with one row, so the distance starts at 4.7
        // and grows from three rows on, to 7.05.
        float dist = cols == 2 ? 2.35f * float(std::max(rows, 2)) : 2.9f;
        cam->set_transform(eng::Transform3D::looking_at({0, 0.2f, dist}, {0, 0, 0}));
    } else {
        // Ten rows of eight species, each as a normal and a shiny pair.
        const int cols = 16, rows = int(ids.size() * 2 + cols - 1) / cols;
        const float dx = 1.38f, dy = 1.3f;
        for (size_t i = 0; i < ids.size(); ++i)
            for (int f = 0; f < 2; ++f) {
                // Species 9 takes cells 18 and 19, columns 2 and 3 of row 1. The column count is
                // even, so a pair stays in one row. The 0.06 nudge sets partners 1.26 apart and
                // neighbouring pairs 1.5.
                int cell = int(i) * 2 + f;
                int c = cell % cols, r = cell / cols;
                glm::vec3 at((float(c) - (cols - 1) * 0.5f) * dx + (f ? -0.06f : 0.06f),
                             ((rows - 1) * 0.5f - float(r)) * dy, 0.0f);
                place_fish(library, *scene, ids[i], f == 1, at, 0.95f, table, 0);
            }
        // One caption a pair, across both cells, tall enough to read at 1280 × 720 (about
        // 13 px there); the right one of each pair is the shiny form.
        for (size_t i = 0; i < ids.size(); ++i) {
            const int cell = int(i) * 2, c = cell % cols, r = cell / cols;
            // The extra half column centres the text between the two cells of the pair.
            const glm::vec3 at((float(c) + 0.5f - (cols - 1) * 0.5f) * dx,
                               ((rows - 1) * 0.5f - float(r)) * dy - 0.95f * 0.6f, 0.0f);
            add_caption(*scene, title_of(ids[i]) + " · ✦", at, 0.27f, 40, false);
        }
        cam->set_transform(eng::Transform3D::looking_at({0, 0, 15.4f}, {0, 0, 0}));
    }
    cam->make_current();
    scene->adopt(std::move(table_owned));
    // Taken before the move below empties `scene`; the tree then owns the node.
    eng::Node* root = scene.get();
    app.tree().set_scene_now(std::move(scene));

    eng::Renderer& renderer = eng::Renderer::install(app.tree());
    int pass = app.add_draw_pass(0, [&](int w, int h) {
        renderer.time += app.frame_delta();
        renderer.draw_frame(root, w, h);
    });
    int status = 0;
    int cap_pass = eng::add_capture_pass(app, "fish demo", 12, &status);
    int code = app.run();
    app.remove_draw_pass(pass);
    if (cap_pass >= 0) app.remove_draw_pass(cap_pass);
    // A nonzero status from the capture pass takes precedence over the app's own exit code.
    return status ? status : code;
}

}  // namespace game
