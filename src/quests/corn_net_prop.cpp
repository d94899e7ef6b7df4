/*
 * Builds a small hand net out of thin cylinders once, on first entering the tree, and then
 * animates it from a running clock. The mode string decides at every pose whether the torn part of
 * the mesh and the loose thread are shown, and whether the motion is busy sewing or slow idling.
 * Building only lays out geometry; everything that depends on mode or clock is set in pose().
 */
#include "quests/corn_net_prop.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/geometry.h"

#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"

namespace game {

namespace {

eng::MaterialRef material(const char* hex, float roughness) {
    auto m = std::make_shared<eng::StandardMaterial>();
    const eng::Color c = eng::Color::hex(hex);
    m->albedo = glm::vec4(c.r, c.g, c.b, 1.0f);
    m->roughness = roughness;
    return m;
}

// A five-sided strand from `a` to `b`: its length is their distance, centred between them and
// turned from +y to point along a → b.
void strand(eng::Node3D& parent, const glm::vec3& a, const glm::vec3& b, float radius,
            const eng::MaterialRef& m) {
    const glm::vec3 d = b - a;
    const float length = glm::length(d);
    if (length <= 1e-5f) return;
    auto* part = parent.add_child<eng::MeshInstance3D>("Strand");
    part->set_mesh(eng::primitives::make_mesh(eng::primitives::cylinder(radius, radius, length, 5, false), m));
    const glm::vec3 dir = d / length, up(0, 1, 0);
    const glm::vec3 axis = glm::cross(up, dir);
    const float s = glm::length(axis);
    glm::mat3 basis(1.0f);
    // Turns about the axis square to both directions. That axis vanishes when the strand runs
    // straight down, as the handle does from y -0.32 to -0.65, so the next branch uses a half turn
    // about x instead.
    if (s > 1e-6f) basis = glm::mat3_cast(glm::angleAxis(std::atan2(s, glm::dot(up, dir)), axis / s));
    else if (dir.y < 0.0f) basis = glm::mat3(1, 0, 0, 0, -1, 0, 0, 0, -1);
    part->set_basis(basis);
    part->set_position((a + b) * 0.5f);
}

}  // namespace

CornNetProp::CornNetProp(std::string m) : eng::Node3D("CornNetProp"), mode(std::move(m)) {}

void CornNetProp::enter_tree() {
    eng::Node3D::enter_tree();
    // Entering the tree a second time must not add a second set of strands.
    if (!built_) build();
}

void CornNetProp::build() {
    built_ = true;
    const eng::MaterialRef wood = material("#647e70", 0.9f);
    const eng::MaterialRef rope = material("#d0c5a1", 1.0f);
    auto* rim = add_child<eng::MeshInstance3D>("Rim");
    rim->set_mesh(eng::primitives::make_mesh(eng::primitives::torus(0.32f, 0.34f, 24, 6), wood));
    rim->set_rotation({1.5707963f, 0.0f, 0.0f});
    strand(*this, {0.0f, -0.32f, 0.0f}, {0.0f, -0.65f, 0.0f}, 0.018f, wood);
    patch = add_child<eng::Node3D>("Patch");
    for (int i = -4; i <= 4; ++i) {
        const float x = 0.06f * float(i);
        // Half the chord of a circle of radius 0.31 at offset x, so strand ends stay inside the
        // rim: 0.31 at the centre, about 0.196 at x = 0.24.
        const float reach = std::sqrt(0.31f * 0.31f - x * x);
        // The upright strands at x = 0.12, 0.18 and 0.24 form the patch; hiding them leaves the
        // hole, crossed only by the level strands.
        eng::Node3D& owner = i >= 2 ? *patch : *this;
        strand(owner, {x, -reach, 0.012f}, {x, reach, 0.012f}, 0.003f, rope);
        strand(*this, {-reach, x, 0.018f}, {reach, x, 0.018f}, 0.003f, rope);
    }
    thread = add_child<eng::Node3D>("Thread");
    strand(*thread, {0.12f, 0.0f, 0.03f}, {0.25f, 0.12f, 0.04f}, 0.006f, rope);
    pose();
}

void CornNetProp::process(double dt) {
    clock += dt;
    pose();
}

void CornNetProp::pose() {
    if (!patch || !thread) return;
    const bool sew = sewing();
    // The clock is not restarted here on a change of mode, so the delay counts from wherever the
    // clock stands.
    patch->set_visible(mode == "prepare" || mode == "complete" || (sew && clock > PATCH_DELAY));
    thread->set_visible(mode != "complete");
    const float y = sew ? float(0.05 + std::sin(5.0 * clock) * 0.04) : float(0.05 + std::sin(clock) * 0.005);
    const float z = sew ? float(std::sin(5.0 * clock) * 0.3) : 0.1f;
    thread->set_position({0.0f, y, 0.0f});
    thread->set_rotation({0.0f, 0.0f, z});
    const glm::vec3 at = position();
    set_rotation({0.0f, 0.0f, sew ? 0.0f : float(std::sin(clock) * 0.025)});
    set_position(at);
}

}  // namespace game
