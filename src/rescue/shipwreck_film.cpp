#include "rescue/shipwreck_film.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "engine/ui/all.h"
#include "engine/physics/physics_nodes.h"
#include "rescue/shipwreck_scenery.h"
#include "rescue/wreck_obstacle_snapshot.h"
#include "shell/game_settings.h"
#include "world/boat_cabin.h"
#include "world/boat_fleet.h"
#include "world/hull_feedback.h"
#include "world/impact_sound.h"
#include "world/world.h"

namespace game {

using film_stage::lerp;
using film_stage::rgb;
using film_stage::smooth;
using glm::vec3;

const std::array<ShipwreckFilm::Cause, 6> ShipwreckFilm::CAUSES = {{
    {"rock", "触礁，船体破裂"},
    {"dock", "撞上码头，船体破损"},
    {"ship", "与商船相撞，船体破裂"},
    {"structure", "撞上岸边建筑，船体破裂"},
    {"shore", "冲上浅岸，船底搁伤"},
    {"water", "船体破损进水"},
}};

std::string ShipwreckFilm::cause_caption(std::string_view kind) {
    for (const Cause& c : CAUSES)
        if (kind == c.kind) return c.caption;
    return "";
}

std::string ShipwreckFilm::staged_kind(const ImpactContact& contact) {
    if (contact.empty || cause_caption(contact.kind).empty()) return "water";
    return contact.kind;
}

std::string ShipwreckFilm::close_caption(const std::string& kind) {
    return cause_caption(kind) + (kind == "shore" ? "……船底擦过沙砾，船只逐渐搁停。" : "……船身失去平衡，海水涌入破口。");
}

double ShipwreckFilm::black_alpha(double t) {
    return std::max({1.0 - smooth(0.0, 0.18, t), smooth(2.65, 3.0, t) * (1.0 - smooth(3.0, 3.3, t)),
                     smooth(6.05, 6.4, t) * (1.0 - smooth(6.4, 6.75, t)), smooth(8.55, 9.0, t)});
}

ShipwreckFilm::ShipwreckFilm() { set_name("ShipwreckFilm"); }

double ShipwreckFilm::front_of_hull(const glm::mat3& pose) const {
    double z = std::numeric_limits<double>::infinity();
    for (const vec3& p : hull_points) z = std::min(z, double((pose * p).z));
    return z;
}

void ShipwreckFilm::setup(World& world) {
    kind = staged_kind(contact);
    const BoatFleet* fleet = world.component<BoatFleet>();
    const BoatCatalog::BoatRecord& hull = fleet ? fleet->record() : BoatCatalog::boat(BoatCatalog::STARTER);
    bow = hull.bow * double(boat_cabin::MODEL_SCALE.z);
    framing_scale = std::max(1.0, (hull.bow + hull.stern) / 5.6);
    hull_points = BoatFleet::shape_for(fleet ? fleet->active : std::string(BoatCatalog::STARTER)).points;

    const eng::Transform3D now = world.boat ? world.boat->global_transform() : eng::Transform3D();
    const glm::mat3 now_turn = eng::orthonormalized(now.basis);
    const vec3 world_normal = contact.empty ? now_turn * vec3(0, 0, 1) : contact.normal;
    vec3 n = glm::transpose(now_turn) * world_normal;
    n.y = 0.0f;
    n = glm::dot(n, n) < 0.001f ? vec3(0, 0, 1) : glm::normalize(n);
    heading = kind == "water" ? 0.0 : -std::atan2(double(n.x), double(n.z));
    turn = n.x < 0.0f ? -1.0 : 1.0;
    const vec3 v = contact.empty ? -3.0f * world_normal : contact.velocity;
    const double normal_speed = std::max(0.0, -double(glm::dot(v, world_normal)));
    impact_speed = impact_speed_for(normal_speed);
    strength = strength_for(normal_speed);
    const glm::mat3 R = eng::rotation_y(float(heading));
    const vec3 v_shot = R * (glm::transpose(now_turn) * v);
    glide = std::clamp(double(v_shot.x) / (normal_speed + 2.0), -0.65, 0.65);
    const eng::Transform3D pose = contact.empty ? now : contact.boat_pose;
    world_to_shot = eng::Transform3D(R, vec3(0.0f)) * pose.affine_inverse();
    surface_z = front_of_hull(R);
    if (!std::isfinite(surface_z)) surface_z = -5.0;
    double sum = 0.0;
    int count = 0;
    for (const vec3& p : hull_points) {
        const vec3 q = R * p;
        if (q.z < surface_z + 0.15) {
            sum += q.x;
            ++count;
        }
    }
    contact_x = sum / std::max(1, count);
    if (!contact.empty) {
        const vec3 p = world_to_shot.xform(contact.point);
        contact_x = std::clamp(double(p.x), -0.8 * bow, 0.8 * bow);
        if (contact.has_collider) surface_z = p.z;
    }
    emission = vec3(float(contact_x), 0.22f, float(surface_z + 0.05));

    StagedRescueFilm::setup(world);

    // The copy stands level: the live swell, tilt and sinking of the model are taken out.
    if (world.visual) {
        const eng::Transform3D model = world.visual->transform();
        const eng::Transform3D level = eng::Transform3D(eng::orthonormalized(model.basis), model.origin).affine_inverse();
        for (const auto& c : vessel->children())
            if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(c.get())) mi->set_transform(level * mi->transform());
    }
    if (water) {
        water->defines.push_back("NIGHT_SEA");
        water->set_param("daylight", world.voyage.night ? 0.0f : 1.0f);
    }
    if (world.voyage.night) {
        sun_->energy = 0.35f;
        sun_->color = rgb("#89adc1");
        eng::Environment& env = *picture_.env;
        env.sky_top_color = rgb("#081921");
        env.sky_horizon_color = rgb("#294652");
        env.ground_horizon_color = env.sky_horizon_color;
        env.ground_bottom_color = env.sky_top_color;
        env.ambient_energy = 0.45f;
    }
    traveler->set_position(vec3(-0.45f, boat_cabin::DECK_HEIGHT, float(-bow + 1.15)));

    obstacle = stage->add_child<eng::Node3D>("Obstacle");
    obstacle->set_position(vec3(float(contact_x), 0.0f, float(surface_z)));
    actual_obstacle = WreckObstacleSnapshot::build(*this, world);
    if (!actual_obstacle) ShipwreckScenery::build(*this, world);
    impact_target = vec3(float(0.2 * contact_x), 0.6f, float(0.45 * surface_z));
    impact_camera_offset = actual_obstacle ? WreckObstacleSnapshot::camera_offset(*this, world)
                                           : vec3(14.0f, 9.0f, 6.0f) * float(framing_scale);
    make_effects();

    sound_material_ = contact.material.empty() ? impact_sound_bank::material_for_kind(kind) : contact.material;
    impact_sound = add_child<eng::AudioPlayer>("ImpactSound");
    if (!impact_sound->load(impact_sound_bank::clip(sound_material_)))
        eng::log_error("wreck film: no hit sound for %s", sound_material_);
    impact_sound->set_volume_db(float(-2.0 + effect_db(&world)));
    impact_sound->set_pitch(0.92f);
    if (GameSettings* s = GameSettings::find(&world)) shake_ = std::clamp(s->values.get_real("shake"), 0.0, 1.0);
    sample();
}

void ShipwreckFilm::make_effects() {
    const int chips = kind == "rock" ? 3 : kind == "dock" ? 7 : kind == "ship" ? 2 : kind == "structure" ? 4 : 0;
    for (int i = 0; i < chips; ++i) {
        auto* c = box(stage, vec3(0.07f, 0.035f, 0.22f + 0.08f * float(i % 3)), vec3(0.0f), "#9e8155");
        c->set_name("Chip");
        c->hide();
        fragments.push_back(c);
    }
    const eng::MaterialRef spray = material("#bdd3c5");
    for (int i = 0; i < DROPS; ++i) {
        const float r = 0.022f + 0.006f * float(i % 3);
        auto* d = film_stage::mesh(stage, "Drop", eng::primitives::sphere(r, 0.09f, 5, 2), spray);
        d->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
        d->hide();
        splash.push_back(d);
    }
    ripple = film_stage::mesh(stage, "Ripple", eng::primitives::torus(0.95f, 1.0f, 32, 4), material("#91b8aa"));
    ripple->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    ripple->hide();
    cables.push_back(rope);
    for (int i = 1; i < CABLE_SEGMENTS; ++i) {
        auto* seg = stage->add_child<eng::MeshInstance3D>("CableSegment");
        seg->set_mesh(rope->mesh());
        cables.push_back(seg);
    }
}

void ShipwreckFilm::pose_traveler(double reaction, bool close) {
    const double T = elapsed;
    const double b = kind == "water" ? smooth(0.4, 2.2, T) : close ? smooth(0.65, 1.0, T) : 0.6;
    const double r = reaction;
    torso_pivot->set_rotation(vec3(float(-0.17 * r + 0.08 * b), 0.0f, float(-0.1 * r * std::sin(heading))));
    if (head_) head_->set_rotation(vec3(float(0.1 * b - 0.1 * r), 0.0f, 0.0f));
    if (arm_l_) arm_l_->set_rotation(vec3(float(-0.35 * b), 0.0f, float(-0.3 * b)));
    if (arm_r_) arm_r_->set_rotation(vec3(float(-0.55 * b), 0.0f, float(0.23 * b)));
    if (elbow_r_) elbow_r_->set_rotation(vec3(float(-0.55 * b), 0.0f, 0.0f));
}

void ShipwreckFilm::update_cable(double tightness) {
    const vec3 a = vessel->transform().xform(vec3(0.0f, 0.94f, float(-bow + 0.2)));
    const vec3 b = helper->transform().xform(vec3(0.0f, 0.85f, 3.1f) / 1.15f);
    const float sag = float(lerp(0.42, 0.09, tightness));
    auto point = [&](double u) {
        return a + (b - a) * float(u) - vec3(0.0f, float(std::sin(3.14159265358979 * u)) * sag, 0.0f);
    };
    for (int i = 0; i < CABLE_SEGMENTS; ++i)
        film_stage::lay_span(*cables[size_t(i)], point(double(i) / CABLE_SEGMENTS), point(double(i + 1) / CABLE_SEGMENTS));
}

void ShipwreckFilm::update_effects(double t) {
    const double A = t - HIT_TIME;
    const bool spray = kind != "water" && kind != "shore" && t < IMPACT_END;
    for (int i = 0; i < DROPS; ++i) {
        auto* d = splash[size_t(i)];
        const double a = A - 0.018 * (i % 6);
        const vec3 vel = vec3(float(std::sin(2.4 * i) * (1.0 + 0.25 * (i % 3))), float(1.45 + 0.22 * (i % 5)),
                              float(0.5 + 0.22 * (i % 4))) * float(strength);
        const vec3 p = emission + vel * float(a) - vec3(0.0f, float(4.9 * a * a), 0.0f);
        d->set_visible(spray && a > 0.0 && p.y > 0.025f);
        d->set_position(p);
        d->set_scale(vec3(float(std::clamp(1.0 - 0.6 * a, 0.35, 1.0))));
    }
    for (size_t i = 0; i < fragments.size(); ++i) {
        auto* c = fragments[i];
        const double fi = double(i), f = std::clamp(A, 0.0, 0.62);
        c->set_visible(t < IMPACT_END && A > 0.0);
        vec3 p = emission + vec3(float(0.8 * f * std::sin(2.3 * fi)), float(std::max(-0.19, 0.8 * f - 3.0 * f * f)),
                                 float(f * (0.5 + 0.09 * fi)));
        p.y = std::max(p.y, 0.035f);
        c->set_position(p);
        c->set_rotation(vec3(float(f * (fi + 1.0)), float(0.7 * fi), float(2.0 * f)));
        c->transparency = float(smooth(1.5, 2.35, A));
    }
    ripple->set_visible(spray && A > 0.06);
    ripple->set_position(vec3(emission.x, 0.04f, emission.z + 0.35f * float(std::max(0.0, A))));
    ripple->set_scale(vec3(1.1f, 0.15f, 0.65f) * float(std::max(0.01, 0.2 + 1.1 * A)));
    ripple->transparency = float(lerp(0.25, 1.0, smooth(0.08, 1.5, A)));
    const bool tow = t >= IMPACT_END && t < TOW_END;
    for (size_t i = 0; i < debris.size(); ++i) {
        const double fi = double(i);
        debris[i]->set_visible(tow);
        debris[i]->set_position(vec3(float(2.1 + 0.52 * fi), float(0.02 + 0.035 * std::sin(2.0 * t + fi)),
                                     float(2.0 + 0.45 * (t - 3.0) + 0.4 * fi)));
        debris[i]->set_rotation(vec3(float(0.07 * std::sin(t + fi)), float(0.7 * fi), float(0.08 * std::cos(t + fi))));
        debris[i]->set_scale(vec3(0.8f, 0.6f, 0.9f));
    }
}

void ShipwreckFilm::stage_close(double T) {
    const double a = std::max(0.0, T - HIT_TIME);
    const double S = smooth(0.35, 2.25, a);
    const double I = T >= HIT_TIME ? std::sin(9.0 * a) * std::exp(-3.2 * a) * strength : 0.0;
    double pitch = 0.065 * I, roll = 0.065 * S * turn;
    const double yaw = heading + 0.12 * glide * smooth(0.0, 1.7, a);
    double sink = -0.26 * S;
    double recoil = (1.0 - std::exp(-8.0 * a)) * std::exp(-1.9 * a) * 0.44 * strength;
    const double approach = std::max(0.0, HIT_TIME - T) * impact_speed;
    double obstacle_z = surface_z;
    if (kind == "rock") {
        pitch += 0.04 * I;
        sink -= 0.08 * S;
    } else if (kind == "dock") {
        pitch *= 0.8;
        recoil *= 0.8;
        if (fender) {
            vec3 p = fender->position();
            p.z = float(-0.09 - 0.1 * (1.0 - std::exp(-8.0 * a)) * std::exp(-1.2 * a));
            fender->set_position(p);
            fender->set_rotation(vec3(float(0.045 * I), 0.0f, 0.0f));
        }
    } else if (kind == "ship") {
        roll += 0.07 * I * turn;
        obstacle_z -= 0.18 * smooth(0.0, 1.2, a);
        obstacle->set_position(vec3(float(contact_x), 0.0f, float(obstacle_z)));
        obstacle->set_rotation(vec3(float(-0.018 * strength * std::sin(4.0 * std::max(0.0, a - 0.08)) * std::exp(-1.5 * a)), 0.0f, 0.0f));
    } else if (kind == "structure") {
        pitch *= 1.1;
        recoil *= 0.9;
        sink -= 0.04 * S;
    } else if (kind == "shore") {
        pitch = 0.035 * smooth(0.0, 1.3, a);
        roll = 0.025 * smooth(0.2, 1.8, a) * turn;
        sink = 0.07 * smooth(0.0, 1.2, a);
        recoil = 0.0;
    } else {
        pitch = 0.025 * smooth(0.3, 2.8, T);
        roll = 0.11 * smooth(0.3, 2.8, T) * turn;
        sink = -0.42 * smooth(0.2, 2.9, T);
    }
    const glm::mat3 basis = eng::rotation_x(float(pitch)) * eng::rotation_y(float(yaw)) * eng::rotation_z(float(roll));
    vec3 at(float(glide * (1.0 - std::exp(-1.6 * a))), float(sink),
            float(obstacle_z - front_of_hull(basis) + 0.025 + approach + recoil));
    if (kind == "shore") at.z -= float(0.32 * smooth(0.0, 1.3, a));
    if (kind == "water") at = vec3(0.0f, float(sink), 0.0f);
    vessel->set_transform(eng::Transform3D(basis, at));
    last_sink = sink;
    last_roll = roll;
    reaction_ = kind == "water" ? 0.0 : (1.0 - std::exp(-14.0 * a)) * std::exp(-1.9 * a) * strength;
    caption->set_text(close_caption(kind));
    lens(56.0f);
    camera->look_at_from_position(impact_target + impact_camera_offset, impact_target);
    if (T >= HIT_TIME)
        impact_response::apply(*camera, sound_material_, kind, a, strength, vec3(0.0f, 0.0f, 1.0f), shake_);
}

void ShipwreckFilm::sample() {
    // The base build samples once before the wreck's own pieces exist.
    if (!impact_sound) return;
    const double T = elapsed;
    const int shot = T < IMPACT_END ? 0 : T < TOW_END ? 1 : 2;
    if (water) water->set_param("film_time", float(T));
    obstacle->set_visible(shot == 0 && kind != "water");
    helper->set_visible(shot != 0);
    coast->set_visible(shot == 2);
    for (auto* c : cables) c->set_visible(shot == 1);
    lantern->energy = float(1.6 + 0.15 * std::sin(3.0 * T));
    vessel->set_transform(eng::Transform3D());
    obstacle->set_transform(eng::Transform3D(glm::mat3(1.0f), vec3(float(contact_x), 0.0f, float(surface_z))));
    reaction_ = 0.0;
    if (shot == 0) {
        stage_close(T);
    } else if (shot == 1) {
        const double tau = T - IMPACT_END;
        const double d = 0.85 * (tau - 0.5 * (1.0 - std::exp(-2.0 * tau)));
        vessel->set_position(vec3(0.0f, float(-0.24 + 0.025 * std::sin(1.4 * T)), float(-d)));
        vessel->set_rotation(vec3(0.014f, 0.0f, float(0.05 * turn + 0.012 * std::sin(1.7 * T))));
        helper->set_position(vec3(0.25f, float(0.035 * std::sin(1.5 * T)), float(-bow - 8.0 - d)));
        helper->set_rotation(vec3(float(0.01 * std::sin(1.8 * T)), 0.0f, float(0.013 * std::sin(1.3 * T))));
        update_cable(smooth(0.0, 0.9, tau));
        caption->set_text("拖缆逐渐绷紧，救援船缓缓带着破船驶离。");
        lens(54.0f);
        camera->look_at_from_position(vec3(16.0f, 9.0f, float(12.0 - 0.5 * d)) * float(framing_scale),
                                      vec3(0.0f, 0.6f, float(-5.0 - 0.7 * d)));
    } else {
        vessel->set_position(vec3(0.0f, float(0.025 * std::sin(1.4 * T)), 0.0f));
        vessel->set_rotation(vec3(0.0f, 0.0f, float(0.012 * std::sin(1.7 * T))));
        helper->set_position(vec3(-9.0f, 0.02f, 1.0f));
        helper->set_rotation(vec3(0.0f, 0.25f, 0.0f));
        caption->set_text("已拖回家园码头，船体完成应急修补。");
        lens(54.0f);
        camera->look_at_from_position(vec3(15.0f, 9.0f, 15.0f) * float(framing_scale), vec3(1.0f, 1.0f, -1.0f));
    }
    pose_traveler(reaction_, T < IMPACT_END);
    update_effects(T);
    fixed_lids_ = true;
    layout();
    black->color.a = float(black_alpha(T));
    if (!hit_played && T >= HIT_TIME) {
        hit_played = true;
        if (kind != "water") impact_sound->play();
    }
}

void ShipwreckFilm::complete() {
    if (impact_sound) impact_sound->stop();
    StagedRescueFilm::complete();
}

}  // namespace game
