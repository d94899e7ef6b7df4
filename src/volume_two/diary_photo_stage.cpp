/*
 * Builds a small 3D scene of its own, with a cast of figures before a dining room or a quay, and
 * draws it through an orthographic camera into a sub-viewport whose texture or image is the photo.
 * setup comes first and makes everything in a fixed order: viewport, light, setting, figures,
 * cups, camera, first pose. After that process steps the pose each frame while posing is on. The
 * lists actors, homes_ and cups run in parallel, one entry per figure, and apply_pose relies on
 * their sharing an index. Before setup there is no viewport, and the getters return empty values.
 */
#include "volume_two/diary_photo_stage.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/animation.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/geometry.h"

namespace game {

namespace {

using glm::vec3;
constexpr float DEG = float(M_PI / 180.0);

glm::vec3 rgb(const char* hex) {
    const eng::Color c = eng::Color::hex(hex);
    return {c.r, c.g, c.b};
}

// Each call makes a new material, so changing one prop's look leaves the others alone. Alpha is
// forced to 1 whatever the hex string holds.
eng::MaterialRef matte(const char* hex) {
    auto m = std::make_shared<eng::StandardMaterial>();
    const eng::Color c = eng::Color::hex(hex);
    m->albedo = {c.r, c.g, c.b, 1.0f};
    m->roughness = 0.95f;
    return m;
}

// `at` is the centre of the box, not its foot: a chair leg 0.49 high sits at y 0.245 to stand on
// 0. The parent owns the mesh; the returned pointer is for further tweaks such as a rotation or
// meta.
eng::MeshInstance3D* box(eng::Node3D& parent, const vec3& size, const vec3& at, const char* colour,
                         const std::string& name = "Box") {
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(eng::primitives::make_mesh(eng::primitives::box(size), matte(colour)));
    m->set_position(at);
    return m;
}

// A cylinder standing centred at `at`, 16 sides, its bottom 0.85 of its top.
eng::MeshInstance3D* drum(eng::Node3D& parent, float radius, float height, const vec3& at, const char* colour,
                          const std::string& name = "Cylinder") {
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(eng::primitives::make_mesh(eng::primitives::cylinder(radius, radius * 0.85f, height, 16),
                                           matte(colour)));
    m->set_position(at);
    return m;
}

// A box in a figure part's own look: its material, and its colour where the part is coloured
// by its vertices.
eng::MeshInstance3D* part_box(eng::Node3D& parent, const vec3& size, const vec3& at, const eng::MeshInstance3D& like,
                              const std::string& name) {
    eng::SurfaceArrays a = eng::primitives::box(size);
    glm::vec4 colour(1.0f);
    // Only the first vertex of surface 0 is sampled, so a part of several colours yields a box of
    // one. White stays in place when there is no mesh, no surface or no vertex colours.
    if (const eng::MeshRef& m = like.mesh(); m && m->surface_count() > 0 && !m->surface_arrays(0).colors.empty())
        colour = m->surface_arrays(0).colors.front();
    // One colour per position keeps the arrays the same length.
    a.colors.assign(a.positions.size(), colour);
    auto* mesh = parent.add_child<eng::MeshInstance3D>(name);
    mesh->set_mesh(eng::primitives::make_mesh(std::move(a), like.active_material(0)));
    mesh->set_position(at);
    return mesh;
}

// Looks through the figure's descendants and gives null both for a missing name and for a node
// that is not a Node3D. The figure models differ in their parts, so callers test the result before
// using it.
eng::Node3D* pivot(eng::Node3D& figure, const std::string& name) {
    return dynamic_cast<eng::Node3D*>(figure.find_child(name, true));
}

std::string model_path(const std::string& person) {
    if (person == "hero") return "assets/models/opening/traveler.glb";
    if (person == "awi") return "assets/models/islander_fog.glb";
    return eng::format("assets/models/islander_%d.glb", int64_t(DiaryPhotos::person_model(person)));
}

}  // namespace

// The width is in world units and becomes the orthographic camera's size. Outdoors it grows by
// 0.95 a head, close to the 0.96 spacing in place_figures, with a floor of 3.45: two people give
// 2.55 and so 3.45, four give 4.45. The lighthouse keeps one width and looks higher, to take in
// the tower.
DiaryPhotoStage::Framing DiaryPhotoStage::framing(std::string_view setting, int count) {
    if (setting == "lighthouse") return {4.8f, {0, 2.3f, 7}, {0, 1.45f, 0}};
    if (setting == "meal" || setting == "home_meal") {
        // Four diners give 4.35 and two are held at 3.6. Above four the table has a fixed length
        // with seats at its ends, x = ±2.7, so the width is fixed too: 7.3 reaches 3.65 to each
        // side.
        const float w = count > 4 ? 7.3f : std::max(3.6f, count * 0.95f + 0.55f);
        return {w, {0, 2.7f, 7}, {0, 0.92f, 0.25f}};
    }
    return {std::max(3.45f, count * 0.95f + 0.65f), {0, 1.9f, 7}, {0, 1.0f, 0}};
}

DiaryPhotoStage::DiaryPhotoStage() : eng::Node("DiaryPhotoStage") {}
DiaryPhotoStage::~DiaryPhotoStage() = default;

// The lists of actors, homes and cups are appended to and not cleared here, so this expects to run
// once per stage. An empty scene name becomes "harbor", which build_quay serves with its general
// backdrop.
void DiaryPhotoStage::setup(const std::vector<std::string>& people, const DiaryPhotos::PhotoContext& story_context) {
    scene = story_context.scene.empty() ? "harbor" : story_context.scene;
    dining_ = scene == "meal" || scene == "home_meal";
    // The hero is put first, so the count is one more than the people passed in, and index 0 takes
    // the middle seat at a long table.
    std::vector<std::string> cast = {"hero"};
    cast.insert(cast.end(), people.begin(), people.end());
    const int count = int(cast.size());

    auto sv = std::make_unique<eng::SubViewport>("PhotoView");
    sv->set_own_world(true);
    sv->set_size({DiaryPhotos::IMAGE_WIDTH, DiaryPhotos::IMAGE_HEIGHT});
    sv->msaa = 2;
    sv->update_mode = eng::SubViewport::UpdateMode::ALWAYS;
    auto env = std::make_shared<eng::Environment>();
    env->background = eng::Environment::Background::CLEAR_COLOR;
    const vec3 bg = rgb(dining_ ? "#6d877f" : "#adc4bc");
    env->clear_color = {bg, 1.0f};
    env->ambient_color = rgb("#f5eee1");
    env->ambient_energy = 0.55f;
    // The background is a plain colour with no sky to draw light from, so the ambient light comes
    // from the fixed colour alone.
    env->ambient_sky_contribution = 0.0f;
    sv->environment = env;
    // adopt takes the ownership; `viewport` is a plain pointer to the child from here on.
    viewport = adopt(std::move(sv));

    stage = viewport->add_child<eng::Node3D>("Stage");
    if (dining_) stage->set_meta("setting", scene);
    auto* sun = stage->add_child<eng::DirectionalLight3D>("Sun");
    sun->set_rotation({-38.0f * DEG, -25.0f * DEG, 0.0f});
    sun->color = rgb("#fff0d5");
    sun->energy = 0.9f;
    sun->shadow_enabled = true;
    sun->shadow_max_distance = 20.0f;

    // "simple" matches none of the special meals in build_dining, so it gives the main dish and a
    // plain bowl.
    if (dining_) build_dining(count, story_context.meal.empty() ? "simple" : story_context.meal, scene == "home_meal");
    else build_quay(scene, story_context.branch);

    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    for (int i = 0; i < count; ++i) {
        const std::string& who = cast[size_t(i)];
        std::string err;
        std::unique_ptr<eng::Node3D> model = library ? library->instantiate(model_path(who), &err) : nullptr;
        // A figure that cannot be loaded is replaced by an empty node instead of being skipped.
        // That keeps the count, the placing and the parallel lists in step; the later steps find
        // no limbs on it and pass over them.
        if (!model) {
            if (library) eng::log_error("photo stage: cannot load %s (%s)", model_path(who).c_str(), err.c_str());
            model = std::make_unique<eng::Node3D>();
        }
        model->set_name(who == "hero" ? "Protagonist" : who);
        // The joints are set by hand in seat and apply_pose, and a clip still playing would write
        // over them.
        for (eng::Node* n : model->find_children("*", true))
            if (auto* player = dynamic_cast<eng::AnimationPlayer*>(n)) {
                player->stop();
                player->set_process(false);
            }
        for (const char* hidden : {"Suitcase", "Bag", "TravelBag"})
            if (auto* n = pivot(*model, hidden)) n->set_visible(false);
        actors.push_back(stage->adopt(std::move(model)));
    }
    // Must come before the loop below, which records where each figure stands as its home.
    place_figures();

    for (eng::Node3D* figure : actors) {
        for (const char* side : {"L", "R"}) {
            eng::Node3D* arm = pivot(*figure, std::string("Arm") + side);
            if (!arm) continue;
            // The filler copies the sleeve's look, and the models name that mesh in one of two
            // ways. A figure with neither gets no filler. As a child of the arm, the filler turns
            // with it.
            auto* sleeve = dynamic_cast<eng::MeshInstance3D*>(figure->find_child(std::string("Sleeve") + side, true));
            if (!sleeve)
                sleeve = dynamic_cast<eng::MeshInstance3D*>(
                    figure->find_child(std::string("Arm") + side + "_Harbor_Fisher_cloth", true));
            if (!sleeve) continue;
            part_box(*arm, {0.15f, 0.12f, 0.18f}, {0, -0.015f, 0}, *sleeve, "ShoulderFiller");
        }
        // apply_pose goes back to this transform on each call, so the turns of a pose do not add
        // up from frame to frame.
        homes_.push_back(figure->transform());
        // The cup stands on its own origin: the body's centre is half its height up.
        auto* cup = stage->add_child<eng::Node3D>("HeldCup");
        drum(*cup, 0.065f, 0.14f, {0, 0.07f, 0}, "#d9cdb4", "Cup");
        auto* drink = cup->add_child<eng::MeshInstance3D>("Drink");
        drink->set_mesh(eng::primitives::make_mesh(eng::primitives::disc(0.052f, 16), matte("#4a3020")));
        // The cup's top is at 0.14, so the disc lies 0.001 above it and is not lost in the same
        // plane.
        drink->set_position({0, 0.141f, 0});
        cup->set_visible(false);
        // Figures on the quay get a cup as well, though it stays hidden there, so that cups[k]
        // exists for each actor.
        cups.push_back(cup);
    }

    const Framing f = framing(scene, count);
    camera = stage->add_child<eng::Camera3D>("PhotoCamera");
    camera->projection = eng::Camera3D::Projection::ORTHOGONAL;
    // With the width kept, `size` is the visible width and the height follows from the image's
    // proportions. This is what lets framing count in people side by side.
    camera->keep_aspect = eng::Camera3D::KeepAspect::KEEP_WIDTH;
    camera->size = f.width;
    camera->near = 0.1f;
    camera->far = 40.0f;
    camera->set_transform(eng::Transform3D::looking_at(f.eye, f.target));
    camera->make_current();
    set_pose(0);
}

// Centres the row on x = 0: three people outdoors stand at -0.96, 0 and 0.96. Diners are also set
// lower by 0.26 and have their legs bent, while their chairs are placed from floor height on their
// own.
void DiaryPhotoStage::place_figures() {
    const int count = int(actors.size());
    for (int i = 0; i < count; ++i) {
        eng::Node3D& fig = *actors[size_t(i)];
        vec3 at(0.0f);
        float yaw = 0.0f;
        if (!dining_) {
            at = {(i - (count - 1) * 0.5f) * 0.96f, 0.0f, 0.0f};
        } else if (count <= 4) {
            at = {(i - (count - 1) * 0.5f) * 0.95f, -0.26f, -0.45f};
        } else {
            // Long tables fill from the middle outwards, so the first of the cast sits in the
            // centre. The sixth goes to the left end and the next to the right end, both turned
            // inwards by 0.65. Seven is the most that get a place of their own, as any later index
            // falls on the right end too.
            static constexpr float ROW[] = {0.0f, -0.93f, 0.93f, -1.86f, 1.86f};
            if (i < 5) at = {ROW[i], -0.26f, -0.45f};
            else if (i == 5) at = {-2.7f, -0.26f, 0.35f}, yaw = 0.65f;
            else at = {2.7f, -0.26f, 0.35f}, yaw = -0.65f;
        }
        fig.set_position(at);
        fig.set_rotation({0.0f, yaw, 0.0f});
        if (dining_) {
            seat(fig);
            // The chair stands on the floor under the diner, turned as the diner.
            auto* chair = stage->add_child<eng::Node3D>("DinnerChair");
            chair->set_position({at.x, 0.0f, at.z});
            chair->set_rotation({0.0f, yaw, 0.0f});
            box(*chair, {0.57f, 0.1f, 0.56f}, {0, 0.49f, 0}, "#7a5a3e", "Seat");
            box(*chair, {0.57f, 0.5f, 0.08f}, {0, 0.82f, -0.26f}, "#7a5a3e", "Back");
            for (float sx : {-0.23f, 0.23f})
                for (float sz : {-0.2f, 0.2f}) box(*chair, {0.07f, 0.49f, 0.07f}, {sx, 0.245f, sz}, "#6a4c33", "Leg");
        }
    }
}

// Bends the legs for sitting. The models come with or without a knee; where it is missing, the leg
// is split first and the new knee takes the same name, so the rest can treat both kinds alike.
void DiaryPhotoStage::seat(eng::Node3D& figure) {
    for (const char* side : {"L", "R"}) {
        eng::Node3D* leg = pivot(figure, std::string("Leg") + side);
        if (!leg) continue;
        eng::Node3D* knee = pivot(*leg, std::string("Knee") + side);
        if (!knee) {
            // A leg of one piece: split it at a knee of our own.
            knee = leg->add_child<eng::Node3D>(std::string("Knee") + side);
            // The split is at 0.38 below the hip: the thigh box spans 0 to -0.38 on the leg, and
            // the shin box hangs from there for another 0.31 on the knee.
            knee->set_position({0, -0.38f, 0});
            // Copied first because the loop adds boxes to the leg and moves meshes out of it,
            // which would upset a walk over the live list of children.
            std::vector<eng::Node*> parts;
            for (const auto& c : leg->children()) parts.push_back(c.get());
            for (eng::Node* n : parts) {
                auto* mesh = dynamic_cast<eng::MeshInstance3D*>(n);
                if (!mesh || mesh == static_cast<eng::Node*>(knee)) continue;
                const eng::Aabb b = mesh->aabb();
                // A mesh taller than 0.6 is taken for the whole leg: it is hidden and two boxes in
                // its look stand in for it. Shorter pieces whose origin lies below the knee move
                // to the knee so that they follow the shin.
                if (b.size.y > 0.6f) {
                    mesh->set_visible(false);
                    part_box(*leg, {0.17f, 0.38f, 0.19f}, {0, -0.19f, 0}, *mesh, "Thigh");
                    part_box(*knee, {0.17f, 0.31f, 0.19f}, {0, -0.155f, 0}, *mesh, "Shin");
                } else if (mesh->transform().origin.y < -0.38f) {
                    mesh->reparent(knee, true);
                }
            }
        }
        // Equal and opposite turns: the thigh swings forward by 1.35 and the knee takes it back,
        // so the shin hangs upright. This comes after the split, whose measures hold for a
        // straight leg.
        leg->set_rotation({-1.35f, 0.0f, 0.0f});
        knee->set_rotation({1.35f, 0.0f, 0.0f});
    }
}

// `count` sets the table's length, the side plates and the place settings; `home` changes only the
// colour of the curtains. Seat positions are not shared with place_figures but repeated here, so a
// change to one needs the other.
void DiaryPhotoStage::build_dining(int count, const std::string& meal, bool home) {
    auto* room = stage->add_child<eng::Node3D>("DiningRoom");
    box(*room, {10, 0.12f, 9}, {0, -0.11f, 0}, "#8a6f55", "Floor");
    box(*room, {10, 3.6f, 0.14f}, {0, 1.5f, -2.2f}, "#c9b99a", "BackWall");
    box(*room, {2.8f, 1.25f, 0.06f}, {0, 1.8f, -2.09f}, "#a9c6c8", "WindowPane");
    for (float x : {-1.46f, 1.46f}) box(*room, {0.3f, 1.45f, 0.09f}, {x, 1.75f, -2.0f}, home ? "#ab7656" : "#7d8d63", "Curtain");
    for (float x : {-1.35f, 0.0f, 1.35f}) box(*room, {0.06f, 1.25f, 0.09f}, {x, 1.8f, -1.99f}, "#6b5541", "WindowBar");
    box(*room, {2.8f, 0.06f, 0.09f}, {0, 1.8f, -1.99f}, "#6b5541", "WindowBar");
    auto* lamp = room->add_child<eng::OmniLight3D>("Lamp");
    lamp->range = 5.0f;
    lamp->color = rgb("#ffd299");
    lamp->energy = 0.5f;
    lamp->set_position({0, 2.6f, 0.3f});
    drum(*room, 0.28f, 0.18f, {0, 2.75f, 0.3f}, "#d8b27a", "LampShade");
    // Three diners give 2.7 and two are held at 2.5. Above four the length is 5.25, its ends at
    // ±2.625, just inside the end seats at ±2.7.
    const float width = count <= 4 ? std::max(2.5f, count * 0.9f) : 5.25f;
    box(*room, {width, 0.14f, 1.45f}, {0, 0.78f, 0.83f}, "#9b7250", "DinnerTable")->set_meta("width", double(width));
    box(*room, {width - 0.05f, 0.014f, 0.38f}, {0, 0.86f, 0.82f}, "#d9c8a4", "TableRunner");
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            box(*room, {0.12f, 0.76f, 0.12f}, {sx * 0.43f * width, 0.36f, 0.83f + sz * 0.39f * 1.45f}, "#7e5a3d", "TableLeg");

    auto* food = stage->add_child<eng::Node3D>("Meal_" + meal);
    const bool eggs = meal == "eggs";
    drum(*food, 0.29f, 0.13f, {-0.45f, 0.925f, 0.93f}, "#e8e0cf", "MainDish");
    drum(*food, 0.25f, 0.02f, {-0.45f, 0.995f, 0.93f}, eggs ? "#6f8f4a" : "#c8a06a", "FoodLayer");
    // Steps of 2.4 radians scatter the seven pieces round the ring without any two coinciding: the
    // fourth, at 7.2, lands 0.92 past the first.
    for (int k = 0; k < 7; ++k)
        box(*food, {0.06f, 0.035f, 0.06f},
            {-0.45f + 0.17f * std::cos(2.4f * k), 1.015f, 0.93f + 0.17f * std::sin(2.4f * k)},
            eggs ? "#f2cc45" : "#5f8a3c", "Piece");
    if (meal == "fish" || meal == "split") {
        drum(*food, 0.27f, 0.03f, {0.43f, 0.89f, 0.95f}, "#eef0ea", "FishPlate");
        auto* fish = food->add_child<eng::MeshInstance3D>("CookedFish");
        fish->set_mesh(eng::primitives::make_mesh(eng::primitives::sphere(0.5f, 1.0f, 16, 8), matte("#c98a4b")));
        fish->set_position({0.43f, 0.94f, 0.95f});
        // A unit sphere flattened into the fish. Its half length of 0.195 puts the right end at x
        // 0.625, and the tail box starts at 0.615, so the two join.
        fish->set_scale({0.39f, 0.075f, 0.15f});
        box(*food, {0.08f, 0.06f, 0.1f}, {0.655f, 0.94f, 0.95f}, "#b57a40", "TailFin");
        box(*food, {0.018f, 0.018f, 0.018f}, {0.28f, 0.955f, 1.0f}, "#2a2420", "Eye");
        for (int k = 0; k < 3; ++k) box(*food, {0.012f, 0.01f, 0.1f}, {0.36f + 0.07f * k, 0.977f, 0.95f}, "#8a5a2c", "Cut");
    } else {
        drum(*food, 0.18f, 0.1f, {0.42f, 0.91f, 0.95f}, "#e5ddd0", "Bowl");
    }
    if (meal == "soup") drum(*food, 0.08f, 0.06f, {0.05f, 0.9f, 0.87f}, "#7d6a55", "SoupPot");
    if (count > 4)
        for (float x : {-1.35f, 1.35f}) {
            drum(*food, 0.25f, 0.03f, {x, 0.88f, 0.95f}, "#eef0ea", "GreensPlate");
            for (int k = 0; k < 6; ++k)
                box(*food, {0.06f, 0.03f, 0.06f}, {x + 0.13f * std::cos(1.05f * k), 0.91f, 0.95f + 0.13f * std::sin(1.05f * k)},
                    "#4f7d35", "Greens");
        }
    // The settings cover the same places as the seats but run left to right: at a long table
    // setting 0 is at x -1.86, where figure 3 sits. Do not pair them with actors by index. The two
    // at the ends lie at ±2.3, on the table in front of the turned diners.
    for (int k = 0; k < count; ++k) {
        float x = 0.0f, z = 0.3f;
        if (count <= 4) x = (k - (count - 1) * 0.5f) * 0.95f;
        else if (k < 5) x = (k - 2) * 0.93f;
        else x = k == 5 ? -2.3f : 2.3f, z = 0.8f;
        auto* place = food->add_child<eng::Node3D>(eng::format("PlaceSetting%d", int64_t(k)));
        place->set_position({x, 0.9f, z});
        drum(*place, 0.1f, 0.07f, {0, 0, 0}, "#e9e4da", "RiceBowl");
        drum(*place, 0.08f, 0.01f, {0, 0.04f, 0}, "#fbf8ef", "Rice");
        for (float off : {0.14f, 0.173f}) box(*place, {0.012f, 0.012f, 0.24f}, {off, -0.02f, 0}, "#6a4a2a", "Chopstick");
    }
}

// The ground, water and rail are common to all outdoor scenes; the setting adds its props.
// Counters and benches stand at z about 0.75, before the figures at z 0, and walls behind them.
// `branch` matters only for the gallery.
void DiaryPhotoStage::build_quay(const std::string& setting, const std::string& branch) {
    auto* quay = stage->add_child<eng::Node3D>("Quay");
    box(*quay, {12, 0.12f, 8}, {0, -0.11f, -1}, "#9a8d78", "Ground");
    box(*quay, {15, 0.08f, 8}, {0, -0.18f, -6}, "#4f8c8a", "Water");
    for (float x : {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f}) box(*quay, {0.08f, 0.7f, 0.08f}, {x, 0.35f, -1}, "#6e5a44", "RailPost");
    box(*quay, {7, 0.06f, 0.06f}, {0, 0.64f, -1}, "#6e5a44", "Rail");
    auto* props = stage->add_child<eng::Node3D>("Setting_" + setting);
    eng::Node3D& p = *props;
    if (setting == "market") {
        box(p, {2.8f, 0.13f, 0.7f}, {0, 0.77f, 0.75f}, "#9b7250", "Counter");
        for (float x : {-0.6f, -0.2f, 0.2f}) box(p, {0.3f, 0.06f, 0.09f}, {x, 0.865f, 0.75f}, "#7890a0", "Fish");
        // The counter's top is at 0.835 and a coin's underside at 0.8355, so the coins lie on it
        // without sinking in.
        for (float x : {0.65f, 0.77f, 0.89f}) drum(p, 0.045f, 0.015f, {x, 0.843f, 0.75f}, "#e2b640", "Coin");
    } else if (setting == "workshop") {
        box(p, {4, 2.6f, 0.13f}, {0, 1.1f, -1.8f}, "#8c7a66", "Wall");
        for (float x : {-1.1f, -0.55f, 0.0f, 0.55f, 1.1f}) {
            box(p, {0.05f, 0.4f, 0.05f}, {x, 1.7f, -1.7f}, "#6b4c30", "Handle");
            box(p, {0.2f, 0.09f, 0.06f}, {x, 1.9f, -1.7f}, "#5c6268", "ToolHead");
        }
        box(p, {2.6f, 0.14f, 0.6f}, {0, 0.73f, 0.75f}, "#8a6646", "Bench");
        drum(p, 0.065f, 0.14f, {0.8f, 0.87f, 0.75f}, "#d9cdb4", "BenchCup");
    } else if (setting == "letter") {
        box(p, {2.8f, 0.14f, 0.6f}, {0, 0.74f, 0.72f}, "#9b7250", "Table");
        auto* letter = p.add_child<eng::Node3D>("GrandpaLetter");
        letter->set_position({0, 0.82f, 0.72f});
        box(*letter, {0.42f, 0.02f, 0.28f}, {0, 0, 0}, "#efe3c4", "Envelope");
        box(*letter, {0.3f, 0.004f, 0.01f}, {-0.08f, 0.012f, -0.05f}, "#cdbb95", "Fold")->set_rotation({0, 0.55f, 0});
        box(*letter, {0.3f, 0.004f, 0.01f}, {0.08f, 0.012f, -0.05f}, "#cdbb95", "Fold")->set_rotation({0, -0.55f, 0});
        drum(*letter, 0.035f, 0.01f, {0, 0.014f, 0.0f}, "#9c2f25", "Seal");
        box(p, {0.6f, 0.52f, 0.32f}, {1.25f, 1.17f, -1.2f}, "#8a6a4a", "Box");
    } else if (setting == "lighthouse") {
        auto* tower = p.add_child<eng::Node3D>("Tower");
        tower->set_position({0.95f, 0, -2});
        drum(*tower, 0.4f, 2.4f, {0, 1.0f, 0}, "#ece6da", "Shaft");
        drum(*tower, 0.52f, 0.06f, {0, 2.13f, 0}, "#5e6b70", "Gallery");
        drum(*tower, 0.31f, 0.4f, {0, 2.39f, 0}, "#ffe6a8", "Lantern");
        drum(*tower, 0.4f, 0.06f, {0, 2.64f, 0}, "#b0452f", "Roof");
        for (float x : {-0.15f, 0.15f}) box(*tower, {0.03f, 0.4f, 0.03f}, {x, 2.39f, 0.31f}, "#5e6b70", "Mullion");
        auto* glow = p.add_child<eng::OmniLight3D>("LanternLight");
        glow->color = rgb("#ffc372");
        glow->range = 5.0f;
        // The light hangs on the setting node and not on the tower, so it repeats the tower's x of
        // 0.95. Moving the tower means moving both.
        glow->set_position({0.95f, 2.4f, -1.7f});
    } else if (setting == "post") {
        box(p, {0.09f, 2.4f, 0.09f}, {-1.35f, 1.0f, -1.2f}, "#6e5a44", "Signpost");
        box(p, {1.25f, 0.3f, 0.05f}, {-1.1f, 1.93f, -1.16f}, "#d9c39a", "SignBoard");
        auto* text = p.add_child<eng::Label3D>("SignText");
        text->set_text("铁锚船具行 →");
        text->set_font_size(36);
        text->pixel_size = 0.004f;
        text->set_outline_size(0);
        // The text stays flat on the board instead of turning to the camera. It sits at z -1.13,
        // just ahead of the board's face at -1.135.
        text->billboard = false;
        text->modulate = {0.17f, 0.13f, 0.1f, 1.0f};
        text->set_position({-1.1f, 1.93f, -1.13f});
        box(p, {0.65f, 0.65f, 0.3f}, {1.3f, 0.95f, -1.2f}, "#8a6a4a", "Box");
    } else if (setting == "gallery") {
        box(p, {5, 2.8f, 0.14f}, {0, 1.2f, -1.7f}, "#cdbfa8", "Wall");
        // Branch C shows two paintings, with 0.12 between frames 1.13 wide; any other value shows
        // one. The light stroke is on the single painting of B and on the right one of C.
        const std::vector<float> at = branch == "C" ? std::vector<float>{-0.625f, 0.625f} : std::vector<float>{0.0f};
        for (size_t k = 0; k < at.size(); ++k) {
            auto* painting = p.add_child<eng::Node3D>("Painting");
            painting->set_position({at[k], 1.83f, -1.6f});
            box(*painting, {1.13f, 0.86f, 0.05f}, {0, 0, 0}, "#6a4a2e", "Frame");
            // The layers step forward a little, with faces at 0.04 for the canvas, 0.043 for the
            // ground and 0.048 for the stroke, so each shows over the one beneath.
            box(*painting, {1.0f, 0.73f, 0.02f}, {0, 0, 0.03f}, "#9cb8c4", "Canvas");
            box(*painting, {1.0f, 0.22f, 0.022f}, {0, -0.255f, 0.032f}, "#7d9a5c", "Ground");
            const bool stroke = (branch == "B") || (branch == "C" && k == 1);
            if (stroke) box(*painting, {0.1f, 0.44f, 0.024f}, {0.14f, 0.0f, 0.036f}, "#f6efd9", "LightStroke");
        }
    } else if (setting == "nets") {
        for (float x : {-1.4f, 1.4f}) box(p, {0.08f, 2, 0.08f}, {x, 1, -1.4f}, "#6e5a44", "Pole");
        for (int k = 0; k < 10; ++k) box(p, {2.8f, 0.015f, 0.015f}, {0, 0.4f + 0.16f * k, -1.4f}, "#3f4a44", "Cord");
        // The upright cords span 0.395 to 1.845, which just covers the level ones from 0.4 to
        // 1.84.
        for (int k = 0; k < 10; ++k) box(p, {0.015f, 1.45f, 0.015f}, {-1.3f + 0.29f * k, 1.12f, -1.4f}, "#3f4a44", "Cord");
        for (float x : {-1.25f, 1.25f}) box(p, {0.55f, 0.4f, 0.5f}, {x, 0.2f, 0.5f}, "#8a6a4a", "Crate");
    } else if (setting == "voyage") {
        box(p, {2.7f, 0.35f, 0.65f}, {0, 0.28f, -1.1f}, "#3f7a7a", "Hull");
        box(p, {1.05f, 1.1f, 0.6f}, {0.6f, 0.85f, -1.45f}, "#e9e2d2", "Cabin");
        box(p, {0.5f, 0.3f, 0.02f}, {0.6f, 1.05f, -1.14f}, "#8fb3c0", "CabinWindow");
    } else {
        box(p, {2.5f, 1.8f, 0.1f}, {0, 0.8f, -1.7f}, "#8c7a66", "Backdrop");
        box(p, {1.1f, 0.13f, 0.5f}, {1, 0.65f, -0.6f}, "#9b7250", "LowTable");
        box(p, {0.32f, 0.04f, 0.25f}, {1, 0.735f, -0.6f}, "#efe3c4", "PaleBlock");
    }
}

// The order must match the pose numbers in apply_pose: 0 stands or sits still, 1 raises the right
// arm, 2 turns the figures in conversation.
std::vector<std::string> DiaryPhotoStage::pose_names() const {
    if (dining_) return {"围桌留念", "举杯相庆", "席间说笑"};
    return {"并肩留念", "挥手招呼", "侧身说笑"};
}

// Out-of-range numbers go to the nearest pose, so 7 gives 2. The clock restarts, and the pose is
// applied at once, so the change shows even while process is not posing.
void DiaryPhotoStage::set_pose(int index) {
    pose_ = std::clamp(index, 0, 2);
    time_ = 0.0;
    apply_pose(0.0);
}

void DiaryPhotoStage::process(double dt) {
    if (posing_ && !actors.empty()) apply_pose(dt);
}

// Rebuilds the whole pose from the homes on each call instead of adding to the last one. Both arms
// are set every time, so nothing of an earlier pose is left behind.
void DiaryPhotoStage::apply_pose(double dt) {
    time_ += dt;
    for (size_t k = 0; k < actors.size(); ++k) {
        eng::Node3D& fig = *actors[k];
        const int i = int(k);
        const bool even = i % 2 == 0;
        fig.set_transform(homes_[k]);
        const float own_yaw = fig.rotation().y;
        // Neighbours turn opposite ways by index. Setting pitch and roll to zero loses nothing,
        // since place_figures gives the figures a yaw only.
        if (pose_ == 2) fig.set_rotation({0.0f, own_yaw + (even ? 0.12f : -0.12f), 0.0f});
        const float body_yaw = fig.rotation().y;
        if (eng::Node3D* head = pivot(fig, "HeadPivot")) {
            const float pitch = pose_ == 2 ? 0.03f : 0.0f;
            // The head undoes the body's yaw so that the face stays towards the camera. In pose 2
            // the diner at index 5 has a body yaw of 0.65 - 0.12 = 0.53 and a head yaw of -0.53 -
            // 0.18, which leaves -0.18 in all.
            const float yaw = -body_yaw + (pose_ == 2 ? (even ? 0.18f : -0.18f) : 0.0f);
            // A slow sway of 0.025 radians, about 4.8 seconds long; the index shifts its phase so
            // that the heads do not move together.
            const float roll = float(0.025 * std::sin(1.3 * time_ + i)) + (pose_ == 2 ? 0.07f : 0.0f);
            head->set_rotation({pitch, yaw, roll});
        }
        for (const char* side : {"L", "R"}) {
            eng::Node3D* arm = pivot(fig, std::string("Arm") + side);
            if (!arm) continue;
            const bool left = side[0] == 'L';
            float pitch = dining_ ? -0.4f : -0.06f;
            float roll = left ? -0.05f : 0.05f;
            // Only the right arm is raised: forward by about a right angle at the table to hold
            // the cup, or out and up by the roll when standing.
            if (pose_ == 1 && !left) {
                pitch = dining_ ? -1.58f : -0.3f;
                roll = dining_ ? 0.12f : 2.42f;
            }
            // Even figures gesture with the left arm and odd ones with the right.
            if (pose_ == 2 && (left == even)) {
                pitch = dining_ ? -1.42f : -0.86f;
                roll = left ? -0.4f : 0.4f;
            }
            arm->set_rotation({pitch, 0.0f, roll});
            if (eng::Node3D* elbow = pivot(fig, std::string("Elbow") + side)) elbow->set_rotation({0, 0, 0});
        }
        eng::Node3D* cup = cups[k];
        const bool held = dining_ && pose_ == 1;
        cup->set_visible(held);
        if (held) {
            // Read after the arms are set above, so the cup follows this frame's hand. Models
            // without a hand node use the arm's skin mesh, and without that the figure's own
            // origin.
            eng::Node3D* hand = pivot(fig, "HandR");
            if (!hand) hand = pivot(fig, "ArmR_Skin");
            // Subtracting positions gives a place local to the stage only because the stage is
            // neither turned nor scaled. The cup is the stage's child and takes no rotation from
            // the hand, so it stays upright.
            const vec3 at = hand ? hand->global_position() - stage->global_position() : fig.transform().origin;
            cup->set_position(at + vec3(0.055f, 0.025f, 0.02f));
        }
    }
}

// Switches the drawing of the viewport only; the poses go on being stepped by process. Without a
// viewport the call does nothing.
void DiaryPhotoStage::set_redraw(bool on) {
    if (viewport) viewport->update_mode = on ? eng::SubViewport::UpdateMode::ALWAYS : eng::SubViewport::UpdateMode::DISABLED;
}

eng::TextureRef DiaryPhotoStage::texture() const { return viewport ? viewport->texture() : nullptr; }

eng::Image DiaryPhotoStage::image() const {
    if (!viewport) return {};
    eng::Image img = viewport->get_image();
    return img;
}

// Gives 0 before setup, the same as a viewport that has drawn nothing yet.
uint64_t DiaryPhotoStage::frames_drawn() const { return viewport ? viewport->frames_drawn() : 0; }

}  // namespace game
