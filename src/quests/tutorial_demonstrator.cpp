/*
 * Shows a resident in a small off-screen scene and copies it into the control as a picture.
 * build() runs once on entering the tree, set_page() swaps the model and starts its clip, and
 * step() moves the figure and asks for renders at a limited rate. The viewport stays idle between
 * those requests, so a change shows only after render_now(). Target size and layout depend on each
 * other: whenever fit_target() changes the size, layout() must follow, since the picture's scale
 * is worked out from it.
 */
#include "quests/tutorial_demonstrator.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/scene/animation.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/node3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "fishing/rarity_glow.h"

namespace game {

namespace {

constexpr float DEG = 3.14159265f / 180.0f;

glm::vec3 rgb(const char* hex) {
    const eng::Color c = eng::Color::hex(hex);
    return {c.r, c.g, c.b};
}

}  // namespace

TutorialDemonstrator::TutorialDemonstrator(std::string name) : eng::Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

TutorialDemonstrator::~TutorialDemonstrator() = default;

// build() is virtual, and a call from the constructor would not reach an override, so it waits
// until here. Entering the tree again keeps the existing widgets.
void TutorialDemonstrator::enter_tree() {
    eng::Control::enter_tree();
    if (!built_) build();
}

void TutorialDemonstrator::build() {
    built_ = true;
    picture = add_child<eng::ViewportContainer>("Picture");
    picture->set_mouse_filter(MouseFilter::IGNORE);
    auto sv = std::make_unique<eng::SubViewport>("DemoViewport");
    sv->set_own_world(true);
    sv->transparent_bg = true;
    sv->msaa = MSAA;
    // Nothing is drawn until render_now() asks for a single frame.
    sv->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    auto env = std::make_shared<eng::Environment>();
    env->background = eng::Environment::Background::CLEAR_COLOR;
    env->clear_color = {0, 0, 0, 0};
    env->ambient_color = rgb("#d9e8e0");
    env->ambient_energy = 0.8f;
    env->ambient_sky_contribution = 0.0f;
    sv->environment = env;
    viewport = picture->adopt(std::move(sv));
    picture->set_sub_viewport(viewport);
    stage = viewport->add_child<eng::Node3D>("Stage");
    auto* lamp = stage->add_child<eng::DirectionalLight3D>("Lamp");
    lamp->set_rotation(glm::vec3(-30.0f, -35.0f, 0.0f) * DEG);
    lamp->energy = 1.8f;
    camera = stage->add_child<eng::Camera3D>("Camera");
    camera->projection = eng::Camera3D::Projection::ORTHOGONAL;
    camera->keep_aspect = eng::Camera3D::KeepAspect::KEEP_HEIGHT;
    // With the height kept, the view is 2.5 units tall at any target size and, at 480 x 576, about
    // 2.08 wide.
    camera->size = 2.5f;
    camera->look_at_from_position({2.3f, 1.9f, 6.0f}, {0.0f, 0.96f, 0.0f});
    camera->make_current();
    hint = add_child<eng::Label>("", "Hint");
    hint->set_autowrap(true);
    meter = add_child<eng::Control>("Meter");
    // Needs the viewport and picture made above, as it sizes the one and places the other.
    apply_preview_quality();
    build_controls();
    sync_preview_visibility();
    layout();
}

void TutorialDemonstrator::sync_preview_visibility() {
    if (hint) hint->set_visible(!portrait_only);
    if (meter) meter->set_visible(!portrait_only);
}

void TutorialDemonstrator::apply_preview_quality() {
    quality = fish_view_tier(this);
    if (viewport) viewport->msaa = MSAA;
    fit_target();
    layout();
}

// Clamped at zero, so a control shorter than its hint gives an empty room and not a negative one.
eng::Vec2 TutorialDemonstrator::room() const {
    return eng::Vec2(size().x, std::max(0.0f, size().y - hint_height()));
}

// A room 300 high at a screen scale of 1.5 covers 450 pixels, which rounds up to ten steps, 480,
// and a width of 400. At the lowest quality the cap of 288 gives 240 x 288. A room with no height
// yet gets the full cap.
glm::ivec2 TutorialDemonstrator::target_size() const {
    const int cap = quality <= 0 ? HEIGHT / 2 : HEIGHT;
    // As many pixels as the picture covers on screen: a multisampled target several times
    // larger than what it is shrunk to costs megabytes and shows nothing more.
    const float shown = room().y * global_transform().scale_factor().y;
    int h = cap;
    if (shown > 0.0f) h = std::clamp(int(std::ceil(shown / TARGET_STEP)) * TARGET_STEP, TARGET_STEP, cap);
    return {std::max(1, int(std::lround(float(h) * WIDTH / HEIGHT))), h};
}

bool TutorialDemonstrator::fit_target() {
    if (!viewport) return false;
    const glm::ivec2 wanted = target_size();
    if (viewport->size() == wanted) return false;
    viewport->set_size(wanted);
    return true;
}

void TutorialDemonstrator::layout() {
    if (!picture || !viewport) return;
    const eng::Vec2 room = this->room();
    // The picture shows the target scaled to the room's height, centred (a sliver of the sides
    // may fall outside a narrower room, which clips it).
    const eng::Vec2 rt(float(viewport->size().x), float(viewport->size().y));
    const float k = rt.y > 0.0f ? room.y / rt.y : 1.0f;
    picture->set_size(rt);
    picture->set_scale(eng::Vec2(k, k));
    picture->set_position(eng::Vec2((room.x - rt.x * k) * 0.5f, 0.0f));
    set_clip_contents(true);
    if (hint) {
        hint->set_position(eng::Vec2(0, room.y));
        hint->set_size(eng::Vec2(size().x, hint_height()));
    }
}

std::string TutorialDemonstrator::actor_path(int index, int who) const {
    (void)index;
    if (who == 5) return "assets/models/islander_fog.glb";
    if (who == 0) return "assets/models/tutorial/old_corn_teacher.glb";
    return eng::format("assets/models/islander_%d.glb", int64_t(who));
}

// The model is reloaded only when its path changes, so turning pages with the same resident keeps
// the figure. A negative `who` gives an empty path and clears the stage. build() must have run
// before a model is loaded, because the stage is used untested.
void TutorialDemonstrator::set_page(int index, int who) {
    person = who;
    const std::string path = who >= 0 ? actor_path(index, who) : std::string();
    if (path != actor_file) {
        // Stored before loading, so a model that failed is not tried again on every page, only
        // after another path has been asked for.
        actor_file = path;
        if (actor) {
            // Dropping the returned owner frees the model and the clip player inside it, so both
            // pointers are cleared together.
            stage->remove_child(actor);
            actor = nullptr;
            player = nullptr;
        }
        if (!path.empty()) {
            eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
            std::string err;
            std::unique_ptr<eng::Node3D> model = lib ? lib->instantiate(path, &err) : nullptr;
            if (model) {
                model->set_name("Actor");
                actor = stage->adopt(std::move(model));
                player = dynamic_cast<eng::AnimationPlayer*>(actor->find_child("*AnimationPlayer*"));
                // Without a match by name, the first node of the right type is taken. If there is
                // none, player stays null and step() moves the figure by hand.
                if (!player)
                    for (eng::Node* n : actor->find_children("*"))
                        if (auto* p = dynamic_cast<eng::AnimationPlayer*>(n)) {
                            player = p;
                            break;
                        }
            } else {
                eng::log_error("demonstrator: cannot load %s: %s", path, err);
            }
        }
    }
    page = index;
    clock = 0.0;
    // Page 0 and below greet. Later pages index the clip table and stop at its last entry: page 4
    // plays "reel" and page 9 plays "trade".
    play(index > 0 ? CLIPS[size_t(std::min(index, 7))] : "greet");
    build_controls();
    layout();
    render_now();
}

void TutorialDemonstrator::play(const std::string& clip, bool loop) {
    (void)loop;  // a clip's own loop flag decides
    // A clip the model lacks is ignored, and whatever was playing goes on.
    if (player && player->has_clip(clip)) player->play(clip);
}

void TutorialDemonstrator::build_controls() {}

void TutorialDemonstrator::render_now() {
    if (!viewport) return;
    // The quality setting or the card's scale may have changed since the last picture.
    quality = fish_view_tier(this);
    if (fit_target()) layout();
    viewport->update_mode = eng::SubViewport::UpdateMode::ONCE;
    since_render_ = 0.0;
    ++renders_;
}

// While hidden, both the render timer and the clock stand still, so the motion resumes where it
// stopped.
void TutorialDemonstrator::step(double dt) {
    if (!is_visible_in_tree()) return;
    since_render_ += dt;
    const double rate = quality <= 0 ? LOW_FPS : FPS;
    // The timer restarts from zero and drops the remainder, so the rate stays at or under the
    // limit: at 144 frames a second every fifth frame renders, about 29 a second.
    if (since_render_ >= 1.0 / rate) render_now();
    clock += dt;
    if (!actor) return;
    glm::vec3 at = actor->position();
    // Set from the clock and not added up, so the height never drifts. It swings 0.008 either side
    // of zero, about once in 3.7 seconds, and replaces any height the model had.
    at.y = float(std::sin(clock * 1.7) * BOB);
    actor->set_position(at);
    // A model with a clip player gets its pose from the clip; the head and arm sway below is for
    // models without one.
    if (player) return;
    if (auto* head = dynamic_cast<eng::Node3D*>(actor->find_child("HeadPivot")))
        head->set_rotation({0.0f, float(std::sin(clock * 0.9) * 0.06), 0.0f});
    if (auto* arm = dynamic_cast<eng::Node3D*>(actor->find_child("ArmR")))
        arm->set_rotation({0.0f, 0.0f, float(0.1 + std::sin(clock * 1.2) * 0.04)});
}

}  // namespace game
