/*
 * Poses a resident's model in the small stage inherited from TutorialDemonstrator, in one of two
 * ways: a model with an animation player runs clips, one without gets its arms and head turned by
 * pose_by_hand. set_page and greet refill the greeting timer, step drains it, and for the
 * hand-posed figure the time left decides whether the arm rises or sinks. show_story_net belongs
 * after set_page, because set_page removes the net and starts a new greeting.
 */
#include "quests/dialogue_portrait.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/shader.h"
#include "engine/scene/animation.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/all.h"
#include "quests/corn_net_prop.h"

namespace game {

namespace {

double smoothstep01(double x) {
    const double u = std::clamp(x, 0.0, 1.0);
    return 3.0 * u * u - 2.0 * u * u * u;
}

// Null when there is no actor, no child of that name, or the child is not a Node3D; callers test
// the result, so a model may lack a part.
eng::Node3D* part(eng::Node3D* actor, const char* name) {
    return actor ? dynamic_cast<eng::Node3D*>(actor->find_child(name)) : nullptr;
}

// The sleeve's look for the shoulder cube. Figures colour their cloth per vertex, which a plain
// box has none of: the cube then gets the sleeve's mean colour in a copy of its material.
eng::MaterialRef sleeve_material(const eng::MeshInstance3D& sleeve) {
    const eng::MeshRef& mesh = sleeve.mesh();
    if (!mesh || mesh->surface_count() == 0) return nullptr;
    eng::MaterialRef m = sleeve.material_override ? sleeve.material_override : mesh->surface_material(0);
    auto* standard = dynamic_cast<eng::StandardMaterial*>(m.get());
    const std::vector<glm::vec4>& colors = mesh->surface_arrays(0).colors;
    // Without per-vertex colours to average, the cube can share the sleeve's material as it is.
    if (!standard || !standard->vertex_color || colors.empty()) return m;
    glm::vec4 mean(0.0f);
    for (const glm::vec4& c : colors) mean += c;
    mean /= float(colors.size());
    // Copied because the sleeve still draws with the original, which must keep its vertex colours.
    // The mean's alpha is replaced by 1, so the albedo's own alpha stays.
    auto copy = std::make_shared<eng::StandardMaterial>(*standard);
    copy->vertex_color = false;
    copy->albedo = standard->albedo * glm::vec4(glm::vec3(mean), 1.0f);
    return copy;
}

}  // namespace

DialoguePortrait::DialoguePortrait() : TutorialDemonstrator("DialoguePortrait") {}

void DialoguePortrait::build() {
    portrait_only = true;
    TutorialDemonstrator::build();
    apply_preview_quality();
    camera->size = 1.65f;
    // Eye and target share the height 1.49, so the view is level and turned just slightly to the
    // side.
    camera->look_at_from_position({0.52f, 1.49f, 6.0f}, {0.2f, 1.49f, 0.0f});
    if (auto m = eng::CanvasMaterial::from_file(SHADER)) picture->set_material(m);
    click = add_child<eng::Button>("", "GreetButton");
    click->set_flat(true);
    click->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    click->set_cursor_shape(CursorShape::POINTING_HAND);
    click->set_tooltip_text("打个招呼");
    // Empty boxes for these four states keep the full-size button from painting over the portrait
    // it covers.
    click->add_theme_stylebox_override("normal", std::make_shared<eng::StyleBoxEmpty>());
    click->add_theme_stylebox_override("hover", std::make_shared<eng::StyleBoxEmpty>());
    click->add_theme_stylebox_override("pressed", std::make_shared<eng::StyleBoxEmpty>());
    click->add_theme_stylebox_override("focus", std::make_shared<eng::StyleBoxEmpty>());
    click->pressed.connect(this, [this] { greet(); });
}

std::string DialoguePortrait::actor_path(int index, int who) const {
    // Resident 5, and resident 0 on a page of 0 or more, use the base class's choice of model.
    // Resident 0 with index -1 gets islander_0.glb.
    if (who == 5 || (who == 0 && index >= 0)) return TutorialDemonstrator::actor_path(index, who);
    return eng::format("assets/models/islander_%d.glb", int64_t(who));
}

void DialoguePortrait::set_page(int index, int who) {
    // The pointer is cleared along with the node, since pose_by_hand takes any non-null net as a
    // sign to hold it.
    if (net) {
        stage->remove_child(net);
        net = nullptr;
    }
    TutorialDemonstrator::set_page(index, who);
    for (const char* leg : {"LegL", "LegR"})
        if (eng::Node3D* l = part(actor, leg)) l->hide();
    greeting = GREETING;
    wave = 0.0;
    wave_clock = 0.0;
    if (!player && actor) {
        eng::Node3D* arm = part(actor, "ArmR");
        auto* sleeve = dynamic_cast<eng::MeshInstance3D*>(part(actor, "SleeveR"));
        // The name check keeps a second set_page on the same actor from adding another cube.
        if (arm && sleeve && !arm->find_child("WaveShoulder", false)) {
            auto* cube = arm->add_child<eng::MeshInstance3D>("WaveShoulder");
            const eng::MaterialRef m = sleeve_material(*sleeve);
            cube->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.18f, 0.18f, 0.18f}), m));
        }
        // A zero step lets no time pass but sets the arm at once, so the model's own pose does not
        // show until the next step.
        pose_by_hand(0.0);
    }
}

void DialoguePortrait::greet() {
    greeting = GREETING;
    // The sway restarts only from a lowered arm; a click in mid-wave extends the greeting without
    // a jump in the arm's angle.
    if (wave <= 0.0) wave_clock = 0.0;
    if (player && player->has_clip("greet")) {
        player->play("greet");
        // Rewinds, so that a click during the clip starts it over.
        player->seek(0.0f);
    }
}

void DialoguePortrait::show_story_net(const std::string& mode) {
    if (!stage) return;
    if (net) stage->remove_child(net);
    net = stage->add_child<CornNetProp>(mode);
    net->set_position({0.03f, 1.0f, 0.4f});
    greeting = 0.0;
    wave = 0.0;
}

void DialoguePortrait::step(double dt) {
    TutorialDemonstrator::step(dt);
    // A hidden portrait returns before the timer is drained and so keeps its greeting for when it
    // shows.
    if (!is_visible_in_tree() || !actor) return;
    greeting = std::max(0.0, greeting - dt);
    if (player) {
        // A finished clip is followed by the page's own; pages above 7 share entry 7, and a
        // negative page repeats the greeting.
        if (!player->is_playing()) play(page >= 0 ? CLIPS[size_t(std::min(page, 7))] : "greet");
        return;
    }
    pose_by_hand(dt);
}

void DialoguePortrait::pose_by_hand(double dt) {
    eng::Node3D* left = part(actor, "ArmL");
    eng::Node3D* right = part(actor, "ArmR");
    if (net) {
        if (left) left->set_rotation({-0.8f, 0.0f, 0.35f});
        double z = -0.35;
        if (net->sewing()) z += std::sin(5.0 * net->clock) * 0.1;
        if (right) right->set_rotation({-0.8f, 0.0f, float(z)});
        return;
    }
    wave_clock += dt;
    // The arm stays up until 0.55 s of greeting are left. From 2.4 s that is 1.85 s, and at 2
    // units per second the full way down takes 0.5 s, so it rests just before the timer ends.
    const double target = greeting > LOWER_AT ? 1.0 : 0.0;
    if (wave < target) wave = std::min(target, wave + WAVE_SPEED * dt);
    else wave = std::max(target, wave - WAVE_SPEED * dt);
    if (eng::Node3D* head = part(actor, "HeadPivot"))
        head->set_rotation({0.0f, float(std::sin(1.3 * clock) * 0.09), 0.0f});
    const double w = smoothstep01(wave);
    const double raised = 2.25 + std::sin(7.0 * wave_clock) * 0.1;
    // Blends by w from the resting angle 0.1 to the swaying raised angle, 2.15 to 2.35: w = 0
    // gives 0.1, w = 1 gives exactly raised.
    if (right) right->set_rotation({0.0f, float(-0.6 * w), float(0.1 + (raised - 0.1) * w)});
}

}  // namespace game
