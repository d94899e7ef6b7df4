/*
 * Supplies the scene's 3D maths: rotations, boxes, transforms, angle and easing helpers, and
 * frustum tests. Matrices are column-major, so b[0], b[1] and b[2] are the local x, y and z axes,
 * and -z is forward. Rotation extraction and blending first pass through orthonormalized() to
 * strip scale, while basis_scale() recovers it separately. Angles are in radians throughout.
 */
#include "engine/scene/math3d.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

// The constructor takes columns, so each group of three arguments is an axis, not a row. A
// positive angle turns y towards z.
glm::mat3 rotation_x(float a) {
    float c = std::cos(a), s = std::sin(a);
    return glm::mat3(1, 0, 0, 0, c, s, 0, -s, c);
}
glm::mat3 rotation_y(float a) {
    float c = std::cos(a), s = std::sin(a);
    return glm::mat3(c, 0, -s, 0, 1, 0, s, 0, c);
}
glm::mat3 rotation_z(float a) {
    float c = std::cos(a), s = std::sin(a);
    return glm::mat3(c, s, 0, -s, c, 0, 0, 0, 1);
}
glm::mat3 rotation_axis(const glm::vec3& axis, float a) {
    float len = glm::length(axis);
    // An axis with almost no length has no direction, so the result is no rotation.
    if (len < 1e-9f) return glm::mat3(1.0f);
    return glm::mat3(glm::rotate(glm::mat4(1.0f), a, axis / len));
}

// The rightmost factor acts on a vector first: YXZ rolls about z, then pitches about x, then yaws
// about y.
glm::mat3 basis_from_euler(const glm::vec3& e, EulerOrder order) {
    glm::mat3 x = rotation_x(e.x), y = rotation_y(e.y), z = rotation_z(e.z);
    switch (order) {
        case EulerOrder::XYZ:
            return x * y * z;
        case EulerOrder::XZY:
            return x * z * y;
        case EulerOrder::YXZ:
            return y * x * z;
        case EulerOrder::YZX:
            return y * z * x;
        case EulerOrder::ZXY:
            return z * x * y;
        case EulerOrder::ZYX:
            return z * y * x;
    }
    // Reached only by a value outside the enum, which is treated as YXZ.
    return y * x * z;
}

// Inverse of basis_from_euler for the same order. The middle axis of the order comes from asin and
// so stays within ±90 degrees; the other two come from atan2 and cover the full circle. Scale is
// removed first because the formulas read pure sines and cosines.
glm::vec3 euler_from_basis(const glm::mat3& bin, EulerOrder order) {
    glm::mat3 b = orthonormalized(bin);
    // m(r, c) with r the row: glm is column-major, b[c][r].
    auto m = [&](int r, int c) { return b[c][r]; };
    // Rounding can leave an entry slightly past 1, where asin would return NaN.
    auto cl = [](float v) { return std::clamp(v, -1.0f, 1.0f); };
    glm::vec3 e(0.0f);
    switch (order) {
        case EulerOrder::XYZ:
            e.y = std::asin(cl(m(0, 2)));
            e.x = std::atan2(-m(1, 2), m(2, 2));
            e.z = std::atan2(-m(0, 1), m(0, 0));
            break;
        case EulerOrder::XZY:
            e.z = std::asin(cl(-m(0, 1)));
            e.x = std::atan2(m(2, 1), m(1, 1));
            e.y = std::atan2(m(0, 2), m(0, 0));
            break;
        case EulerOrder::YXZ:
            e.x = std::asin(cl(-m(1, 2)));
            e.y = std::atan2(m(0, 2), m(2, 2));
            e.z = std::atan2(m(1, 0), m(1, 1));
            break;
        case EulerOrder::YZX:
            e.z = std::asin(cl(m(1, 0)));
            e.x = std::atan2(-m(1, 2), m(1, 1));
            e.y = std::atan2(-m(2, 0), m(0, 0));
            break;
        case EulerOrder::ZXY:
            e.x = std::asin(cl(m(2, 1)));
            e.y = std::atan2(-m(2, 0), m(2, 2));
            e.z = std::atan2(-m(0, 1), m(1, 1));
            break;
        case EulerOrder::ZYX:
            e.y = std::asin(cl(-m(2, 0)));
            e.x = std::atan2(m(2, 1), m(2, 2));
            e.z = std::atan2(m(1, 0), m(0, 0));
            break;
    }
    return e;
}

// Gram-Schmidt in the order x, y, z: x keeps its direction, y loses its part along x, and z loses
// its parts along both. Since z is corrected rather than rebuilt, a mirrored basis stays mirrored.
glm::mat3 orthonormalized(const glm::mat3& b) {
    glm::vec3 x = b[0], y = b[1], z = b[2];
    float lx = glm::length(x);
    x = lx > 1e-12f ? x / lx : glm::vec3(1, 0, 0);
    y -= x * glm::dot(x, y);
    float ly = glm::length(y);
    // A y that collapsed onto x is rebuilt from z and x; the tiny offset avoids normalising a zero
    // vector when z gives no help.
    y = ly > 1e-12f ? y / ly : glm::normalize(glm::cross(z, x) + glm::vec3(1e-6f));
    z -= x * glm::dot(x, z) + y * glm::dot(y, z);
    float lz = glm::length(z);
    z = lz > 1e-12f ? z / lz : glm::cross(x, y);
    return glm::mat3(x, y, z);
}

glm::vec3 basis_scale(const glm::mat3& b) {
    // A mirrored basis puts the sign on all three axes: a diagonal of (-2, 1, 1) gives (-2, -1,
    // -1).
    float sign = glm::determinant(b) < 0 ? -1.0f : 1.0f;
    return glm::vec3(glm::length(b[0]), glm::length(b[1]), glm::length(b[2])) * sign;
}

Aabb Aabb::merged(const Aabb& o) const {
    glm::vec3 lo = glm::min(position, o.position), hi = glm::max(end(), o.end());
    return {lo, hi - lo};
}
Aabb Aabb::expanded(const glm::vec3& p) const {
    glm::vec3 lo = glm::min(position, p), hi = glm::max(end(), p);
    return {lo, hi - lo};
}
Aabb Aabb::grown(float by) const {
    return {position - glm::vec3(by), size + glm::vec3(2 * by)};
}
bool Aabb::contains(const glm::vec3& p) const {
    glm::vec3 e = end();
    return p.x >= position.x && p.y >= position.y && p.z >= position.z && p.x <= e.x &&
           p.y <= e.y && p.z <= e.z;
}
// Boxes that merely touch count as intersecting.
bool Aabb::intersects(const Aabb& o) const {
    glm::vec3 a = end(), b = o.end();
    return position.x <= b.x && o.position.x <= a.x && position.y <= b.y && o.position.y <= a.y &&
           position.z <= b.z && o.position.z <= a.z;
}
// Bits 0, 1 and 2 of the index pick the far side in x, y and z: 5 is far x, near y, far z.
glm::vec3 Aabb::corner(int i) const {
    return position + glm::vec3((i & 1) ? size.x : 0, (i & 2) ? size.y : 0, (i & 4) ? size.z : 0);
}
Aabb Aabb::from_points(const glm::vec3* pts, size_t n) {
    if (n == 0) return {};
    glm::vec3 lo = pts[0], hi = pts[0];
    for (size_t i = 1; i < n; ++i) {
        lo = glm::min(lo, pts[i]);
        hi = glm::max(hi, pts[i]);
    }
    return {lo, hi - lo};
}

Transform3D::Transform3D(const glm::mat4& m) : basis(glm::mat3(m)), origin(glm::vec3(m[3])) {}

Transform3D Transform3D::looking_at(const glm::vec3& eye, const glm::vec3& target,
                                    const glm::vec3& up) {
    glm::vec3 f = target - eye;
    // With no direction to face, the result is placed at the eye without rotation.
    if (glm::length(f) < 1e-9f) return translated(eye);
    glm::vec3 z = -glm::normalize(f);
    glm::vec3 u = up;
    // An up vector nearly parallel to the view would make the cross product vanish, as when
    // looking straight down with y up.
    if (std::abs(glm::dot(glm::normalize(u), z)) > 0.9999f) u = glm::vec3(0, 0, 1);
    glm::vec3 x = glm::normalize(glm::cross(u, z));
    glm::vec3 y = glm::cross(z, x);
    return {glm::mat3(x, y, z), eye};
}

// Uses a true matrix inverse, not a transpose, so scaled bases invert correctly. The origin
// follows from solving p = B * q + o for q.
Transform3D Transform3D::inverse() const {
    glm::mat3 bi = glm::inverse(basis);
    return {bi, -(bi * origin)};
}

// Rotation, scale and origin are blended separately; mixing the matrices directly would shear and
// shrink the basis midway.
Transform3D Transform3D::interpolate_with(const Transform3D& to, float t) const {
    glm::vec3 s0 = basis_scale(basis), s1 = basis_scale(to.basis);
    glm::quat q0 = glm::quat_cast(eng::orthonormalized(basis));
    glm::quat q1 = glm::quat_cast(eng::orthonormalized(to.basis));
    glm::quat q = slerp(q0, q1, t);
    glm::vec3 s = glm::mix(glm::abs(s0), glm::abs(s1), t);
    glm::mat3 r = glm::mat3_cast(q);
    r[0] *= s.x;
    r[1] *= s.y;
    r[2] *= s.z;
    return {r, glm::mix(origin, to.origin, t)};
}

Aabb Transform3D::xform(const Aabb& box) const {
    // Arvo's method: transform the centre, then the absolute basis times half extents.
    glm::vec3 c = xform(box.center());
    glm::vec3 h = box.size * 0.5f;
    // Absolute values add up each axis's reach: a unit cube turned 45 degrees about z gets half
    // extents of about 0.71 in x and y.
    glm::mat3 a(glm::abs(basis[0]), glm::abs(basis[1]), glm::abs(basis[2]));
    glm::vec3 e = a * h;
    return {c - e, e * 2.0f};
}

glm::mat4 Transform3D::to_mat4() const {
    glm::mat4 m(basis);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

bool Transform3D::is_equal_approx(const Transform3D& o, float eps) const {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (std::abs(basis[c][r] - o.basis[c][r]) > eps) return false;
    return glm::all(glm::lessThanEqual(glm::abs(origin - o.origin), glm::vec3(eps)));
}

// Result lies in (-PI, PI]. For 1.5 PI the remainder is 0.5 PI, giving -0.5 PI.
float wrap_angle(float a) {
    float r = std::fmod(a + PI, TAU);
    // fmod keeps the sign of its input, so negatives are lifted; including zero makes -PI come out
    // as PI.
    if (r <= 0) r += TAU;
    return r - PI;
}
float angle_difference(float a, float b) {
    return wrap_angle(b - a);
}
// Goes the short way round: from 170 to -170 degrees, halfway is 180, not 0. The result is not
// wrapped.
float lerp_angle(float a, float b, float t) {
    return a + angle_difference(a, b) * t;
}

// Places a mesh of unit height, centred on its origin, so that its y axis runs from a to b. For
// (0, 0, 0) and (0, 0, 4) the y column is (0, 0, 4) and the origin (0, 0, 2). Points closer than a
// millimetre give no transform.
std::optional<Transform3D> span_transform(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 0.001f) return std::nullopt;
    const glm::vec3 y = d / len;
    // The helper must not be parallel to y, or the cross product below has no direction.
    const glm::vec3 helper = std::abs(y.y) < 0.95f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(helper, y));
    const glm::vec3 z = glm::cross(x, y);
    return Transform3D(glm::mat3(x, y * len, z), (a + b) * 0.5f);
}

float smoothstep(float e0, float e1, float x) {
    // Equal edges become a hard step instead of dividing by zero. Reversed edges give a falling
    // ramp.
    if (e0 == e1) return x < e0 ? 0.0f : 1.0f;
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

double smoothstep(double e0, double e1, double x) {
    if (e0 == e1) return x < e0 ? 0.0 : 1.0;
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Unlike smoothstep, its second derivative is also zero at both ends, so joined ramps show no jump
// in curvature.
float quintic_ramp(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

glm::quat slerp(const glm::quat& a, const glm::quat& b0, float t) {
    glm::quat b = b0;
    float d = glm::dot(a, b);
    // A quaternion and its negative are the same rotation, so flipping one picks the shorter way.
    if (d < 0) {  // shortest arc
        b = -b;
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero, so a normalised linear blend replaces
    // the division.
    if (d > 0.9995f) return glm::normalize(glm::mix(a, b, t));
    float th = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(th);
    return (a * (std::sin((1 - t) * th) / s)) + (b * (std::sin(t * th) / s));
}

float move_toward(float from, float to, float delta) {
    // Landing exactly on the target prevents overshooting and jittering around it.
    if (std::abs(to - from) <= delta) return to;
    return from + (to > from ? delta : -delta);
}

bool is_equal_approx(float a, float b, float eps) {
    return std::abs(a - b) <= eps;
}

Frustum Frustum::from_matrix(const glm::mat4& m) {
    Frustum f;
    glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x, y, z <= w in clip space; each inequality is a sum or
    // difference of matrix rows, giving left, right, bottom, top, near and far planes facing
    // inwards.
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Unit normals turn the plane equation into a true distance, which the radius test relies on.
    for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
    return f;
}

bool Frustum::intersects(const Aabb& b) const {
    glm::vec3 lo = b.position, hi = b.end();
    for (const auto& p : planes) {
        // Picks the corner farthest along the plane's normal; if even that is behind, the whole
        // box is. A true result means only that no single plane rules the box out.
        glm::vec3 v(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(glm::vec3(p), v) + p.w < 0) return false;
    }
    return true;
}

// A radius of zero makes this a point test, which is how the camera uses it.
bool Frustum::intersects_sphere(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

}  // namespace eng
