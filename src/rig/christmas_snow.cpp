/*
 * Drives two sets of flakes whose instances are rewritten in world space. tick_rod eases strength
 * towards the rig's night level and uses it for both the spiral and the glow of the rod's copied
 * materials. tick_line spreads flakes along the line's points during the cast and stores their
 * places, then lets those stored flakes sink and fade in the wait phase. The two share no state,
 * but an inactive rig makes tick_rod cancel both.
 */
#include "rig/christmas_snow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/primitives.h"
#include "fishing/fishing_session.h"
#include "rig/casting_rig.h"

namespace game {

namespace {

constexpr float PI = eng::PI;

void meshes_below(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) meshes_below(c.get(), out);
}

// Wraps a growing value into 0..1, so a flake that runs off the end starts over.
float frac(float x) { return x - std::floor(x); }

eng::MultiMeshInstance3D* flake_set(eng::Node3D& parent, const char* name, const eng::MeshRef& mesh,
                                    const eng::MaterialRef& mat, int count) {
    auto* mm = parent.add_child<eng::MultiMeshInstance3D>(name);
    mm->multimesh = std::make_shared<eng::MultiMesh>();
    mm->multimesh->use_colors = true;
    mm->multimesh->mesh = mesh;
    mm->multimesh->set_instance_count(size_t(count));
    mm->material_override = mat;
    mm->cast_shadow = false;
    mm->set_layers(2);
    // Instances are placed in world space.
    mm->set_top_level(true);
    mm->hide();
    return mm;
}

}  // namespace

// Six arms with two barbs each make 18 quads: 72 vertices and 108 indices. An arm reaches 0.5 from
// the centre, and its barbs leave it at 0.29, 60 degrees to either side.
eng::SurfaceArrays ChristmasSnow::flake_shape() {
    eng::SurfaceArrays a;
    // The ends must differ, since a zero-length strip has no direction to normalize.
    auto strip = [&a](glm::vec2 from, glm::vec2 to, float width) {
        const glm::vec2 d = glm::normalize(to - from);
        const glm::vec2 n(-d.y * 0.5f * width, d.x * 0.5f * width);
        // Taken before the four corners are added, so the indices point at this quad.
        const uint32_t b = uint32_t(a.positions.size());
        for (glm::vec2 p : {from - n, from + n, to + n, to - n}) {
            a.positions.emplace_back(p.x, p.y, 0.0f);
            a.normals.emplace_back(0.0f, 0.0f, 1.0f);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) a.indices.push_back(b + i);
    };
    for (int k = 0; k < 6; ++k) {
        const float a0 = float(k) * PI / 3.0f;
        const glm::vec2 d(std::cos(a0), std::sin(a0));
        strip({0.0f, 0.0f}, d * 0.5f, 0.035f);
        for (float side : {-1.0f, 1.0f}) {
            const float a1 = a0 + side * PI / 3.0f;
            const glm::vec2 from = d * 0.29f;
            strip(from, from + glm::vec2(std::cos(a1), std::sin(a1)) * 0.16f, 0.026f);
        }
    }
    return a;
}

ChristmasSnow::ChristmasSnow() : eng::Node3D("ChristmasSnow") {
    auto mat = std::make_shared<eng::StandardMaterial>();
    mat->name = "christmas snowflake";
    mat->unshaded = true;
    mat->vertex_color = true;
    mat->transparency = eng::Transparency::ALPHA;
    mat->set_double_sided(true);
    mat->billboard = true;
    mat->emission = {0xd8 / 255.0f, 0xf4 / 255.0f, 1.0f};
    mat->emission_energy = 0.65f;
    eng::MeshRef mesh = eng::primitives::make_mesh(flake_shape(), mat);
    orbit = flake_set(*this, "SnowOrbit", mesh, mat, ORBIT_COUNT);
    flight = flake_set(*this, "SnowFlight", mesh, mat, FLIGHT_COUNT);
}

// Does its work when the rod pointer changes. A null rod leaves the glow lists empty, and the
// loops over them then do nothing.
void ChristmasSnow::bind(const CastingRig& rig) {
    if (rig.rod == bound_rod_) return;
    // The copies of the rod left behind go back to no glow.
    for (auto& m : glow_) m->emission_energy = 0.0f;
    glow_.clear();
    glow_share_.clear();
    bound_rod_ = rig.rod;
    if (!rig.rod) return;
    std::vector<eng::MeshInstance3D*> meshes;
    meshes_below(rig.rod, meshes);
    std::vector<std::pair<const eng::Material*, std::shared_ptr<eng::StandardMaterial>>> made;
    for (auto* m : meshes) {
        if (!m->mesh()) continue;
        for (size_t s = 0; s < m->mesh()->surface_count(); ++s) {
            auto sm = std::dynamic_pointer_cast<eng::StandardMaterial>(m->active_material(s));
            if (!sm) continue;
            // A material this rod shares between surfaces is copied once.
            std::shared_ptr<eng::StandardMaterial> copy;
            // Also matches a material that is already one of this pass's copies, so a copy is not
            // copied again.
            for (auto& [from, to] : made)
                if (from == sm.get() || to == sm) copy = to;
            if (!copy) {
                copy = std::static_pointer_cast<eng::StandardMaterial>(sm->duplicate());
                // The glow is the surface's own colour, held at zero energy until tick_rod raises
                // it.
                copy->emission = glm::vec3(copy->albedo);
                copy->emission_energy = 0.0f;
                made.emplace_back(sm.get(), copy);
                glow_.push_back(copy);
                const std::string& n = copy->name;
                // Parallel to glow_, by index. "yellow" is tested first, so a name holding both
                // words gets 0.65.
                glow_share_.push_back(n.find("yellow") != std::string::npos  ? 0.65f
                                      : n.find("white") != std::string::npos ? 0.3f
                                                                             : 0.25f);
            }
            m->set_surface_override_material(s, copy);
        }
    }
}

// A climb takes about 11.8 s, and the alpha is zero at both ends, which hides the jump back to the
// bottom. Flake 18 at clock 0 has u = 0.5: height 1.355, radius 0.135, a quarter of the bend, size
// 0.037. The bend grows with u squared, so the spiral leans most at the top.
ChristmasSnow::Flake ChristmasSnow::orbit_flake(int i, float clock, float bend, float strength) {
    const float u = frac(float(i) / float(ORBIT_COUNT) + 0.085f * clock);
    const float r = 0.07f + 0.065f * std::sin(PI * u);
    const float a = 2.4f * float(i) + clock * (0.7f + 0.12f * float(i % 3));
    const glm::vec3 axis(0.0f, 0.4f + 1.91f * u, -bend * u * u);
    return {axis + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r), 0.025f + 0.006f * float(i % 4),
            0.85f * strength * std::sin(PI * u)};
}

void ChristmasSnow::tick_rod(const CastingRig& rig, float delta) {
    // Binding comes first, so a changed rod gets its materials even when the rig is inactive.
    bind(rig);
    if (!rig.active) {
        cancel();
        return;
    }
    clock += delta;
    const float night = std::clamp(rig.night_strength, 0.0f, 1.0f);
    // The exponential step closes the same share of the gap over a given time at any frame rate,
    // about 63 percent in a third of a second.
    strength += (night - strength) * (1.0f - std::exp(-3.0f * delta));
    for (size_t k = 0; k < glow_.size(); ++k) glow_[k]->emission_energy = strength * glow_share_[k];
    // The easing only creeps towards zero, so a cutoff hides the flakes. The glow is written
    // before it and keeps fading below the cutoff.
    if (strength <= 0.015f || !rig.rod) {
        orbit->hide();
        return;
    }
    orbit->show();
    const eng::Transform3D rx = rig.rod->global_transform();
    for (int i = 0; i < ORBIT_COUNT; ++i) {
        const Flake f = orbit_flake(i, clock, rig.current_bend, strength);
        orbit->multimesh->set_instance_transform(size_t(i), {glm::mat3(f.size), rx.xform(f.at)});
        orbit->multimesh->set_instance_color(size_t(i), {0.91f, 0.98f, 1.0f, f.alpha});
    }
}

void ChristmasSnow::clear_flight() {
    fade = 0.0f;
    // Without this a later wait phase could work from the places of an old cast.
    flakes_known_ = false;
    flight->hide();
}

void ChristmasSnow::tick_line(const CastingRig& rig, const FishingSession& s,
                              const std::vector<glm::vec3>& points, float delta) {
    if (!rig.active || rig.shown_gear() != 6) {
        clear_flight();
        return;
    }
    const double release = s.cast_release_time();
    auto& mm = *flight->multimesh;
    // Two points are the minimum: the segment index below is capped at n - 2, which would wrap
    // round for fewer.
    if (s.phase == Phase::CAST && s.phase_time >= release && points.size() >= 2) {
        const float time = float(s.phase_time - release);
        fade = 1.0f;
        const size_t n = points.size();
        // The straight distance between the ends, not the length along a sagging line.
        const float span = glm::length(points.back() - points.front());
        for (int i = 0; i < FLIGHT_COUNT; ++i) {
            const float u = frac(0.65f * time + float(i) / float(FLIGHT_COUNT));
            const float at = u * float(n - 1);
            // u runs over point indices. With 5 points and u = 0.9, at is 3.6, giving segment 3
            // and weight 0.6; the cap keeps k + 1 inside the list.
            const size_t k = std::min(size_t(std::floor(at)), n - 2);
            const float w = at - float(k);
            const glm::vec3 c = points[k] + (points[k + 1] - points[k]) * w;
            glm::vec3 a = points[k + 1] - points[k];
            // Coincident points and a vertical segment each get a fixed axis instead of
            // normalizing a zero vector.
            a = glm::length(a) > 1e-6f ? glm::normalize(a) : glm::vec3(0.0f, -1.0f, 0.0f);
            glm::vec3 side = glm::cross(a, glm::vec3(0.0f, 1.0f, 0.0f));
            side = glm::length(side) > 1e-6f ? glm::normalize(side) : glm::vec3(1.0f, 0.0f, 0.0f);
            const glm::vec3 up = glm::cross(side, a);
            const float th = 2.4f * float(i) + 3.0f * time;
            // The swirl widens towards the float and with distance, so far flakes stay visible: a
            // span of 20 at u = 0.5 gives 0.115. The caps stop long casts from blowing it up.
            const float r = 0.035f + std::min(0.26f, 0.008f * span * u);
            flake_at_[size_t(i)] = c + (side * std::cos(th) + up * std::sin(th)) * r;
            flake_size_[size_t(i)] = (0.026f + std::min(0.14f, 0.005f * span * u)) * (0.75f + 0.18f * float(i % 3));
            mm.set_instance_transform(size_t(i), {glm::mat3(flake_size_[size_t(i)]), flake_at_[size_t(i)]});
            // Zero alpha at both ends hides the wrap from float back to tip.
            mm.set_instance_color(size_t(i), {0.92f, 0.98f, 1.0f, 0.9f * std::sin(PI * u)});
        }
        flakes_known_ = true;
    } else if (s.phase == Phase::WAIT && fade > 0.0f && flakes_known_) {
        // The fade takes 0.65 s, in which the flakes sink about 0.1. They no longer follow the
        // line.
        fade = std::max(0.0f, fade - delta / 0.65f);
        for (int i = 0; i < FLIGHT_COUNT; ++i) {
            flake_at_[size_t(i)].y -= 0.16f * delta;
            mm.set_instance_transform(size_t(i), {glm::mat3(flake_size_[size_t(i)]), flake_at_[size_t(i)]});
            mm.set_instance_color(size_t(i), {0.92f, 0.98f, 1.0f, 0.65f * fade});
        }
    } else {
        clear_flight();
    }
    // Covers all branches, since clear_flight has set the fade to zero.
    flight->set_visible(fade > 0.0f);
}

void ChristmasSnow::cancel() {
    // Starting from zero makes the snow ease in again when the rig returns; the clock is kept.
    strength = 0.0f;
    orbit->hide();
    clear_flight();
    for (auto& m : glow_) m->emission_energy = 0.0f;
}

}  // namespace game
