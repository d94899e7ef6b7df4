/*
 * Sets up the fishing view and switches it on and off. Ready builds the equipment and interface,
 * then connects to the session, whose phase changes and feedback drive the view. Standing alone,
 * it also builds its own sea and platform and goes straight into the intro; hosted, it starts put
 * away and set_host_active brings it in and out. Both ways of switching pass through
 * reset_transient, so no held input or camera state carries over from one visit to the next.
 */
#include "fishing/fishing_studio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets.h"
#include "fishing/fish_motion.h"
#include "fishing/fishing_audio.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_splash.h"
#include "fishing/fishing_view_hint.h"
#include "shell/game_settings.h"
#include "shell/mobile_controls.h"

namespace game {

namespace {

glm::vec3 rgb(const char* hex) {
    auto c = eng::Color::hex(hex);
    return {c.r, c.g, c.b};
}

// Makes a new material on every call, so a caller can change its own, as with the glow band,
// without touching other parts.
std::shared_ptr<eng::StandardMaterial> surface(glm::vec3 colour, float metallic = 0.0f) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = glm::vec4(colour, 1.0f);
    m->roughness = 0.42f;
    m->metallic = metallic;
    return m;
}

// The parent owns the new node; the returned pointer is only borrowed.
eng::MeshInstance3D* mesh_node(eng::SurfaceArrays arrays, std::shared_ptr<eng::Material> mat,
                               eng::Node* parent, glm::vec3 at, const char* name) {
    auto* n = parent->add_child<eng::MeshInstance3D>(name);
    n->set_mesh(eng::primitives::make_mesh(std::move(arrays), std::move(mat)));
    n->set_position(at);
    return n;
}

}  // namespace

// Indexed by the number of the Phase, so the order must follow that enum: entry 7 is FIGHT and
// entry 11 INTRO.
const std::array<const char*, 12> FishingStudio::PHASE_NAMES = {
    "自由瞄准", "蓄力", "抛投中", "静候鱼讯", "鱼在试探", "浮漂下顿",
    "扬竿中鱼", "遛鱼", "提鱼出水", "本次渔获", "收回钓组", "就位"};

FishingStudio::FishingStudio() : eng::Node3D("FishingStudio") {}
FishingStudio::~FishingStudio() = default;


// Outside a scene tree the answer is false.
bool FishingStudio::game_paused() const { return tree() && tree()->paused; }

void FishingStudio::ready() {
    if (auto* touch = MobileControls::of(this)) touch_device = touch->enabled();
    // Seeded from the clock, so the view's own random draws differ from run to run and stay apart
    // from the session's generator.
    presentation.breach_rng = eng::Rng(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!hosted) build_world();
    build_equipment();
    build_ui();
    // The first handlers on the session: the view reacts before the host on every change.
    session.phase_changed.connect([this] { on_phase_changed(); });
    session.feedback.connect([this](FeedbackKind k) { on_feedback(k); });
    // Called once by hand to bring the view in line with the phase the session is already in.
    on_phase_changed();
    // A hosted view is built in full but left switched off. This has to come after the build, as
    // set_host_active(false) hides and resets the nodes made there.
    if (hosted) {
        set_physics_process(false);
        set_process(true);
        set_host_active(false);
        return;
    }
    controls.input_on = true;
    // The range's bait never runs out; rods 0 to 4 and 6 are at hand, rod 5 is not.
    equipment.frontier_owned = true;
    equipment.christmas_owned = true;
    for (int i = 0; i < 3; ++i) equipment.settings[FishingEquipment::BAIT].items[size_t(i)].text =
        std::string(FishingEquipment::BAIT_ITEMS[size_t(i)]);
    for (int r = 0; r < 7; ++r) equipment.settings[FishingEquipment::ROD].items[size_t(r)].disabled = r == 5;
    configure_line_reels();
    sync_pointer();
    // The check takes over a finished view, and the intro is not started for it.
    if (test_studio) {
        if (studio_check) studio_check(*this);
        return;
    }
    // Comes last, when nodes, handlers and settings are all in place for the first phase.
    session.change(Phase::INTRO);
}

void FishingStudio::build_world() {
    auto* we = add_child<eng::WorldEnvironment>("Environment");
    auto& env = *we->environment;
    env.background = eng::Environment::Background::SKY;
    env.sky_top_color = rgb("#648ca1");
    env.sky_horizon_color = rgb("#d7e1dc");
    env.ground_horizon_color = rgb("#d7e1dc");
    env.ground_bottom_color = rgb("#7f9a9a");
    env.ambient_color = rgb("#b8cdd5");
    env.ambient_energy = 0.62f;
    env.ambient_sky_contribution = 0.0f;
    env.tonemap = eng::Environment::Tonemap::FILMIC;
    env.fog_enabled = true;
    env.fog_density = 0.0025f;
    env.fog_color = rgb("#b4cfcc");
    env.fog_light_color = rgb("#b4cfcc");
    env.fog_sky_affect = 0.3f;

    auto* sun = add_child<eng::DirectionalLight3D>("Sun");
    sun->set_rotation({-30.0f * eng::PI / 180.0f, -45.0f * eng::PI / 180.0f, 0.0f});
    sun->color = rgb("#fff1d7");
    sun->energy = 1.0f;
    sun->shadow_enabled = true;
    // Read only after the rotation is set. The environment takes the light's forward axis, the
    // water shader below its opposite.
    env.sun_direction = sun->global_transform().forward();

    auto water = std::make_shared<eng::ShaderMaterial>();
    water->name = "fishing_water";
    water->shader = WATER_SHADER;
    water->casts_shadow = false;
    water->may_glow = false;
    water->set_param("sun_direction", -env.sun_direction);
    water->set_param("twilight_amount", 0.0f);
    water->set_param("deep_color", glm::vec3(0.07f, 0.26f, 0.3f));
    water->set_param("crest_color", glm::vec3(0.2f, 0.45f, 0.47f));
    water->set_param("wave_scale", 0.6f);
    water->set_param("sim_time", 0.0f);
    // A bare pointer for later parameter changes; the sea's mesh holds the shared one that keeps
    // the material alive.
    water_material = water.get();
    // The sheet is flat and its waves live in the fragment stage; its fog is worked out per
    // vertex, which cells of 50 m follow closely: a thousand triangles, not 32k.
    auto* sea = mesh_node(eng::primitives::plane({1400.0f, 1400.0f}, 28, 28), water, this,
                          {0.0f, 0.0f, 0.0f}, "Water");
    sea->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;

    // The platform: a real model where one exists, else a plain jetty end under the angler.
    std::string err;
    std::unique_ptr<eng::Node3D> platform;
    if (eng::AssetLibrary* library = eng::AssetLibrary::of(this))
        platform = library->instantiate(PLATFORM_MODEL, &err);
    // No asset library and a model that can't be made both end with a null platform and lead to
    // the jetty.
    if (platform) {
        platform->set_name("Platform");
        add_child(std::move(platform));
    } else {
        auto* deck = add_child<eng::Node3D>("Platform");
        auto wood = surface(rgb("#8a6a4a"));
        // The top lies at 0.53 + 0.09 = 0.62, the height at which build_equipment stands the rig;
        // change both together.
        mesh_node(eng::primitives::box({2.6f, 0.18f, 3.2f}), wood, deck, {0.0f, 0.53f, -0.4f}, "Deck");
        auto post = surface(rgb("#5b4634"));
        // Four posts, each 1.6 long and centred at -0.2: they reach from -1.0 below the water up
        // to 0.6, inside the deck.
        for (float x : {-1.15f, 1.15f})
            for (float z : {-1.8f, 1.0f})
                mesh_node(eng::primitives::cylinder(0.09f, 0.09f, 1.6f, 8), post, deck,
                          {x, -0.2f, z}, "Post");
        mesh_node(eng::primitives::box({2.6f, 0.08f, 0.1f}), post, deck, {0.0f, 0.66f, -1.98f}, "Rail");
    }
}

void FishingStudio::build_equipment() {
    // The rig first: the camera is placed from it and its head is hidden.
    std::unique_ptr<CastingRigPort> rig_owned =
        rig_factory ? rig_factory() : std::make_unique<PlainCastingRig>();
    // The pointer is taken before the move, since ownership then passes to the tree. The line
    // below is handled the same way.
    rig = rig_owned.get();
    add_child(std::move(rig_owned));
    rig->set_render_layers(RIG_LAYER);
    // The host's berth is used only when there is a host; otherwise the rig stands on the platform
    // built above.
    rig->set_position(hosted && host ? host->fishing_berth() : glm::vec3(0.0f, 0.62f, -1.3f));
    rig->active = true;
    if (eng::Node3D* head = rig->head()) {
        head->hide();
        // The head's meshes are remembered so that switching off can reset their transparency.
        for (eng::Node* n : head->find_children("*"))
            if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) head_meshes_.push_back(m);
    }

    camera = add_child<eng::Camera3D>("FishingCamera");
    camera->fov = FOV;
    camera->near = NEAR;
    camera->look_at_from_position(rig->position() + glm::vec3(0.0f, 1.3f, 0.04f),
                                  presentation.target + glm::vec3(0.0f, 0.4f, 0.0f));
    // A hosted camera waits until set_host_active makes it current, leaving the host's picture
    // alone until then.
    if (!hosted) camera->make_current();

    float_root = add_child<eng::Node3D>("Float");
    float_root->set_top_level(false);
    mesh_node(eng::primitives::sphere(0.048f, 0.19f, 12, 8), surface(rgb("#ece5c9")), float_root,
              {0.0f, 0.045f, 0.0f}, "Body");
    mesh_node(eng::primitives::cylinder(0.012f, 0.012f, 0.16f, 8), surface(rgb("#e25a38")),
              float_root, {0.0f, 0.14f, 0.0f}, "Stem");
    // Kept as a member, unlike the other float materials, so its glow can be changed; it starts
    // dark.
    glow_material_ = surface(rgb("#fbdd76"));
    glow_material_->emission = rgb("#80ffb0");
    glow_material_->emission_energy = 0.0f;
    mesh_node(eng::primitives::cylinder(0.012f, 0.012f, 0.05f, 8), glow_material_, float_root,
              {0.0f, 0.245f, 0.0f}, "GlowBand");
    mesh_node(eng::primitives::cylinder(0.012f, 0.012f, 0.04f, 8), surface(rgb("#182f31")),
              float_root, {0.0f, 0.29f, 0.0f}, "Tip");

    std::unique_ptr<FishingLinePort> line_owned =
        line_factory ? line_factory() : std::make_unique<PlainFishingLine>();
    line = line_owned.get();
    add_child(std::move(line_owned));

    auto leader_mat = std::make_shared<eng::StandardMaterial>();
    leader_mat->albedo = glm::vec4(rgb("#d4dfd0"), 0.74f);
    leader_mat->unshaded = true;
    leader_mat->transparency = eng::Transparency::ALPHA;
    leader = mesh_node(eng::primitives::cylinder(0.0009f, 0.0009f, 1.0f, 6, false), leader_mat,
                       this, {}, "Leader");
    leader->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    leader->hide();

    ripple_material_ = std::make_shared<eng::StandardMaterial>();
    ripple_material_->albedo = glm::vec4(0.71f, 0.84f, 0.77f, 0.5f);
    ripple_material_->transparency = eng::Transparency::ALPHA;
    ripple_material_->roughness = 0.42f;
    ripple = mesh_node(eng::primitives::torus(0.22f, 0.235f, 32, 4), ripple_material_, this, {},
                       "Ripple");
    ripple->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;

    splash = add_child<FishingSplash>();
    // Lets foam sit on the water under it instead of at the fixed fallback height. The captured
    // `this` stays valid because the splash is a child of this view.
    splash->water_height = [this](const glm::vec3& p) { return water_level_global(p); };

    // The float close-up: a small view of the same world from beside the float.
    float_view = add_child<eng::SubViewport>("FloatView");
    float_view->set_own_world(false);
    float_view->set_size({320, 240});
    // Nothing is drawn for the close-up until its update mode is changed.
    float_view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    float_view->plain_post = true;
    float_camera = float_view->add_child<eng::Camera3D>("FloatCamera");
    float_camera->fov = 40.0f;
    float_camera->near = 0.05f;
    // Top level, so the camera is placed in world coordinates.
    float_camera->set_top_level(true);
}

// Tier 0 or below, or economy, halves the close-up to 160 by 120. A call before the equipment is
// built has no effect.
void FishingStudio::apply_quality(int tier, bool economy) {
    if (!float_view) return;
    bool half = tier <= 0 || economy;
    glm::ivec2 full(320, 240);
    float_view->set_size(half ? full / 2 : full);
}

// Drops what belongs to one visit: camera state, held keys and buttons, a gear change under way,
// warnings and splashes. The session itself is not touched; set_host_active changes its phase
// afterwards.
void FishingStudio::reset_transient() {
    camera_state.cam.reset();
    presentation.breach_focus_active = false;
    camera_state.breach_focus_weight = 0.0;
    presentation.breach_focus_cooldown = 0.0;
    controls.pointer_ui = false;
    controls.look_yaw = 0.0;
    controls.look_pitch = -0.08;
    if (splash) splash->clear();
    presentation.sound_log.clear();
    controls.gear_switch_time = -1.0;
    // -1 stands for no gear waiting, since 0 is a gear value the session uses.
    controls.pending_gear = -1;
    if (rig) {
        rig->swap_lowering = 0.0f;
        rig->cancel_inspection();
    }
    controls.space_reel = controls.space_charging = false;
    controls.recall_queued = false;
    controls.cast_warning.clear();
    controls.cast_warning_timer = 0.0;
    controls.cast_warning_visible = false;
    controls.mouse_reel = controls.mouse_lift = controls.ui_lift = controls.aim_drag = false;
    controls.ui_side = 0.0;
    presentation.visual_side = 0.0;
}

// Returns false only when no camera path can be prepared, and then leaves before the view, session
// or pointer is switched. Enabling without a source camera skips the flight setup and keeps the
// intro duration already set.
bool FishingStudio::set_host_active(bool enabled, eng::Camera3D* source_camera) {
    const glm::vec3 eye = rig_position() + glm::vec3(0.0f, 1.27f, 0.04f);
    if (enabled && source_camera) {
        if (!camera_state.camera_path.prepare(*source_camera, *this, eye)) return false;
        // The INTRO phase must last as long as the camera's flight, so this is set before the
        // change to INTRO below.
        session.intro_duration = camera_state.camera_path.duration;
        // The view starts from the source camera's exact pose and field of view, so the picture
        // doesn't jump when this camera becomes current.
        camera->set_global_transform(source_camera->global_transform());
        camera->fov = source_camera->fov;
        controls.intro_clock = 0.0;
        camera_state.cam.camera_shake_basis = glm::mat3(1.0f);
        // The eye is worked out in this node's space and turned into global space here, to match
        // the source camera's transform.
        camera_state.intro_live_eye = global_transform().xform(eye);
        // Any scale in the source camera's basis is removed, leaving a pure rotation.
        camera_state.intro_target_basis = eng::orthonormalized(source_camera->global_transform().basis);
    }
    host_active = enabled;
    if (fishing_audio) fishing_audio->stop_all();
    // Has to come before reset_transient, which resets the same camera state.
    if (!enabled && camera) camera_state.cam.shed(*camera);
    reset_transient();
    // A touch device has no pointer to capture, and switching off releases it.
    bool capture = enabled && !touch_device;
    controls.pointer_captured = capture;
    if (pointer_mode) pointer_mode(capture);
    controls.input_on = enabled;
    set_process_input(enabled);
    if (enabled) {
        rig->show();
        // Aim and loft go back to their defaults, so each visit starts facing the middle.
        session.aim = 0.0;
        session.loft = 0.5;
        session.change(Phase::INTRO);
        if (hud.hud_layer) hud.hud_layer->show();
        camera->make_current();
        return true;
    }
    // From here on the view is put away. READY comes first, so the last rig pose below is drawn
    // from a session at rest.
    session.change(Phase::READY);
    if (hud.hud_layer) hud.hud_layer->hide();
    if (camera) camera->clear_current();
    presentation.float_view_drawing = false;
    if (float_view) float_view->update_mode = eng::SubViewport::UpdateMode::DISABLED;
    hud.float_panel_shown = false;
    // The casts give the list one common type; entries may be null, such as a fish that isn't
    // there.
    for (eng::Node3D* n : {float_root, static_cast<eng::Node3D*>(line),
                           static_cast<eng::Node3D*>(leader), static_cast<eng::Node3D*>(ripple),
                           static_cast<eng::Node3D*>(splash), presentation.fish_actor})
        if (n) n->hide();
    if (rig) {
        rig->current_curl = 0.0f;
        rig->body_lean = 0.0f;
        rig->active = false;
        // One last pose with no reeling or lifting leaves the rig at rest before it is hidden.
        rig->animate_session(session, false, false, 0.5);
        rig->hide();
        rig->update_bait_attachment(float_root ? float_root->global_position() : glm::vec3(0.0f),
                                    false);
        // Undoes the hiding from build_equipment, so the figure isn't left headless once the
        // first-person view ends.
        if (eng::Node3D* head = rig->head()) head->show();
        for (eng::MeshInstance3D* m : head_meshes_) m->transparency = 0.0f;
    }
    return true;
}

// There is no queue: a new event replaces the one on show and restarts its time.
void FishingStudio::show_event(const std::string& text, double seconds) {
    hud.event_text = text;
    hud.event_timer = seconds;
}

}  // namespace game
