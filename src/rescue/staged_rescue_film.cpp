/*
 * Plays a three-shot film: the exhausted traveler slumps in the boat, a second boat tows it, and
 * it lies off the home coast. setup builds the stage, a copy of the player's boat and the screen
 * overlays; after that advance moves the clock, sample poses everything for that time, and
 * complete ends the film once. Poses are computed from elapsed rather than added up frame by
 * frame, so the film can be sampled at any time. sample also calls layout, since the eyelid bars
 * change with the clock as well as with the window size.
 */
#include "rescue/staged_rescue_film.h"

#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/environment.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/all.h"
#include "rig/fishing_rig.h"
#include "sea/shore_audio.h"
#include "shell/game_settings.h"
#include "shell/trade_art.h"
#include "world/boat_cabin.h"
#include "world/world.h"

namespace game {

using film_stage::lerp;
using film_stage::rgb;
using film_stage::smooth;
using glm::vec3;

namespace {
constexpr float DEG = 3.14159265358979f / 180.0f;
}

// Indexed by shot number in sample, so the order must follow the shots and shot_at must stay
// within 0..2.
const std::array<const char*, 3> StagedRescueFilm::CAPTIONS = {
    "体力耗尽……你扶住船舷，眼前渐渐发黑。",
    "附近渔船抛来了拖缆。颠簸中，钱袋和部分货物落入海里。",
    "渔船将你送回家园码头。醒来时，岸边已经备好了食物和水。",
};

StagedRescueFilm::StagedRescueFilm() : eng::Control("StagedRescueFilm") {}
StagedRescueFilm::~StagedRescueFilm() = default;

// The result is the height of one lid as a share of the screen. At 2.5 s it reaches 0.5, where the
// two lids meet in the middle; from CLOSE_END on it is back at 0.075 without a transition.
double StagedRescueFilm::lid_share(double t) {
    return t < CLOSE_END ? lerp(0.075, 0.5, smooth(1.4, 2.5, t)) : 0.075;
}

// The largest of four fades wins: the opening, a dip around each of the two cuts, and the ending.
// The first dip is fully black from 2.55 to 2.6 s, the second at 6.4 s, which hides the jump
// between shots. At 4 s all four are 0 and the picture is clear.
double StagedRescueFilm::black_alpha(double t) {
    return std::max({1.0 - smooth(0.0, 0.35, t), smooth(2.1, 2.55, t) * (1.0 - smooth(2.6, 3.0, t)),
                     smooth(6.0, 6.4, t) * (1.0 - smooth(6.4, 6.85, t)), smooth(8.5, 9.0, t)});
}

// Turns the linear volume setting into decibels: 0.5 gives about -6 dB. The floor of 0.0001 makes
// a muted 0 into -80 dB instead of the logarithm of zero. Without a world or settings the result
// is 0 dB.
double StagedRescueFilm::effect_db(const World* world) {
    double sfx = 1.0;
    if (const GameSettings* s = world ? GameSettings::find(world) : nullptr) sfx = s->values.get_real("sfx_volume");
    return 20.0 * std::log10(std::max(0.0001, sfx));
}

eng::MaterialRef StagedRescueFilm::material(const glm::vec3& color) { return film_stage::matte(color); }

eng::MeshInstance3D* StagedRescueFilm::box(eng::Node3D* parent, const glm::vec3& dimensions, const glm::vec3& point,
                                           const glm::vec3& color) {
    auto* b = film_stage::mesh(parent, "Box", eng::primitives::box(dimensions), material(color));
    b->set_position(point);
    return b;
}

eng::Node3D* StagedRescueFilm::part(const char* name) const {
    return traveler ? dynamic_cast<eng::Node3D*>(traveler->find_child(name)) : nullptr;
}

eng::Node3D* StagedRescueFilm::instance(World& world, const std::string& path, eng::Node3D* parent,
                                        const char* fallback) {
    eng::AssetLibrary* lib = eng::AssetLibrary::of(&world);
    std::string err = "no asset library";
    std::unique_ptr<eng::Node3D> n = lib ? lib->instantiate(path, &err) : nullptr;
    if (!n) {
        // The film plays on without the piece: an empty node keeps every pose step valid.
        eng::log_error("staged film: cannot load %s: %s", path, err);
        return parent->add_child<eng::Node3D>(fallback);
    }
    return parent->adopt(std::move(n));
}

void StagedRescueFilm::setup(World& world) {
    world_.reset(&world);
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_theme(TradeArt::theme());
    set_mouse_filter(eng::Control::MouseFilter::IGNORE);

    picture_ = film_stage::own_world(*this, "Film");
    viewport = picture_.view;
    stage = viewport->add_child<eng::Node3D>("Stage");

    eng::Environment& env = *picture_.env;
    env.background = eng::Environment::Background::SKY;
    env.sky_top_color = rgb("#547e91");
    env.sky_horizon_color = rgb("#c1c5ac");
    // Sky and ground share one horizon colour, so no seam shows where they meet.
    env.ground_horizon_color = env.sky_horizon_color;
    env.ambient_color = rgb("#b7c8cd");
    env.ambient_energy = 0.7f;
    env.ambient_sky_contribution = 0.0f;
    env.tonemap = eng::Environment::Tonemap::FILMIC;

    sun_ = stage->add_child<eng::DirectionalLight3D>("Sun");
    sun_->set_rotation(vec3(-35.0f, -40.0f, 0.0f) * DEG);
    sun_->color = rgb("#ffe1b2");
    sun_->energy = 1.3f;
    sun_->shadow_enabled = true;
    sun_->shadow_max_distance = 60.0f;
    // Read after set_rotation, or the sky would get the direction of the unturned light.
    env.sun_direction = -sun_->global_transform().basis[2];

    camera = stage->add_child<eng::Camera3D>("FilmCamera");
    camera->near = 0.05f;
    camera->far = 300.0f;
    camera->make_current();

    auto sea = std::make_shared<eng::ShaderMaterial>();
    sea->shader = "film_sea.glsl";
    sea->cull = eng::CullMode::DISABLED;
    sea->casts_shadow = false;
    sea->set_param("film_time", 0.0f);
    sea->set_param("daylight", 1.0f);
    // A plain pointer for sample to set the time on. The mesh made on the next line keeps the
    // material alive, so giving that mesh another material would leave this pointer dangling.
    water = sea.get();
    film_stage::mesh(stage, "FilmSea", eng::primitives::plane({400.0f, 400.0f}, 100, 100), sea)->cast_shadow =
        eng::MeshInstance3D::ShadowCasting::OFF;

    // The player's boat, as it looks now: its parts share the live meshes.
    vessel = stage->add_child<eng::Node3D>("Vessel");
    if (world.visual && world.boat) {
        // Parts are placed relative to the boat's body, so the copy sits at the vessel's origin
        // wherever the real boat is. The node tree is flattened: a copy carries its full transform
        // and hangs directly under the vessel.
        const eng::Transform3D to_body = world.boat->global_transform().affine_inverse();
        for (eng::Node* n : world.visual->find_children("*")) {
            auto* src = dynamic_cast<eng::MeshInstance3D*>(n);
            if (!src || !src->mesh() || !src->is_visible_in_tree()) continue;
            auto* copy = vessel->add_child<eng::MeshInstance3D>(std::string(src->name()));
            copy->set_mesh(src->mesh());
            copy->set_transform(to_body * src->global_transform());
            copy->material_override = src->material_override;
            // Surface overrides belong to the node, not to the shared mesh, so they have to be
            // copied one by one.
            for (size_t i = 0; i < src->mesh()->surface_count(); ++i)
                copy->set_surface_override_material(i, src->surface_override_material(i));
            copy->cast_shadow = src->cast_shadow;
        }
    }

    traveler = instance(world, "assets/models/opening/traveler.glb", vessel, "Traveler");
    traveler->set_position(vec3(-0.8f, boat_cabin::DECK_HEIGHT, -3.35f));
    traveler->set_rotation(vec3(0.0f, 3.14159265f, 0.0f));
    film_stage::wear_player_coat(world, *traveler);
    torso_pivot = traveler->add_child<eng::Node3D>("TorsoPivot");
    torso_pivot->set_position(vec3(0.0f, 0.86f, 0.0f));
    // Moves the upper body under one pivot 0.86 above the traveler's origin, keeping the parts
    // where they are, so that a single rotation bends them together. Parts the model lacks are
    // skipped.
    for (const char* name : {"Torso", "HeadPivot", "ArmL", "ArmR"})
        if (eng::Node3D* p = part(name); p && p != torso_pivot) p->reparent(torso_pivot, true);
    head_ = part("HeadPivot");
    arm_l_ = part("ArmL");
    arm_r_ = part("ArmR");
    elbow_r_ = part("ElbowR");

    helper = instance(world, "assets/models/fleet/tide.glb", stage, "RescueBoat");
    helper->set_scale(vec3(1.15f));
    lantern_box_ = box(helper, vec3(0.55f, 0.03f, 0.55f), vec3(0.0f, 2.35f, 0.0f), "#e7bd69");
    lantern_box_->set_name("RescueLantern");
    lantern = helper->add_child<eng::OmniLight3D>("Lantern");
    lantern->set_position(vec3(0.0f, 2.4f, 0.0f));
    lantern->color = rgb("#ffc267");
    lantern->range = 9.0f;

    // One unit long, because sample stretches it between the two boats with lay_span.
    rope = film_stage::mesh(stage, "TowRope", eng::primitives::cylinder(0.032f, 0.032f, 1.0f, 8), material("#d9bd87"));

    coast = instance(world, "assets/models/opening/home_coastal_life.glb", stage, "HomeCoast");
    coast->set_position(vec3(8.0f, 0.0f, -9.0f));
    coast->hide();

    for (size_t i = 0; i < debris.size(); ++i) {
        const bool small = i == 3;
        debris[i] = box(stage, small ? vec3(0.2f, 0.17f, 0.18f) : vec3(0.36f, 0.3f, 0.46f), vec3(0.0f),
                        small ? "#66513a" : "#9b774e");
        debris[i]->set_name("Debris");
    }

    auto rect = [this](const char* name, const eng::Color& c) {
        auto* r = add_child<eng::ColorRect>(c, name);
        r->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
        return r;
    };
    upper_lid = rect("UpperLid", eng::Color::hex("#061210"));
    lower_lid = rect("LowerLid", eng::Color::hex("#061210"));
    black = rect("Black", eng::Color(0.0f, 0.0f, 0.0f, 1.0f));
    caption = add_child<eng::Label>("", "Caption");
    caption->set_font_size(21);
    caption->set_font_color(eng::Color::hex("#f0dfbd"));
    caption->set_outline(6, eng::Color::hex("#152822"));
    caption->set_autowrap(true);
    caption->set_horizontal_alignment(eng::HAlign::CENTER);
    caption->set_vertical_alignment(eng::VAlign::BOTTOM);
    caption->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    hint_ = add_child<eng::Label>(HINT, "Hint");
    hint_->set_font_size(13);
    hint_->set_font_color(eng::Color::hex("#aabcb0"));
    hint_->set_horizontal_alignment(eng::HAlign::CENTER);
    hint_->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    // Connected only now, because layout uses the picture, lids, caption and hint without checking
    // them for null.
    resized.connect(this, [this] { layout(); });

    sound = add_child<eng::AudioPlayer>("SeaSound");
    if (auto stream = ShoreAudio::loop_stream(eng::AssetLibrary::of(&world))) {
        sound->set_stream(stream);
        // The volume is read once here; a later change of the setting does not reach a running
        // film.
        sound->set_volume_db(float(-13.0 + effect_db(&world)));
        sound->play();
    }
    layout();
    // sample is virtual, so a subclass that calls this setup first has its own sample run here,
    // before the rest of its setup.
    sample();
}

void StagedRescueFilm::layout() {
    const float w = std::max(1.0f, size().x), h = std::max(1.0f, size().y);
    float scale = 1.0f;
    if (const GameSettings* s = world_.get() ? GameSettings::find(world_.get()) : nullptr)
        scale = float(s->values.get_real("scale"));
    // The whole number goes up by one for each started 1600 px of width: 1600 gives 1, 1920 gives
    // 2.
    film_stage::fit(picture_, w, h, std::max(1, (int(w) + 1599) / 1600), scale);
    const float lid = float(fixed_lids_ ? 0.065 : lid_share(elapsed)) * h;
    upper_lid->set_position(eng::Vec2(0.0f));
    upper_lid->set_size(eng::Vec2(w, lid));
    lower_lid->set_position(eng::Vec2(0.0f, h - lid));
    lower_lid->set_size(eng::Vec2(w, lid));
    black->set_position(eng::Vec2(0.0f));
    black->set_size(eng::Vec2(w, h));
    // The band ends 65 px above the bottom; a caption that wraps on a narrow screen grows
    // upward rather than into the hint.
    caption->set_position(eng::Vec2(40.0f, h - 160.0f));
    caption->set_size(eng::Vec2(std::max(0.0f, w - 80.0f), 95.0f));
    hint_->set_position(eng::Vec2(0.0f, h - 48.0f));
    hint_->set_size(eng::Vec2(w, 26.0f));
}

void StagedRescueFilm::lens(float fov) {
    // The shots are framed for a wide screen: a narrower one keeps their width, so a tall phone
    // screen shows more sky and sea instead of cutting the boats off at the sides.
    constexpr float WIDE = 16.0f / 9.0f;
    const float aspect = std::max(1.0f, size().x) / std::max(1.0f, size().y);
    if (aspect >= WIDE) {
        camera->keep_aspect = eng::Camera3D::KeepAspect::KEEP_HEIGHT;
        camera->fov = fov;
    } else {
        camera->keep_aspect = eng::Camera3D::KeepAspect::KEEP_WIDTH;
        // Turns the vertical angle of a 16:9 picture into the matching horizontal one, which
        // KEEP_WIDTH expects: 54 degrees becomes about 84.3.
        camera->fov = 2.0f * std::atan(std::tan(fov * 0.5f * DEG) * WIDE) / DEG;
    }
}

void StagedRescueFilm::frame_update(double delta) { advance(delta); }

void StagedRescueFilm::advance(double delta) {
    if (completed) return;
    // A negative delta counts as zero, and the clock stops exactly at DURATION, so the last pose
    // is sampled before the film completes.
    elapsed = std::min(DURATION, elapsed + std::max(0.0, delta));
    sample();
    if (elapsed >= DURATION) complete();
}

void StagedRescueFilm::complete() {
    if (completed) return;
    // Set before the signal goes out, so a listener that calls complete again returns at once and
    // finished is emitted a single time.
    completed = true;
    if (sound) sound->stop();
    finished.emit();
}

void StagedRescueFilm::sample() {
    const double T = elapsed;
    const int shot = shot_at(T);
    if (water) water->set_param("film_time", float(T));
    const double s = slump(T);
    torso_pivot->set_rotation(vec3(float(0.32 * s), 0.0f, 0.0f));
    if (head_) head_->set_rotation(vec3(float(0.4 * s), 0.0f, 0.0f));
    if (arm_l_) arm_l_->set_rotation(vec3(-0.35f, 0.0f, -0.65f) * float(s));
    if (arm_r_) arm_r_->set_rotation(vec3(-0.65f, 0.0f, 0.15f) * float(s));
    if (elbow_r_) elbow_r_->set_rotation(vec3(float(-0.65 * s), 0.0f, 0.0f));
    // Sets the full resting pose on every call; the tow shot then changes only z, so nothing is
    // left over from an earlier sample.
    vessel->set_position(vec3(0.0f, float(0.06 * std::sin(1.4 * T)), 0.0f));
    vessel->set_rotation(vec3(0.0f, 0.0f, float(0.018 * std::sin(1.7 * T))));
    helper->set_visible(shot != 0);
    rope->set_visible(shot == 1);
    coast->set_visible(shot == 2);
    lantern->energy = float(1.5 + 0.5 * std::sin(7.0 * T));
    for (size_t i = 0; i < debris.size(); ++i) {
        const double fi = double(i);
        debris[i]->set_visible(shot == 1);
        debris[i]->set_position(vec3(float(2.2 + 0.65 * fi), float(0.02 + 0.1 * std::sin(2.0 * T + fi)),
                                     float(2.0 + 1.2 * (T - 2.6) + 0.55 * fi)));
        debris[i]->set_rotation(vec3(float(0.15 * std::sin(T + fi)), float(0.7 * fi), float(0.13 * std::cos(T + fi))));
    }
    caption->set_text(CAPTIONS[size_t(shot)]);
    if (shot == 0) {
        lens(47.0f);
        camera->look_at_from_position(lerp(vec3(-3.4f, 2.9f, -6.9f), vec3(-2.9f, 2.5f, -6.1f), s),
                                      vec3(-0.8f, 1.95f, -3.35f));
    } else if (shot == 1) {
        const float tau = float(T - 2.6);
        vec3 p = vessel->position();
        // Both boats move at 0.85 per second, which keeps the rope's span along z at 12 - 3.2 -
        // 4.7 = 4.1. Changing one speed alone would stretch or shrink it.
        p.z = -0.85f * tau;
        vessel->set_position(p);
        helper->set_position(vec3(0.5f, float(0.05 * std::sin(1.5 * T)), -12.0f - 0.85f * tau));
        helper->set_rotation(vec3(0.0f));
        // Laid after both boats are placed, since they bob at different rates and the ends follow
        // their current positions.
        film_stage::lay_span(*rope, vessel->position() + vec3(0.0f, 1.0f, -4.7f),
                             helper->position() + vec3(0.0f, 1.0f, 3.2f));
        lens(54.0f);
        camera->look_at_from_position(vec3(16.0f, 8.0f, 8.0f - 0.6f * tau), vec3(0.0f, 0.9f, -5.0f - 0.7f * tau));
    } else {
        helper->set_position(vec3(-9.0f, 0.02f, 1.0f));
        helper->set_rotation(vec3(0.0f, 0.25f, 0.0f));
        const double w = smooth(6.8, 8.4, T);
        // Replaces the head pose set above: from 6.8 to 8.4 s the head rises from 0.4 to 0 while
        // the torso straightens, so the traveler wakes before the final fade starts at 8.5.
        if (head_) head_->set_rotation(vec3(float(lerp(0.4, 0.0, w)), 0.0f, 0.0f));
        torso_pivot->set_rotation(vec3(float(0.32 * s * (1.0 - w)), 0.0f, 0.0f));
        lens(54.0f);
        camera->look_at_from_position(lerp(vec3(15.0f, 9.0f, 15.0f), vec3(13.0f, 7.0f, 12.0f), smooth(6.4, 8.5, T)),
                                      vec3(1.0f, 1.0f, -1.0f));
    }
    layout();
    black->color.a = float(black_alpha(T));
}

}  // namespace game
