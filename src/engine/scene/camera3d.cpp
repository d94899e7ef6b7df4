#include "engine/scene/camera3d.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_tree.h"
#include "engine/scene/sub_viewport.h"

namespace eng {

namespace {
// Cameras inside an off-screen view draw that view, never the outer world.
void collect_cameras(Node* n, std::vector<WeakRef<Camera3D>>& out) {
    if (auto* c = dynamic_cast<Camera3D*>(n)) out.emplace_back(c);
    for (const auto& ch : n->children()) {
        if (dynamic_cast<SubViewport*>(ch.get())) continue;
        collect_cameras(ch.get(), out);
    }
}

// The cameras of the views asked about lately. Several components ask for the current camera
// every frame, and walking a tree of thousands of nodes with casts each time is most of a
// frame's logic. A view's list holds while its tree's shape does: every node that enters,
// leaves or moves changes the tree's structure version, and no two trees share a version, so
// an entry left by a destroyed view never matches a new one at the same address. Views
// outside a tree have no version and are walked each time.
class CameraLists {
  public:
    // The cameras under `view` in tree order; null when it cannot be kept (walk instead).
    const std::vector<WeakRef<Camera3D>>* of(Node* view) {
        SceneTree* tree = view->tree();
        if (!tree) return nullptr;
        const uint64_t shape = tree->structure_version();
        ++clock_;
        Entry* slot = nullptr;
        Entry* oldest = &entries_[0];
        for (Entry& e : entries_) {
            if (e.view == view) {
                if (e.shape == shape && alive(e.cameras)) {
                    e.used = clock_;
                    return &e.cameras;
                }
                slot = &e;
            }
            if (e.used < oldest->used) oldest = &e;
        }
        if (!slot) slot = oldest;
        slot->view = view;
        slot->shape = shape;
        slot->used = clock_;
        slot->cameras.clear();
        collect_cameras(view, slot->cameras);
        return &slot->cameras;
    }

  private:
    struct Entry {
        const Node* view = nullptr;
        uint64_t shape = 0;
        uint64_t used = 0;
        std::vector<WeakRef<Camera3D>> cameras;
    };
    // A camera freed without leaving its tree first (a destructor's teardown) spoils the list.
    static bool alive(const std::vector<WeakRef<Camera3D>>& cameras) {
        for (const auto& c : cameras)
            if (!c) return false;
        return true;
    }
    Entry entries_[8];
    uint64_t clock_ = 0;
};

CameraLists& camera_lists() {
    thread_local CameraLists lists;
    return lists;
}

template <typename Fn>
void for_each_camera(Node* view, Fn&& fn) {
    if (const auto* cams = camera_lists().of(view)) {
        for (const auto& c : *cams) fn(c.get());
        return;
    }
    std::vector<WeakRef<Camera3D>> walked;
    collect_cameras(view, walked);
    for (const auto& c : walked) fn(c.get());
}
}  // namespace

// The view a camera draws: its nearest off-screen view, else the window (the top node).
static Node* view_owner(Node* n) {
    Node* top = n;
    for (Node* p = n->parent(); p; p = p->parent()) {
        if (dynamic_cast<SubViewport*>(p)) return p;
        top = p;
    }
    return top;
}

void Camera3D::make_current() {
    for_each_camera(view_owner(this), [](Camera3D* c) { c->current_ = false; });
    current_ = true;
}

void Camera3D::clear_current() {
    current_ = false;
}

Camera3D* Camera3D::find_current(Node* view) {
    if (!view) return nullptr;
    Camera3D* first = nullptr;
    Camera3D* cur = nullptr;
    for_each_camera(view, [&](Camera3D* c) {
        if (!first) first = c;
        if (!cur && c->current_) cur = c;
    });
    return cur ? cur : first;
}

void Camera3D::cameras_of(Node* view, std::vector<Camera3D*>& out) {
    out.clear();
    if (view) for_each_camera(view, [&](Camera3D* c) { out.push_back(c); });
}

Camera3D* Camera3D::current_of(const std::vector<Camera3D*>& cameras) {
    for (Camera3D* c : cameras)
        if (c->current_) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

glm::mat4 Camera3D::projection_matrix(float aspect) const {
    aspect = aspect > 0 ? aspect : 1.0f;
    if (projection == Projection::ORTHOGONAL) {
        float hh, hw;
        if (keep_aspect == KeepAspect::KEEP_HEIGHT) {
            hh = size * 0.5f;
            hw = hh * aspect;
        } else {
            hw = size * 0.5f;
            hh = hw / aspect;
        }
        return glm::ortho(-hw, hw, -hh, hh, near, far);
    }
    float f = glm::radians(glm::clamp(fov, 1.0f, 179.0f));
    if (keep_aspect == KeepAspect::KEEP_WIDTH) {
        float vf = 2.0f * std::atan(std::tan(f * 0.5f) / aspect);
        return glm::perspective(vf, aspect, near, far);
    }
    return glm::perspective(f, aspect, near, far);
}

glm::mat4 Camera3D::view_matrix() const {
    Transform3D g = global_transform().orthonormalized();
    return g.inverse().to_mat4();
}

glm::vec2 Camera3D::unproject_position(const glm::vec3& world) const {
    glm::vec2 vs(viewport_);
    glm::vec4 c = projection_matrix(vs.x / vs.y) * view_matrix() * glm::vec4(world, 1.0f);
    if (std::abs(c.w) < 1e-9f) return glm::vec2(0);
    glm::vec3 ndc = glm::vec3(c) / c.w;
    return {(ndc.x * 0.5f + 0.5f) * vs.x, (0.5f - ndc.y * 0.5f) * vs.y};
}

glm::vec3 Camera3D::project_ray_origin(const glm::vec2& screen) const {
    if (projection == Projection::PERSPECTIVE) return global_transform().origin;
    return project_position(screen, near);
}

glm::vec3 Camera3D::project_ray_normal(const glm::vec2& screen) const {
    if (projection == Projection::ORTHOGONAL) return glm::normalize(global_transform().forward());
    return glm::normalize(project_position(screen, 1.0f) - global_transform().origin);
}

glm::vec3 Camera3D::project_position(const glm::vec2& screen, float depth) const {
    glm::vec2 vs(viewport_);
    glm::vec2 ndc(screen.x / vs.x * 2.0f - 1.0f, 1.0f - screen.y / vs.y * 2.0f);
    glm::mat4 inv = glm::inverse(projection_matrix(vs.x / vs.y));
    glm::vec4 p = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec3 v = glm::vec3(p) / p.w;  // on the near plane, view space
    glm::vec3 local;
    if (projection == Projection::PERSPECTIVE) {
        local = v * (depth / -v.z);
    } else {
        local = glm::vec3(v.x, v.y, -depth);
    }
    return global_transform().orthonormalized().xform(local);
}

bool Camera3D::is_position_behind(const glm::vec3& world) const {
    Transform3D g = global_transform();
    return glm::dot(world - g.origin, g.forward()) < near;
}

bool Camera3D::is_position_in_frustum(const glm::vec3& world) const {
    glm::vec2 vs(viewport_);
    Frustum f = Frustum::from_matrix(projection_matrix(vs.x / vs.y) * view_matrix());
    return f.intersects_sphere(world, 0.0f);
}

}  // namespace eng
