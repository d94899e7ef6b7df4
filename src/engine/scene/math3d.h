#pragma once
// 3D maths used across the engine and game. Right-handed, +y up, -z forward, +x right
// (the boat faces -z, +x is starboard). Angles in radians.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <limits>
#include <optional>

namespace eng {

constexpr float PI = 3.14159265358979323846f;
constexpr float TAU = 2.0f * PI;

// Rotation composition order: the letters name the axes from left to right in the product,
// so YXZ is Ry(yaw) * Rx(pitch) * Rz(roll) (yaw·pitch·roll); the rightmost acts first.
enum class EulerOrder { XYZ, XZY, YXZ, YZX, ZXY, ZYX };

glm::mat3 rotation_x(float a);
glm::mat3 rotation_y(float a);
glm::mat3 rotation_z(float a);
glm::mat3 rotation_axis(const glm::vec3& axis, float a);
// `angles` holds the rotation about x, y and z (pitch, yaw, roll) regardless of order.
glm::mat3 basis_from_euler(const glm::vec3& angles, EulerOrder order = EulerOrder::YXZ);
// Inverse of basis_from_euler for a pure rotation.
glm::vec3 euler_from_basis(const glm::mat3& b, EulerOrder order = EulerOrder::YXZ);
// Gram-Schmidt, keeping x, then y, then z's handedness.
glm::mat3 orthonormalized(const glm::mat3& b);
glm::vec3 basis_scale(const glm::mat3& b);

struct Aabb {
    glm::vec3 position{0.0f};  // minimum corner
    glm::vec3 size{0.0f};
    glm::vec3 end() const { return position + size; }
    glm::vec3 center() const { return position + size * 0.5f; }
    bool empty() const { return size.x < 0 || size.y < 0 || size.z < 0; }
    bool has_volume() const { return size.x > 0 && size.y > 0 && size.z > 0; }
    Aabb merged(const Aabb& o) const;
    Aabb expanded(const glm::vec3& p) const;
    Aabb grown(float by) const;
    bool contains(const glm::vec3& p) const;
    bool intersects(const Aabb& o) const;
    glm::vec3 corner(int i) const;  // 0..7
    static Aabb from_points(const glm::vec3* pts, size_t n);
};

struct Transform3D {
    glm::mat3 basis{1.0f};
    glm::vec3 origin{0.0f};

    Transform3D() = default;
    Transform3D(const glm::mat3& b, const glm::vec3& o) : basis(b), origin(o) {}
    explicit Transform3D(const glm::mat4& m);

    static Transform3D translated(const glm::vec3& o) { return {glm::mat3(1.0f), o}; }
    // A transform at `eye` whose -z looks at `target`.
    static Transform3D looking_at(const glm::vec3& eye, const glm::vec3& target,
                                  const glm::vec3& up = {0, 1, 0});

    Transform3D operator*(const Transform3D& o) const {
        return {basis * o.basis, basis * o.origin + origin};
    }
    glm::vec3 xform(const glm::vec3& p) const { return basis * p + origin; }
    glm::vec3 xform_dir(const glm::vec3& d) const { return basis * d; }
    Transform3D inverse() const;  // general (handles scale and shear)
    Transform3D affine_inverse() const { return inverse(); }
    Transform3D orthonormalized() const { return {eng::orthonormalized(basis), origin}; }
    Transform3D interpolate_with(const Transform3D& to, float t) const;
    Aabb xform(const Aabb& box) const;
    glm::mat4 to_mat4() const;
    bool is_equal_approx(const Transform3D& o, float eps = 1e-4f) const;
    glm::vec3 forward() const { return -basis[2]; }  // -z
    glm::vec3 right() const { return basis[0]; }
    glm::vec3 up() const { return basis[1]; }
};

// Wraps to (-pi, pi].
float wrap_angle(float a);
// Shortest signed difference b - a, wrapped.
float angle_difference(float a, float b);
float lerp_angle(float a, float b, float t);
// Hermite smoothstep of x between edges e0 and e1 (0..1 out).
float smoothstep(float e0, float e1, float x);
double smoothstep(double e0, double e1, double x);
// 6t^5 - 15t^4 + 10t^3 on t clamped to 0..1: zero first and second derivative at both ends.
float quintic_ramp(float t);
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);
float move_toward(float from, float to, float delta);
bool is_equal_approx(float a, float b, float eps = 1e-5f);
// The transform that stretches a unit-height piece (along y, centred) to span a to b; none when
// the two points (nearly) meet.
std::optional<Transform3D> span_transform(const glm::vec3& a, const glm::vec3& b);

// Planes of a view-projection matrix for culling (inward normals, xyz·p + w >= 0 inside).
struct Frustum {
    std::array<glm::vec4, 6> planes{};
    static Frustum from_matrix(const glm::mat4& view_proj);
    bool intersects(const Aabb& box) const;
    bool intersects_sphere(const glm::vec3& c, float r) const;
};

}  // namespace eng
