/*
 * Flies the gull flocks from two inputs, the world's hour and a private clock, and lets two birds
 * at most call at once. Setup builds the posts, birds, voices and listener and has to come first,
 * since the frame step does nothing without a host. Each step places the listener, moves every
 * bird's flight value (0 perched, 1 circling) towards what the hour asks, poses the birds the
 * curved sea does not hide, and only then handles calls, which use up the take-offs noted in that
 * step. Positions are computed afresh from flight and clock, so a bird without a model is still
 * heard from the right place.
 */
#include "sea/sea_gulls.h"

#include <algorithm>
#include <cmath>

#include "data/home_island.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/sound_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "sea/day_cycle.h"
#include "shell/game_settings.h"
#include "world/world.h"
#include "world/world_curve.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979;

double smoothstep(double e0, double e1, double x) {
    const double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Turns the short way round: from 3.0 to -3.0 the difference of -6.0 becomes about +0.28, so
// halfway gives about 3.14 and not 0. The result is not wrapped back into one turn.
double angle_lerp(double from, double to, double t) {
    double d = std::remainder(to - from, 2.0 * PI);
    return from + d * t;
}

eng::MeshRef post_mesh() {
    // Built on the first call and then shared, so every post draws the same mesh and material;
    // changing either changes all the posts.
    static eng::MeshRef mesh = [] {
        auto m = std::make_shared<eng::Mesh>();
        auto wood = std::make_shared<eng::StandardMaterial>();
        wood->albedo = DayCycle::hex(0x747967);
        wood->roughness = 0.95f;
        eng::SurfaceArrays c = eng::primitives::cylinder(0.1f, 0.12f, 1.25f, 6);
        for (auto& p : c.positions) p.y += 0.625f;  // standing on its foot
        m->add_surface(std::move(c), wood);
        return m;
    }();
    return mesh;
}

}  // namespace

SeaGulls::SeaGulls() : eng::Node3D("SeaGulls") {}
SeaGulls::~SeaGulls() = default;

// Gives exactly 0 at night and exactly 1 by day, with each bird of a flock 0.055 h behind the one
// before. Bird 0 rises from 6.0 to 6.8 and is down at 19.0; bird 3 is down at 19.165, just before
// the quiet hours begin at 19.2.
double SeaGulls::day_flight(int index, double hour) {
    const double delay = 0.055 * index;
    return smoothstep(6.0 + delay, 6.8 + delay, hour) *
           (1.0 - smoothstep(18.0 + delay, 19.0 + delay, hour));
}

// Runs an 8 second cycle: beating fades in over 0.7 s, holds until 2.3 s, is gone at 3.4 s, and
// the bird glides for the rest. The phase shifts the cycle so that birds do not beat together.
double SeaGulls::flap_weight(double t, double phase) {
    double cycle = std::fmod(t + 2.0 * phase, 8.0);
    if (cycle < 0.0) cycle += 8.0;
    return smoothstep(0.0, 0.7, cycle) * (1.0 - smoothstep(2.3, 3.4, cycle));
}

// Blends the perched and the circling pose by the eased flight value. It reads only the bird and
// the time, so callers may ask for a position without touching the node. The hop adds up to 3 m at
// the halfway point and nothing at either end.
SeaGulls::Pose SeaGulls::pose_at(const Gull& g, double t) {
    const double f = smoothstep(0.0, 1.0, g.flight);
    const auto circle = [&g](double time) {
        const double a = time * g.speed + g.phase;
        return g.center + glm::vec3(float(std::cos(a) * g.radius),
                                    float(g.height + 2.0 * std::sin(2.0 * a + g.phase)),
                                    float(0.72 * std::sin(a) * g.radius));
    };
    Pose p;
    const glm::vec3 here = circle(t);
    p.position = glm::mix(g.perch, here, float(f));
    p.position.y += float(3.0 * std::sin(f * PI));
    // Looks from the blended position to a point slightly ahead on the circle, so a climbing bird
    // faces where it is going. Pitch and yaw are weighted by the blend, which leaves a perched
    // bird level and facing its own phase angle.
    glm::vec3 dir = circle(t + 0.025) - p.position;
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 0.0f, 1.0f);
    p.pitch = -std::asin(std::clamp(double(dir.y), -1.0, 1.0)) * f;
    p.yaw = angle_lerp(g.phase, std::atan2(dir.x, dir.z), f);
    p.bank = (0.18 + 0.1 * std::sin(0.3 * t + g.phase)) * f;
    // The sine peaks midway between perch and circle, so birds beat their wings through take-off
    // and landing even when the cycle says glide.
    const double flap = std::max(flap_weight(t, g.phase), std::sin(f * PI));
    p.wing = lerp(0.12, 0.07 + 0.45 * std::sin(7.0 * t + g.phase) * flap, f);
    p.wing_scale = glm::mix(glm::vec3(0.22f, 0.85f, 0.65f), glm::vec3(1.0f), float(f));
    p.wing_turn = 0.85 * (1.0 - f);
    return p;
}

void SeaGulls::add_gull(int flock, int i, const glm::vec3& center, const glm::vec3& origin,
                        bool home) {
    Gull g;
    g.index = i;
    g.center = center;
    g.phase = 1.57 * i + 0.63 * flock;
    g.radius = 16.0 + 4.0 * i;
    g.height = 15.0 + 2.0 * i;
    g.speed = 0.12 + 0.018 * i;
    // Even birds stand on one side and odd ones on the other, with a new row every two birds. At
    // home, bird 0 is at x -1.38, z -2.0 and bird 3 at x 1.38, z -0.8 from the origin.
    const float s = i % 2 == 0 ? -1.0f : 1.0f;
    const float d = home ? 1.38f : 1.9f;
    const float z = home ? -2.0f + 1.2f * float(i / 2) : -0.1f + 1.35f * float(i / 2);
    const glm::vec3 foot = origin + glm::vec3(s * d, 0.09f, z);
    g.perch = foot + glm::vec3(0.0f, 1.33f, 0.0f);
    const double hour = host_ ? DayCycle::wrap_time(host_->voyage.world_time) * 24.0 : 12.0;
    // Starting at the hour's own flight value puts birds straight on their circles by day, with no
    // mass take-off, and no take-off calls, when the scene begins.
    g.flight = day_flight(i, hour);
    auto* post = add_child<eng::MeshInstance3D>(eng::format("GullPost%02d", int(gulls.size())));
    post->set_mesh(post_mesh());
    post->set_position(foot);
    std::string err = "no asset library";
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    std::unique_ptr<eng::Node3D> model = library ? library->instantiate(MODEL, &err) : nullptr;
    if (model) {
        model->set_name(eng::format("Gull%02d", int(gulls.size())));
        const float scale = 1.1f + 0.12f * float(i);
        model->set_scale(glm::vec3(scale));
        g.body_scale = scale;
        g.node = adopt(std::move(model));
        g.left = dynamic_cast<eng::Node3D*>(g.node->find_child("WingL"));
        g.right = dynamic_cast<eng::Node3D*>(g.node->find_child("WingR"));
    } else if (gulls.empty()) {
        // Reported for the first bird only, to keep one missing model from filling the log. The
        // bird is still added below without a node, so its flight and calls go on.
        eng::log_error("gulls: %s not loaded (%s); the flocks fly unseen", MODEL, err);
    }
    gulls.push_back(g);
}

void SeaGulls::setup(World& host) {
    host_ = &host;
    set_name("SeaGulls");
    listener = add_child<eng::AudioListener3D>("BoatCoastListener");
    listener->make_current();
    update_listener();
    rng_.seed(std::random_device{}());
    int missing = 0;
    std::string err = "no asset library";
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    for (int t = 0; t < 3; ++t) {
        const std::string path = eng::format(CALL_SAMPLE, t);
        calls[size_t(t)] = library ? eng::sounds::load(*library, path, &err) : nullptr;
        if (!calls[size_t(t)]) ++missing;
    }
    if (missing > 0)
        eng::log_error("gulls: %d of the 3 call sounds cannot be loaded (%s); those stay silent",
                       missing, err);
    for (int v = 0; v < 2; ++v) {
        auto* voice = add_child<eng::AudioPlayer3D>(eng::format("GullVoice%d", v));
        voice->set_unit_size(32.0f);
        voice->set_max_distance(140.0f);
        voice->set_attenuation(eng::AudioPlayer3D::Attenuation::INVERSE_DISTANCE);
        voice->set_max_db(-6.0f);
        voices[size_t(v)] = voice;
    }
    const glm::vec3 home = home_island::ORIGIN;
    for (int i = 0; i < PER_FLOCK; ++i)
        add_gull(0, i, home + glm::vec3(0.0f, 0.0f, -8.0f), home + glm::vec3(0.0f, 0.63f, 0.0f), true);
    for (int k = 0; k < 5; ++k) {
        const glm::vec3 c = World::REGIONS[size_t(k)].center;
        const glm::vec3 post = has_post[size_t(k)] ? post_origins[size_t(k)] : c;
        for (int i = 0; i < PER_FLOCK; ++i) add_gull(k + 1, i, c, post, false);
    }
    // Poses every bird once, including those the frame step may skip as hidden, so no model is
    // left at its unplaced position.
    for (Gull& g : gulls) apply_pose(g);
}

namespace {

// Every pose lies between the perch and the circle: inside the disc round the centre that holds
// both, this far across.
float reach_of(const SeaGulls::Gull& g) {
    return std::max(float(g.radius), glm::length(glm::vec2(g.perch.x - g.center.x, g.perch.z - g.center.z)));
}

}  // namespace

// Compares the highest point a bird can reach with how far the sea has dropped at the nearest
// point of its disc. Taking the nearest edge and the greatest height errs towards posing a bird.
// Within the flat radius the drop is 0, so birds flying above the water there are never skipped.
bool SeaGulls::under_the_bend(const Gull& g, const glm::vec3& origin) {
    // The top adds the circle's rise, the take-off hop and the bird's own size.
    const glm::vec3 c = origin + World::navigation_offset(origin, g.center);
    const float reach = reach_of(g);
    const float top = std::max(g.perch.y, g.center.y + float(g.height) + 2.0f) + 3.0f + 4.0f;
    const float near = std::max(0.0f, glm::length(glm::vec2(c.x - origin.x, c.z - origin.z)) - reach);
    const float drop = std::max(0.0f, near - WorldCurve::FLAT_RADIUS);
    return top < drop * drop * WorldCurve::STRENGTH;
}

namespace {

// The basis of a rotation (pitch, yaw, roll) at a scale along each axis, as set_rotation would
// leave it on a node of that scale.
glm::mat3 posed_basis(const glm::vec3& euler, const glm::vec3& scale) {
    glm::mat3 b = eng::basis_from_euler(euler, eng::EulerOrder::YXZ);
    b[0] *= scale.x;
    b[1] *= scale.y;
    b[2] *= scale.z;
    return b;
}

}  // namespace

void SeaGulls::apply_pose(Gull& g) {
    if (!g.node) return;
    // On its perch a gull's pose does not move with the clock: posed once, it stands.
    const bool at_rest = g.flight == 0.0;
    if (at_rest && g.posed_at_rest) return;
    g.posed_at_rest = at_rest;
    const Pose p = pose_at(g, clock);
    g.node->set_position(p.position);
    g.node->set_basis(posed_basis({float(p.pitch), float(p.yaw), float(p.bank)}, glm::vec3(g.body_scale)));
    if (g.left) g.left->set_basis(posed_basis({0.0f, float(p.wing_turn), float(p.wing)}, p.wing_scale));
    if (g.right) g.right->set_basis(posed_basis({0.0f, float(-p.wing_turn), float(-p.wing)}, p.wing_scale));
}

void SeaGulls::update_listener() {
    if (!listener || !host_) return;
    listener->set_position(host_->boat_position() + glm::vec3(0.0f, LISTENER_HEIGHT, 0.0f));
    eng::Camera3D* cam = tree() ? eng::Camera3D::find_current(tree()->root()) : nullptr;
    if (!cam) cam = host_->camera;
    // Only the camera's direction is wanted, so any scale in its basis is removed. The position
    // stays at the boat, which keeps loudness tied to the boat's distance and not the camera's.
    if (cam) listener->set_basis(eng::orthonormalized(cam->global_transform().basis));
    listener->update();
}

double SeaGulls::sfx_volume() const {
    GameSettings* s = host_ ? host_->settings() : nullptr;
    return s ? s->values.get_real("sfx_volume") : 0.85;
}

double SeaGulls::random_between(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng_);
}

// Uses the first idle voice and returns false when both are busy. A take that failed to load still
// counts as a call, so the caller's timers run on as usual and that call is simply silent.
bool SeaGulls::play_call(int gull) {
    for (size_t v = 0; v < voices.size(); ++v) {
        eng::AudioPlayer3D* voice = voices[v];
        if (!voice || voice->is_playing()) continue;
        voice_gull[v] = gull;
        voice->set_position(pose_at(gulls[size_t(gull)], clock).position);
        const int take = std::uniform_int_distribution<int>(0, 2)(rng_);
        voice->set_stream(calls[size_t(take)]);
        voice->set_pitch(1.0f);
        if (calls[size_t(take)]) voice->play();
        return true;
    }
    return false;
}

void SeaGulls::update_calls(double delta) {
    if (!host_) return;
    const double hour = DayCycle::wrap_time(host_->voyage.world_time) * 24.0;
    const double volume = sfx_volume();
    const bool paused = tree() && tree()->paused;
    const bool quiet = quiet_hour(hour) || host_->voyage.menu_active || paused || volume <= 0.001;
    for (size_t v = 0; v < voices.size(); ++v) {
        eng::AudioPlayer3D* voice = voices[v];
        if (!voice) continue;
        if (quiet) {
            voice->stop();
            continue;
        }
        // Full volume gives -6 dB and half volume about -12 dB.
        voice->set_volume_db(float(-6.0 + 20.0 * std::log10(std::max(volume, 0.001))));
        if (voice->is_playing() && voice_gull[v] >= 0)
            voice->set_position(pose_at(gulls[size_t(voice_gull[v])], clock).position);
    }
    if (quiet) {
        // Take-offs during quiet are dropped, not saved up, so no burst of late calls follows when
        // sound returns.
        taken_off.clear();
        near_before = false;
        return;
    }
    take_off_cooldown = std::max(0.0, take_off_cooldown - delta);
    const glm::vec3 boat = host_->boat_position();
    const auto distance = [&](int i) {
        return double(glm::distance(pose_at(gulls[size_t(i)], clock).position, boat));
    };
    for (int i : taken_off) {
        // The first call played starts the cooldown, which makes the remaining birds of the same
        // wave fail this test: a flock rising together gives one call.
        if (take_off_cooldown > 0.0 || distance(i) >= NEAR_METRES) continue;
        if (play_call(i)) {
            take_off_cooldown = TAKE_OFF_COOLDOWN;
            ambient_timer = random_between(3.0, 6.0);
        }
    }
    taken_off.clear();
    std::vector<int> near;
    // A gull whose whole disc lies beyond the calling distance needs no pose to say so.
    const auto may_be_near = [&](const Gull& g) {
        return glm::length(glm::vec2(g.center.x - boat.x, g.center.z - boat.z)) - reach_of(g) < NEAR_METRES;
    };
    // The tests run from cheapest to dearest, and the pose is computed last. Perched birds are
    // left out, so they do not make ambient calls.
    for (int i = 0; i < int(gulls.size()); ++i)
        if (gulls[size_t(i)].flight > 0.02 && may_be_near(gulls[size_t(i)]) && distance(i) < NEAR_METRES)
            near.push_back(i);
    // On coming into range the wait is cut to 0.6 s at most. The timer also runs down with no bird
    // near, so after a long absence the first call can come at once.
    if (!near.empty() && !near_before && take_off_cooldown <= 0.0)
        ambient_timer = std::min(ambient_timer, 0.6);
    near_before = !near.empty();
    ambient_timer -= delta;
    if (ambient_timer <= 0.0 && !near.empty()) {
        ambient_timer = random_between(3.0, 6.0);
        const int pick = std::uniform_int_distribution<int>(0, int(near.size()) - 1)(rng_);
        play_call(near[size_t(pick)]);
    }
}

void SeaGulls::step(double delta) {
    update_listener();
    if (!host_) return;
    // The menu holds clock and flight still, so the birds carry on from the same pose afterwards.
    if (host_->voyage.menu_active) {
        for (auto* v : voices)
            if (v) v->stop();
        return;
    }
    clock += delta;
    const double hour = DayCycle::wrap_time(host_->voyage.world_time) * 24.0;
    // A flock sunk under the bent sea is not posed: its pose follows from the clock alone, so
    // it stands right again on the step it rises into view.
    const WorldCurve* curve = host_->component<WorldCurve>();
    const bool bent = curve && curve->render_enabled && std::isfinite(curve->last_origin.x);
    for (int i = 0; i < int(gulls.size()); ++i) {
        Gull& g = gulls[size_t(i)];
        const double before = g.flight;
        const double target = day_flight(g.index, hour);
        // A full change takes at least 12 s, so a jump in the world's hour still shows birds
        // taking off or landing instead of snapping.
        const double max_move = delta / 12.0;
        g.flight += std::clamp(target - g.flight, -max_move, max_move);
        // Noted once per take-off, on the step that crosses the threshold. The list holds
        // positions in gulls, not the index within a flock.
        if (before <= 0.002 && g.flight > 0.002) taken_off.push_back(i);
        if (!bent || !under_the_bend(g, curve->last_origin)) apply_pose(g);
    }
    update_calls(delta);
}

void SeaGulls::process(double dt) { step(dt); }

}  // namespace game
