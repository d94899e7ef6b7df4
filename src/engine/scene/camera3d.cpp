#include "engine/scene/camera3d.h"

#include <glm/gtc/matrix_transform.hpp>

#include <functional>

#include "engine/scene/sub_viewport.h"

namespace eng {

namespace {
void for_each_camera(Node* n, Node* world, const std::function<void(Camera3D*)>& fn) {
    (void)world;
    if (auto* c = dynamic_cast<Camera3D*>(n)) fn(c);
    for (const auto& ch : n->children()) {
        // Cameras inside an off-screen view draw that view, never the outer world.
        if (dynamic_cast<SubViewport*>(ch.get())) continue;
        for_each_camera(ch.get(), world, fn);
    }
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
    Node* world = view_owner(this);
    for_each_camera(world, world, [](Camera3D* c) { c->current_ = false; });
    current_ = true;
}

void Camera3D::clear_current() {
    current_ = false;
}

Camera3D* Camera3D::find_current(Node* world) {
    if (!world) return nullptr;
    Camera3D* first = nullptr;
    Camera3D* cur = nullptr;
    for_each_camera(world, world, [&](Camera3D* c) {
        if (!first) first = c;
        if (!cur && c->current_) cur = c;
    });
    return cur ? cur : first;
}

void Camera3D::cameras_of(Node* world, std::vector<Camera3D*>& out) {
    out.clear();
    if (world) for_each_camera(world, world, [&](Camera3D* c) { out.push_back(c); });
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
