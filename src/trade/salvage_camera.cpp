/*
 * Works out a camera pose from the box corners of the meshes to be shown. frame() collects the
 * corners of the boat and chest, safe_area() turns the panel edge into screen limits, and place()
 * finds the smallest distance that keeps the points within them. Nothing is kept between calls.
 */
#include "trade/salvage_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/world.h"

namespace game::SalvageCamera {

namespace {

bool under(const eng::Node* node, const eng::Node* root) {
    for (const eng::Node* n = node; n; n = n->parent())
        if (n == root) return true;
    return false;
}

// With visible_only a hidden node cuts off its whole subtree, not just its own mesh.
void corners(const eng::Node* node, std::vector<glm::vec3>& out, bool visible_only) {
    if (!node) return;
    if (const auto* n3 = dynamic_cast<const eng::Node3D*>(node); n3 && visible_only && !n3->visible()) return;
    if (const auto* m = dynamic_cast<const eng::MeshInstance3D*>(node)) {
        const eng::Aabb box = m->global_aabb();
        if (!box.empty() && (box.size.x > 0 || box.size.y > 0 || box.size.z > 0))
            for (int i = 0; i < 8; ++i) out.push_back(box.corner(i));
    }
    for (const auto& c : node->children()) corners(c.get(), out, visible_only);
}

}  // namespace

// For 1280 x 720 with a panel at 500 the band runs from 20 to 464 px: top 0.944, bottom -0.289,
// limit 0.9625. The 100 px minimum keeps top above bottom, which place() needs for its divisions.
SafeArea safe_area(float width, float height, float panel_top_px) {
    float top_px = 20.0f, bottom_px = height - 20.0f;
    if (panel_top_px > 0.0f) bottom_px = std::min(bottom_px, panel_top_px - 36.0f);
    if (bottom_px - top_px < 100.0f) bottom_px = top_px + 100.0f;
    SafeArea a;
    a.top = 1.0f - 2.0f * top_px / height;
    a.bottom = 1.0f - 2.0f * bottom_px / height;
    a.limit = 1.0f - 2.0f * 24.0f / width;
    return a;
}

void place(eng::Camera3D& camera, const std::vector<glm::vec3>& points, const glm::vec3& view,
           const SafeArea& area, float width, float height) {
    if (points.empty()) return;
    eng::Aabb box = eng::Aabb::from_points(points.data(), points.size());
    const glm::vec3 centre = box.center();
    camera.look_at_from_position(centre + view, centre);
    const eng::Transform3D xf = camera.global_transform();
    float v = std::tan(camera.fov * float(M_PI) / 360.0f);
    // v is the tangent of half the vertical angle, so a horizontal fov is converted by the aspect
    // ratio.
    if (camera.keep_aspect == eng::Camera3D::KeepAspect::KEEP_WIDTH) v *= height / width;
    const float h = v * width / height;
    const float T = area.top, B = area.bottom, R = (T + B) * 0.5f, H = area.limit;
    float d = 12.0f;
    const glm::mat3 inv = glm::transpose(xf.basis);
    // Each point sets a least distance for the sides, the top, the bottom and the near plane; the
    // largest one wins.
    for (const glm::vec3& p : points) {
        // Camera frame: x right, y up, z towards the camera (away from the view).
        const glm::vec3 o = inv * (p - centre);
        d = std::max(d, o.z + std::abs(o.x) / (h * H));
        d = std::max(d, (o.y / v + T * o.z) / (T - R));
        d = std::max(d, (-o.y / v - B * o.z) / (R - B));
        d = std::max(d, o.z + camera.near + 0.1f);
    }
    d *= 1.02f;
    eng::Transform3D at = xf;
    // Moving the camera along its own up axis puts the centre at height R, the middle of the free
    // band.
    at.origin = centre + view * d - at.basis[1] * (R * d * v);
    camera.set_global_transform(at);
}

void frame(World& world, eng::Node3D* chest, float panel_top_px) {
    if (!world.camera || !world.visual) return;
    std::vector<glm::vec3> points;
    corners(world.visual, points, true);
    if (chest && !under(chest, world.visual)) corners(chest, points, false);
    if (points.empty()) return;
    const glm::vec3 view = world.visual->global_transform().basis * glm::normalize(glm::vec3(0.75f, 0.7f, -1.0f));
    const glm::ivec2 vp = world.camera->viewport_size();
    const float w = float(vp.x), hgt = float(vp.y);
    place(*world.camera, points, glm::normalize(view), safe_area(w, hgt, panel_top_px), w, hgt);
}

}  // namespace game::SalvageCamera
