#pragma once
// The eye of a 3D world. Each world draws through its current camera (the first camera
// found when none was made current).
#include <memory>
#include <vector>

#include "engine/scene/node3d.h"

namespace eng {

struct Environment;

class Camera3D : public Node3D {
  public:
    enum class Projection { PERSPECTIVE, ORTHOGONAL };
    enum class KeepAspect { KEEP_WIDTH, KEEP_HEIGHT };

    explicit Camera3D(std::string name = "Camera3D") : Node3D(std::move(name)) {}

    Projection projection = Projection::PERSPECTIVE;
    float fov = 75.0f;   // degrees, along the kept axis
    float size = 10.0f;  // orthographic extent along the kept axis
    float near = 0.05f;
    float far = 4000.0f;
    KeepAspect keep_aspect = KeepAspect::KEEP_HEIGHT;
    uint32_t cull_mask = (1u << 20) - 1;
    // Replaces the world's environment for this camera when set.
    std::shared_ptr<Environment> environment;

    // Sees through the same lens as `o`: its projection, kept axis, field of view or size and
    // clip planes (not where it stands, what it culls or its environment).
    void copy_lens(const Camera3D& o) {
        projection = o.projection;
        keep_aspect = o.keep_aspect;
        fov = o.fov;
        size = o.size;
        near = o.near;
        far = o.far;
    }

    void make_current();
    void clear_current();
    bool is_current() const { return current_; }
    // The camera a world draws through (see above); null when the world has none.
    // `view` is a SubViewport or the top node of the window's tree. Cheap to ask every frame:
    // a view's cameras are walked again only after its tree changes shape.
    static Camera3D* find_current(Node* view);
    // The cameras find_current chooses from, in tree order, and its choice among them.
    static void cameras_of(Node* view, std::vector<Camera3D*>& out);
    static Camera3D* current_of(const std::vector<Camera3D*>& cameras);

    // Size of the view this camera last drew (the renderer keeps it up to date).
    glm::ivec2 viewport_size() const { return viewport_; }
    void set_viewport_size(glm::ivec2 s) { viewport_ = glm::max(s, glm::ivec2(1)); }

    glm::mat4 projection_matrix(float aspect) const;
    glm::mat4 view_matrix() const;  // inverse of the global transform (orthonormalised)

    // World point → pixel position (top-left origin) in the current viewport size.
    glm::vec2 unproject_position(const glm::vec3& world) const;
    // Pixel → a point at `depth` in front of the camera.
    glm::vec3 project_position(const glm::vec2& screen, float depth) const;
    glm::vec3 project_ray_origin(const glm::vec2& screen) const;
    glm::vec3 project_ray_normal(const glm::vec2& screen) const;
    bool is_position_behind(const glm::vec3& world) const;
    // Also tests the view frustum.
    bool is_position_in_frustum(const glm::vec3& world) const;

  private:
    bool current_ = false;
    glm::ivec2 viewport_{1280, 720};
};

}  // namespace eng
