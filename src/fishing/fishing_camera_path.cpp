/*
 * Finds an unobstructed camera flight into the angler's eye and plays it back. prepare gathers the
 * boat's meshes as obstacles, bakes one candidate curve after another into evenly spaced global
 * points and keeps the first whose probes pass clear_at. apply turns flight time into a distance
 * along that curve and blends rotation and field of view beside it; until prepare has succeeded it
 * leaves the camera alone. The curve stays fixed in global space, so only the last stretch is
 * corrected toward the live eye.
 */
#include "fishing/fishing_camera_path.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"

namespace game {

namespace {

void gather_meshes(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) gather_meshes(c.get(), out);
}

// The point of triangle abc nearest p.
glm::vec3 closest_on_triangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                              const glm::vec3& c) {
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc, vb and va are unnormalised barycentric weights; one at or below zero puts p beyond the
    // edge facing that corner. With a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 is
    // 4, d3 is -12 and vc is -128, so the result lies a quarter along ab, at (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (std::abs(denom) < 1e-12f) return a;  // degenerate: a corner will do
    return a + ab * (vb / denom) + ac * (vc / denom);
}

// The model heaves, pitches and rolls on the swell below the level view, through the flight
// as much as at its start. Its meshes are judged where the hull sits at rest (heading and
// place kept, tilt and heave taken out), the middle of that sway: a bow rail lifted by one
// wave must not close every path in open water. Returns what takes the model's meshes from
// where they are now to there.
eng::Transform3D hull_at_rest(eng::Node* visual) {
    auto* hull = dynamic_cast<eng::Node3D*>(visual);
    if (!hull) return {};
    eng::Node3D rest("Rest");
    rest.set_transform(hull->transform());
    rest.set_rotation({0.0f, hull->rotation().y, 0.0f});
    glm::vec3 at = rest.position();
    at.y = 0.0f;
    rest.set_position(at);
    eng::Transform3D above;
    if (auto* parent = dynamic_cast<const eng::Node3D*>(hull->parent()))
        above = parent->global_transform();
    // Read right to left: global to the parent's frame, into the hull's own frame, out again by
    // the resting pose, then back to global.
    return above * rest.transform() * hull->transform().inverse() * above.inverse();
}

}  // namespace

glm::mat3 blend_rotation(const glm::mat3& from, const glm::mat3& to, float t) {
    glm::quat a = glm::quat_cast(eng::orthonormalized(from));
    glm::quat b = glm::quat_cast(eng::orthonormalized(to));
    return glm::mat3_cast(eng::slerp(a, b, std::clamp(t, 0.0f, 1.0f)));
}

bool FishingCameraPath::prepare(const eng::Camera3D& source, const eng::Node3D& view,
                                const glm::vec3& eye) {
    eng::Transform3D src = source.global_transform();
    from_basis = eng::orthonormalized(src.basis);
    from_fov = source.fov;
    eng::Transform3D vx = view.global_transform();
    eng::Transform3D to_studio = vx.inverse();
    glm::mat3 view_rot = eng::orthonormalized(vx.basis);

    // Physics: the view's world and a probe that ignores the boat body.
    physics_ = eng::PhysicsSpace::world_of(&view);
    filter_ = {};
    if (auto* body = dynamic_cast<eng::CollisionBody3D*>(view.parent()); body && body->body())
        filter_.exclude.push_back(body->body());

    // The boat's own model blocks the path through its grown boxes.
    obstacles_.clear();
    if (view.parent()) {
        if (eng::Node* visual = view.parent()->find_child("Visual", false)) {
            const eng::Transform3D to_rest = hull_at_rest(visual);
            std::vector<eng::MeshInstance3D*> meshes;
            gather_meshes(visual, meshes);
            for (eng::MeshInstance3D* m : meshes) {
                if (!m->is_visible_in_tree() || !m->mesh()) continue;
                // A mesh without the mark counts as an obstacle; only one marked false is passed
                // over.
                if (m->has_meta("camera_obstacle") && !m->meta_flag("camera_obstacle")) continue;
                eng::Transform3D g = to_rest * m->global_transform();
                glm::vec3 sc = eng::basis_scale(g.basis);
                // The box is grown in the mesh's own units, so the radius is divided by the
                // smallest axis scale: at 0.5, 0.16 m becomes 0.32 units. The 0.001 floor keeps a
                // flattened mesh from dividing by zero.
                float least = std::max(0.001f, std::min({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)}));
                obstacles_.push_back({m->aabb().grown(RADIUS / least), g.inverse(), g, m->mesh(), {}, false});
            }
        }
    }

    glm::vec3 start = to_studio.xform(src.origin);
    const float heights[3] = {6.0f, 10.0f, 16.0f};
    chosen = -1;
    baked_.clear();
    for (int c = 0; c < 6; ++c) {
        // Each height is tried left, then right: c = 3 gives 10 m on the right. With the start at
        // 30 m, 0.42 × 30 = 12.6 replaces both 6 and 10.
        float h = heights[c / 2];
        float f = c % 2 == 0 ? -1.0f : 1.0f;
        std::vector<glm::vec3> pts = {
            start,
            {3.6f * f, std::max(h, 0.42f * start.y), eye.z - 3.4f},
            {3.0f * f, eye.y + 1.1f, eye.z - 3.9f},
            eye,
        };
        control_points = pts;
        std::vector<glm::vec3> global;
        for (const auto& p : pts) global.push_back(vx.xform(p));
        bake(global, view_rot, pts);
        float len = baked_length;
        int n = std::max(1, int(std::ceil(len / 0.1f)));
        bool clear = true;
        // Probes are at most 0.1 m apart, 124 of them for 12.34 m. Counting from 1 leaves out the
        // start, shared by all six candidates, where an obstacle would otherwise rule out every
        // one.
        for (int i = 1; i <= n && clear; ++i) clear = clear_at(point_at(len * float(i) / float(n)));
        if (!clear) continue;
        chosen = c;
        duration = FLIGHT_DURATION;
        // The reveal point: the baked point nearest P2.
        float best = 1e30f;
        // The curve passes through its third control point, but even resampling may step over it,
        // so the hold uses the nearest sample's distance.
        for (size_t i = 0; i < baked_.size(); ++i) {
            float d = glm::length(baked_[i] - global[2]);
            if (d < best) {
                best = d;
                reveal_distance = lengths_[i];
            }
        }
        glm::vec3 look = vx.xform({0.0f, eye.y - 0.2f, eye.z + 0.55f});
        reveal_basis = eng::Transform3D::looking_at(point_at(reveal_distance), look).basis;
        return true;
    }
    baked_.clear();
    lengths_.clear();
    return false;
}

void FishingCameraPath::bake(const std::vector<glm::vec3>& g, const glm::mat3& view_rot,
                             const std::vector<glm::vec3>& s) {
    // Handles of the inner points; the end points have none.
    std::vector<glm::vec3> tangent(g.size(), glm::vec3(0.0f));
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        glm::vec3 d = s[i + 1] - s[i - 1];
        float len = glm::length(d);
        if (len < 1e-6f) continue;
        // The handle's length follows the shorter adjoining segment, so a close neighbour is not
        // overshot: with neighbours 5 and 2 away it is 0.48 long. Adding it on one side and
        // subtracting it on the other keeps the direction unbroken through the point.
        float k = std::min(glm::length(s[i] - s[i - 1]), glm::length(s[i] - s[i + 1])) * 0.24f;
        tangent[i] = view_rot * (d / len * k);
    }
    std::vector<glm::vec3> dense;
    for (size_t i = 0; i + 1 < g.size(); ++i) {
        glm::vec3 p0 = g[i], p1 = g[i] + tangent[i], p2 = g[i + 1] - tangent[i + 1], p3 = g[i + 1];
        const int N = 96;
        for (int k = (i == 0 ? 0 : 1); k <= N; ++k) {
            float t = float(k) / N, u = 1.0f - t;
            dense.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
        }
    }
    // Resample at even steps along the length.
    std::vector<float> acc(dense.size(), 0.0f);
    for (size_t i = 1; i < dense.size(); ++i) acc[i] = acc[i - 1] + glm::length(dense[i] - dense[i - 1]);
    baked_length = acc.back();
    baked_.clear();
    lengths_.clear();
    size_t j = 0;
    for (float d = 0.0f;; d += BAKE_STEP) {
        // The last step is cut to the exact length so the samples end on the final point: a length
        // of 0.15 gives 0, 0.06, 0.12 and 0.15.
        bool last = d >= baked_length;
        if (last) d = baked_length;
        while (j + 1 < acc.size() && acc[j + 1] < d) ++j;
        size_t k = std::min(j + 1, acc.size() - 1);
        float span = acc[k] - acc[j];
        float t = span > 1e-6f ? (d - acc[j]) / span : 0.0f;
        baked_.push_back(glm::mix(dense[j], dense[k], t));
        lengths_.push_back(d);
        if (last) break;
    }
}

glm::vec3 FishingCameraPath::point_at(float distance) const {
    if (baked_.empty()) return glm::vec3(0.0f);
    distance = std::clamp(distance, 0.0f, baked_length);
    // Finds the first sample beyond distance; the one before it completes the pair. At the full
    // length none lies beyond, so the index is held to the last sample.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    size_t k = size_t(std::min<ptrdiff_t>(it - lengths_.begin(), ptrdiff_t(baked_.size()) - 1));
    if (k == 0) return baked_.front();
    size_t j = k - 1;
    float span = lengths_[k] - lengths_[j];
    float t = span > 1e-6f ? (distance - lengths_[j]) / span : 0.0f;
    return glm::mix(baked_[j], baked_[k], std::clamp(t, 0.0f, 1.0f));
}

bool FishingCameraPath::clear_at(const glm::vec3& point) const {
    // The box test runs first, in the mesh's own frame, so triangles are searched only for a probe
    // inside it. Without a physics world the meshes alone decide.
    for (const Obstacle& o : obstacles_) {
        if (o.box.contains(o.inverse.xform(point)) && o.touches(point)) return false;
    }
    if (physics_) {
        auto hits = physics_->intersect_shape(eng::ConvexShape::sphere(RADIUS),
                                              eng::Transform3D::translated(point).to_mat4(),
                                              filter_, 1);
        if (!hits.empty()) return false;
    }
    return true;
}

// Inside the grown box is only near the mesh: a curved rail's box spans the empty deck it
// bends around. The camera is blocked where the surface itself comes within the probe radius.
// A path cannot pass through a surface unseen: probes 0.1 m apart put one within 0.05 m of it.
bool FishingCameraPath::Obstacle::touches(const glm::vec3& point) const {
    if (!mesh) return true;
    // The faces are made once and kept for later probes. They use the resting transform stored by
    // prepare, not the mesh's current one, so the swell does not shift them.
    if (!faces_made) {
        faces = mesh->faces();
        for (glm::vec3& v : faces) v = global.xform(v);
        faces_made = true;
    }
    const float r2 = RADIUS * RADIUS;
    for (size_t i = 0; i + 2 < faces.size(); i += 3) {
        const glm::vec3 d = point - closest_on_triangle(point, faces[i], faces[i + 1], faces[i + 2]);
        if (glm::dot(d, d) <= r2) return true;
    }
    return false;
}

void FishingCameraPath::apply(eng::Camera3D& camera, double time, const glm::mat3& target_basis,
                              const glm::vec3& live_eye) const {
    if (baked_.empty()) return;
    float D = float(duration), t = float(time);
    // arrive runs from 0 to 1 s, the camera holds at the reveal point until 5.55 s, and enter runs
    // from there to duration, which prepare sets to 6.9 s.
    float arrive = eng::smoothstep(0.0f, float(REVEAL_ARRIVE), t);
    float enter = eng::smoothstep(float(REVEAL_END), D, t);
    float dist = t < REVEAL_ARRIVE ? reveal_distance * arrive
                                   : reveal_distance + (baked_length - reveal_distance) * enter;
    // The boat may have moved since the curve was baked. Adding the eye's drift in step with enter
    // leaves the hold untouched and lands exactly on live_eye when enter reaches 1.
    glm::vec3 pos = point_at(dist) + (live_eye - baked_.back()) * enter;
    // The turn takes only 62% of the final stretch, ending at 5.55 + 0.62 × 1.35 ≈ 6.39 s, so the
    // camera faces target_basis before it reaches the eye.
    float turn = eng::smoothstep(float(REVEAL_END), float(REVEAL_END) + 0.62f * (D - float(REVEAL_END)), t);
    glm::mat3 rot = blend_rotation(blend_rotation(from_basis, reveal_basis, arrive), target_basis, turn);
    camera.set_global_transform(eng::Transform3D(rot, pos));
    float fov = from_fov + (50.0f - from_fov) * arrive;
    camera.fov = fov + (68.0f - fov) * enter;
}

}  // namespace game
