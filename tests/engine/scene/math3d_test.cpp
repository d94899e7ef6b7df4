/*
 * Checks the engine's angle, rotation, transform, box and frustum math against values worked out
 * by hand or built from simpler operations. The tests share no state and can run in any order;
 * each builds its inputs, calls the code and compares within a tolerance that leaves room for
 * float rounding. Many use a round trip, such as Euler angles to a matrix and back, or a point
 * sent through a transform and its inverse. Angles are in radians, and the frame is right-handed
 * with -z forward.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/scene/math3d.h"

namespace eng {
namespace {

// glm indexes the column first, so a[c][r] is column c, row r, and the message prints that order.
// EXPECT rather than ASSERT lets one run report every differing element.
void expect_mat_near(const glm::mat3& a, const glm::mat3& b, float eps = 1e-4f) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(a[c][r], b[c][r], eps) << "at " << c << "," << r;
}

TEST(EulerOrder, EachOrderComposesItsAxesLeftToRightAndRoundTrips) {
    // Each angle lies well inside ±π/2, so whichever axis comes second in an order, the matrix
    // stays clear of gimbal lock, where the way back to three angles would not be unique.
    const glm::vec3 e(0.3f, -0.7f, 0.45f);
    glm::mat3 X = rotation_x(e.x), Y = rotation_y(e.y), Z = rotation_z(e.z);
    struct Case {
        EulerOrder order;
        glm::mat3 expected;
    } cases[] = {
        {EulerOrder::XYZ, X * Y * Z}, {EulerOrder::XZY, X * Z * Y}, {EulerOrder::YXZ, Y * X * Z},
        {EulerOrder::YZX, Y * Z * X}, {EulerOrder::ZXY, Z * X * Y}, {EulerOrder::ZYX, Z * Y * X},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.order));
        glm::mat3 b = basis_from_euler(e, c.order);
        expect_mat_near(b, c.expected);
        glm::vec3 back = euler_from_basis(b, c.order);
        EXPECT_NEAR(back.x, e.x, 1e-4f);
        EXPECT_NEAR(back.y, e.y, 1e-4f);
        EXPECT_NEAR(back.z, e.z, 1e-4f);
    }
}

TEST(Axes, YawTurnsForwardTowardStarboardAndRightHanded) {
    // -z is forward, +x is starboard; a negative yaw (clockwise seen from above) turns
    // forward toward +x.
    glm::vec3 f = rotation_y(-PI / 2) * glm::vec3(0, 0, -1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::cross(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)), glm::vec3(0, 0, 1)),
                1.0f, 1e-6f);
}

TEST(Angles, WrapDifferenceAndLerpTakeTheShortWay) {
    // The wrapped range is open at -π and closed at π, which is why -π is expected to come back as
    // π.
    struct Case {
        float in, wrapped;
    } wraps[] = {{0, 0},       {PI, PI},           {-PI, PI},
                 {3 * PI, PI}, {TAU + 0.5f, 0.5f}, {-TAU - 0.5f, -0.5f}};
    for (auto c : wraps) EXPECT_NEAR(wrap_angle(c.in), c.wrapped, 1e-4f) << c.in;
    // The plain subtraction gives 0.2 - 2π; wrapped, that is a short step of 0.2 across the seam.
    // Half of it added to π - 0.1 lands on π.
    EXPECT_NEAR(angle_difference(PI - 0.1f, -PI + 0.1f), 0.2f, 1e-5f);
    EXPECT_NEAR(lerp_angle(PI - 0.1f, -PI + 0.1f, 0.5f), PI, 1e-5f);
}

TEST(Ramps, SmoothstepAndQuinticHitTheirEndsAndMiddle) {
    // At 0.25 the cubic 3x² - 2x³ is 0.1875 - 0.03125 = 0.15625.
    struct Case {
        float x, smooth, quintic;
    } cases[] = {{-1, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f},
                 {1, 1, 1},  {2, 1, 1}, {0.25f, 0.15625f, 0.103515625f}};
    for (auto c : cases) {
        EXPECT_NEAR(smoothstep(0, 1, c.x), c.smooth, 1e-6f) << c.x;
        EXPECT_NEAR(quintic_ramp(c.x), c.quintic, 1e-6f) << c.x;
    }
    EXPECT_EQ(smoothstep(2, 2, 1.9f), 0.0f);  // degenerate edges do not divide by zero
    EXPECT_EQ(smoothstep(2, 2, 2.0f), 1.0f);
}

TEST(SpanTransform, AUnitPieceReachesBothEndsWhicheverWayItPoints) {
    // The second and third spans point straight up and straight down, along the unit piece's own y
    // axis, where a cross product with that axis vanishes and gives no turning axis.
    const glm::vec3 cases[][2] = {
        {{0, 0, 0}, {3, 4, 0}}, {{1, 2, 3}, {1, 7, 3}}, {{1, 2, 3}, {1, -5, 3}}, {{-2, 0, 5}, {4, 0.5f, -1}}};
    for (const auto& c : cases) {
        const auto t = eng::span_transform(c[0], c[1]);
        ASSERT_TRUE(t);
        EXPECT_LT(glm::length(t->xform({0, -0.5f, 0}) - c[0]), 1e-4f);
        EXPECT_LT(glm::length(t->xform({0, 0.5f, 0}) - c[1]), 1e-4f);
        // The piece's width is not stretched.
        EXPECT_NEAR(glm::length(t->basis[0]), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(t->basis[2]), 1.0f, 1e-4f);
    }
    // The ends are 0.0005 apart, too close to give a direction, so the result is empty and callers
    // must test it before use.
    EXPECT_FALSE(eng::span_transform({1, 1, 1}, {1, 1, 1.0005f}));
}

TEST(Slerp, KeepsUnitLengthAndTakesTheShortArc) {
    glm::quat a = glm::angleAxis(0.0f, glm::vec3(0, 1, 0));
    glm::quat b = glm::angleAxis(PI / 2, glm::vec3(0, 1, 0));
    glm::quat m = slerp(a, b, 0.5f);
    EXPECT_NEAR(glm::length(m), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::angle(m), PI / 4, 1e-4f);
    // -b is the same rotation; the result must not go the long way round.
    glm::quat m2 = slerp(a, -b, 0.5f);
    // q and -q are one rotation, but glm::angle may read the second as 2π - π/4, so angles above π
    // are folded back first.
    EXPECT_NEAR(glm::angle(m2) > PI ? TAU - glm::angle(m2) : glm::angle(m2), PI / 4, 1e-4f);
}

TEST(Transform, InverseUndoesScaleRotationAndTranslation) {
    // The scale stands to the right of the rotation and acts first. Being uneven, it makes the
    // transpose of the basis differ from its inverse.
    Transform3D t(basis_from_euler({0.2f, 1.1f, -0.4f}) *
                      glm::mat3(glm::vec3(2, 0, 0), glm::vec3(0, 0.5f, 0), glm::vec3(0, 0, 3)),
                  {4, -2, 7});
    EXPECT_TRUE((t * t.inverse()).is_equal_approx(Transform3D{}));
    glm::vec3 p(1, 2, 3);
    glm::vec3 q = t.inverse().xform(t.xform(p));
    EXPECT_NEAR(glm::length(q - p), 0.0f, 1e-4f);
}

TEST(Transform, LookingAtPointsMinusZAtTheTarget) {
    Transform3D t = Transform3D::looking_at({1, 2, 3}, {4, 2, -1});
    glm::vec3 f = glm::normalize(t.forward());
    glm::vec3 want = glm::normalize(glm::vec3(3, 0, -4));
    EXPECT_NEAR(glm::length(f - want), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::determinant(t.basis), 1.0f, 1e-5f);
    // Straight down with the default up still gives a valid basis.
    Transform3D d = Transform3D::looking_at({0, 5, 0}, {0, 0, 0});
    EXPECT_NEAR(glm::determinant(d.basis), 1.0f, 1e-5f);
}

TEST(Aabb, TransformedBoxContainsEveryTransformedCorner) {
    // A box is a position and a size, so this one runs from (-1, -2, -3) to (1, 2, 3).
    Aabb b{{-1, -2, -3}, {2, 4, 6}};
    Transform3D t(basis_from_euler({0.5f, 0.7f, 0.1f}) * 1.5f, {10, 0, -5});
    Aabb w = t.xform(b);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(w.grown(1e-4f).contains(t.xform(b.corner(i)))) << i;
}

TEST(Orthonormalize, GivesARotationKeepingTheXAxisDirection) {
    glm::mat3 m(glm::vec3(2, 0.1f, 0), glm::vec3(0.3f, 1, 0.2f), glm::vec3(0, 0.1f, 4));
    glm::mat3 o = orthonormalized(m);
    expect_mat_near(glm::transpose(o) * o, glm::mat3(1.0f));
    // The x column is merely normalised; the other two have to give way to it.
    EXPECT_NEAR(glm::length(glm::normalize(m[0]) - o[0]), 0.0f, 1e-5f);
    EXPECT_GT(glm::determinant(o), 0.0f);
}

TEST(Frustum, KeepsBoxesInViewAndDropsThoseBehind) {
    glm::mat4 proj = glm::perspective(glm::radians(60.0f), 1.5f, 0.1f, 100.0f);
    Frustum f = Frustum::from_matrix(proj);  // camera at origin looking down -z
    EXPECT_TRUE(f.intersects(Aabb{{-1, -1, -11}, {2, 2, 2}}));
    EXPECT_FALSE(f.intersects(Aabb{{-1, -1, 5}, {2, 2, 2}}));            // behind
    EXPECT_FALSE(f.intersects(Aabb{{-1, -1, -300}, {2, 2, 2}}));         // past far
    EXPECT_FALSE(f.intersects(Aabb{{50, -1, -11}, {2, 2, 2}}));          // off to the side
    // At depth 50 the view is about 43 units to each side, so all eight corners at x = ±100 lie
    // outside it. A test that looked for corners inside the view would wrongly drop this box.
    EXPECT_TRUE(f.intersects(Aabb{{-100, -100, -50}, {200, 200, 10}}));  // encloses the view
}

}  // namespace
}  // namespace eng
