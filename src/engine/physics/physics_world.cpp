/*
 * Keeps the collision bodies of a scene in a Bullet collision world and answers moves and queries
 * against them, with no dynamics step: a body changes place when a caller sets its pose or moves
 * it. Adding a body splits its transform into a rigid pose, which Bullet gets, and a remainder
 * baked into the shapes, and the body is then found by its id. A move pushes the body out of
 * overlaps, sweeps its convex pieces along the motion and stops short of the first contact, and
 * sliding repeats that along the surfaces met. To save sweeps against the scenery, a mover
 * remembers its measured distance to the bodies that have never moved, and a shared stamp tells
 * when that measurement is stale. Ray, overlap and cast queries go through the same layer,
 * exclusion and enabled filter as moves.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/mesh.h"
#include "engine/scene/mesh_instance3d.h"

namespace eng {

namespace {

btVector3 bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Bullet takes the basis row by row while glm indexes column first, so m[1][0] is the first row's
// second entry. Scale or shear in the matrix would be copied into the basis, so callers pass a
// matrix that has gone through rigid_of or split.
btTransform bt_rigid(const glm::mat4& m) {
    btMatrix3x3 basis(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2],
                      m[2][2]);
    return btTransform(basis, btVector3(m[3][0], m[3][1], m[3][2]));
}

// The inverse of bt_rigid: b[r][c] goes to m[c][r], and the bottom row stays 0, 0, 0, 1 from the
// identity.
glm::mat4 gl_transform(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    glm::mat4 m(1.0f);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) m[c][r] = b[r][c];
    }
    m[3] = glm::vec4(gl(t.getOrigin()), 1.0f);
    return m;
}

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(m[c][r])) return false;
        }
    }
    return true;
}

// Splits a transform into its rigid part and what is left (scale, shear, mirroring), so that
// transform = rigid * rest.
struct Split {
    glm::mat4 rigid{1.0f};
    glm::mat4 rest{1.0f};
    // Lengths of the three columns, so never negative: mirroring and shear show up in rest but not
    // here.
    glm::vec3 scale{1.0f};
};

// The rotation and translation of a transform, its scale and shear left out.
glm::mat4 rigid_of(const glm::mat4& m) {
    // Gram-Schmidt on the first two columns, with the third axis taken from their cross product.
    // The result is therefore always right-handed, and the mirroring of a flipped transform ends
    // up in the rest that split computes.
    glm::vec3 c0(m[0]), c1(m[1]);
    const float sx = glm::length(c0);
    // A column squashed to nothing has no direction, so the world X axis stands in instead of a
    // division by zero.
    glm::vec3 x = sx > 1e-8f ? c0 / sx : glm::vec3(1, 0, 0);
    glm::vec3 y = c1 - x * glm::dot(x, c1);
    float yl = glm::length(y);
    if (yl < 1e-8f) {
        // With the second column missing or parallel to x, a helper axis that is not nearly
        // parallel to x is chosen. For x = (0, 1, 0) the Y axis would leave nothing after the
        // projection, so Z is used.
        y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        y = y - x * glm::dot(x, y);
        yl = glm::length(y);
    }
    y /= yl;
    glm::vec3 z = glm::cross(x, y);
    return glm::mat4(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), m[3]);
}

Split split(const glm::mat4& m) {
    Split s;
    s.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    s.rigid = rigid_of(m);
    // The translation cancels here, so rest maps around the body's own origin. A transform at (5,
    // 0, 0) with scale 2 gives a rigid part at (5, 0, 0) and a rest that is a plain scale by 2.
    s.rest = glm::inverse(s.rigid) * m;
    return s;
}

// Compares entry by entry with a small tolerance, because a matrix that has been through split
// comes back with rounding errors even when it started as the identity.
bool near_identity(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (std::abs(m[c][r] - (c == r ? 1.0f : 0.0f)) > 1e-5f) return false;
        }
    }
    return true;
}

// Returns null with *err filled when the description cannot make a shape. A case that breaks out
// of the switch falls to the shared message at the end, so err must point to a string.
std::unique_ptr<btConvexShape> make_convex(const ConvexShape& s, std::string* err) {
    switch (s.type) {
        case ConvexShape::Type::SPHERE:
            // Written as a negated comparison so that NaN, which fails every comparison, is
            // rejected along with zero and negative radii.
            if (!(s.radius > 0.0f) || !std::isfinite(s.radius)) break;
            return std::make_unique<btSphereShape>(s.radius);
        case ConvexShape::Type::BOX: {
            glm::vec3 h = s.half_extents;
            if (!finite(h) || !(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f)) break;
            auto box = std::make_unique<btBoxShape>(bt(h));
            // The margin lies inside a box; thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case ConvexShape::Type::CAPSULE:
            // The height is the distance between the centres of the two end spheres, as Bullet
            // defines it, so zero is allowed and gives a sphere.
            if (!(s.radius > 0.0f) || !(s.height >= 0.0f) || !std::isfinite(s.height)) break;
            return std::make_unique<btCapsuleShape>(s.radius, s.height);
        case ConvexShape::Type::HULL: {
            // Fewer than four points cannot enclose a volume.
            if (s.points.size() < 4) break;
            auto hull = std::make_unique<btConvexHullShape>();
            for (glm::vec3 p : s.points) {
                if (!finite(p)) return (*err = "a hull point is not finite", nullptr);
                // Passing false puts off the bounding box update, which is then done once after
                // the loop instead of once for each point.
                hull->addPoint(bt(p), false);
            }
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            // A hull's margin lies outside its points; keep it small so contacts are where the
            // points say.
            hull->setMargin(0.004f);
            return hull;
        }
    }
    *err = "a convex shape has bad dimensions";
    return nullptr;
}

}  // namespace

ConvexShape ConvexShape::sphere(float r) {
    ConvexShape s;
    s.type = Type::SPHERE;
    s.radius = r;
    return s;
}

ConvexShape ConvexShape::box(glm::vec3 h) {
    ConvexShape s;
    s.type = Type::BOX;
    s.half_extents = h;
    return s;
}

ConvexShape ConvexShape::capsule(float r, float height) {
    ConvexShape s;
    s.type = Type::CAPSULE;
    s.radius = r;
    s.height = height;
    return s;
}

ConvexShape ConvexShape::hull(std::vector<glm::vec3> pts) {
    ConvexShape s;
    s.type = Type::HULL;
    s.points = std::move(pts);
    return s;
}

// ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // One convex part with its place relative to the body's origin. Sweeps and distance
    // measurements go piece by piece, since Bullet's convex sweep takes a single convex shape.
    struct Piece {
        btConvexShape* shape = nullptr;  // owned by Body::shapes
        btTransform local;
    };
    // Lives behind a unique_ptr and must keep its address: the Bullet world holds a pointer to
    // object, and movers holds pointers to the Body itself.
    struct Body {
        BodyId id;
        btCollisionObject object;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        // The triangles that the mesh shape in shapes reads. The shape does not own them, so they
        // have to live as long as it does.
        std::unique_ptr<btTriangleMesh> mesh;
        std::vector<Piece> pieces;  // empty for a mesh
        // The layers this body is found on. A mover or query meets it when these bits share at
        // least one with the asker's mask.
        uint32_t layer = 1;
        // The layers this body looks for when it moves. The test goes one way: that A's mask
        // covers B does not mean that B's moves are stopped by A.
        uint32_t mask = 1;
        WeakRef<Node> owner;
        // Compared as an address and never dereferenced, because the node may be gone; owner tells
        // whether it is still alive.
        const Node* owner_raw = nullptr;
        // What the caller wants, while in_world is what the Bullet world holds at the moment.
        // link() brings the second in line with the first.
        bool enabled = true;
        bool in_world = false;
        // Never moved since it was placed: the room a mover keeps to such bodies is measured
        // once and spent as it travels, instead of being swept against them every move.
        bool still = true;
        // A mover's room to the nearest still body, as measured at room_pose.
        float room = 0.0f;
        btTransform room_pose;
        // Starts at 0 while still_stamp starts at 1, so a body that was never measured cannot be
        // taken as up to date.
        uint64_t room_stamp = 0;
        // The mask the room was measured with. A different mask may let in bodies the measurement
        // skipped, so a change makes it stale.
        uint32_t room_mask = 0;
        float reach = -1.0f;  // how far its pieces reach from its origin
        int room_wait = 0;    // moves left before a tight room is measured again
    };

    // The declaration order matters: the dispatcher is built on config, and the world on all
    // three, so they must be constructed first and destroyed last.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unordered_map<uint32_t, std::unique_ptr<Body>> bodies;
    // Counts up and is not wound back when a body goes, so an id kept after removal finds nothing
    // instead of some newer body, short of a 32-bit wrap.
    uint32_t next_id = 1;
    // Moves with every change to the still bodies, so a mover's measured room is known stale.
    uint64_t still_stamp = 1;
    // The bodies that have moved, few against the scenery: what a mover with room to the still
    // bodies can still meet.
    std::vector<const Body*> movers;
    // Enable and disable requests in the order they were made, waiting for flush_deferred.
    std::vector<std::pair<BodyId, bool>> deferred;
    // Tells whether the tree is still there, which the plain pointer below cannot: once the root
    // is gone, tree is no longer used.
    WeakRef<Node> tree_root;
    SceneTree* tree = nullptr;
    bool flush_scheduled = false;

    // The bodies map is declared after the world and so is destroyed before it. Bullet's world
    // still visits its objects when it is torn down, so they have to be taken out while they
    // exist.
    ~Impl() {
        for (auto& [id, b] : bodies) {
            if (b->in_world) world.removeCollisionObject(&b->object);
        }
    }

    Body* get(BodyId id) const {
        auto it = bodies.find(id.value);
        return it == bodies.end() ? nullptr : it->second.get();
    }
    // Finds the body behind a Bullet object through the id that adopt() stored as its user index.
    // An object that is not one of ours gives null, so callers check the result.
    Body* of(const btCollisionObject* o) const {
        return o ? get(BodyId{uint32_t(o->getUserIndex())}) : nullptr;
    }

    // Adds or removes the object only when the two states differ, so a repeated call changes
    // nothing and an object is not added twice.
    void link(Body& b) {
        bool want = b.enabled;
        if (want && !b.in_world) {
            world.addCollisionObject(&b.object);
            b.in_world = true;
        } else if (!want && b.in_world) {
            world.removeCollisionObject(&b.object);
            b.in_world = false;
        }
    }

    // Gives a built body its id and options and puts it in the world.
    BodyId adopt(std::unique_ptr<Body> body, const BodyOptions& options) {
        BodyId id{next_id++};
        body->id = id;
        body->object.setUserIndex(int(id.value));
        body->layer = options.layer;
        body->mask = options.mask;
        body->owner = WeakRef<Node>(options.owner);
        body->owner_raw = options.owner;
        body->enabled = options.enabled;
        // Taken before the pointer moves into the map. The Body stays where it is on the heap, so
        // the reference holds after the emplace.
        Body& ref = *body;
        bodies.emplace(id.value, std::move(body));
        link(ref);
        // The new body counts as still, so it may stand inside a room that some mover measured
        // earlier.
        ++still_stamp;
        return id;
    }

    // A body placed anew stops counting as still.
    void moved(Body& b) {
        // The change goes one way and happens once, which keeps each body in movers at most once.
        if (!b.still) return;
        b.still = false;
        movers.push_back(&b);
        ++still_stamp;
    }

    // Must run before a body is destroyed, as movers holds plain pointers that mover_near follows.
    void forget(const Body& b) {
        movers.erase(std::remove(movers.begin(), movers.end(), &b), movers.end());
    }

    // Whether a move could bring the body to any other moved body: their boxes overlap once
    // this one's is stretched along the motion. Bullet's queries would find nothing else.
    bool mover_near(const Body& b, glm::vec3 motion) const {
        // Bodies that have never moved are not looked at here, so a false result says nothing
        // about them; move() covers those with clear_of_still.
        btVector3 lo, hi;
        b.object.getCollisionShape()->getAabb(b.object.getWorldTransform(), lo, hi);
        const btVector3 pad(PhysicsWorld::SAFE_MARGIN, PhysicsWorld::SAFE_MARGIN,
                            PhysicsWorld::SAFE_MARGIN);
        const btVector3 m = bt(motion);
        // Taking the minimum and maximum grows the box towards the motion and leaves the other
        // side in place. A box from 0 to 1 on X with a motion of 3 becomes 0 to 4, and with a
        // motion of -3 it becomes -3 to 1.
        lo.setMin(lo + m);
        hi.setMax(hi + m);
        lo -= pad;
        hi += pad;
        for (const Body* o : movers) {
            // The same conditions as accepts() applies to a mover, so a body skipped here is one
            // that the sweep would have ignored too.
            if (o == &b || !o->in_world || !o->enabled || (o->layer & b.mask) == 0) continue;
            btVector3 olo, ohi;
            o->object.getCollisionShape()->getAabb(o->object.getWorldTransform(), olo, ohi);
            if (TestAabbAgainstAabb2(lo, hi, olo, ohi)) return true;
        }
        return false;
    }

    // The one filter behind moves, rays, sweeps and overlap tests. It refuses objects without a
    // body, disabled bodies, the asking body itself, bodies outside the mask and those listed in
    // exclude; with movers_only it also refuses still bodies.
    bool accepts(const btCollisionObject* o, uint32_t mask, const std::vector<BodyId>& exclude,
                 BodyId self, bool movers_only = false) const {
        const Body* b = of(o);
        if (!b || !b->enabled || b->id == self || (movers_only && b->still)) return false;
        if ((b->layer & mask) == 0) return false;
        return std::find(exclude.begin(), exclude.end(), b->id) == exclude.end();
    }

    // The deepest overlap of a body as placed now, pushed out along it up to a few times.
    struct Push {
        bool touched = false;
        float depth = 0.0f;
        // The normal has unit length and points from the other body towards this one, so moving
        // along it by depth separates them. The point lies on the other body.
        glm::vec3 normal{0.0f}, point{0.0f};
        BodyId other;
    };
    Push deepest_contact(Body& b, uint32_t mask, const std::vector<BodyId>& exclude,
                         bool movers_only);
    Collision sweep(Body& b, const btTransform& from, glm::vec3 motion,
                    const std::vector<BodyId>& exclude, bool movers_only);
    float measure_room(Body& b);
    bool clear_of_still(Body& b, float travel);
    glm::vec3 contact_normal(Body& b, const btTransform& touching, const btCollisionObject* other,
                             glm::vec3 fallback);
    Collision move(Body& b, glm::vec3 motion, bool test_only);
    void overlaps(btCollisionObject& probe, const QueryFilter& filter, BodyId self,
                  size_t max_results, std::vector<Overlap>& out);
    void schedule_flush(PhysicsWorld& owner, const std::weak_ptr<void>& life);
    // Fills in who was hit and where, and leaves travel and remainder for the caller. A null hit
    // still counts as a hit, with body and collider left at their defaults.
    Collision describe(const Body* hit, glm::vec3 point, glm::vec3 normal) const {
        Collision c;
        c.hit = true;
        c.point = point;
        c.normal = normal;
        if (hit) {
            c.body = hit->id;
            c.collider = hit->owner;
        }
        return c;
    }
};

namespace {

// Passes each contact of one object on in a fixed sense, whichever way round Bullet orders the
// pair, so the handlers need not care which side they are.
struct FilteredContacts : btCollisionWorld::ContactResultCallback {
    using Accept = std::function<bool(const btCollisionObject*)>;
    const btCollisionObject* self;
    Accept accept;
    std::function<void(const btCollisionObject* other, glm::vec3 normal_to_self, float distance,
                       glm::vec3 point_on_other)>
        on_contact;

    // Replaces Bullet's own group and mask check instead of adding to it, so accept alone decides
    // which objects are tested.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // The normal points from body 1 towards body 0.
        if (w0->getCollisionObject() == self) {
            on_contact(w1->getCollisionObject(), gl(cp.m_normalWorldOnB), cp.getDistance(),
                       gl(cp.getPositionWorldOnB()));
        } else {
            // Here self is body 1, so the normal is flipped to point at it and the contact point
            // is read from the other side of the pair.
            on_contact(w0->getCollisionObject(), -gl(cp.m_normalWorldOnB), cp.getDistance(),
                       gl(cp.getPositionWorldOnA()));
        }
        return 0;
    }
};

// Keeps the earliest hit among the objects that accept lets through. Refused objects are dropped
// before the sweep reaches them, so they cannot hide an accepted one behind them.
struct FilteredSweep : btCollisionWorld::ClosestConvexResultCallback {
    std::function<bool(const btCollisionObject*)> accept;
    FilteredSweep(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    std::function<bool(const btCollisionObject*)> accept;
    FilteredRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
        // The default ray test against convex shapes is off by millimetres.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

// Overlaps deeper than this count; contact points a hair apart do not.
constexpr float TOUCH_DEPTH = 1e-4f;

}  // namespace

PhysicsWorld::Impl::Push PhysicsWorld::Impl::deepest_contact(Body& b, uint32_t mask,
                                                             const std::vector<BodyId>& exclude,
                                                             bool movers_only) {
    Push best;
    FilteredContacts cb;
    cb.self = &b.object;
    cb.accept = [&](const btCollisionObject* o) {
        return accepts(o, mask, exclude, b.id, movers_only);
    };
    cb.on_contact = [&](const btCollisionObject* other, glm::vec3 n, float dist, glm::vec3 p) {
        float depth = -dist;
        // Bullet reports overlap as a negative distance. Contacts at or under the threshold are
        // ignored, and of the rest the deepest wins: distances of -0.02 and -0.05 leave a depth of
        // 0.05.
        if (depth <= TOUCH_DEPTH || depth <= best.depth) return;
        float len = glm::length(n);
        // A contact without a usable normal gives no direction to push in, so it is passed over.
        if (!(len > 1e-6f)) return;
        best.touched = true;
        best.depth = depth;
        best.normal = n / len;
        best.point = p;
        const Body* ob = of(other);
        best.other = ob ? ob->id : BodyId{};
    };
    world.contactTest(&b.object, cb);
    return best;
}

// A sweep's normal comes from its last iteration and can lean by a few thousandths, which a
// slide turns into drift along the wall; the closest points of the touching pose are exact.
glm::vec3 PhysicsWorld::Impl::contact_normal(Body& b, const btTransform& touching,
                                             const btCollisionObject* other, glm::vec3 fallback) {
    if (!other) return fallback;
    // The body is placed at the touching pose for the length of the test and put back before
    // returning, so no caller sees it there.
    const btTransform saved = b.object.getWorldTransform();
    b.object.setWorldTransform(touching);
    FilteredContacts cb;
    cb.self = &b.object;
    // At the touching pose the shapes may be a hair apart, and by default contacts with a gap are
    // not reported. This lets pairs up to 0.05 apart count.
    cb.m_closestDistanceThreshold = 0.05f;
    cb.accept = [&](const btCollisionObject* o) { return o == other; };
    float best_dist = 1e30f;
    glm::vec3 n = fallback;
    cb.on_contact = [&](const btCollisionObject*, glm::vec3 normal, float dist, glm::vec3) {
        float len = glm::length(normal);
        if (!(len > 1e-6f) || dist >= best_dist) return;
        glm::vec3 u = normal / len;
        // 0.7 is the cosine of about 45 degrees, far wider than the error being corrected.
        if (glm::dot(u, fallback) < 0.7f) return;  // another feature than the one swept into
        best_dist = dist;
        n = u;
    };
    world.contactPairTest(&b.object, const_cast<btCollisionObject*>(other), cb);
    b.object.setWorldTransform(saved);
    return n;
}

Collision PhysicsWorld::Impl::sweep(Body& b, const btTransform& from, glm::vec3 motion,
                                    const std::vector<BodyId>& exclude, bool movers_only) {
    Collision best;
    // Hit fractions run from 0 to 1, so a start of 2 lets the first hit of any piece win.
    float best_t = 2.0f;
    const btCollisionObject* best_object = nullptr;
    // A motion shorter than about 1e-7 has no reliable direction and counts as no hit.
    if (glm::dot(motion, motion) < 1e-14f) return best;
    for (const Piece& piece : b.pieces) {
        // Each piece is swept from its own place in the body, without turning. The earliest hit of
        // all the pieces stops the whole body: with hits at 0.6 and 0.3 it goes 0.3 of the way.
        btTransform start = from * piece.local;
        btTransform end = start;
        end.setOrigin(start.getOrigin() + bt(motion));
        FilteredSweep cb(start.getOrigin(), end.getOrigin());
        cb.accept = [&](const btCollisionObject* o) {
            return accepts(o, b.mask, exclude, b.id, movers_only);
        };
        world.convexSweepTest(piece.shape, start, end, cb);
        if (!cb.hasHit() || cb.m_closestHitFraction >= best_t) continue;
        best_t = cb.m_closestHitFraction;
        glm::vec3 n = gl(cb.m_hitNormalWorld);
        float len = glm::length(n);
        // Without a usable normal from Bullet, the surface is taken to face straight back along
        // the motion.
        n = len > 1e-6f ? n / len : -glm::normalize(motion);
        if (glm::dot(n, motion) > 0.0f) n = -n;  // always against the motion
        best = describe(of(cb.m_hitCollisionObject), gl(cb.m_hitPointWorld), n);
        best_object = cb.m_hitCollisionObject;
    }
    if (best.hit) {
        btTransform touching = from;
        // The pose of the whole body at the moment of contact, as contact_normal tests the body
        // and not the single piece that hit.
        touching.setOrigin(from.getOrigin() + bt(motion * best_t));
        best.normal = contact_normal(b, touching, best_object, best.normal);
        if (glm::dot(best.normal, motion) > 0.0f) best.normal = -best.normal;
    }
    if (best.hit) best.travel = motion * best_t;  // before the margin, see move()
    return best;
}

void PhysicsWorld::Impl::overlaps(btCollisionObject& probe, const QueryFilter& filter, BodyId self,
                                  size_t max_results, std::vector<Overlap>& out) {
    if (max_results == 0) return;
    FilteredContacts cb;
    cb.self = &probe;
    cb.accept = [&](const btCollisionObject* o) {
        // Once the list is full every further object is refused, which spares the remaining narrow
        // tests; a limit of 1 makes this a yes or no question.
        if (out.size() >= max_results) return false;
        return accepts(o, filter.mask, filter.exclude, self);
    };
    cb.on_contact = [&](const btCollisionObject* other, glm::vec3, float dist, glm::vec3) {
        if (dist >= -TOUCH_DEPTH || out.size() >= max_results) return;
        const Body* b = of(other);
        if (!b) return;
        // A pair of shapes can report several contact points, and a compound several touching
        // parts, but each body is listed once.
        for (const Overlap& o : out) {
            if (o.body == b->id) return;
        }
        out.push_back({b->id, b->owner});
    };
    world.contactTest(&probe, cb);
}

namespace {

// How far round a mover's room is measured, and what is kept back for the distance's error.
constexpr float ROOM_RANGE = 4.0f;
// Taken off the measured room on every check, so an error in the distance smaller than this cannot
// make a move skip a body it would reach.
constexpr float ROOM_SLACK = 0.05f;
// A room tighter than this is not worth measuring every move: the boat is at a wall anyway.
constexpr float ROOM_TIGHT = 0.5f;
constexpr int ROOM_TIGHT_WAIT = 10;

// The gap between two convex shapes with their margins, 0 when they overlap or it is unknown.
float convex_gap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                 const btTransform& tb) {
    btVoronoiSimplexSolver simplex;
    // Lets the detector give a result for overlapping shapes as well, as a negative distance that
    // is clamped to 0 below.
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(a, b, &simplex, &depth);
    btDiscreteCollisionDetectorInterface::ClosestPointInput in;
    in.m_transformA = ta;
    in.m_transformB = tb;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // No result is reported as no room, which costs a full test but cannot let a body through.
    return out.m_hasResult ? std::max(0.0f, float(out.m_distance)) : 0.0f;
}

// Collects the smallest gap between one convex piece and the triangles a concave shape hands it.
// The piece is expressed in the mesh's space, so triangles can be used as they come, with an
// identity transform.
struct NearestTriangle : btTriangleCallback {
    const btConvexShape* piece;
    btTransform piece_in_mesh;
    btScalar margin;
    float gap = ROOM_RANGE;
    void processTriangle(btVector3* t, int, int) override {
        // Nothing can be smaller than touching, so the remaining triangles are passed over.
        if (gap <= 0.0f) return;
        btTriangleShape tri(t[0], t[1], t[2]);
        // The triangle gets the mesh's own margin, so the gap is measured between the surfaces
        // that collisions use.
        tri.setMargin(margin);
        gap = std::min(gap, convex_gap(piece, piece_in_mesh, &tri, btTransform::getIdentity()));
    }
};

// The gap between a convex piece and any shape a body may have, up to ROOM_RANGE.
float shape_gap(const btConvexShape* piece, const btTransform& at, const btCollisionShape* shape,
                const btTransform& shape_at) {
    if (shape->isConvex())
        return convex_gap(piece, at, static_cast<const btConvexShape*>(shape), shape_at);
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        float gap = ROOM_RANGE;
        // Children are measured by recursion, each at its place in the world, and the loop ends as
        // soon as one of them touches.
        for (int i = 0; i < compound->getNumChildShapes() && gap > 0.0f; ++i) {
            gap = std::min(gap, shape_gap(piece, at, compound->getChildShape(i),
                                          shape_at * compound->getChildTransform(i)));
        }
        return gap;
    }
    if (shape->isConcave()) {
        NearestTriangle near;
        near.piece = piece;
        // Moves the piece into the mesh's space. With no rotation, a mesh at (10, 0, 0) and a
        // piece at (12, 0, 0) put the piece at (2, 0, 0).
        near.piece_in_mesh = shape_at.inverse() * at;
        near.margin = shape->getMargin();
        btVector3 lo, hi;
        piece->getAabb(near.piece_in_mesh, lo, hi);
        const btVector3 range(ROOM_RANGE, ROOM_RANGE, ROOM_RANGE);
        // Visits the triangles near the piece's box grown by ROOM_RANGE. When there are none the
        // gap keeps its starting value, meaning at least that much room.
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&near, lo - range,
                                                                       hi + range);
        return near.gap;
    }
    return 0.0f;  // a shape the measure does not know: no room taken for granted
}

}  // namespace

// The room between a mover's pieces and the nearest still body it could meet, up to ROOM_RANGE.
float PhysicsWorld::Impl::measure_room(Body& b) {
    // The broadphase first gathers whatever has a box within ROOM_RANGE, then exact gaps are taken
    // piece by piece. Bodies further off cannot lower the answer, so with nothing near the room is
    // ROOM_RANGE.
    const btTransform& at = b.object.getWorldTransform();
    btVector3 lo, hi;
    b.object.getCollisionShape()->getAabb(at, lo, hi);
    const btVector3 range(ROOM_RANGE, ROOM_RANGE, ROOM_RANGE);
    struct Near : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } near;
    broadphase.aabbTest(lo - range, hi + range, near);
    static const std::vector<BodyId> no_exclusions;
    float room = ROOM_RANGE;
    for (const btCollisionObject* o : near.found) {
        const Body* other = of(o);
        // Moved bodies are left out since they can come closer without the stamp changing; move()
        // asks about them separately.
        if (!other || !other->still || !accepts(o, b.mask, no_exclusions, b.id)) continue;
        for (const Piece& piece : b.pieces) {
            room = std::min(room, shape_gap(piece.shape, at * piece.local, o->getCollisionShape(),
                                            o->getWorldTransform()));
            if (room <= 0.0f) return 0.0f;
        }
    }
    return room;
}

// Whether a move of this length from the body's pose can meet no still body: what it travelled
// and turned since its room was measured, plus this move, stays inside that room.
bool PhysicsWorld::Impl::clear_of_still(Body& b, float travel) {
    const btTransform& now = b.object.getWorldTransform();
    // Worked out once, as a body's pieces do not change after it is made. A piece whose bounding
    // sphere has radius 0.5 and is centred 1 from the origin gives a reach of 1.5.
    if (b.reach < 0.0f) {
        b.reach = 0.0f;
        for (const Piece& piece : b.pieces) {
            btVector3 centre;
            btScalar radius = 0;
            piece.shape->getBoundingSphere(centre, radius);
            b.reach = std::max(b.reach, float((piece.local * centre).length() + radius));
        }
    }
    // With the same still bodies and the same mask the old measurement holds, less whatever the
    // body has used up since.
    if (b.room_stamp == still_stamp && b.room_mask == b.mask) {
        // The trace of a rotation matrix is 1 + 2 cos(angle), which gives the angle turned since
        // the measurement. The clamp matters because rounding can push the cosine just past 1,
        // where acos returns NaN.
        const btMatrix3x3 turn = b.room_pose.getBasis().transposeTimes(now.getBasis());
        const float cos_turn =
            std::clamp(float(turn[0][0] + turn[1][1] + turn[2][2] - 1.0f) * 0.5f, -1.0f, 1.0f);
        // An upper bound on how far any point of the body has come: the shift of its origin plus
        // the arc swept at its reach. With a shift of 1, a turn of 0.5 and a reach of 2 the drift
        // is 2, so a room of 4 still admits a travel of 1, as 2 + 1 + 0.05 < 4.
        const float drift =
            float((now.getOrigin() - b.room_pose.getOrigin()).length()) + b.reach * std::acos(cos_turn);
        if (drift + travel + ROOM_SLACK < b.room) return true;
        // Near a wall, measuring would mostly confirm that there is no room. Answering false
        // merely makes move() test against everything, so waiting gives up speed and not
        // correctness.
        if (b.room_wait > 0) {
            --b.room_wait;
            return false;
        }
    }
    b.room = measure_room(b);
    b.room_pose = now;
    b.room_stamp = still_stamp;
    b.room_mask = b.mask;
    b.room_wait = b.room < ROOM_TIGHT ? ROOM_TIGHT_WAIT : 0;
    return travel + ROOM_SLACK < b.room;
}

Collision PhysicsWorld::Impl::move(Body& b, glm::vec3 motion, bool test_only) {
    Collision result;
    result.remainder = motion;
    // Sweeps need convex pieces, and a triangle mesh body has none. It can still be placed with
    // set_transform.
    if (b.pieces.empty()) {
        log_error("physics: only bodies of convex pieces can move");
        return result;
    }
    if (!finite(motion)) {
        log_error("physics: a move with a motion that is not finite");
        return result;
    }
    const btTransform original = b.object.getWorldTransform();
    static const std::vector<BodyId> no_exclusions;
    // Comes before the room is measured, because the stamp it may raise would make a fresh
    // measurement stale at once.
    moved(b);
    // With room to spare round the still bodies only the moving ones need asking; a push out
    // of one of those could take the body anywhere, so that asks everything again.
    bool movers_only = b.in_world && clear_of_still(b, glm::length(motion));
    // Clear of the still bodies and far from every moved one: the whole motion is free.
    const bool free_run = movers_only && !mover_near(b, motion);
    if (movers_only && !free_run && deepest_contact(b, b.mask, no_exclusions, true).touched)
        movers_only = false;

    // Out of anything the body already overlaps, so the sweep starts free.
    glm::vec3 recovery(0.0f);
    // The first overlap found, kept for the case below where the sweep reports nothing because the
    // body began inside something.
    Push first;
    if (b.in_world && !movers_only) {
        // Each round handles the deepest overlap, since leaving one body may press into another.
        // Four rounds bound the work in a corner where the pushes never settle.
        for (int i = 0; i < 4; ++i) {
            Push p = deepest_contact(b, b.mask, no_exclusions, false);
            if (!p.touched) break;
            if (!first.touched) first = p;
            // Goes the margin beyond the surface, so that the sweep does not start in contact.
            glm::vec3 step = p.normal * (p.depth + PhysicsWorld::SAFE_MARGIN);
            recovery += step;
            btTransform t = b.object.getWorldTransform();
            t.setOrigin(t.getOrigin() + bt(step));
            b.object.setWorldTransform(t);
            world.updateSingleAabb(&b.object);
        }
    }
    const btTransform start = b.object.getWorldTransform();

    Collision hit = free_run ? Collision{} : sweep(b, start, motion, no_exclusions, movers_only);
    glm::vec3 moved = motion;
    if (hit.hit) {
        // Stop short of the contact, so the next move does not begin touching; the back-off is
        // measured along the normal so that grazing contacts keep their clearance too.
        float len = glm::length(motion);
        // Cannot divide by zero, since sweep() reports no hit for a motion that short.
        glm::vec3 dir = motion / len;
        // The cosine between the motion and the surface's inward direction. Head on it is 1 and
        // the back-off is one margin; at 60 degrees from the normal it is 0.5 and the back-off is
        // two. The floor of 0.1 caps it at ten margins.
        float along = std::max(-glm::dot(dir, hit.normal), 0.1f);
        // Never longer than the distance travelled, so the body is not moved back behind its
        // start.
        float back = std::min(glm::length(hit.travel), PhysicsWorld::SAFE_MARGIN / along);
        moved = hit.travel - dir * back;
        result = hit;
    } else if (first.touched && glm::dot(first.normal, motion) < 0.0f) {
        // Started inside something and moving further in: that is the contact.
        result = describe(get(first.other), first.point, first.normal);
        moved = glm::vec3(0.0f);
    }
    // Travel includes the push out of overlaps, but the remainder does not count it as progress.
    // With a motion of 1, a push of 0.1 the same way and 0.6 moved, travel is 0.7 and the
    // remainder 0.4.
    result.travel = recovery + moved;
    result.remainder = motion - moved;

    btTransform end = start;
    end.setOrigin(start.getOrigin() + bt(moved));
    // A test goes back to the pose from before the push out, not to the start of the sweep.
    b.object.setWorldTransform(test_only ? original : end);
    if (b.in_world) world.updateSingleAabb(&b.object);
    return result;
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because its unique_ptr has to be able to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// The world stays owned by this object, so the pointer is good for as long as the PhysicsWorld
// lives.
btCollisionWorld* PhysicsWorld::bullet_world() const {
    return &impl_->world;
}

// Builds all pieces before anything is registered, so one bad piece means that no body is added
// and an empty id comes back.
BodyId PhysicsWorld::add_body(std::vector<ShapePiece> parts, const glm::mat4& transform,
                              const BodyOptions& options) {
    if (parts.empty() || !finite(transform)) {
        log_error("physics: a body needs at least one piece and a finite transform");
        return {};
    }
    auto body = std::make_unique<Impl::Body>();
    Split whole = split(transform);
    // A lone piece sitting at the body's origin is used as the collision shape directly; anything
    // else needs a compound to hold the places of its parts.
    bool simple = parts.size() == 1;
    std::vector<std::pair<btConvexShape*, btTransform>> placed;
    for (const ShapePiece& part : parts) {
        std::string err;
        std::unique_ptr<btConvexShape> shape = make_convex(part.shape, &err);
        if (!shape || !finite(part.local)) {
            log_error("physics: %s", err.empty() ? "a piece has a bad transform" : err.c_str());
            return {};
        }
        // The body's scale goes into each piece: its place and its own scaling.
        Split local = split(whole.rest * part.local);
        // The shape takes one factor for each of its axes, so shear and mirroring do not reach a
        // convex piece, unlike a triangle mesh, whose corners are transformed one by one.
        shape->setLocalScaling(bt(local.scale));
        btTransform lt = bt_rigid(local.rigid);
        if (!near_identity(local.rigid)) simple = false;
        placed.emplace_back(shape.get(), lt);
        body->pieces.push_back({shape.get(), lt});
        body->shapes.push_back(std::move(shape));
    }
    if (simple) {
        body->object.setCollisionShape(placed.front().first);
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (auto& [shape, lt] : placed) compound->addChildShape(lt, shape);
        body->object.setCollisionShape(compound.get());
        // The compound refers to its children without owning them; body->shapes owns both.
        body->shapes.push_back(std::move(compound));
    }
    body->object.setWorldTransform(bt_rigid(whole.rigid));
    body->object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);

    return impl_->adopt(std::move(body), options);
}

BodyId PhysicsWorld::add_box(glm::vec3 half_extents, const glm::mat4& transform,
                             const BodyOptions& options) {
    return add_body({ShapePiece{ConvexShape::box(half_extents)}}, transform, options);
}

BodyId PhysicsWorld::add_sphere(float radius, const glm::mat4& transform,
                                const BodyOptions& options) {
    return add_body({ShapePiece{ConvexShape::sphere(radius)}}, transform, options);
}

BodyId PhysicsWorld::add_convex_hull(std::span<const glm::vec3> points, const glm::mat4& transform,
                                     const BodyOptions& options) {
    return add_body({ShapePiece{ConvexShape::hull({points.begin(), points.end()})}}, transform,
                    options);
}

// With no indices, the positions are read as consecutive triples. An index out of range rejects
// the whole mesh, while triangles that are not finite or have no area are left out one by one, and
// a mesh with none left is refused.
BodyId PhysicsWorld::add_triangle_mesh(std::span<const glm::vec3> positions,
                                       std::span<const uint32_t> indices,
                                       const glm::mat4& transform, const BodyOptions& options) {
    if (!finite(transform)) {
        log_error("physics: a mesh with a transform that is not finite");
        return {};
    }
    Split whole = split(transform);
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    size_t kept = 0;
    const bool listed = !indices.empty();
    const size_t corners = listed ? indices.size() : positions.size();
    // Leftover corners that do not fill a triangle are ignored: 7 corners give two triangles.
    for (size_t i = 0; i + 2 < corners; i += 3) {
        uint32_t a = listed ? indices[i] : uint32_t(i);
        uint32_t b = listed ? indices[i + 1] : uint32_t(i + 1);
        uint32_t c = listed ? indices[i + 2] : uint32_t(i + 2);
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            log_error("physics: a mesh index is out of range");
            return {};
        }
        // Scale, shear and mirroring go into the corners themselves, so the object's pose can stay
        // rigid.
        glm::vec3 pa = glm::vec3(whole.rest * glm::vec4(positions[a], 1.0f));
        glm::vec3 pb = glm::vec3(whole.rest * glm::vec4(positions[b], 1.0f));
        glm::vec3 pc = glm::vec3(whole.rest * glm::vec4(positions[c], 1.0f));
        if (!finite(pa) || !finite(pb) || !finite(pc)) continue;
        // The length of the cross product is twice the triangle's area.
        if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-10f) continue;  // no area
        mesh->addTriangle(bt(pa), bt(pb), bt(pc), false);
        ++kept;
    }
    if (kept == 0) {
        log_error("physics: a mesh without any triangle");
        return {};
    }
    auto body = std::make_unique<Impl::Body>();
    // The shape keeps a pointer to the triangle data, which is why the mesh is handed to the body
    // below.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    body->object.setCollisionShape(shape.get());
    body->object.setWorldTransform(bt_rigid(whole.rigid));
    body->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    body->shapes.push_back(std::move(shape));
    body->mesh = std::move(mesh);

    return impl_->adopt(std::move(body), options);
}

BodyId PhysicsWorld::add_mesh(const Mesh& mesh, const Transform3D& transform,
                              const BodyOptions& options) {
    std::vector<glm::vec3> corners = mesh.faces();
    std::vector<uint32_t> indices(corners.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint32_t(i);
    return add_triangle_mesh(corners, indices, transform.to_mat4(), options);
}

BodyId PhysicsWorld::add_mesh_instance(const MeshInstance3D& instance, BodyOptions options) {
    if (!instance.mesh()) {
        log_error("physics: mesh instance %s has no mesh", instance.path().c_str());
        return {};
    }
    // Hits on the body lead back to the instance unless the caller named another owner. The
    // options are taken by value, so the caller's copy is unchanged.
    if (!options.owner) options.owner = const_cast<MeshInstance3D*>(&instance);
    return add_mesh(*instance.mesh(), instance.global_transform(), options);
}

void PhysicsWorld::remove_body(BodyId id) {
    auto it = impl_->bodies.find(id.value);
    if (it == impl_->bodies.end()) return;
    // The object leaves the Bullet world and the movers list before the erase destroys it, as both
    // hold plain pointers to it.
    if (it->second->in_world) impl_->world.removeCollisionObject(&it->second->object);
    impl_->forget(*it->second);
    impl_->bodies.erase(it);
    ++impl_->still_stamp;
}

bool PhysicsWorld::has_body(BodyId id) const {
    return impl_->get(id) != nullptr;
}

size_t PhysicsWorld::body_count() const {
    return impl_->bodies.size();
}

void PhysicsWorld::set_transform(BodyId id, const glm::mat4& transform) {
    Impl::Body* b = impl_->get(id);
    if (!b) return;
    if (!finite(transform)) {
        log_error("physics: a body moved to a transform that is not finite");
        return;
    }
    // Scale set here is ignored: the body's pieces keep the size they were made with.
    const btTransform to = bt_rigid(rigid_of(transform));
    // Besides saving work, this keeps such a body counted as still, so that it does not make the
    // rooms measured by others stale on every update.
    if (to == b->object.getWorldTransform()) return;  // bodies that follow a still node
    impl_->moved(*b);
    b->object.setWorldTransform(to);
    if (b->in_world) impl_->world.updateSingleAabb(&b->object);
}

// Keeps the body's rotation. As in set_transform, an unchanged place leaves a still body still.
void PhysicsWorld::set_position(BodyId id, glm::vec3 position) {
    Impl::Body* b = impl_->get(id);
    if (!b || !finite(position)) return;
    if (bt(position) == b->object.getWorldTransform().getOrigin()) return;
    impl_->moved(*b);
    b->object.getWorldTransform().setOrigin(bt(position));
    if (b->in_world) impl_->world.updateSingleAabb(&b->object);
}

// Gives the rigid pose alone, as the scale went into the shapes when the body was made. An unknown
// id gives the identity.
glm::mat4 PhysicsWorld::transform(BodyId id) const {
    const Impl::Body* b = impl_->get(id);
    return b ? gl_transform(b->object.getWorldTransform()) : glm::mat4(1.0f);
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
    const Impl::Body* b = impl_->get(id);
    return b ? gl(b->object.getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

void PhysicsWorld::set_layer(BodyId id, uint32_t layer) {
    Impl::Body* b = impl_->get(id);
    if (!b || b->layer == layer) return;
    b->layer = layer;
    // A still body on a new layer may now be one that a mover has to meet, so measured rooms
    // cannot be kept.
    ++impl_->still_stamp;
}

void PhysicsWorld::set_mask(BodyId id, uint32_t mask) {
    // Needs no new stamp: other bodies do not look at this mask, and the body's own room is
    // checked against the mask it was measured with.
    if (Impl::Body* b = impl_->get(id)) b->mask = mask;
}

uint32_t PhysicsWorld::layer(BodyId id) const {
    const Impl::Body* b = impl_->get(id);
    return b ? b->layer : 0;
}

uint32_t PhysicsWorld::mask(BodyId id) const {
    const Impl::Body* b = impl_->get(id);
    return b ? b->mask : 0;
}

// Null for an unknown id, and also once the owning node is gone, so the body can outlive its node.
Node* PhysicsWorld::owner(BodyId id) const {
    const Impl::Body* b = impl_->get(id);
    return b ? b->owner.get() : nullptr;
}

std::vector<BodyId> PhysicsWorld::bodies_of(const Node* node) const {
    std::vector<BodyId> out;
    if (!node) return out;
    for (const auto& [id, b] : impl_->bodies) {
        // The address alone is not enough, because a new node may get the memory of a destroyed
        // one. The weak reference confirms that it is the same node.
        if (b->owner_raw == node && b->owner.get() == node) out.push_back(b->id);
    }
    // The hash map has no dependable order, so sorting gives callers a repeatable one.
    std::sort(out.begin(), out.end());
    return out;
}

void PhysicsWorld::set_enabled(BodyId id, bool enabled) {
    Impl::Body* b = impl_->get(id);
    if (!b) return;
    // Compared before the new value is stored, so that a call that changes nothing does not make
    // every measured room stale.
    if (b->enabled != enabled) ++impl_->still_stamp;
    b->enabled = enabled;
    impl_->link(*b);
}

// Records the request without touching the world. With no tree attached it waits until attach()
// schedules it or flush_deferred() is called directly.
void PhysicsWorld::set_enabled_deferred(BodyId id, bool enabled) {
    impl_->deferred.emplace_back(id, enabled);
    impl_->schedule_flush(*this, life_);
}

void PhysicsWorld::Impl::schedule_flush(PhysicsWorld& owner, const std::weak_ptr<void>& life) {
    // One scheduled call serves every request made before it runs, so a second is not queued while
    // the first is pending.
    if (flush_scheduled || deferred.empty() || !tree || !tree_root) return;
    flush_scheduled = true;
    PhysicsWorld* w = &owner;
    tree->call_deferred([w, life] {
        // The tree may run this after the world is destroyed. The life token is checked first, as
        // the plain pointer cannot tell.
        if (!life.expired()) w->flush_deferred();
    });
}

bool PhysicsWorld::is_enabled(BodyId id) const {
    const Impl::Body* b = impl_->get(id);
    return b && b->enabled;
}

void PhysicsWorld::flush_deferred() {
    impl_->flush_scheduled = false;
    // The list is moved out before it is worked through, so a request made meanwhile goes to a
    // fresh list instead of changing the one being read. Requests apply in order, so off followed
    // by on for the same id ends as on.
    auto pending = std::move(impl_->deferred);
    impl_->deferred.clear();
    for (auto& [id, on] : pending) set_enabled(id, on);
}

void PhysicsWorld::attach(SceneTree& tree) {
    impl_->tree = &tree;
    impl_->tree_root = WeakRef<Node>(tree.root());
    // A call scheduled on an earlier tree may never run, so the flag is cleared and anything still
    // waiting is scheduled on the new one.
    impl_->flush_scheduled = false;
    impl_->schedule_flush(*this, life_);
}

Collision PhysicsWorld::move_and_collide(BodyId id, glm::vec3 motion, bool test_only) {
    Impl::Body* b = impl_->get(id);
    if (!b) {
        Collision none;
        // An unknown id reports no hit and the whole motion as still to go.
        none.remainder = motion;
        return none;
    }
    return impl_->move(*b, motion, test_only);
}

bool PhysicsWorld::test_move(BodyId id, const glm::mat4& from, glm::vec3 motion, Collision* out) {
    Impl::Body* b = impl_->get(id);
    if (!b || !finite(from)) return false;
    const btTransform original = b->object.getWorldTransform();
    b->object.setWorldTransform(bt_rigid(rigid_of(from)));
    if (b->in_world) impl_->world.updateSingleAabb(&b->object);
    // move() goes back to the pose it was started from, which here is the trial pose, so the
    // original has to be restored separately.
    Collision c = impl_->move(*b, motion, true);
    b->object.setWorldTransform(original);
    if (b->in_world) impl_->world.updateSingleAabb(&b->object);
    if (out) *out = c;
    return c.hit;
}

SlideResult PhysicsWorld::move_and_slide(BodyId id, glm::vec3 velocity, float dt, int max_slides) {
    SlideResult r;
    r.velocity = velocity;
    Impl::Body* b = impl_->get(id);
    if (!b || !finite(velocity) || !std::isfinite(dt)) return r;
    glm::vec3 motion = velocity * dt;
    for (int i = 0; i < max_slides; ++i) {
        // Ends the loop when the slide has used up the motion, as when the body runs straight into
        // a wall.
        if (glm::dot(motion, motion) < 1e-12f) break;
        Collision c = impl_->move(*b, motion, false);
        r.travel += c.travel;
        if (!c.hit) break;
        glm::vec3 n = c.normal;
        // Drops the part of the leftover motion that goes through the surface. On a floor with
        // normal (0, 1, 0), a remainder of (0.5, -0.5, 0) slides on as (0.5, 0, 0).
        motion = c.remainder - n * glm::dot(c.remainder, n);
        float into = glm::dot(r.velocity, n);
        // Only speed into the surface is taken out; a body already moving away keeps its velocity.
        if (into < 0.0f) r.velocity -= n * into;
        // Comes last in the loop because the move empties parts of c.
        r.collisions.push_back(std::move(c));
    }
    return r;
}

// --- queries ---------------------------------------------------------------------------------

RayHit PhysicsWorld::intersect_ray(glm::vec3 from, glm::vec3 to, const QueryFilter& filter) const {
    RayHit hit;
    if (!finite(from) || !finite(to) || from == to) return hit;
    FilteredRay cb(bt(from), bt(to));
    cb.accept = [&](const btCollisionObject* o) {
        return impl_->accepts(o, filter.mask, filter.exclude, BodyId{});
    };
    impl_->world.rayTest(bt(from), bt(to), cb);
    if (!cb.hasHit()) return hit;
    hit.hit = true;
    hit.fraction = cb.m_closestHitFraction;
    hit.point = gl(cb.m_hitPointWorld);
    glm::vec3 n = gl(cb.m_hitNormalWorld);
    float len = glm::length(n);
    hit.normal = len > 1e-6f ? n / len : glm::normalize(from - to);
    // Turns the normal to face the start of the ray, so a surface hit from behind gives a normal
    // towards the viewer.
    if (glm::dot(hit.normal, to - from) > 0.0f) hit.normal = -hit.normal;
    if (const Impl::Body* b = impl_->of(cb.m_collisionObject)) {
        hit.body = b->id;
        hit.collider = b->owner;
    }
    return hit;
}

namespace {

// A shape placed for a query only; never in the world.
struct Probe {
    std::unique_ptr<btConvexShape> shape;
    btCollisionObject object;
    btTransform rigid;
};

bool make_probe(const ConvexShape& s, const glm::mat4& transform, Probe& p) {
    if (!finite(transform)) return false;
    std::string err;
    p.shape = make_convex(s, &err);
    if (!p.shape) {
        log_error("physics: %s", err.c_str());
        return false;
    }
    // Scaled the way add_body scales a piece, so a query shape and a body made from the same
    // description and transform have the same size.
    Split sp = split(transform);
    p.shape->setLocalScaling(bt(sp.scale));
    p.rigid = bt_rigid(sp.rigid);
    p.object.setCollisionShape(p.shape.get());
    p.object.setWorldTransform(p.rigid);
    return true;
}

}  // namespace

std::vector<Overlap> PhysicsWorld::intersect_shape(const ConvexShape& shape,
                                                   const glm::mat4& transform,
                                                   const QueryFilter& filter,
                                                   size_t max_results) const {
    std::vector<Overlap> out;
    Probe p;
    if (!make_probe(shape, transform, p)) return out;
    impl_->overlaps(p.object, filter, BodyId{}, max_results, out);
    return out;
}

// Uses the filter's mask and not the body's own, and leaves the body itself out of the result.
std::vector<Overlap> PhysicsWorld::intersect_body(BodyId id, const QueryFilter& filter,
                                                  size_t max_results) const {
    std::vector<Overlap> out;
    Impl::Body* b = impl_->get(id);
    if (!b) return out;
    impl_->overlaps(b->object, filter, id, max_results, out);
    return out;
}

// Finds the fractions of the motion between which the shape goes from free to overlapping. The
// sweep gives a first guess, overlap tests bracket it, and halving narrows the bracket. A bad
// shape, transform or motion gives 0 for both, as does a start inside something.
MotionCast PhysicsWorld::cast_motion(const ConvexShape& shape, const glm::mat4& transform,
                                     glm::vec3 motion, const QueryFilter& filter) const {
    MotionCast r;
    Probe p;
    if (!make_probe(shape, transform, p) || !finite(motion)) {
        r.safe = r.unsafe = 0.0f;
        return r;
    }
    auto overlaps_at = [&](float t) {
        btTransform at = p.rigid;
        at.setOrigin(p.rigid.getOrigin() + bt(motion * t));
        p.object.setWorldTransform(at);
        std::vector<Overlap> found;
        // A limit of 1 is enough, since the first overlap settles the question.
        impl_->overlaps(p.object, filter, BodyId{}, 1, found);
        return !found.empty();
    };
    if (overlaps_at(0.0f)) {
        r.safe = r.unsafe = 0.0f;
        return r;
    }
    if (glm::dot(motion, motion) < 1e-14f) return r;

    btTransform end = p.rigid;
    end.setOrigin(p.rigid.getOrigin() + bt(motion));
    FilteredSweep cb(p.rigid.getOrigin(), end.getOrigin());
    cb.accept = [&](const btCollisionObject* o) {
        return impl_->accepts(o, filter.mask, filter.exclude, BodyId{});
    };
    impl_->world.convexSweepTest(p.shape.get(), p.rigid, end, cb);
    if (!cb.hasHit()) return r;

    // The sweep's fraction is within a margin of the truth; bracket it with overlap tests.
    float len = glm::length(motion);
    // A distance of 0.01 as a fraction of the motion, but at least 1e-4. For a motion 2 long it is
    // 0.005, so a hit at 0.5 is probed at 0.5, 0.505 and 0.52.
    float step = std::max(0.01f / len, 1e-4f);
    float lo = 0.0f;
    float hi = -1.0f;
    float t = cb.m_closestHitFraction;
    for (float probe_t : {t, t + step, t + 4 * step}) {
        probe_t = std::min(probe_t, 1.0f);
        if (overlaps_at(probe_t)) {
            hi = probe_t;
            break;
        }
        lo = probe_t;
    }
    if (hi < 0.0f) {
        // Only grazing: nothing is entered along the way.
        if (lo >= 1.0f) return r;
        hi = std::min(1.0f, lo + 4 * step);
        if (!overlaps_at(hi)) return r;
    }
    if (lo > hi) lo = 0.0f;
    if (lo > 0.0f && overlaps_at(lo)) lo = 0.0f;
    // Keeps lo free and hi overlapping while halving the gap between them. Fourteen rounds shrink
    // a bracket of 0.5 to about 0.00003.
    for (int i = 0; i < 14 && hi - lo > 1e-6f; ++i) {
        float mid = 0.5f * (lo + hi);
        if (overlaps_at(mid)) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    r.safe = lo;
    r.unsafe = hi;
    glm::vec3 n = gl(cb.m_hitNormalWorld);
    float nl = glm::length(n);
    n = nl > 1e-6f ? n / nl : -motion / len;
    if (glm::dot(n, motion) > 0.0f) n = -n;
    r.contact = impl_->describe(impl_->of(cb.m_hitCollisionObject), gl(cb.m_hitPointWorld), n);
    // Travel ends at the last fraction found free, so placing the shape there does not overlap.
    r.contact.travel = motion * lo;
    r.contact.remainder = motion - r.contact.travel;
    return r;
}

// --- ScopedBody ------------------------------------------------------------------------------

ScopedBody::ScopedBody(PhysicsWorld& world, BodyId id)
    : world_(&world), life_(world.lifetime()), id_(id) {}

ScopedBody::~ScopedBody() {
    reset();
}

// The source lets go of its world and id, so its destructor does not remove the body that now
// belongs here.
ScopedBody::ScopedBody(ScopedBody&& o) noexcept
    : world_(o.world_), life_(std::move(o.life_)), id_(o.id_) {
    o.world_ = nullptr;
    o.id_ = {};
}

ScopedBody& ScopedBody::operator=(ScopedBody&& o) noexcept {
    // Without this check, assigning an object to itself would remove the very body it holds.
    if (this != &o) {
        reset();
        world_ = o.world_;
        life_ = std::move(o.life_);
        id_ = o.id_;
        o.world_ = nullptr;
        o.id_ = {};
    }
    return *this;
}

PhysicsWorld* ScopedBody::world() const {
    // The life token expires with the world, so a handle that outlives it gets null instead of a
    // dangling pointer.
    return life_.expired() ? nullptr : world_;
}

// Removes the body if the world is still there and then forgets it, so a second call or the
// destructor finds nothing left to do.
void ScopedBody::reset() {
    if (PhysicsWorld* w = world()) w->remove_body(id_);
    world_ = nullptr;
    life_.reset();
    id_ = {};
}

}  // namespace eng
