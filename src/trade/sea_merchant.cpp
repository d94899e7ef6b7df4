/*
 * Runs the merchant cutter's whole visit, from picking a spot of open sea to gliding out again.
 * update() is the driver: while absent it counts the timer down to spawn(), which filters random
 * spots and hands one to arrive_at() to build the body. After that, state and age decide where the
 * cutter should be, and move_to() may refuse the step because of the boat, the fishing line or a
 * collider. The distance queries at the hull let other code keep casts clear of it. setup() has to
 * come first, since spawn() refuses to work without a world.
 */
#include "trade/sea_merchant.h"

#include <algorithm>
#include <cmath>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/world.h"

namespace game {

namespace {

using eng::smoothstep;

float horizontal(const glm::vec3& v) { return std::hypot(v.x, v.z); }

// Distance from p to the segment a..b in the horizontal plane.
float segment_distance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    // A segment of zero length gets t = 0, so the result is the plain distance to a instead of a
    // division by zero.
    const float t = len2 > 0.0f ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 d = a + ab * t - p;
    return std::hypot(d.x, d.y);
}

// Visits the node itself and then its descendants, depth first. A null node is accepted, so
// callers need not check for a missing model.
void each_mesh(eng::Node* node, const std::function<void(eng::MeshInstance3D&)>& fn) {
    if (!node) return;
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(node)) fn(*m);
    for (const auto& c : node->children()) each_mesh(c.get(), fn);
}

}  // namespace

// Counts edge crossings of a ray towards +x: an odd count means inside. The distance to the
// nearest edge is gathered in the same pass. For (5, 0) no edge lies further out, so it is
// outside, and the side at x = 3.65 gives 1.35; (0, 0) crosses one edge and returns 0.
float SeaMerchant::outline_distance(glm::vec2 local) {
    bool inside = false;
    float best = INF;
    for (size_t i = 0, j = HULL.size() - 1; i < HULL.size(); j = i++) {
        const glm::vec2 a = HULL[i], b = HULL[j];
        // The first test also protects the division: an edge with equal y at both ends, like the
        // stern, fails it before b.y - a.y can divide by zero.
        if ((a.y > local.y) != (b.y > local.y) &&
            local.x < (b.x - a.x) * (local.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        best = std::min(best, segment_distance(local, a, b));
    }
    return inside ? 0.0f : best;
}

// The bow is at -z, and turning it by this angle, about 71.6 degrees, points it from the entry
// back to the anchor, along -ENTRY_OFFSET.
float SeaMerchant::arrival_heading() { return std::atan2(ENTRY_OFFSET.x, ENTRY_OFFSET.z); }

SeaMerchant::SeaMerchant() : eng::Node3D("SeaMerchantRoute") {}
SeaMerchant::~SeaMerchant() = default;

// The first visit is tried 6 to 10 minutes after setup, counted in the time passed to update().
void SeaMerchant::setup(World* host_world, Host hooks) {
    world = host_world;
    host = std::move(hooks);
    state = "absent";
    timer = rng.randf_range(360.0f, 600.0f);
}

eng::PhysicsWorld* SeaMerchant::physics() const { return eng::PhysicsSpace::world_of(this); }

// Without a body this falls back to the last anchor, or the origin before the first visit, so
// check absent() before using it as the cutter's place.
glm::vec3 SeaMerchant::position() const { return body ? body->global_position() : anchor; }

// Tests the glide with an upright-agnostic sphere instead of the hull: its 8 m radius exceeds the
// hull's furthest point, 6.45 m at the bow, so heading does not matter. The start must be free of
// overlaps and the sweep to the anchor must run practically its full 25.3 m. Without a physics
// world the route passes.
bool SeaMerchant::safe_route(const glm::vec3& point) const {
    eng::PhysicsWorld* pw = physics();
    if (!pw) return true;
    const eng::ConvexShape sphere = eng::ConvexShape::sphere(ROUTE_RADIUS);
    const glm::vec3 start = point + ENTRY_OFFSET + glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 at = eng::Transform3D::translated(start).to_mat4();
    if (!pw->intersect_shape(sphere, at, {}, 1).empty()) return false;
    const eng::MotionCast cast = pw->cast_motion(sphere, at, -ENTRY_OFFSET);
    return cast.safe >= SAFE_FRACTION;
}

// The plain distance and shore tests run before the physics sweep, so a spot they reject costs no
// shape query.
bool SeaMerchant::candidate(const glm::vec3& p, const glm::vec3& boat) const {
    if (horizontal(World::navigation_offset(p, boat)) <= 45.0f) return false;
    if (home_island::near_shore(p, 16.0f)) return false;
    if (host.nearshore && host.nearshore(p)) return false;
    return safe_route(p);
}

bool SeaMerchant::spawn() {
    if (!absent() || !world) return false;
    const glm::vec3 boat = world->boat_position();
    std::vector<glm::vec3> found;
    for (int i = 0; i < SPAWN_ATTEMPTS; ++i) {
        const auto& base =
            TradeCatalog::MERCHANT_ANCHORS[size_t(rng.randi_range(0, int64_t(TradeCatalog::MERCHANT_ANCHORS.size()) - 1))];
        glm::vec3 p = base + glm::vec3(rng.randf_range(-90.0f, 90.0f), 0.0f, rng.randf_range(-90.0f, 90.0f));
        // The jitter can carry the point off the map's range, so it goes through map_position
        // before the limits below are measured.
        p = World::map_position(p);
        p.y = 0.0f;
        if (horizontal(World::navigation_offset(home_island::ORIGIN, p)) < 150.0f) continue;
        if (std::abs(p.x) > 345.0f || std::abs(p.z) > 345.0f) continue;
        // The anchor outlives remove(), which is what keeps the next visit at least 55 m from the
        // last one. Before the first visit it is the origin.
        if (horizontal(World::navigation_offset(anchor, p)) < 55.0f) continue;
        if (candidate(p, boat)) found.push_back(p);
    }
    if (found.empty()) {
        // With no place open the next try comes in 90 to 150 seconds, much sooner than after a
        // finished visit.
        timer = rng.randf_range(90.0f, 150.0f);
        return false;
    }
    arrive_at(found[size_t(rng.randi_range(0, int64_t(found.size()) - 1))]);
    eng::log_info("merchant: arriving at %.1f, %.1f (%d places open; the boat at %.1f, %.1f)",
                  double(anchor.x), double(anchor.z), int64_t(found.size()), double(boat.x), double(boat.z));
    return true;
}

// Also ends a visit still in progress, so there is one body at most. The node tree owns the
// cutter, its model and its caption; body, model_ and caption_ merely point into it and have to be
// cleared together.
void SeaMerchant::arrive_at(const glm::vec3& point) {
    if (body) remove(0.0);
    anchor = {point.x, 0.0f, point.z};
    entry = anchor + ENTRY_OFFSET;
    auto owned = std::make_unique<eng::KinematicBody3D>("SeaMerchant");
    owned->set_position(entry);
    owned->set_basis(eng::rotation_y(arrival_heading()));
    // The hull collider: the outline at the keel and at the rail, eighteen points.
    std::vector<glm::vec3> points;
    for (float y : {-0.9f, 2.2f})
        for (const glm::vec2& p : HULL) points.push_back({p.x, y, p.y});
    owned->add_shape(eng::ConvexShape::hull(std::move(points)));
    owned->set_meta("impact_kind", std::string("ship"));
    std::string err;
    eng::AssetLibrary* lib = eng::AssetLibrary::of(this);
    std::unique_ptr<eng::Node3D> model = lib ? lib->instantiate(MODEL, &err) : nullptr;
    if (!model) {
        eng::log_error("merchant: cannot load %s: %s", MODEL, err);
        // An empty node stands in for a model that fails to load, so the collider, the caption and
        // the shop still work.
        model = std::make_unique<eng::Node3D>();
    }
    model->set_name("MerchantModel");
    if (host.dress_model) host.dress_model(model.get());
    model_ = owned->adopt(std::move(model));
    caption_ = owned->add_child<eng::Label3D>("Caption");
    caption_->set_text("雾灯行商");
    caption_->set_font_size(30);
    caption_->set_outline_size(8);
    caption_->pixel_size = 0.012f;
    caption_->billboard = true;
    // A label over the boat: its own mast never cuts through it, and close by it keeps a
    // label's size and fades.
    caption_->no_depth_test = true;
    caption_->min_view_height = 0.021f;
    caption_->max_view_height = 0.03f;
    caption_->fade_near = 6.0f;
    caption_->fade_far = 12.0f;
    caption_->set_position({0.0f, 7.4f, 0.0f});
    caption_->hide();
    auto* lamp = owned->add_child<eng::OmniLight3D>("MerchantLamp");
    lamp->color = glm::vec3(0xff, 0xd2, 0x92) / 255.0f;
    lamp->energy = 1.5f;
    lamp->range = 9.0f;
    lamp->set_position({0.0f, 3.0f, 2.0f});
    body = adopt(std::move(owned));
    body->sync_transform();
    // The model starts fully transparent before its first update, otherwise it would pop in at
    // full strength and then fade.
    opacity = 0.0f;
    apply_opacity();
    stock = host.map_stock ? host.map_stock() : std::vector<std::string>{};
    state = "arriving";
    age = 0.0;
    // This is the time at anchor: the timer does not run during the glide in.
    timer = rng.randf_range(130.0f, 260.0f);
    if (world) world->show_event("雾灯行商驶入航道，位置已标在海图");
}

// The pointers are cleared before the node is taken out, so nothing can reach the cutter through
// them during its removal.
void SeaMerchant::remove(double next) {
    if (body) {
        eng::Node3D* gone = body;
        body = nullptr;
        model_ = nullptr;
        caption_ = nullptr;
        remove_child(gone);
    }
    state = "absent";
    age = 0.0;
    timer = next;
}

bool SeaMerchant::move_to(glm::vec3 destination) {
    if (!body) return false;
    destination.y = 0.0f;
    const glm::vec3 from = body->global_position();
    const glm::vec3 motion = destination - from;
    if (glm::length(motion) < 0.001f) return true;
    if (world) {
        // The boat: the nearest point of the step to it.
        const glm::vec3 boat = world->boat_position();
        const glm::vec3 rel = boat - from;
        const float len2 = glm::dot(motion, motion);
        // Clamping t to 0..1 also covers a step leading away: a boat already within 10 m of the
        // cutter gives t = 0 and holds it in place.
        const float t = std::clamp(glm::dot(rel, motion) / len2, 0.0f, 1.0f);
        if (glm::length(from + motion * t - boat) < BOAT_CLEARANCE) return false;
    }
    glm::vec3 rig, bob;
    if (host.line_out && host.line_out(rig, bob)) {
        // The float and the destination are both laid out from the rig, so the segment test
        // compares points in one frame.
        const glm::vec3 f = rig + World::navigation_offset(rig, bob);
        const glm::vec3 d = rig + World::navigation_offset(rig, destination);
        if (segment_distance({d.x, d.z}, {rig.x, rig.z}, {f.x, f.z}) <= LINE_CLEARANCE) return false;
    }
    eng::PhysicsWorld* pw = physics();
    if (pw && body->body()) {
        // Tested before moving, so a step known to be blocked leaves the body where it was.
        if (pw->test_move(body->body(), body->global_transform(), motion)) return false;
        const eng::Collision hit = body->move_and_collide(motion);
        return !hit.hit;
    }
    body->set_global_position(destination);
    return true;
}

float SeaMerchant::hull_distance(const glm::vec3& point) const {
    if (absent()) return INF;
    const eng::Transform3D xf = body->global_transform();
    const glm::vec3 offset = World::navigation_offset(xf.origin, point);
    // The basis is a pure rotation, so its transpose is its inverse and turns the offset into the
    // cutter's frame.
    const glm::vec3 local = glm::transpose(xf.basis) * offset;
    return outline_distance({local.x, local.z});
}

// Samples the path, both ends included, at most 0.5 m apart: 12.3 m gives 25 steps of 0.492 m. At
// least one step is used, so a path of zero length does not divide by zero. An empty result means
// the cast is allowed.
std::string SeaMerchant::cast_path_restriction(const glm::vec3& origin,
                                               const glm::vec3& destination) const {
    if (absent()) return "";
    const glm::vec3 path = World::navigation_offset(origin, destination);
    const int n = std::max(1, int(std::ceil(glm::length(path) / 0.5f)));
    for (int i = 0; i <= n; ++i)
        if (hull_distance(origin + path * (float(i) / float(n))) < CAST_CLEARANCE) return CAST_REFUSAL;
    return "";
}

void SeaMerchant::apply_opacity() {
    each_mesh(model_, [this](eng::MeshInstance3D& m) { m.transparency = 1.0f - opacity; });
}

void SeaMerchant::update(double delta) {
    if (absent()) {
        if (body) remove(rng.randf_range(480.0f, 840.0f));
        timer -= delta;
        if (timer <= 0.0) spawn();
        return;
    }
    age += delta;
    // A refused step pauses the fade too, so the opacity changes only once the step is taken.
    float next_opacity = 1.0f;
    if (state == "arriving") {
        if (!move_to(entry + (anchor - entry) * float(smoothstep(0.0, GLIDE_SECONDS, age)))) {
            // The position is computed from age, so a refused step takes its time back. The glide
            // then resumes where it stopped instead of jumping ahead.
            age -= delta;
            return;
        }
        // The fade in takes half the glide: at 2.5 s the cutter is half visible and about 16% of
        // the way in.
        next_opacity = float(smoothstep(0.0, 5.0, age));
        if (age >= GLIDE_SECONDS) {
            state = "anchored";
            age = 0.0;
        }
    } else if (state == "anchored") {
        timer -= delta;
        // An expired timer is not enough: the cutter stays until the boat is more than 24 m from
        // the anchor.
        if (timer <= 0.0 && world && glm::length(world->boat_position() - anchor) > LEAVE_DISTANCE) {
            state = "leaving";
            age = 0.0;
        }
    } else if (state == "leaving") {
        if (!move_to(anchor + (entry - anchor) * float(smoothstep(0.0, GLIDE_SECONDS, age)))) {
            age -= delta;
            return;
        }
        // The fade out fills the second half of the glide: at 7.5 s the cutter is half visible.
        next_opacity = 1.0f - float(smoothstep(5.0, GLIDE_SECONDS, age));
        if (age >= GLIDE_SECONDS) {
            remove(rng.randf_range(480.0f, 840.0f));
            return;
        }
    }
    opacity = next_opacity;
    const double c = world ? world->clock : 0.0;
    if (model_) {
        // The bob and roll go to the model alone, so the collider and the hull distances stay
        // level.
        model_->set_position({0.0f, float(std::sin(1.3 * c) * 0.075), 0.0f});
        model_->set_basis(eng::rotation_z(float(std::sin(0.8 * c) * 0.015)));
    }
    if (caption_ && world)
        caption_->set_visible(opacity > 0.9f && !world->fishing &&
                              glm::length(world->boat_position() - position()) <= 90.0f);
    apply_opacity();
}

}  // namespace game
