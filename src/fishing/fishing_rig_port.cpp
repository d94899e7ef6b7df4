/*
 * Builds a simple rod, head, bait and line from engine primitives and moves them to follow the
 * fishing session. The rig creates its nodes when it enters the tree; until then its node pointers
 * are null, so posing and bait updates return early. The line creates its mesh in the constructor,
 * and update_path then rewrites that mesh from a freshly sampled path. The sampled points stay
 * available to callers after each update.
 */
#include "fishing/fishing_rig_port.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "fishing/fishing_session.h"

namespace game {

namespace {

std::shared_ptr<eng::StandardMaterial> plain(glm::vec3 rgb, bool unshaded = false) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = glm::vec4(rgb, 1.0f);
    m->roughness = 0.5f;
    m->unshaded = unshaded;
    return m;
}

constexpr float ROD_LENGTH = 2.1f;

}  // namespace

PlainCastingRig::PlainCastingRig() : CastingRigPort("CastingRig") {}

void PlainCastingRig::enter_tree() {
    // The pivot doubles as the "already built" mark, so entering the tree again reuses the nodes
    // instead of adding a second set.
    if (!pivot_) build();
}

void PlainCastingRig::build() {
    // The hand sits right of and below the eye; the rod points forward and up from it.
    pivot_ = add_child<eng::Node3D>("RodPivot");
    pivot_->set_position({0.28f, 1.05f, -0.25f});
    rod_ = pivot_->add_child<eng::MeshInstance3D>("Rod");
    rod_->set_mesh(eng::primitives::make_mesh(
        eng::primitives::cylinder(0.0035f, 0.009f, ROD_LENGTH, 6, true),
        plain({0.32f, 0.22f, 0.14f})));
    rod_->set_rotation({-1.571f, 0.0f, 0.0f});  // along -z
    // Shifting by half the length puts the butt at the pivot: the rod runs from z 0 to -2.1, where
    // the tip node sits.
    rod_->set_position({0.0f, 0.0f, -ROD_LENGTH * 0.5f});
    tip_ = pivot_->add_child<eng::Node3D>("Tip");
    tip_->set_position({0.0f, 0.0f, -ROD_LENGTH});
    head_ = add_child<eng::Node3D>("Head");
    head_->set_position({0.0f, 1.27f, 0.04f});
    auto* skull = head_->add_child<eng::MeshInstance3D>("HeadMesh");
    skull->set_mesh(eng::primitives::make_mesh(eng::primitives::sphere(0.11f, 0.26f, 10, 6),
                                               plain({0.86f, 0.7f, 0.56f})));
    bait_ = add_child<eng::MeshInstance3D>("Bait");
    // The bait is placed by global position, so it must not inherit the rig's movement.
    bait_->set_top_level(true);
    bait_->set_mesh(eng::primitives::make_mesh(eng::primitives::sphere(0.015f, 0.04f, 6, 4),
                                               plain({0.75f, 0.42f, 0.38f})));
    bait_->hide();
}

void PlainCastingRig::set_equipment_visual(int bait, int rod) {
    shown_bait = std::clamp(bait, 0, 2);
    shown_rod = std::clamp(rod, 0, 6);
}

void PlainCastingRig::animate_session(const FishingSession& session, bool reeling, bool lift,
                                      double dt) {
    if (!pivot_) return;
    // Raised while aiming, lower in the wait, bent up when lifting in the fight.
    float goal = 0.42f;
    switch (session.phase) {
        case Phase::CHARGE: goal = 0.42f + 0.9f * float(session.power); break;
        case Phase::CAST: goal = 0.2f; break;
        case Phase::WAIT:
        case Phase::NIBBLE:
        case Phase::BITE: goal = 0.22f; break;
        case Phase::HOOK: goal = 0.85f; break;
        case Phase::FIGHT: goal = lift ? 0.8f : (reeling ? 0.5f : 0.4f); break;
        case Phase::LAND: goal = 0.9f; break;
        default: break;
    }
    goal -= 0.6f * swap_lowering;
    // Exponential easing keeps the motion independent of step size. At dt 1/60 the rod covers
    // about 15% of the remaining angle.
    rod_pitch_ += (goal - rod_pitch_) * (1.0f - std::exp(-10.0f * float(dt)));
    pivot_->set_rotation({rod_pitch_, 0.0f, -0.08f});
}

void PlainCastingRig::update_bait_attachment(const glm::vec3& float_global, bool show) {
    if (!bait_) return;
    bait_->set_visible(show);
    if (show) bait_->set_global_position(float_global - glm::vec3(0.0f, 0.18f, 0.0f));
}

std::string PlainCastingRig::inspect_rod(bool /*special*/) { return {}; }

void PlainCastingRig::set_render_layers(uint32_t mask) {
    for (eng::Node* n : find_children("*")) {
        // Pivot, tip and head are bare nodes without layers, so the cast skips them. Only meshes
        // that exist at the time of the call get the mask.
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) m->set_layers(mask);
    }
}

PlainFishingLine::PlainFishingLine() : FishingLinePort("Line") {
    // Path points are global and go into the mesh unchanged, so a parent's transform must not move
    // them again.
    set_top_level(true);
    strip_ = add_child<eng::MeshInstance3D>("Strip");
    auto mat = plain({0.86f, 0.9f, 0.84f}, true);
    mat->cull = eng::CullMode::DISABLED;
    auto mesh = std::make_shared<eng::Mesh>();
    eng::SurfaceArrays a;
    // Six zero vertices form two degenerate triangles; they only create surface 0, which
    // update_path later edits.
    a.positions.assign(6, glm::vec3(0.0f));
    mesh->add_surface(std::move(a), mat, "line");
    strip_->set_mesh(mesh);
    strip_->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    strip_->extra_cull_margin = 200.0f;
}

void PlainFishingLine::update_path(const glm::vec3& from, const glm::vec3& to,
                                   const SeaHeight& sea_height) {
    constexpr int SAMPLES = 24;
    points_.clear();
    glm::vec3 d = to - from;
    float len = glm::length(d);
    // Ends closer than about 3 mm give no usable direction. The point list stays empty and the
    // strip is hidden.
    if (len * len < 0.00001f) {
        strip_->hide();
        return;
    }
    // Sag grows with length up to a cap: 50 gives 0.05, and from 120 on it stays 0.12.
    float sag = std::min(0.12f, 0.001f * len);
    for (int i = 0; i <= SAMPLES; ++i) {
        float t = float(i) / SAMPLES;
        float s = std::sin(3.14159265f * t);
        // The squared sine is zero at both ends, so the line still meets both given points, and it
        // sags most halfway.
        glm::vec3 p = from + d * t - glm::vec3(0.0f, sag * s * s, 0.0f);
        if (sea_height && i > 0) {
            float h = sea_height(p);
            if (p.y < h) {
                // Stop where the line meets the sea.
                glm::vec3 q = points_.back();
                float hq = sea_height(q);
                // Linear crossing between the last point and this one: 0.3 above and 0.1 below
                // gives k = 0.3 / 0.4 = 0.75. If the previous point is already under the sea, the
                // clamp keeps the result on the segment.
                float k = (q.y - hq) / std::max(1e-5f, (q.y - hq) - (p.y - h));
                points_.push_back(q + (p - q) * std::clamp(k, 0.0f, 1.0f));
                break;
            }
        }
        points_.push_back(p);
    }
    // A thin strip facing up and a second one facing sideways so it shows from any angle.
    eng::SurfaceArrays& a = strip_->mesh()->edit_surface_arrays(0);
    a.positions.clear();
    a.normals.clear();
    a.uvs.clear();
    a.colors.clear();
    a.indices.clear();
    const float w = 0.006f;
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        glm::vec3 p = points_[i], q = points_[i + 1];
        glm::vec3 dir = q - p;
        glm::vec3 side = glm::cross(dir, glm::vec3(0, 1, 0));
        // A vertical segment is parallel to the up vector and gives a zero cross product, which
        // can't be normalized, so the x axis stands in.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) * w : glm::vec3(w, 0, 0);
        glm::vec3 up(0.0f, w, 0.0f);
        for (const glm::vec3& off : {side, up}) {
            // Two triangles per quad without indices. With two quads per segment, a full path of
            // 24 segments yields 288 vertices.
            glm::vec3 quad[6] = {p - off, p + off, q + off, p - off, q + off, q - off};
            for (const auto& v : quad) {
                a.positions.push_back(v);
                a.normals.push_back({0, 1, 0});
                a.uvs.push_back({0, 0});
                a.colors.push_back({1, 1, 1, 1});
            }
        }
    }
    strip_->set_visible(!a.positions.empty());
}

}  // namespace game
