/*
 * Gives the boat its engine sound and exhaust smoke, both driven by one smoothed throttle value.
 * After setup has supplied the world, each update rebuilds the smoke emitters if the hull, engine
 * level or quality changed, then advances the audio, then sets the smoke from the new throttle.
 * Two loops, cruise and boost, share the volume. When the hull changes, the old loops move to a
 * fading list while a new pair rises from silence.
 */
#include "world/boat_exhaust.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/particles3d.h"
#include "engine/ui/geometry.h"
#include "shell/game_settings.h"
#include "world/stern_wake.h"
#include "world/world.h"

namespace game {

namespace {

// Moves toward the target by at most `step` and never past it. The step must not be negative,
// because the clamp needs its lower bound below or equal to its upper one.
double approach(double from, double to, double step) {
    return from + std::clamp(to - from, -step, step);
}

constexpr glm::vec3 ENGINE_POINT{0.0f, 1.0f, 1.0f};

}  // namespace

double BoatExhaust::hull_gain_db(std::string_view hull) {
    if (hull == "starter") return -12.0;
    if (hull == "swift") return -10.0;
    if (hull == "mule") return -9.0;
    if (hull == "tide") return -11.0;
    return -20.0;
}

// A ratio of 1 gives 0.74 and 1.5 gives 1.0. The floor of 0.26 while driving makes the engine
// respond before the boat has picked up speed.
double BoatExhaust::throttle_target(bool running, double speed, double ratio, bool driving) {
    double t = running && speed > 0.15 ? std::clamp(0.22 + 0.52 * ratio, 0.0, 1.0) : 0.0;
    if (driving) t = std::max(t, 0.26);
    return t;
}

double BoatExhaust::pitch_target(double ratio) {
    return 0.86 + (1.05 - 0.86) * std::clamp(ratio / 1.5, 0.0, 1.0);
}

// Gains near zero are cut off at -80 dB, since the logarithm has no finite value at 0. Half gain
// on "swift" gives -10 - 6 = -16 dB.
double BoatExhaust::level_db(std::string_view hull, double gain) {
    return gain <= 0.001 ? -80.0 : hull_gain_db(hull) + 20.0 * std::log10(gain);
}

BoatExhaust::BoatExhaust() : eng::Node("BoatExhaust") {}

BoatExhaust::~BoatExhaust() = default;

// Looks the values up again only when the settings object or its stamp differs from the last read,
// so calling this every frame stays cheap.
const BoatExhaust::SettingsSeen& BoatExhaust::read_settings(const GameSettings& s) const {
    if (seen_.from == &s && seen_.stamp == s.values.stamp()) return seen_;
    seen_ = {&s, s.values.stamp(), s.values.get_int("quality"),
             std::clamp(s.values.get_real("sfx_volume"), 0.0, 1.0)};
    return seen_;
}

double BoatExhaust::sfx_volume() const {
    GameSettings* s = GameSettings::find(this);
    return s ? read_settings(*s).sfx : 0.85;
}

eng::AudioPlayer3D* BoatExhaust::make_player(const std::string& name, float db) {
    if (!world_ || !world_->visual) return nullptr;
    auto* p = world_->visual->add_child<eng::AudioPlayer3D>(name);
    p->set_position(ENGINE_POINT);
    p->set_max_distance(70.0f);
    p->set_unit_size(24.0f);
    p->set_volume_db(db);
    return p;
}

void BoatExhaust::setup(World* host) {
    world_ = host;
    // A loader that is already set is kept, so a caller can supply its own streams before setup.
    if (!loader) {
        loader = [this](const std::string& path) -> std::shared_ptr<eng::AudioStream> {
            std::string err;
            eng::AssetLibrary* library = eng::AssetLibrary::of(this);
            auto s = library ? eng::sounds::load(*library, path, &err) : nullptr;
            // A copy, because give_loop sets the loop mode on the stream and the library's own one
            // should stay as loaded.
            return s ? s->copy() : nullptr;
        };
    }
    select_audio();
}

void BoatExhaust::give_loop(eng::AudioPlayer3D* p, const std::string& path) {
    if (!p) return;
    std::shared_ptr<eng::AudioStream> s = loader ? loader(path) : nullptr;
    // The player then keeps no stream, and drive_player checks for one before it starts playback.
    if (!s) {
        // Silent without its file; said once per file.
        if (missing_.insert(path).second) eng::log_error("engine sound: cannot load %s", path);
        return;
    }
    s->set_loop(eng::AudioStream::Loop::FORWARD, 0, 0);
    p->set_stream(s);
}

void BoatExhaust::select_audio() {
    if (!world_) return;
    const std::string& hull = world_->voyage.active_boat_id;
    // Runs on every audio update, so an unchanged hull has to leave here or the loops would
    // restart each time.
    if (hull == audio_hull) return;
    // The loops of the old hull fade out over the crossfade instead of stopping dead.
    for (eng::AudioPlayer3D* p : {cruise, boost}) {
        if (!p) continue;
        if (p->is_playing() && p->volume_db() > -80.0f) {
            // Leaves the plain name to the new player that is created below under the same parent.
            p->set_name(p->name() + "Fading");
            fading.push_back({p, double(p->volume_db()), 1.0});
        } else {
            p->queue_free();
        }
    }
    cruise = make_player("EngineCruise", -60.0f);
    boost = make_player("EngineBoost", -80.0f);
    audio_hull = hull;
    // Starting from zero makes the new loops swell up while the old ones fade.
    throttle = 0.0;
    boost_mix = 0.0;
    engine_pitch = 0.86;
    give_loop(cruise, eng::format("assets/audio/engines/%s_cruise.wav", hull));
    give_loop(boost, eng::format("assets/audio/engines/%s_boost.wav", hull));
}

bool BoatExhaust::engine_allowed() const {
    if (!world_) return false;
    const World& w = *world_;
    return !w.fishing && !w.rig_returning() && !w.trade_busy() && !w.voyage.menu_active;
}

bool BoatExhaust::engine_powered() const {
    return world_ && (world_->voyage.fuel > 0.0 || world_->developer_switch("infinite_boost"));
}

void BoatExhaust::drive_player(eng::AudioPlayer3D* p, double gain) {
    if (!p) return;
    p->set_position(ENGINE_POINT);
    p->set_volume_db(float(level_db(audio_hull, gain)));
    p->set_pitch(float(engine_pitch));
    // Uses the same 0.001 limit as level_db, so a loop stops exactly when its level drops to -80
    // dB and starts from its beginning when it is heard again.
    if (gain > 0.001 && !p->is_playing() && p->stream()) p->play(0.0);
    else if (gain <= 0.001 && p->is_playing()) p->stop();
}

void BoatExhaust::update_audio(double delta) {
    select_audio();
    if (!world_) return;
    const World& w = *world_;
    const bool running = engine_allowed() && engine_powered();
    GameSettings* s = GameSettings::find(this);
    glm::vec2 axis = w.drive_axis();
    if (glm::length(axis) > 1.0f) axis = glm::normalize(axis);
    const bool brake = s && s->down(World::CMD_BRAKE);
    const bool boost_held = s && s->down(eng::key::SHIFT);
    const bool driving = running && glm::length(axis) > 0.01f && !brake;
    // The lower bound of 1 keeps the division valid when the sailing speed is zero.
    const double r = std::clamp(w.speed / std::max(1.0, w.sailing_speed()), 0.0, 1.5);
    // At 2.4 per second the full range from 0 to 1 takes about 0.42 seconds.
    throttle = approach(throttle, throttle_target(running, w.speed, r, driving), 2.4 * delta);
    // The boost loop also sounds without the boost key while the boat pulls away below 70% of its
    // sailing speed.
    const bool load = driving && (boost_held || r < 0.7);
    boost_mix = approach(boost_mix, load ? 1.0 : 0.0, 1.4 * delta);
    engine_pitch = approach(engine_pitch, pitch_target(r), 0.16 * delta);
    const double sfx = sfx_volume();
    // The two gains add up to sfx * throttle. With full volume, throttle 0.8 and a mix of 0.25,
    // cruise gets 0.6 and boost 0.2.
    drive_player(cruise, sfx * throttle * (1.0 - boost_mix));
    drive_player(boost, sfx * throttle * boost_mix);
    for (auto it = fading.begin(); it != fading.end();) {
        it->level = std::max(0.0, it->level - delta / CROSSFADE_SECONDS);
        // The level falls evenly from 1 to 0, on top of the volume the loop had when the hull
        // changed. Halfway through, it is about 6 dB below that volume.
        const double db = it->level > 0.0 ? it->start_db + 20.0 * std::log10(it->level) : -80.0;
        if (db <= -80.0) {
            it->player->stop();
            it->player->queue_free();
            // Erasing yields the next entry, so the loop continues without advancing the iterator
            // itself.
            it = fading.erase(it);
            continue;
        }
        it->player->set_volume_db(float(db));
        ++it;
    }
}

std::vector<glm::vec3> BoatExhaust::outlets(std::string_view hull, int engine_level) {
    if (engine_level > 0) return {{-0.87f, 2.98f, 1.25f}, {0.87f, 2.98f, 1.25f}};
    if (hull == "starter") return {{0.6f, 3.16f, -0.32f}};
    return {{0.5f, 2.94f, 0.0f}};
}

void BoatExhaust::rebuild() {
    for (eng::Particles3D* e : emitters) e->queue_free();
    emitters.clear();
    if (!world_ || !world_->visual) return;
    eng::Node3D* visual = world_->visual;
    const std::string hull = world_->voyage.active_boat_id;
    const int level = world_->voyage.engine_level;
    const bool needs_stack = level <= 0 && hull != "starter";
    // Made once and kept; later rebuilds just show or hide it. Its top is at 2.55 + 0.375 = 2.925,
    // right below the outlet at 2.94.
    if (needs_stack && !stack) {
        auto m = std::make_shared<eng::StandardMaterial>();
        const eng::Color c = eng::Color::hex("#394649");
        m->albedo = {c.r, c.g, c.b, 1.0f};
        stack = visual->add_child<eng::MeshInstance3D>("VoyageExhaustStack");
        stack->set_mesh(eng::primitives::make_mesh(
            eng::primitives::cylinder(0.1f, 0.13f, 0.75f, 8), m));
        stack->set_position({0.5f, 2.55f, 0.0f});
    }
    if (stack) stack->set_visible(needs_stack);
    const eng::MeshRef puff =
        eng::primitives::make_mesh(eng::primitives::sphere(0.19f, 0.32f, 7, 3));
    auto mat = std::make_shared<eng::StandardMaterial>();
    mat->vertex_color = true;
    mat->roughness = 1.0f;
    mat->transparency = eng::Transparency::ALPHA;
    mat->fog = true;
    // Puffs are laid in the world frame, so they take the model's scale themselves.
    const float model_scale = eng::basis_scale(visual->global_transform().basis).x;
    int k = 0;
    for (const glm::vec3& at : outlets(hull, level)) {
        auto* p = visual->add_child<eng::Particles3D>("ExhaustSmoke" + std::to_string(++k));
        p->set_position(at);
        // At least one particle stays, however small the share for the quality tier is.
        p->amount = std::max(1, int(std::lround(42.0f * SternWake::tier_share(quality_tier))));
        p->lifetime = 2.5f;
        p->local_coords = false;  // left behind as the boat moves
        p->fixed_fps = 30;
        p->cast_shadow = false;
        p->visibility_aabb = eng::Aabb{{-18, -5, -18}, {36, 25, 36}};
        p->draw_mode = eng::Particles3D::DrawMode::MESH;
        p->draw_mesh = puff;
        p->material = mat;
        p->direction = {0.0f, 1.0f, 0.3f};
        p->spread = 18.0f;
        p->initial_velocity_min = 0.5f;
        p->initial_velocity_max = 1.3f;
        p->gravity = {0.14f, 0.22f, 0.07f};
        p->scale_min = 0.6f * model_scale;
        p->scale_max = 1.3f * model_scale;
        p->scale_curve = {{0.0f, 0.35f}, {1.0f, 1.0f}};
        // Opacity rises from 0 to 0.5 in the first 0.3 of 2.5 seconds and ends at 0, so puffs
        // neither pop in nor vanish abruptly.
        p->color_ramp = {{0.0f, {0.42f, 0.47f, 0.46f, 0.0f}},
                         {0.12f, {0.48f, 0.52f, 0.51f, 0.5f}},
                         {0.65f, {0.64f, 0.67f, 0.65f, 0.25f}},
                         {1.0f, {0.7f, 0.73f, 0.7f, 0.0f}}};
        p->emitting = false;
        emitters.push_back(p);
    }
}

void BoatExhaust::update(double delta) {
    if (!world_) return;
    if (GameSettings* s = GameSettings::find(this)) {
        const int tier = read_settings(*s).quality;
        if (tier != quality_tier) {
            quality_tier = tier;
            configuration.clear();  // rebuilt at the new amount
        }
    }
    const std::string& hull = world_->voyage.active_boat_id;
    const int level = world_->voyage.engine_level;
    // An empty configuration forces a rebuild, which covers both the first update and a change of
    // quality.
    if (configuration.empty() || hull != built_hull_ || level != built_level_) {
        built_hull_ = hull;
        built_level_ = level;
        configuration = hull + std::to_string(level);
        rebuild();
    }
    // Has to come before the emitters are set, because it computes the throttle they read.
    update_audio(delta);
    for (eng::Particles3D* e : emitters) {
        e->emitting = throttle > 0.01;
        e->amount_ratio = float(std::max(0.05, throttle));
    }
}

// Puffs already released live in world coordinates and don't follow the boat, so a shift of the
// world has to move them explicitly.
void BoatExhaust::shift_world(const glm::vec3& d) {
    for (eng::Particles3D* e : emitters) e->shift_particles(d);
}

}  // namespace game
