/*
 * Moves a single sleigh node along one of two closed-form paths. tick and tick_cast each turn
 * their clock into a flight fraction u from 0 to 1, build a world transform and end in pose, which
 * shows the node, fades it and swings the legs. The shared mode_ says which flight holds the node:
 * the tick that changes it captures the start data (anchor, or entry side and heading), and later
 * ticks reuse that until the mode is cleared. If the model fails to load, the flights still run
 * over empty lists.
 */
#include "rig/christmas_sleigh.h"

#include <algorithm>
#include <cmath>

#include "content/rig/rig_models.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "fishing/fishing_session.h"
#include "rig/casting_rig.h"
#include "rig/christmas_rod_audio.h"
#include "rig/christmas_runtime.h"

namespace game {

namespace {

constexpr float PI = eng::PI;

// "Leg" must follow the first "Deer", so "Deer1_Leg2" matches and "Leg_Deer" does not.
bool matches_leg(const std::string& n) {
    const size_t d = n.find("Deer");
    return d != std::string::npos && n.find("Leg", d + 4) != std::string::npos;
}

void gather(eng::Node* n, std::vector<eng::MeshInstance3D*>& meshes, std::vector<eng::Node3D*>& legs) {
    // A mesh node is never taken as a leg, even with a matching name; the legs are the plain
    // pivots above the meshes.
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) meshes.push_back(m);
    else if (auto* p = dynamic_cast<eng::Node3D*>(n); p && matches_leg(p->name())) legs.push_back(p);
    for (const auto& c : n->children()) gather(c.get(), meshes, legs);
}

eng::Camera3D* camera_of(const eng::Node* n) {
    return eng::Camera3D::find_current(eng::world_owner(n));
}

}  // namespace

ChristmasSleigh::ChristmasSleigh() : eng::Node3D("ChristmasSleigh") {
    set_top_level(true);
    rng.randomize();
    hide();
}

void ChristmasSleigh::enter_tree() {
    eng::Node3D::enter_tree();
    load_model();
}

void ChristmasSleigh::load_model() {
    if (loaded_) return;
    eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
    if (!lib) return;
    // Set before loading, so a missing model is logged once and not retried. Without a library the
    // flag stays clear, and the next entry into the tree tries again.
    loaded_ = true;
    auto m = lib->instantiate(rig_models::SANTA_SLEIGH_PATH);
    if (!m) {
        eng::log_error("christmas sleigh: cannot load %s; it stays away", rig_models::SANTA_SLEIGH_PATH);
        return;
    }
    model = static_cast<eng::Node3D*>(add_child(std::move(m)));
    gather(model, meshes_, legs);
    // leg_rest runs parallel to legs; pose pairs them by index.
    for (auto* leg : legs) leg_rest.push_back(leg->transform());
    for (auto* mi : meshes_) {
        mi->set_layers(2);
        mi->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
        if (!mi->mesh()) continue;
        for (size_t s = 0; s < mi->mesh()->surface_count(); ++s) {
            auto sm = std::dynamic_pointer_cast<eng::StandardMaterial>(mi->active_material(s));
            if (!sm) continue;
            // The tint goes on a duplicate, so other users of the model's material keep their
            // look.
            auto copy = std::static_pointer_cast<eng::StandardMaterial>(sm->duplicate());
            copy->emission = glm::vec3(copy->albedo);
            copy->emission_energy = 0.08f;
            mi->set_surface_override_material(s, copy);
        }
    }
}

// Runs from (-5.5, 1.15, -5.3) through (0, 1.95, -6.0) at u = 0.5 to (5.5, 1.15, -5.3).
glm::vec3 ChristmasSleigh::box_point(float u) {
    const float s = std::sin(PI * u);
    return {-5.5f + 11.0f * u, 1.15f + 0.8f * s, -5.3f - 0.7f * s};
}

glm::vec3 ChristmasSleigh::cast_point(float u, const glm::vec3& float_position, const glm::vec3& entry) {
    const float merge = eng::smoothstep(0.0f, MERGE_END, u);
    const float arc = 0.65f * std::sin(PI * std::clamp(u / MERGE_END, 0.0f, 1.0f));
    return float_position + glm::vec3(0.0f, 0.75f + arc, 0.0f) + entry * (1.0f - merge);
}

float ChristmasSleigh::flight_fade(float u) {
    return eng::smoothstep(0.0f, 0.06f, u) * (1.0f - eng::smoothstep(0.9f, 1.0f, u));
}

void ChristmasSleigh::cancel() {
    mode_.clear();
    elapsed = 0.0f;
    hide();
}

void ChristmasSleigh::tick(CastingRig& rig, int action, float seconds, bool casting, float /*delta*/) {
    // tick_cast has the sleigh during a cast; going on would reach the cancel below and end its
    // flight.
    if (casting && rig.active) return;
    if (!rig.active || rig.inspection != 5 || action != 5) {
        cancel();
        return;
    }
    if (seconds < BOX_FROM || seconds >= BOX_FROM + BOX_SPAN) {
        hide();
        // Clearing the mode makes the next entry into the window take a fresh anchor.
        mode_.clear();
        return;
    }
    // The anchor is taken once per flight, so the sleigh crosses the world on a fixed course and
    // does not follow later camera turns.
    if (mode_ != "musicbox") {
        mode_ = "musicbox";
        if (eng::Camera3D* cam = camera_of(&rig)) {
            anchor_ = cam->global_transform();
        } else {
            anchor_ = rig.global_transform();
            anchor_.origin.y += 1.27f;
        }
    }
    const float u = std::clamp((seconds - BOX_FROM) / BOX_SPAN, 0.0f, 1.0f);
    const glm::mat3 turn = eng::orthonormalized(anchor_.basis) * eng::rotation_y(0.12f) *
                           eng::rotation_z(0.08f * std::sin(2.0f * PI * u));
    set_global_transform({turn * glm::mat3(SCALE), anchor_.xform(box_point(u))});
    pose(u, seconds - BOX_FROM);
}

void ChristmasSleigh::tick_cast(CastingRig& rig, const FishingSession& s, const glm::vec3& float_position,
                                const glm::vec3& launch, const glm::vec3& destination) {
    if (s.phase != Phase::CAST) {
        // Outside the cast this ends its own flight but leaves a music-box flight alone.
        if (mode_ == "cast") cancel();
        return;
    }
    const float from = float(s.cast_release_time()), to = float(s.cast_duration()) - 0.1f;
    auto* rt = dynamic_cast<ChristmasRuntime*>(rig.runtime_for(6));
    const bool returning = rt && !rt->return_from.empty();
    const float t = float(s.phase_time);
    if (!rig.active || returning || t < from || t > to) {
        cancel();
        return;
    }
    if (mode_ != "cast") {
        mode_ = "cast";
        // The flag lives on the runtime, so the piano is not started again if the flight restarts
        // while it is still set.
        if (rt && !rt->cast_audio_started) {
            if (rig.christmas_audio) rig.christmas_audio->start(ChristmasRodAudio::CAST_PIANO);
            rt->cast_audio_started = true;
        }
        glm::vec3 d = destination - launch;
        direction_ = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0.0f, 0.0f, -1.0f);
        entry_side = rng.randi_range(0, 1) == 0 ? -1.0f : 1.0f;
        glm::vec3 right = rig.global_transform().basis[0];
        if (eng::Camera3D* cam = camera_of(&rig)) right = cam->global_transform().basis[0];
        right = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
        entry_offset = right * (7.0f * entry_side);
        // This is cast_point at u = 0 for a float still at the launch point, so the first step
        // already gives a usable heading.
        previous_ = launch + glm::vec3(0.0f, 0.75f, 0.0f) + entry_offset;
    }
    elapsed = t - from;
    const float u = std::clamp(elapsed / std::max(0.001f, to - from), 0.0f, 1.0f);
    const glm::vec3 p = cast_point(u, float_position, entry_offset);
    // The heading comes from the actual movement. A smaller step keeps the old heading and leaves
    // previous_ alone, so slow drift adds up until it counts.
    if (glm::length(p - previous_) > 0.001f) {
        direction_ = glm::normalize(p - previous_);
        previous_ = p;
    }
    glm::vec3 side = glm::cross(direction_, glm::vec3(0.0f, 1.0f, 0.0f));
    // A vertical heading has no cross product with world up, so the rig's z axis stands in.
    side = glm::length(side) > 1e-6f ? glm::normalize(side) : glm::vec3(rig.global_transform().basis[2]);
    const glm::vec3 up = glm::cross(side, direction_);
    // The columns put the model's x axis along the heading.
    set_global_transform({glm::mat3(direction_, up, side) * glm::mat3(SCALE), p});
    pose(u, elapsed);
}

void ChristmasSleigh::pose(float u, float elapsed_time) {
    show();
    elapsed = elapsed_time;
    const float fade = flight_fade(u);
    for (auto* m : meshes_) m->transparency = 1.0f - fade;
    for (size_t i = 0; i < legs.size(); ++i) {
        // Neighbouring legs are a quarter cycle apart, so legs 0 and 2 swing oppositely; one
        // stride takes about 0.7 s.
        const float a = 0.45f * std::sin(9.0f * elapsed_time + float(i % 4) * PI * 0.5f);
        // Starting from the rest transform each time keeps the swing from accumulating.
        legs[i]->set_transform(leg_rest[i] * eng::Transform3D(eng::rotation_z(a), glm::vec3(0.0f)));
    }
}

}  // namespace game
