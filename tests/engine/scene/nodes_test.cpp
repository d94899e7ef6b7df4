// Scene nodes without a display: transforms, visibility, bounds, cameras, particles.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/render/primitives.h"
#include "engine/scene/animation.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/multimesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "engine/scene/particles3d.h"
#include "engine/scene/sub_viewport.h"

namespace eng {
namespace {

// Compares by distance, so eps bounds the combined error of the three components rather than each
// one.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::length(a - b) <= eps;
}

TEST(Node3D, GlobalTransformChainsThroughNode3DParentsOnly) {
    Node3D root("Root");
    auto* a = root.add_child<Node3D>("A");
    a->set_position({1, 0, 0});
    a->set_rotation({0, PI / 2, 0});
    auto* plain = a->add_child<Node>("Plain");
    auto* b = a->add_child<Node3D>("B");
    auto* c = plain->add_child<Node3D>("C");
    // B and C get the same local position, so the different parents alone explain the different
    // results. For B, A's yaw turns (0, 0, -2) into (-2, 0, 0), and A's own offset of (1, 0, 0)
    // brings it to (-1, 0, 0).
    b->set_position({0, 0, -2});
    c->set_position({0, 0, -2});
    // Yaw +90° turns -z toward -x.
    EXPECT_TRUE(near(b->global_position(), {-1, 0, 0}));
    // Under a plain node the chain breaks: C is placed in world space.
    EXPECT_TRUE(near(c->global_position(), {0, 0, -2}));
    b->set_global_position({5, 5, 5});
    EXPECT_TRUE(near(b->global_position(), {5, 5, 5}));
    // A top-level node ignores its parent's transform, so its local position is read directly as
    // its world position.
    b->set_top_level(true);
    EXPECT_TRUE(near(b->global_position(), b->position()));
}

TEST(Node3D, ReparentKeepsTheGlobalTransform) {
    Node3D root("Root");
    auto* a = root.add_child<Node3D>("A");
    auto* b = root.add_child<Node3D>("B");
    // The two parents differ in rotation, offset and scale, so keeping N's local transform
    // unchanged would visibly move it. Reparenting has to work out a new local transform relative
    // to B.
    a->set_transform(Transform3D(rotation_y(0.7f) * 2.0f, {3, 1, -4}));
    b->set_transform(Transform3D(rotation_x(-0.4f), {-2, 0, 6}));
    auto* n = a->add_child<Node3D>("N");
    n->set_transform(Transform3D(rotation_z(0.3f), {1, 2, 3}));
    Transform3D before = n->global_transform();
    n->reparent(b);
    EXPECT_EQ(n->parent(), b);
    EXPECT_TRUE(n->global_transform().is_equal_approx(before, 1e-4f));
    // Moving under its own child is refused.
    auto* inner = n->add_child<Node3D>("Inner");
    n->reparent(inner);
    EXPECT_EQ(n->parent(), b);
}

TEST(Node3D, VisibilityInTreeFollowsHiddenAncestors) {
    Node3D root("Root");
    auto* a = root.add_child<Node3D>("A");
    auto* b = a->add_child<Node3D>("B");
    EXPECT_TRUE(b->is_visible_in_tree());
    // Hiding A leaves B's own flag alone; the answer for the tree comes from the ancestors as
    // well, so showing A again needs no repair of its children.
    a->hide();
    EXPECT_TRUE(b->visible());
    EXPECT_FALSE(b->is_visible_in_tree());
}

TEST(Node3D, LookAtAndSetRotationKeepScale) {
    Node3D n;
    n.set_scale({2, 3, 4});
    n.set_rotation({0.1f, 0.2f, 0.3f});
    EXPECT_TRUE(near(n.scale(), {2, 3, 4}));
    n.look_at({0, 0, -10});
    EXPECT_TRUE(near(glm::normalize(n.global_transform().forward()), {0, 0, -1}));
    // Signs are dropped because a scale read back from a basis is ambiguous: flipping two axes can
    // equally be seen as a rotation. The sizes must survive, with a wider tolerance for the extra
    // rebuild.
    EXPECT_TRUE(near(glm::abs(n.scale()), {2, 3, 4}, 1e-3f));
}

TEST(VisualInstance3D, LayersHoldTwentyBits) {
    MeshInstance3D m;
    EXPECT_TRUE(m.layer(1));
    // Layers count from 1, so layer 20 is bit 19. The expected mask also holds bit 0, because a
    // new instance starts on layer 1.
    m.set_layer(20, true);
    m.set_layer(21, true);  // out of range: ignored
    EXPECT_EQ(m.layers(), 1u | (1u << 19));
    m.set_layers(0xFFFFFFFF);
    EXPECT_EQ(m.layers(), VisualInstance3D::ALL_LAYERS);
}

TEST(MeshInstance3D, BoundsAndMaterialPrecedence) {
    auto own = std::make_shared<StandardMaterial>();
    auto surf = std::make_shared<StandardMaterial>();
    auto whole = std::make_shared<StandardMaterial>();
    MeshInstance3D mi;
    mi.set_mesh(primitives::make_mesh(primitives::box({2, 4, 6}), own));
    Aabb b = mi.aabb();
    EXPECT_TRUE(near(b.size, {2, 4, 6}));
    // The margin is added on both sides of every axis, so a width of 2 becomes 2 + 2 · 1 = 4.
    mi.extra_cull_margin = 1.0f;
    EXPECT_TRUE(near(mi.aabb().size, {4, 6, 8}));
    mi.use_custom_aabb = true;
    // Clearing the margin first makes the next size that of the custom box alone, which replaces
    // the bounds of the mesh.
    mi.extra_cull_margin = 0;
    mi.custom_aabb = {{0, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(near(mi.aabb().size, {1, 1, 1}));
    // The three checks climb the precedence: the mesh's own material, then the override for one
    // surface, then the override for the whole instance. Each is set while the weaker ones are
    // still in place, so the stronger must win.
    EXPECT_EQ(mi.active_material(0), own);
    mi.set_surface_override_material(0, surf);
    EXPECT_EQ(mi.active_material(0), surf);
    mi.material_override = whole;
    EXPECT_EQ(mi.active_material(0), whole);
    mi.set_position({10, 0, 0});
    EXPECT_NEAR(mi.global_aabb().position.x, 10.0f, 1e-5f);
}

TEST(MeshInstance3D, MorphWeightsBendThePositions) {
    auto mesh = primitives::make_mesh(primitives::quad({2, 2}));
    MorphTarget t;
    t.name = "Bulge";
    // The deltas match the quad's four vertices one to one. The quad lies at z = 0, so a weight of
    // 0.5 moves each vertex to z = 0.5.
    t.position_deltas = {std::vector<glm::vec3>(4, glm::vec3(0, 0, 1))};
    mesh->add_morph_target(t);
    MeshInstance3D mi;
    mi.set_mesh(mesh);
    EXPECT_FALSE(mi.set_blend_shape_value("Missing", 1.0f));
    EXPECT_TRUE(mi.set_blend_shape_value("Bulge", 0.5f));
    EXPECT_FLOAT_EQ(mi.blend_shape_value("Bulge"), 0.5f);
    std::vector<glm::vec3> pos, nrm;
    mesh->blended(0, mi.blend_shape_weights(), pos, nrm);
    EXPECT_NEAR(pos[0].z, 0.5f, 1e-6f);
    // Bounds already include the fully applied target.
    EXPECT_NEAR(mesh->aabb().end().z, 1.0f, 1e-6f);
}

// The names run opposite to what some readers expect: unproject_position takes a world point to a
// pixel, while the project_ray functions and project_position take a pixel into the world.
TEST(Camera3D, ProjectAndUnprojectAgree) {
    Node3D root("Root");
    auto* cam = root.add_child<Camera3D>("Cam");
    cam->set_viewport_size({800, 600});
    cam->look_at_from_position({0, 2, 10}, {0, 0, 0});
    glm::vec3 p(1.5f, 0.5f, -2.0f);
    glm::vec2 s = cam->unproject_position(p);
    glm::vec3 o = cam->project_ray_origin(s), d = cam->project_ray_normal(s);
    // p lies on the ray through its own pixel.
    glm::vec3 to_p = p - o;
    // The cross product of two unit vectors has the sine of the angle between them as its length,
    // so zero means that the directions are parallel.
    EXPECT_NEAR(glm::length(glm::cross(glm::normalize(to_p), d)), 0.0f, 1e-4f);
    // The target sits at the centre of the view.
    glm::vec2 c = cam->unproject_position({0, 0, 0});
    EXPECT_NEAR(c.x, 400.0f, 0.01f);
    EXPECT_NEAR(c.y, 300.0f, 0.01f);
    EXPECT_FALSE(cam->is_position_behind({0, 0, 0}));
    EXPECT_TRUE(cam->is_position_behind({0, 2, 20}));
    // Orthographic: parallel rays along the view axis.
    cam->projection = Camera3D::Projection::ORTHOGONAL;
    cam->size = 10;
    // Opposite corners of the view would give clearly different directions in perspective, which
    // makes them a strong check for parallel rays.
    glm::vec3 d1 = cam->project_ray_normal({0, 0}), d2 = cam->project_ray_normal({800, 600});
    EXPECT_TRUE(near(d1, d2));
    glm::vec2 e = cam->unproject_position(cam->project_position({100, 50}, 5.0f));
    EXPECT_NEAR(e.x, 100.0f, 0.05f);
    EXPECT_NEAR(e.y, 50.0f, 0.05f);
}

TEST(Camera3D, CurrentCameraIsPerView) {
    Node3D root("Root");
    auto* a = root.add_child<Camera3D>("A");
    auto* b = root.add_child<Camera3D>("B");
    auto* vp = root.add_child<SubViewport>("View");
    auto* inner = vp->add_child<Camera3D>("Inner");
    EXPECT_EQ(Camera3D::find_current(&root), a);  // none current: the first
    b->make_current();
    EXPECT_EQ(Camera3D::find_current(&root), b);
    inner->make_current();  // the off-screen view's camera does not steal the window's
    EXPECT_EQ(Camera3D::find_current(&root), b);
    EXPECT_EQ(Camera3D::find_current(vp), inner);
    // Making A current clears B, which shares its view, but must leave Inner's flag alone because
    // the sub-viewport is a view of its own.
    a->make_current();
    EXPECT_FALSE(b->is_current());
    EXPECT_TRUE(inner->is_current());
}

// Inside a running tree the answer is kept between frames: every change of shape or of the
// current flag must still show in the next answer.
TEST(Camera3D, CurrentCameraFollowsTheLiveTree) {
    SceneTree tree;
    auto* world = static_cast<Node3D*>(tree.root()->add_child(std::make_unique<Node3D>("World")));
    auto* a = world->add_child<Camera3D>("A");
    auto* b = world->add_child<Camera3D>("B");
    auto* vp = world->add_child<SubViewport>("View");
    auto* inner = vp->add_child<Camera3D>("Inner");
    auto* group = world->add_child<Node3D>("Group");
    Node* root = tree.root();
    // A null camera becomes "none", so that a missing camera can be compared, and reported, like
    // any other name.
    auto name_of = [](Camera3D* c) { return c ? c->name() : std::string("none"); };
    // Takes the camera expected for the window and the one expected for the sub-viewport. The root
    // and World lie in the same view and must agree. The steps below build on each other, so their
    // order matters.
    auto expect = [&](const char* step, const char* window, const char* view) {
        SCOPED_TRACE(step);
        // Asked twice: the kept answer must match a fresh one.
        EXPECT_EQ(name_of(Camera3D::find_current(root)), window);
        EXPECT_EQ(name_of(Camera3D::find_current(root)), window);
        EXPECT_EQ(name_of(Camera3D::find_current(world)), window);
        EXPECT_EQ(name_of(Camera3D::find_current(vp)), view);
    };
    expect("none current: the first of each view", "A", "Inner");
    b->make_current();
    expect("made current", "B", "Inner");
    auto* c = group->add_child<Camera3D>("C");
    expect("a later camera added", "B", "Inner");
    // Group now comes first, which puts C ahead of A in tree order, but B's flag outranks
    // position. The new order shows once B is gone.
    world->move_child(group, 0);
    expect("moved first but not current", "B", "Inner");
    // remove_child hands over ownership and reset destroys the camera at once, so an answer kept
    // from the previous step would now point at freed memory.
    world->remove_child(b).reset();
    expect("the current camera freed: the first in tree order", "C", "Inner");
    world->move_child(a, 0);
    expect("another moved first", "A", "Inner");
    c->make_current();
    expect("the flag alone changes", "C", "Inner");
    // With no flag left in the window's view the choice falls back to tree order, where A was
    // moved to the front.
    c->clear_current();
    expect("the flag cleared", "A", "Inner");
    // The camera changes views without being destroyed: ownership passes through the pointer from
    // one parent to the other. The sub-viewport is left with no camera and must answer "none".
    std::unique_ptr<Node> moved = vp->remove_child(inner);
    auto* out = static_cast<Camera3D*>(group->add_child(std::move(moved)));
    out->make_current();
    expect("carried out of the off-screen view", "Inner", "none");
    c->make_current();
    EXPECT_FALSE(out->is_current());
    expect("made current clears the others of its view", "C", "none");
    // Group holds both C and the camera carried into it, so A is the last one left in the window's
    // view.
    world->remove_child(group).reset();
    expect("a group holding the current camera freed", "A", "none");
    world->remove_child(a).reset();
    expect("no camera left", "none", "none");
}

TEST(Lights, DistanceFadeAndDirection) {
    OmniLight3D l;
    l.distance_fade_enabled = true;
    // The fade is 1 up to the begin distance and then falls linearly over the length: at 12.5 it
    // is 1 - 2.5 / 5 = 0.5, and from 15 on it is 0. The light sits at the origin, so x is the
    // distance.
    l.distance_fade_begin = 10;
    l.distance_fade_length = 5;
    struct Case {
        float dist, fade;
    } cases[] = {{0, 1}, {10, 1}, {12.5f, 0.5f}, {15, 0}, {40, 0}};
    for (auto c : cases) EXPECT_NEAR(l.fade_at({c.dist, 0, 0}), c.fade, 1e-5f) << c.dist;
    DirectionalLight3D sun;
    // The target is a hair off the vertical, and the tolerance below is wide enough to absorb that
    // tilt.
    sun.look_at_from_position({0, 0, 0}, {0, -1, 0.0001f});
    EXPECT_TRUE(near(sun.direction(), {0, -1, 0}, 1e-3f));
}

TEST(MultiMesh, InstanceDataRoundTripsAndBoundsCoverInstances) {
    MultiMesh mm;
    mm.mesh = primitives::make_mesh(primitives::box({1, 1, 1}));
    // The count comes first because it makes room for the instances written by index afterwards.
    // Instance 0 is left as it was created.
    mm.set_instance_count(3);
    Transform3D t(rotation_y(0.5f) * 2.0f, {10, 0, 0});
    mm.set_instance_transform(1, t);
    mm.set_instance_transform(2, Transform3D::translated({0, 0, -20}));
    mm.set_instance_color(1, {1, 0, 0, 1});
    mm.set_instance_custom_data(2, {0.25f, 0, 0, 0});
    EXPECT_TRUE(mm.instance_transform(1).is_equal_approx(t));
    EXPECT_EQ(mm.instance_color(1), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(mm.instance_custom_data(2).x, 0.25f);
    Aabb b = mm.aabb();
    EXPECT_TRUE(b.grown(1e-4f).contains({10, 0, 0}));
    // The instance at z = -20 carries a box of size 1, so the bounds must reach half a unit
    // further than its origin.
    EXPECT_TRUE(b.grown(1e-4f).contains({0, 0, -20.5f}));
    mm.visible_instance_count = 1;
    EXPECT_EQ(mm.drawn_count(), 1u);
}

TEST(Particles3D, EmitsTheRequestedShareAndExpires) {
    struct Case {
        int amount;
        float ratio;
        int alive_after_one_cycle;
    } cases[] = {{50, 1.0f, 50}, {50, 0.5f, 25}, {40, 0.0f, 0}};
    // The count is read at 0.5 s, half a lifetime in, so the whole burst has been emitted and none
    // of it has expired. A ratio of 0.5 turns 50 slots into 25 particles.
    for (const auto& c : cases) {
        Particles3D p;
        p.amount = c.amount;
        p.amount_ratio = c.ratio;
        p.lifetime = 1.0f;
        p.explosiveness = 1.0f;  // the whole cycle at once
        p.fixed_fps = 30;
        p.simulate(0.5);
        EXPECT_EQ(p.alive_count(), c.alive_after_one_cycle) << c.amount << " " << c.ratio;
    }
    Particles3D once;
    once.amount = 10;
    once.one_shot = true;
    once.lifetime = 0.5f;
    // Sixty steps make 2 s, four lifetimes of 0.5 s, by which time a one-shot emitter must have
    // switched its own emitting flag off.
    for (int i = 0; i < 60; ++i) once.simulate(1.0 / 30);
    EXPECT_EQ(once.alive_count(), 0);
    EXPECT_FALSE(once.emitting);
}

TEST(Particles3D, AStoppedEmitterStillAgesItsParticlesOutAndStartsAgain) {
    // Each row is one way to stop an emitter with its matching way to start it, and both must
    // behave alike. The lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const char* how;
        void (*stop)(Particles3D&);
        void (*start)(Particles3D&);
    } ways[] = {
        {"emitting off", [](Particles3D& p) { p.emitting = false; }, [](Particles3D& p) { p.emitting = true; }},
        {"ratio zero", [](Particles3D& p) { p.amount_ratio = 0.0f; }, [](Particles3D& p) { p.amount_ratio = 1.0f; }},
    };
    const auto run = [](Particles3D& p, double seconds) {
        // Rounding keeps a product that lands just under a whole number from losing a step: 0.3 s
        // is 9 steps and 0.4 s is 12.
        for (int i = 0; i < int(std::lround(seconds * 30.0)); ++i) p.simulate(1.0 / 30.0);
    };
    for (const auto& w : ways) {
        Particles3D p;
        p.amount = 20;
        p.lifetime = 1.0f;
        p.explosiveness = 1.0f;
        p.fixed_fps = 30;
        run(p, 0.5);
        ASSERT_EQ(p.alive_count(), 20) << w.how;
        w.stop(p);
        // The burst is 0.5 s old when emission stops. At 0.8 s it is still within its lifetime of
        // 1 s, and after 0.4 s more it is past it, so stopping neither kills particles early nor
        // freezes them.
        run(p, 0.3);
        EXPECT_EQ(p.alive_count(), 20) << w.how;
        run(p, 0.4);
        EXPECT_EQ(p.alive_count(), 0) << w.how;
        run(p, 1.0);
        w.start(p);
        // The cycle was held at its middle, so about half a second passes before the next burst,
        // which is then half a lifetime old when it is counted.
        run(p, 1.0);  // the cycle goes on where it stopped
        EXPECT_EQ(p.alive_count(), 20) << w.how << ", started again";
        p.amount = 5;  // fewer slots, some of them living
        w.stop(p);
        run(p, 0.1);
        EXPECT_EQ(p.alive_count(), 5) << w.how;
        run(p, 1.0);
        EXPECT_EQ(p.alive_count(), 0) << w.how;
        // Restarting rewinds the cycle, so the burst appears within 0.1 s instead of after the
        // rest of the held cycle.
        p.restart();
        w.start(p);
        run(p, 0.1);
        EXPECT_EQ(p.alive_count(), 5) << w.how << ", restarted";
    }
}

TEST(Particles3D, GravityAndWorldSpaceSpawn) {
    Node3D root("Root");
    auto* p = root.add_child<Particles3D>("P");
    p->set_position({5, 0, 0});
    p->amount = 8;
    p->explosiveness = 1.0f;
    // With no starting speed, gravity alone moves the particles: x must stay at the spawn point,
    // and any fall comes from the acceleration.
    p->initial_velocity_min = p->initial_velocity_max = 0.0f;
    p->gravity = {0, -10, 0};
    p->simulate(1.0 / 30);
    ASSERT_GT(p->alive_count(), 0);
    root.get_node_as<Node3D>("P")->set_position({-100, 0, 0});  // world-space particles stay
    for (int i = 0; i < 9; ++i) p->simulate(1.0 / 30);
    for (const auto& q : p->particles()) {
        if (!q.alive) continue;
        EXPECT_NEAR(q.pos.x, 5.0f, 1e-4f);
        // Ten steps give 10 · (1/3)² / 2, about 0.56; the looser bound leaves room for stepwise
        // integration and for the frame in which they spawn.
        EXPECT_LT(q.pos.y, -0.4f);  // about g·t²/2 after a third of a second
    }
    const auto& inst = p->instance_data();
    EXPECT_EQ(int(inst.size()), p->alive_count());
}

TEST(ColourRamp, InterpolatesBetweenStops) {
    // Samples outside the stops take the nearest end colour, and an empty ramp gives opaque white.
    // At 0.75 the sample is halfway from red to white, so green is 0.5.
    std::vector<ColorStop> r = {{0, {0, 0, 0, 1}}, {0.5f, {1, 0, 0, 1}}, {1, {1, 1, 1, 0}}};
    EXPECT_EQ(sample_ramp(r, -1), glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(sample_ramp(r, 0.25f).r, 0.5f, 1e-6f);
    EXPECT_NEAR(sample_ramp(r, 0.75f).g, 0.5f, 1e-6f);
    EXPECT_EQ(sample_ramp(r, 2), glm::vec4(1, 1, 1, 0));
    EXPECT_EQ(sample_ramp({}, 0.3f), glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(sample_curve({{0, 2}, {1, 4}}, 0.5f), 3.0f);
}

TEST(Label3D, HeadlessBoundsGrowWithText) {
    Label3D l;
    l.set_text("你好");
    float two = l.quad_size().x;
    l.set_text("你好世界");
    // The quad is the text plus one outline margin on each side. Doubling the short label's width
    // counts those margins twice, so one pair is taken off again.
    EXPECT_NEAR(l.quad_size().x, two * 2 - 2 * l.style().outline_size * l.pixel_size, 1e-4f);
    EXPECT_FALSE(l.aabb().empty());
    EXPECT_EQ(l.texture(), nullptr);  // nothing is drawn without a display
}

TEST(Label3D, FarLabelsKeepTheirFloorSize) {
    Label3D l;
    l.set_font_size(32);
    l.pixel_size = 0.02f;  // letters 0.64 m tall
    const float focal = 1.0f / std::tan(glm::radians(30.0f));
    const float letter = 32 * 0.02f;
    // The share of the view's height that a letter fills. The half is there because clip space is
    // 2 units high. Unscaled, a letter of 0.64 fills 0.02 at a depth of about 27.7, so 27 needs no
    // help and 40 does.
    const auto share = [&](float depth) { return 0.5f * letter * focal / depth * l.floor_scale(depth, focal); };
    EXPECT_FLOAT_EQ(l.floor_scale(80.0f, focal), 1.0f);  // no floor set
    l.min_view_height = 0.02f;
    struct Case {
        float depth;
        bool grows;
    } cases[] = {{5.0f, false}, {27.0f, false}, {40.0f, true}, {400.0f, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(l.floor_scale(c.depth, focal) > 1.0f, c.grows) << c.depth;
        EXPECT_GE(share(c.depth), 0.02f - 1e-6f) << c.depth;
        if (c.grows) {
            EXPECT_NEAR(share(c.depth), 0.02f, 1e-5f) << c.depth;
        }
    }
    EXPECT_FLOAT_EQ(l.floor_scale(-3.0f, focal), 1.0f);  // behind the eye
}

TEST(Label3D, NearLabelsStayLabelsAndFade) {
    Label3D l;
    l.set_font_size(32);
    l.pixel_size = 0.04f;  // a banner's letters: 1.28 m
    const float focal = 1.0f / std::tan(glm::radians(30.0f));
    const auto share = [&](float depth) { return 0.5f * 32 * 0.04f * focal / depth * l.floor_scale(depth, focal); };
    l.min_view_height = 0.02f;
    l.max_view_height = 0.03f;
    // The depths cover both limits. At 2 a letter would fill about 0.55 of the view and is shrunk
    // to 0.03; at 60 it would fill about 0.018 and is enlarged to 0.02. The same scale function
    // does both.
    for (float depth : {2.0f, 8.0f, 20.0f, 60.0f, 400.0f}) {
        EXPECT_LE(share(depth), 0.03f + 1e-5f) << depth;
        EXPECT_GE(share(depth), 0.02f - 1e-5f) << depth;
    }
    EXPECT_FLOAT_EQ(l.near_alpha(1.0f), 1.0f) << "no fade set";
    l.fade_near = 4.0f;
    l.fade_far = 10.0f;
    EXPECT_FLOAT_EQ(l.near_alpha(3.0f), 0.0f);
    EXPECT_FLOAT_EQ(l.near_alpha(12.0f), 1.0f);
    // Between the two fade distances the test asks just for a partial alpha, so the shape of the
    // curve is free to change.
    EXPECT_GT(l.near_alpha(7.0f), 0.0f);
    EXPECT_LT(l.near_alpha(7.0f), 1.0f);
}

TEST(SubViewport, UpdateModes) {
    SubViewport vp;
    // The hint is set against the expected answer for DISABLED, ALWAYS and ONCE, which shows that
    // they ignore it; WHEN_VISIBLE is tried with both values and follows it.
    struct Case {
        SubViewport::UpdateMode mode;
        bool hint, draws;
    } cases[] = {{SubViewport::UpdateMode::DISABLED, true, false},
                 {SubViewport::UpdateMode::ALWAYS, false, true},
                 {SubViewport::UpdateMode::WHEN_VISIBLE, true, true},
                 {SubViewport::UpdateMode::WHEN_VISIBLE, false, false},
                 {SubViewport::UpdateMode::ONCE, false, true}};
    for (auto c : cases) {
        vp.update_mode = c.mode;
        vp.visible_hint = c.hint;
        EXPECT_EQ(vp.should_draw(), c.draws) << int(c.mode);
    }
    vp.update_mode = SubViewport::UpdateMode::ONCE;
    // ONCE holds until a draw is reported, so whoever draws the view must call this or it would be
    // drawn again every frame.
    vp.mark_drawn();
    EXPECT_FALSE(vp.should_draw());
    // Each side is clamped separately to 1..8192, so a zero size still leaves a valid picture.
    vp.set_size({0, 100000});
    EXPECT_EQ(vp.size(), glm::ivec2(1, 8192));
    EXPECT_EQ(vp.get_image().width, 1);  // blank picture of the right size headless
}

TEST(WorldOwner, OwnWorldViewsSplitTheTree) {
    Node root("Root");
    auto* vp = root.add_child<SubViewport>("View");
    auto* in_view = vp->add_child<Node3D>("InView");
    auto* outside = root.add_child<Node3D>("Outside");
    EXPECT_EQ(world_owner(in_view), vp);
    EXPECT_EQ(world_owner(outside), &root);
    // A view that shares the world no longer ends the search, so the owner becomes the root above
    // it.
    vp->set_own_world(false);
    EXPECT_EQ(world_owner(in_view), &root);
}

TEST(AnimationPlayer, PlaysLoopsAndFinishes) {
    Node3D root("Root");
    auto* arm = root.add_child<Node3D>("Arm");
    arm->set_scale({2, 2, 2});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Swing";
    clip->length = 2.0f;
    AnimationTrack pos;
    pos.node_path = "Arm";
    pos.times = {0, 2};
    pos.values = {{0, 0, 0, 0}, {4, 0, 0, 0}};
    AnimationTrack rot;
    rot.node_path = "Arm";
    rot.kind = AnimationTrack::Kind::ROTATION;
    glm::quat q1 = glm::angleAxis(PI / 2, glm::vec3(0, 1, 0));
    rot.times = {0, 2};
    // Track values store a quaternion as x, y, z, w, so the identity is {0, 0, 0, 1}, whereas
    // glm's quaternion constructor takes w first.
    rot.values = {{0, 0, 0, 1}, {q1.x, q1.y, q1.z, q1.w}};
    clip->tracks = {pos, rot};
    auto* player = root.add_child<AnimationPlayer>();
    player->add_clip(clip);
    int finished = 0;
    player->animation_finished.connect([&](const std::string& n) {
        EXPECT_EQ(n, "Swing");
        ++finished;
    });
    EXPECT_FALSE(player->play("Nope"));
    ASSERT_TRUE(player->play("Swing"));
    player->advance(1.0);
    EXPECT_TRUE(near(arm->position(), {2, 0, 0}));
    EXPECT_NEAR(arm->rotation().y, PI / 4, 1e-4f);  // slerp halfway
    EXPECT_TRUE(near(arm->scale(), {2, 2, 2}));     // untouched channel kept
    // This runs 4 s past the end of a 2 s clip: the pose must rest on the last key rather than
    // overshoot, and the finished signal must fire just once.
    player->advance(5.0);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(near(arm->position(), {4, 0, 0}));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(Particles3D, HeadlessTreesDoNotSimulate) {
    for (bool headless : {true, false}) {
        SceneTree tree(headless);
        auto scene = std::make_unique<Node3D>("Scene");
        // The raw pointer stays valid after the scene is moved into the tree, because the move
        // transfers ownership and not the node itself.
        auto* p = scene->add_child<Particles3D>("P");
        // The head start gives an emitter that does simulate living particles by the first frame,
        // so a count of zero really means it was skipped.
        p->preprocess = 0.5f;
        tree.set_scene_now(std::move(scene));
        tree.advance(1.0 / 30);
        EXPECT_EQ(p->alive_count() > 0, !headless) << headless;
    }
}

}  // namespace
}  // namespace eng
