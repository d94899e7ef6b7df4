/*
 * Steers Corn's own boat around the player's during a trip: it trails the player under way, takes
 * a berth nearby for fishing and makes for the home berth on the return. Each tick gathers the
 * other boats, picks a target, plans a route by A* over a coarse grid, then turns, looks ahead and
 * moves the body. Collision questions go first to a cached field of the fixed bodies and reach the
 * physics world only where that field cannot answer. Probes rely on a fresh list of moving boats;
 * in_step_ marks that the running tick has already gathered it.
 */
#include "volume_two/corn_helmsman.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <queue>
#include <string>
#include <utility>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/label3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "fishing/fishing_studio.h"
#include "quests/commission_rules.h"
#include "trade/sea_merchant.h"
#include "trade/sea_trade.h"
#include "volume_two/rescue_watch.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_state.h"
#include "world/boat_cabin.h"
#include "world/world.h"

namespace game {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr const char* MODEL = "assets/models/trawler.glb";
constexpr const char* NAMEPLATE = "老玉米的船";
constexpr glm::vec3 HALF_BOX{1.65f, 1.2f, 3.8f};
// Shared by the hull's collision shape, the swept box and the field's nodes. All three must sit at
// one height, or the field would answer for a different slice of the world than the boat occupies.
constexpr float BOX_LIFT = 0.8f;
// Has to exceed the half diagonal of the swept box with its margin. With LEG_MARGIN the half
// extents are 2.25, 1.8 and 4.4, so about 5.26, which leaves 0.24 to space the samples in
// field_clears. A smaller radius would send every planned leg to the physics world.
constexpr float PROBE_RADIUS = 5.5f;
constexpr float LINE_BAND = 5.0f;
constexpr float CELL = 8.0f;
constexpr float PAD = 64.0f;
constexpr float LEG_MARGIN = 0.6f;
// Smaller than LEG_MARGIN, so a boat slightly off a planned leg still has 0.2 of play before the
// look-ahead in tick stops it.
constexpr float LOOK_MARGIN = 0.4f;
constexpr uint32_t SOLID = 1;
// Marks a grid cell not probed yet; it must differ from the 0 and 1 that plan_grid stores as
// answers.
constexpr uint8_t UNKNOWN = 2;
constexpr float SWEEP_PIECE = 16.0f;
// The field's nodes: 4 m apart over the sea and a little past its edges.
constexpr float FIELD_STEP = 4.0f;
// The grid is symmetric about the origin: from -392 to 392 in steps of 4 makes 197 nodes a side.
constexpr float FIELD_LOW = -392.0f;
constexpr int FIELD_TILE = 8;
// The farthest a probe's centre lies from its nearest field node.
const float FIELD_SLACK = FIELD_STEP * std::sqrt(0.5f);

// Compared with the output of mesh_key, so entries must be lower case with spaces in place of
// underscores.
constexpr std::array<const char*, 5> HIDDEN_MESHES = {"fisher coat", "fisher hood", "hood shadow",
                                                      "fishing rod", "rod line"};

float flat_length(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Heading 0 looks along -z and grows toward -x, matching forward_of: a direction of (-1, 0, 0)
// gives PI / 2.
double bearing(const glm::vec3& d) { return std::atan2(-double(d.x), -double(d.z)); }

// The signed turn from one heading to another, in [-PI, PI). From 3.0 to -3.0 the sum is about
// -2.86, fmod keeps its sign, adding 2 PI gives 3.43, and the result is 0.28: a short turn across
// the wrap instead of 6 back.
double shortest_angle(double from, double to) {
    double d = std::fmod(to - from + PI, 2.0 * PI);
    if (d < 0.0) d += 2.0 * PI;
    return d - PI;
}

// Turns the shorter way by at most step and lands exactly on the goal when within it. The result
// can leave [-PI, PI), so tick wraps the heading again before using it for the body.
double approach_angle(double value, double goal, double step) {
    const double d = shortest_angle(value, goal);
    return std::abs(d) <= step ? value + d : value + std::copysign(step, d);
}

// The tiny-length test also guards the division when step is zero or the two vectors coincide.
glm::vec3 approach_vec(const glm::vec3& value, const glm::vec3& goal, float step) {
    const glm::vec3 d = goal - value;
    const float len = glm::length(d);
    return len <= step || len < 1e-6f ? goal : value + d * (step / len);
}

glm::vec3 forward_of(double h) { return {float(-std::sin(h)), 0.0f, float(-std::cos(h))}; }
glm::vec3 left_of(double h) { return {float(-std::cos(h)), 0.0f, float(std::sin(h))}; }

// A model point (x, y, z) scaled as every boat model is and turned by heading h, from p.
glm::vec3 model_point(const glm::vec3& p, double h, const glm::vec3& local) {
    return p + eng::rotation_y(float(h)) * (local * boat_cabin::MODEL_SCALE);
}

// Heights are ignored. A segment of no length falls back to the distance from its start point,
// since t stays 0.
float horizontal_segment_distance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec2 q(p.x, p.z), s(a.x, a.z), e(b.x, b.z);
    const glm::vec2 d = e - s;
    const float len2 = glm::dot(d, d);
    const float t = len2 > 1e-9f ? std::clamp(glm::dot(q - s, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (s + d * t));
}

bool line_phase(Phase p) {
    return p == Phase::CAST || p == Phase::WAIT || p == Phase::NIBBLE || p == Phase::BITE ||
           p == Phase::HOOK || p == Phase::FIGHT;
}

// Brings exported names to one form, so "Fisher_Coat" and "fisher coat" match. The cast matters
// because tolower is undefined for negative char values.
std::string mesh_key(std::string name) {
    for (char& c : name) c = c == '_' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void hide_crew_meshes(eng::Node* node) {
    if (!node) return;
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(node)) {
        const std::string key = mesh_key(m->name());
        for (const char* hidden : HIDDEN_MESHES)
            if (key == hidden) m->hide();
    }
    for (const auto& c : node->children()) hide_crew_meshes(c.get());
}

// Radius of a ball round the body's origin that holds the piece however the body is turned: the
// piece's offset plus its own farthest extent. It may be too large, which only costs an extra
// query, but must not be too small, or point_free would overlook a boat.
float shape_reach(const eng::ShapePiece& piece) {
    const eng::ConvexShape& s = piece.shape;
    float r = s.radius;
    switch (s.type) {
        case eng::ConvexShape::Type::SPHERE: r = s.radius; break;
        case eng::ConvexShape::Type::BOX: r = glm::length(s.half_extents); break;
        case eng::ConvexShape::Type::CAPSULE: r = s.radius + 0.5f * s.height; break;
        case eng::ConvexShape::Type::HULL:
            r = 0.0f;
            for (const glm::vec3& p : s.points) r = std::max(r, glm::length(p));
            break;
    }
    return glm::length(glm::vec3(piece.local[3])) + r;
}

eng::Transform3D box_pose(const glm::vec3& point, double h) {
    return {eng::rotation_y(float(h)), point + glm::vec3(0.0f, BOX_LIFT, 0.0f)};
}

}  // namespace

namespace corn_helm {

// Keeps 3 above the player's speed to catch up, between 6 and 26, then slows for the turn still to
// make. With the player at 10 that is 13 straight ahead and 6.5 at a quarter turn; the 0.15 floor
// keeps some way on even when the goal lies astern.
double cruise_speed(double player_speed, double turn) {
    return std::min(26.0, std::max(6.0, player_speed + 3.0)) * std::clamp(1.0 - turn / PI, 0.15, 1.0);
}

// The speed from which a deceleration of 5 stops the boat 1 short of the point, held to 0.8 of the
// distance. At 20 the root decides, about 13.8; at 10 the second term does, giving 8; at 1 or
// nearer the cap is 0.
double braking_cap(double distance) {
    return std::min(std::sqrt(2.0 * 5.0 * std::max(0.0, distance - 1.0)), 0.8 * distance);
}

namespace {

// The search over cells whose state `blocked(index)` tells, asked only of the cells it reaches.
template <class Blocked>
bool search(Blocked&& blocked, int cols, int rows, int from, int goal, std::vector<int>& chain,
            GridScratch& scratch) {
    chain.clear();
    const size_t count = size_t(cols) * size_t(rows);
    // An empty grid or an end outside it finds no way; the chain is already empty by then.
    if (cols <= 0 || rows <= 0 || from < 0 || goal < 0 || size_t(from) >= count || size_t(goal) >= count)
        return false;
    scratch.cost.assign(count, std::numeric_limits<float>::infinity());
    scratch.came_from.assign(count, -1);
    scratch.closed.assign(count, 0);
    const int gi = goal % cols, gj = goal / cols;
    // Straight-line distance in cells never exceeds the true cost with steps of 1 and 1.414, so
    // the first time the goal is popped its path is the shortest.
    auto estimate = [&](int idx) {
        const float di = float(idx % cols - gi), dj = float(idx / cols - gj);
        return std::sqrt(di * di + dj * dj);
    };
    auto free_at = [&](int i, int j) {
        if (i < 0 || j < 0 || i >= cols || j >= rows) return false;
        const int idx = j * cols + i;
        // The two end cells count as open whatever the probe says: the boat or its target is only
        // snapped to them, and the cell's own centre may be obstructed. plan_grid sweeps the real
        // legs afterwards.
        return idx == from || idx == goal || !blocked(idx);
    };
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    scratch.cost[size_t(from)] = 0.0f;
    open.push({estimate(from), from});
    constexpr float DIAGONAL = 1.41421356f;
    while (!open.empty()) {
        const int cur = open.top().second;
        open.pop();
        // A cell is pushed again whenever a cheaper way to it turns up, so older entries remain in
        // the queue and are dropped here.
        if (scratch.closed[size_t(cur)]) continue;
        if (cur == goal) {
            // Walks back from the goal until the -1 that marks the start, then reverses, so the
            // chain runs from start to goal with both included.
            for (int c = goal; c != -1; c = scratch.came_from[size_t(c)]) chain.push_back(c);
            std::reverse(chain.begin(), chain.end());
            return true;
        }
        scratch.closed[size_t(cur)] = 1;
        const int ci = cur % cols, cj = cur / cols;
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                if (!di && !dj) continue;
                const int ni = ci + di, nj = cj + dj;
                if (!free_at(ni, nj)) continue;
                // A diagonal step only past two open sides: the hull never clips a corner.
                if (di && dj && (!free_at(ci + di, cj) || !free_at(ci, cj + dj))) continue;
                const int next = nj * cols + ni;
                if (scratch.closed[size_t(next)]) continue;
                const float g = scratch.cost[size_t(cur)] + (di && dj ? DIAGONAL : 1.0f);
                if (g >= scratch.cost[size_t(next)]) continue;
                scratch.cost[size_t(next)] = g;
                scratch.came_from[size_t(next)] = cur;
                open.push({g + estimate(next), next});
            }
    }
    return false;
}

}  // namespace

bool grid_search(const std::vector<uint8_t>& blocked, int cols, int rows, int from, int goal,
                 std::vector<int>& chain, GridScratch& scratch) {
    // The size must match before indexing by cell. Clamping to zero keeps a negative dimension
    // from turning into a huge size_t.
    if (blocked.size() != size_t(std::max(0, cols)) * size_t(std::max(0, rows))) {
        chain.clear();
        return false;
    }
    return search([&](int idx) { return blocked[size_t(idx)] != 0; }, cols, rows, from, goal, chain, scratch);
}

}  // namespace corn_helm

CornHelmsman::CornHelmsman() = default;
CornHelmsman::~CornHelmsman() = default;

void CornHelmsman::setup(VolumeTwo& v) {
    volume = &v;
    world = v.world;
    // A second call refreshes the two pointers but builds no second boat.
    if (!world || boat) return;
    auto body = std::make_unique<eng::KinematicBody3D>("CornOwnBoat");
    body->add_shape(eng::ConvexShape::box(HALF_BOX), eng::Transform3D::translated({0.0f, BOX_LIFT, 0.0f}));
    // Layer and mask use the same bit the probes filter on, so the hull is itself a solid body;
    // that is why each query here excludes it.
    body->set_collision_layer(SOLID);
    body->set_collision_mask(SOLID);
    // A bump into Corn's boat is a bump into a boat: the hull's kinds and its sound.
    body->set_meta("impact_kind", std::string("ship"));
    body->set_meta("impact_material", std::string("wood"));

    // This text is what the log shows when the world has no library, as instantiate then never
    // runs to replace it.
    std::string err = "no asset library";
    eng::AssetLibrary* lib = eng::AssetLibrary::of(world);
    std::unique_ptr<eng::Node3D> model = lib ? lib->instantiate(MODEL, &err) : nullptr;
    if (!model) {
        eng::log_error("corn boat: cannot load %s (%s)", MODEL, err);
        // An empty node stands in for the model, so visual is still set and the boat sails,
        // collides and carries its nameplate.
        model = std::make_unique<eng::Node3D>();
    }
    model->set_name("CornBoatVisual");
    model->set_scale(boat_cabin::MODEL_SCALE);
    boat_cabin::remodel(*model);
    hide_crew_meshes(model.get());
    visual = body->adopt(std::move(model));

    auto* plate = body->add_child<eng::Label3D>("CornBoatName");
    plate->set_text(NAMEPLATE);
    plate->set_font_size(32);
    plate->set_outline_size(8);
    plate->pixel_size = 0.008f;
    plate->billboard = true;
    plate->fog = false;
    // His own mast stands between the plate and the chase camera half the time.
    plate->no_depth_test = true;
    // A label, not a banner: readable from the chase camera far off, never larger than the
    // HUD's own print close by, and gone when the camera is right at his boat.
    plate->min_view_height = 0.021f;
    plate->max_view_height = 0.03f;
    plate->fade_near = 6.0f;
    plate->fade_far = 12.0f;
    plate->set_position({0.0f, 4.0f, 0.0f});
    nameplate = plate;

    boat = world->adopt(std::move(body));
    // Starts at the berth, hidden and disabled; restore, start or tick brings it out once the
    // player is aboard.
    place(BERTH, PI);
    set_visible(false);
    // The islands stand once the world is built; the field is drawn then, or at the first probe.
    world->build_finished.connect_tracked(alive_, [this] { build_field(); }, true);
}

eng::PhysicsWorld* CornHelmsman::physics() const { return boat ? boat->world() : nullptr; }

glm::vec3 CornHelmsman::position() const { return boat ? boat->position() : BERTH; }

// Height is forced to zero, since probes and routes work on the plane y = 0. The heading is kept
// in its own field even without a boat, and the body's rotation is always written from it.
void CornHelmsman::place(const glm::vec3& point, double h) {
    heading_ = h;
    if (!boat) return;
    boat->set_position({point.x, 0.0f, point.z});
    boat->set_rotation({0.0f, float(h), 0.0f});
    boat->sync_transform();
}

void CornHelmsman::set_visible(bool value) {
    if (!boat) return;
    boat->set_visible(value);
    // A hidden boat is disabled as well, so nothing bumps into an unseen hull. The comparison acts
    // only on a real change, because tick calls this every step.
    if (boat->disabled() == value) boat->set_disabled(!value);
}

// Leaves the berth flags alone; restore clears them itself after calling this.
void CornHelmsman::stop() {
    active = false;
    route.clear();
    if (boat) boat->velocity = glm::vec3(0.0f);
}

bool CornHelmsman::start(bool) {
    if (!volume || !volume->aboard()) return false;
    active = true;
    // No wait and an empty route make the next tick plan straight away.
    cooldown = 0.0;
    route.clear();
    settled = berth_locked = parked = false;
    set_visible(true);
    return true;
}

// Stores x, z and heading in the order restore reads them back, and only while a trip is active.
void CornHelmsman::remember() {
    if (!volume || !boat || !volume->active_trip()) return;
    const glm::vec3 p = position();
    VolumeTwoState::set_boat_pose(volume->state()["corn_boat"], p.x, p.z, heading_);
}

void CornHelmsman::restore() {
    stop();
    settled = was_fishing = berth_locked = parked = false;
    cooldown = 0.0;
    if (!volume || !boat) return;
    const bool aboard = volume->aboard();
    const nlohmann::json& v = volume->state();
    const auto pose = v.find("corn_boat");
    // Anything but exactly three numbers is not trusted as a pose. A malformed entry puts the boat
    // at the berth; only an absent one, with the player aboard, tries the place beside the player.
    const bool saved = pose != v.end() && pose->is_array() && pose->size() == 3 &&
                       std::all_of(pose->begin(), pose->end(), [](const auto& n) { return n.is_number(); });
    if (saved) {
        place({(*pose)[0].get<float>(), 0.0f, (*pose)[1].get<float>()}, (*pose)[2].get<double>());
    } else {
        place(BERTH, PI);
        if (aboard && pose == v.end() && world && world->boat) {
            // Twelve to the left and twelve astern of the player, wrapped onto the map. If
            // something stands there the boat stays at the berth.
            const glm::vec3 beside = World::map_position(player_offset(12.0f, -12.0f));
            if (clear_point(beside)) place(beside, PI);
        }
    }
    set_visible(aboard);
    active = aboard;
    // Writes the chosen pose back, so a first visit or a malformed entry leaves a valid one in an
    // active trip.
    remember();
}

// --- probes ---------------------------------------------------------------------------------

float CornHelmsman::mover_reach(const eng::PhysicsWorld* pw, const eng::KinematicBody3D& b) const {
    // A body's shapes change only by rebuilding it, which gives it a new id in its world.
    const uint32_t id = b.body().value;
    for (const Reach& r : reaches_)
        if (r.world == pw && r.id == id) return r.radius;
    float radius = 0.0f;
    for (const eng::ShapePiece& piece : b.shapes()) radius = std::max(radius, shape_reach(piece));
    if (reaches_.size() >= 8) reaches_.clear();
    reaches_.push_back({pw, id, radius});
    return radius;
}

// Lists the enabled boats that can move and counts the rest as islands. Disabled boats still add
// to the moving count, because hiding one must not look like a change of the islands: 40 bodies
// with 3 boats give 37 fixed, and 39 with 2 still give 37. A different remainder marks the field
// stale, and the next point_free draws it again.
void CornHelmsman::gather_movers() const {
    movers_.clear();
    eng::PhysicsWorld* pw = physics();
    if (!pw) return;
    size_t moving = boat && boat->body() ? 1 : 0;
    auto add = [&](const eng::KinematicBody3D* b) {
        if (!b || b == boat || !b->body()) return;
        ++moving;
        if (!pw->is_enabled(b->body())) return;
        Mover m;
        m.id = b->body().value;
        m.centre = pw->position(b->body());
        m.radius = mover_reach(pw, *b);
        movers_.push_back(m);
    };
    if (world) add(world->boat);
    if (volume && volume->trade && volume->trade->merchant) add(volume->trade->merchant->body);
    // Boats come and go; any other body that came or went is a change of the islands.
    const size_t fixed = pw->body_count() - std::min(pw->body_count(), moving);
    if (field_ready_ && fixed != field_bodies_) {
        eng::log_info("corn boat: the islands changed (%d bodies, were %d): the field is drawn again", int(fixed),
                      int(field_bodies_));
        field_ready_ = false;
    }
    field_bodies_ = fixed;
}

// Grades each node by two balls round it. A probe's centre lies at most 2.83 from its nearest
// node, so an empty ball of 8.33 proves every such probe empty (FREE), and a ball of 2.67 that
// hits something lies inside every such probe (BLOCKED). Between the two the node is EDGE and the
// exact query must decide. Moving boats are excluded, as they would leave marks where they once
// were.
void CornHelmsman::build_field() {
    eng::PhysicsWorld* pw = physics();
    if (!pw) return;
    const auto t0 = std::chrono::steady_clock::now();
    gather_movers();
    eng::QueryFilter filter;
    filter.mask = SOLID;
    filter.exclude.push_back(boat->body());
    for (const Mover& m : movers_) filter.exclude.push_back(eng::BodyId{m.id});

    field_n_ = int(std::ceil(-2.0f * FIELD_LOW / FIELD_STEP)) + 1;
    field_.assign(size_t(field_n_) * field_n_, FREE);
    const eng::ConvexShape wide = eng::ConvexShape::sphere(PROBE_RADIUS + FIELD_SLACK);
    const eng::ConvexShape narrow = eng::ConvexShape::sphere(PROBE_RADIUS - FIELD_SLACK);
    auto node_point = [](int i, int j) {
        return glm::vec3(FIELD_LOW + FIELD_STEP * float(i), BOX_LIFT, FIELD_LOW + FIELD_STEP * float(j));
    };
    // Open sea first, a tile at a time: one box over the tile's reach clears all its nodes.
    for (int ti = 0; ti < field_n_; ti += FIELD_TILE)
        for (int tj = 0; tj < field_n_; tj += FIELD_TILE) {
            const int ei = std::min(field_n_, ti + FIELD_TILE), ej = std::min(field_n_, tj + FIELD_TILE);
            const glm::vec3 lo = node_point(ti, tj), hi = node_point(ei - 1, ej - 1);
            const float reach = PROBE_RADIUS + FIELD_SLACK;
            // The tile's box is padded by the wide radius, so it contains the wide ball of each of
            // its nodes. Eight nodes span 28, giving a half extent of 14 + 8.33. If it is empty,
            // the nodes keep the FREE they were assigned.
            const glm::vec3 half(0.5f * (hi.x - lo.x) + reach, reach, 0.5f * (hi.z - lo.z) + reach);
            const glm::mat4 at = eng::Transform3D::translated(0.5f * (lo + hi)).to_mat4();
            if (pw->intersect_shape(eng::ConvexShape::box(half), at, filter, 1).empty()) continue;
            for (int i = ti; i < ei; ++i)
                for (int j = tj; j < ej; ++j) {
                    const glm::mat4 p = eng::Transform3D::translated(node_point(i, j)).to_mat4();
                    uint8_t& c = field_[size_t(j) * field_n_ + i];
                    if (pw->intersect_shape(wide, p, filter, 1).empty()) c = FREE;
                    else c = pw->intersect_shape(narrow, p, filter, 1).empty() ? EDGE : BLOCKED;
                }
        }
    field_ready_ = true;
    eng::log_info("corn boat: the islands' field drawn over %d x %d nodes in %.1f ms", field_n_, field_n_,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
}

// Whether a ball of PROBE_RADIUS at this point, with y = 0, meets no solid body but the boat
// itself. Expects movers_ to be current: callers outside a step gather first. Without a physics
// world every point is free.
bool CornHelmsman::point_free(const glm::vec3& point) const {
    eng::PhysicsWorld* pw = physics();
    if (!pw) return true;
    if (!field_ready_) const_cast<CornHelmsman*>(this)->build_field();
    bool ask = false;
    const int i = int(std::lround((point.x - FIELD_LOW) / FIELD_STEP));
    const int j = int(std::lround((point.z - FIELD_LOW) / FIELD_STEP));
    // Beyond the field's edge nothing fixed is looked for; only a nearby boat can still trigger
    // the exact query there.
    if (i >= 0 && j >= 0 && i < field_n_ && j < field_n_) {
        const uint8_t c = field_[size_t(j) * field_n_ + i];
        if (c == BLOCKED) return false;
        ask = c == EDGE;
    }
    const glm::vec3 centre = point + glm::vec3(0.0f, BOX_LIFT, 0.0f);
    // Two bounding balls that overlap do not prove a hit; they only make the exact query worth
    // asking.
    for (const Mover& m : movers_)
        if (glm::length(centre - m.centre) < PROBE_RADIUS + m.radius) ask = true;
    if (!ask) return true;
    eng::QueryFilter filter;
    filter.mask = SOLID;
    if (boat && boat->body()) filter.exclude.push_back(boat->body());
    return pw->intersect_shape(eng::ConvexShape::sphere(PROBE_RADIUS),
                               eng::Transform3D::translated(centre).to_mat4(), filter, 1)
        .empty();
}

bool CornHelmsman::clear_point(const glm::vec3& point) const {
    // During a tick the list is already fresh, and gathering again for each probe would be wasted
    // work.
    if (!in_step_) gather_movers();
    return point_free(point);
}

// Fills rig and bob only when it returns true. The bobber is placed by its offset from the rig, so
// a line cast over the map's seam remains a short segment instead of spanning the map.
bool CornHelmsman::line_out(glm::vec3& rig, glm::vec3& bob) const {
    if (!world || !world->fishing) return false;
    const FishingStudio* view = world->component<FishingStudio>();
    if (!view || !view->float_root || !line_phase(view->session.phase)) return false;
    rig = view->rig ? view->rig->global_position() : world->boat_position();
    bob = rig + World::navigation_offset(rig, view->float_root->global_position());
    return true;
}

// Samples the leg at most 2 apart and refuses it within LINE_BAND of the player's line. A leg of 7
// is cut into 4 parts, 5 samples. With a equal to b it tests a single point, as lock_fishing_berth
// does.
bool CornHelmsman::clear_tackle(const glm::vec3& a, const glm::vec3& b) const {
    glm::vec3 rig, bob;
    if (!line_out(rig, bob)) return true;
    const int n = std::max(1, int(std::ceil(glm::length(b - a) / 2.0f)));
    for (int k = 0; k <= n; ++k) {
        const glm::vec3 p = a + (b - a) * (float(k) / float(n));
        if (horizontal_segment_distance(p, rig, bob) < LINE_BAND) return false;
    }
    return true;
}

// True proves the sweep empty; false means only that the field cannot tell, and sweep_piece then
// asks the physics world. The box is treated as a ball of its half diagonal, so the answer holds
// for any heading.
bool CornHelmsman::field_clears(const glm::vec3& from, const glm::vec3& motion, float margin) const {
    if (!field_ready_) return false;
    // Every point the swept box reaches lies within `reach` of its centre's path; samples
    // close enough that a ball of the probe's radius round each covers it, each inside the
    // wider ball a free node vouches for.
    const float reach = glm::length(HALF_BOX + glm::vec3(margin));
    // Balls of PROBE_RADIUS at this spacing cover the moving ball of radius reach: half the gap
    // plus reach stays under the probe radius. LOOK_MARGIN gives a reach of 4.94 and a spacing of
    // about 1.06; the 0.95 leaves room for rounding.
    const float spacing = 2.0f * (PROBE_RADIUS - reach) * 0.95f;
    if (spacing <= 0.0f) return false;
    const glm::vec3 a = from + glm::vec3(0.0f, BOX_LIFT, 0.0f);
    for (const Mover& m : movers_) {
        const glm::vec3 d = motion;
        const float len2 = glm::dot(d, d);
        // The nearest point on the path to the mover's centre. A boat whose ball comes that close
        // ends the shortcut, since the field knows nothing of moving boats.
        const float t = len2 > 1e-9f ? std::clamp(glm::dot(m.centre - a, d) / len2, 0.0f, 1.0f) : 0.0f;
        if (glm::length(m.centre - (a + d * t)) <= reach + m.radius) return false;
    }
    const int n = std::max(1, int(std::ceil(glm::length(motion) / spacing)));
    for (int k = 0; k <= n; ++k) {
        const glm::vec3 p = from + motion * (float(k) / float(n));
        const int i = int(std::lround((p.x - FIELD_LOW) / FIELD_STEP));
        const int j = int(std::lround((p.z - FIELD_LOW) / FIELD_STEP));
        if (i >= 0 && j >= 0 && i < field_n_ && j < field_n_ && field_[size_t(j) * field_n_ + i] != FREE)
            return false;
    }
    return true;
}

bool CornHelmsman::sweep_clear(const glm::vec3& from, double h, const glm::vec3& motion,
                               float margin) const {
    eng::PhysicsWorld* pw = physics();
    if (!pw) return true;
    // In pieces, each vouched for by the field where it can be, so that a long leg asks the
    // collision world only where the islands are and stops at the first piece that meets one.
    const float length = glm::length(motion);
    // A motion of 40 becomes 3 pieces of 13.3. The heading stays the same throughout, and no
    // motion at all still gives one piece, testing the box where it stands.
    const int pieces = std::max(1, int(std::ceil(length / SWEEP_PIECE)));
    const glm::vec3 piece = motion / float(pieces);
    for (int k = 0; k < pieces; ++k)
        if (!sweep_piece(pw, from + piece * float(k), h, piece, margin)) return false;
    return true;
}

bool CornHelmsman::sweep_piece(eng::PhysicsWorld* pw, const glm::vec3& from, double h, const glm::vec3& motion,
                               float margin) const {
    if (field_clears(from, motion, margin)) return true;
    eng::QueryFilter filter;
    filter.mask = SOLID;
    if (boat && boat->body()) filter.exclude.push_back(boat->body());
    const eng::ConvexShape box = eng::ConvexShape::box(HALF_BOX + glm::vec3(margin));
    const eng::MotionCast cast = pw->cast_motion(box, box_pose(from, h).to_mat4(), motion, filter);
    // The whole motion must be travelled without contact; a partial fraction counts as blocked.
    return cast.safe >= 1.0f && !cast.contact.hit;
}

// The box is turned along the leg, as the boat will be when it sails it. A leg of a centimetre or
// less passes at once, having no useful bearing. The tackle test comes first because it needs no
// collision query.
bool CornHelmsman::clear_segment(const glm::vec3& a, const glm::vec3& b) const {
    const glm::vec3 d = b - a;
    if (glm::length(d) <= 0.01f) return true;
    return clear_tackle(a, b) && sweep_clear(a, bearing(d), d, LEG_MARGIN);
}

// --- planning -------------------------------------------------------------------------------

bool CornHelmsman::plan(const glm::vec3& target) {
    if (!in_step_) gather_movers();
    return plan_grid(position(), target);
}

// Leaves a route ending exactly at the target, or an empty one on failure; destination is set
// either way, and tick compares later targets with it. Both points must be in the same unwrapped
// coordinates, so callers first bring the target to the copy nearest the boat.
bool CornHelmsman::plan_grid(const glm::vec3& start, const glm::vec3& target) {
    route.clear();
    destination = target;
    if (clear_segment(start, target)) {
        route.push_back(target);
        return true;
    }
    // The search box reaches 64 past both ends to leave room for a detour. From (0, 0) to (100, 0)
    // it is 228 by 128, which gives 30 columns and 17 rows.
    const float lx = std::min(start.x, target.x) - PAD, lz = std::min(start.z, target.z) - PAD;
    const float hx = std::max(start.x, target.x) + PAD, hz = std::max(start.z, target.z) + PAD;
    const int cols = int(std::ceil((hx - lx) / CELL)) + 1;
    const int rows = int(std::ceil((hz - lz) / CELL)) + 1;
    const size_t count = size_t(cols) * size_t(rows);
    auto point = [&](int idx) { return glm::vec3(lx + CELL * float(idx % cols), 0.0f, lz + CELL * float(idx / cols)); };
    // A cell is probed when the search first reaches it: the same answers as probing the
    // whole box, without the cells far off the way.
    glm::vec3 rig, bob;
    const bool line = line_out(rig, bob);
    blocked_.assign(count, UNKNOWN);
    auto blocked = [&](int idx) {
        // The search may ask about one cell several times, as a neighbour and as a diagonal's
        // side, so the answer is kept.
        uint8_t& b = blocked_[size_t(idx)];
        if (b == UNKNOWN) {
            const glm::vec3 p = point(idx);
            b = (line && horizontal_segment_distance(p, rig, bob) < LINE_BAND) || !point_free(p) ? 1 : 0;
        }
        return b == 1;
    };
    auto index_of = [&](const glm::vec3& p) {
        const int i = std::clamp(int(std::round((p.x - lx) / CELL)), 0, cols - 1);
        const int j = std::clamp(int(std::round((p.z - lz) / CELL)), 0, rows - 1);
        return j * cols + i;
    };
    const int from = index_of(start), goal = index_of(target);

    std::vector<int> chain;
    if (!corn_helm::search(blocked, cols, rows, from, goal, chain, search_)) return false;
    glm::vec3 previous = start;
    for (int c : chain) {
        const glm::vec3 p = point(c);
        // Skips the snapped start cell when the boat is practically on it.
        if (glm::length(p - previous) <= 1.0f) continue;
        // Open cells 8 apart do not prove the water between them, so each leg is swept with the
        // real hull. One bad leg rejects the whole route.
        if (!clear_segment(previous, p)) {
            route.clear();
            return false;
        }
        route.push_back(p);
        previous = p;
    }
    if (!clear_segment(previous, target)) {
        route.clear();
        return false;
    }
    route.push_back(target);
    return true;
}

// Negative left means to starboard and negative ahead means astern. The point is not wrapped onto
// the map.
glm::vec3 CornHelmsman::player_offset(float left, float ahead) const {
    const double h = world ? world->boat_heading() : 0.0;
    const glm::vec3 p = world ? world->boat_position() : glm::vec3(0.0f);
    return glm::vec3(p.x, 0.0f, p.z) + left_of(h) * left + forward_of(h) * ahead;
}

bool CornHelmsman::player_fishes() const { return world && world->fishing; }

glm::vec3 CornHelmsman::formation_target() const {
    if (!in_step_) gather_movers();
    if (!world || !volume) return position();
    return formation_target(volume->voyage() == "returning");
}

// Returns the first free place in order of preference, or the boat's own position when none is
// free, which makes it stay put. Homeward, the berth and its neighbours are used only within 24 of
// the home island's berth; until then it keeps formation as usual.
glm::vec3 CornHelmsman::formation_target(bool homeward) const {
    const glm::vec3 player = world->boat_position();
    if (homeward && flat_length(World::navigation_offset(player, home_island::BERTH)) <= 24.0f) {
        for (const glm::vec3& p : {BERTH, BERTH + glm::vec3(8, 0, 0), BERTH + glm::vec3(0, 0, 8), BERTH + glm::vec3(-8, 0, 8)})
            if (point_free(p)) return p;
        return position();
    }
    const glm::vec3 first = player_fishes() ? player_offset(8.0f, 25.0f) : player_offset(10.0f, -10.0f);
    if (point_free(first)) return first;
    for (const auto& [left, ahead] : {std::pair{14.0f, 20.0f}, {18.0f, 24.0f}, {-14.0f, 20.0f}, {-18.0f, 24.0f}}) {
        const glm::vec3 p = player_offset(left, ahead);
        if (point_free(p)) return p;
    }
    return position();
}

// Tries berths to either side, cheap tests first and the route last. Success leaves the route to
// the berth in place for tick to sail; the player's position is kept so that tick can release the
// berth when the player moves off.
bool CornHelmsman::lock_fishing_berth() {
    if (!world || !volume) return false;
    if (!in_step_) gather_movers();
    const double ph = world->boat_heading();
    const glm::vec3 here = position();
    bool locked = false;
    for (const auto& [left, ahead] : {std::pair{8.0f, 22.0f}, {12.0f, 22.0f}, {-8.0f, 22.0f}, {-12.0f, 22.0f}, {16.0f, 26.0f}, {-16.0f, 26.0f}}) {
        // The candidate where the boat will sail for it: across the seam, the nearer copy.
        const glm::vec3 raw = player_offset(left, ahead);
        const glm::vec3 p = here + World::navigation_offset(here, raw);
        // Turns the boat's bow away from the player, so its line runs clear of theirs: with the
        // player at heading 0, a berth to the left gets PI / 2 and faces -x.
        const double h = ph + (left > 0.0f ? PI / 2.0 : -PI / 2.0);
        // This end, its height and the origin below repeat SHARED_CAST_END, CAST_END_HEIGHT and
        // SHARED_CAST_ORIGIN in corn_companion.h. Change them together, or the berth is approved
        // for a different cast than the one shown.
        glm::vec3 end = model_point(p, h, {-3.0f, 0.0f, -22.0f});
        end.y = 0.13f;
        const glm::vec3 origin = model_point(p, h, {0.0f, 1.65f, -2.35f});
        if (!point_free(p) || !clear_tackle(p, p)) continue;
        if (!world->fishing_restriction(World::map_position(p)).empty() ||
            !world->fishing_restriction(World::map_position(end)).empty())
            continue;
        if (volume->trade && !volume->trade->cast_path_restriction(origin, end).empty()) continue;
        if (!plan_grid(here, p)) continue;
        fishing_berth = p;
        fishing_heading = h;
        berth_origin = world->boat_position();
        berth_locked = true;
        parked = settled = false;
        cooldown = 2.0;
        locked = true;
        break;
    }
    return locked;
}

// --- the driver -----------------------------------------------------------------------------

bool CornHelmsman::at_order_water() const {
    // The speed first: the order's water is read from the record only while the boat lies still.
    if (!volume || !world || flat_length(world->boat_velocity()) >= 0.3f) return false;
    const std::optional<CommissionRules::QuestWater> water = CommissionRules::spot(volume->request());
    if (!water) return false;
    const glm::vec3 d = World::navigation_offset(world->boat_position(), water->rule.center);
    return flat_length(d) <= float(water->rule.radius);
}

bool CornHelmsman::rescue_holds() const { return world && rescue_under_way(world->components); }

// Only the visual rolls and pitches, by about one degree at most; the collision hull stays level,
// so sweeps and probes are unaffected.
void CornHelmsman::rock() {
    if (!visual || !world) return;
    const double c = world->clock;
    visual->set_rotation({float(0.012 * std::sin(0.9 * c)), 0.0f, float(0.018 * std::sin(1.2 * c))});
}

void CornHelmsman::tick(double delta) {
    if (!volume || !world || !boat) return;
    if (!volume->aboard()) {
        set_visible(false);
        stop();
        return;
    }
    set_visible(true);
    // A pause keeps route, velocity and berth, so the boat resumes where it was; it moves nowhere
    // but in the code below.
    if (!active || volume->busy() || (volume->trade && volume->trade->is_busy()) || world->voyage.menu_active ||
        rescue_holds())
        return;
    // Set after the early returns above, so none of them can leave it on. Each later exit must
    // clear it, or outside calls would probe with an old list of boats.
    in_step_ = true;
    gather_movers();
    cooldown -= delta;
    const std::string_view voyage = volume->voyage();
    const bool homeward = voyage == "returning", trip_on = voyage == "active";
    const glm::vec3 player = world->boat_position();
    const bool fishes = player_fishes();
    const float player_moves = flat_length(world->boat_velocity());

    // The berth belongs to the place where the player lay. Drifting more than 8 from it, or
    // turning for home, frees the boat to follow and to plan at once.
    if (berth_locked && (homeward || flat_length(World::navigation_offset(berth_origin, player)) > 8.0f)) {
        berth_locked = parked = settled = false;
        route.clear();
        cooldown = 0.0;
    }
    const bool wish = trip_on && (fishes || at_order_water());
    // The first step of fishing tries at once, ignoring the wait; other tries wait for the
    // cooldown. A failed try costs several route searches, so the next waits 2 seconds.
    if (wish && !berth_locked && ((fishes && !was_fishing) || cooldown <= 0.0) && !lock_fishing_berth())
        cooldown = 2.0;
    was_fishing = fishes;

    // Once moored, the boat is held exactly still and skips planning and movement until the berth
    // is released.
    if (parked && berth_locked) {
        boat->velocity = glm::vec3(0.0f);
        settled = true;
        rock();
        remember();
        in_step_ = false;
        return;
    }

    glm::vec3 here = position();
    glm::vec3 target = berth_locked ? fishing_berth : formation_target(homeward);
    // Takes the copy of the target nearest the boat, so it sails across the seam rather than the
    // long way round. This is redone every step, which is why fishing_berth needs no shifting when
    // the boat wraps.
    target = here + World::navigation_offset(here, target);
    target.y = 0.0f;

    if (cooldown <= 0.0 && (route.empty() || glm::length(target - destination) > 6.0f)) {
        // Set before planning so that a failed plan waits too. A moving player's target changes
        // fast, hence the shorter interval.
        cooldown = world->speed > 0.5 ? 0.4 : 2.0;
        plan_grid(here, target);
    }
    const float d_target = flat_length(target - here);
    // Settling needs 1.5 but holds until 4, so small drift does not start the engine: at 3 a
    // settled boat stays and an unsettled one keeps going. A player under way and not fishing
    // unsettles it at any distance.
    settled = ((settled && d_target < 4.0f) || d_target < 1.5f) && (fishes || player_moves < 0.5f);
    while (!route.empty() && flat_length(route.front() - here) <= 1.5f) route.erase(route.begin());

    glm::vec3& velocity = boat->velocity;
    if (route.empty() || settled) {
        velocity = approach_vec(velocity, glm::vec3(0.0f), float(5.0 * delta));
        if (settled) {
            const double goal = berth_locked ? fishing_heading : world->boat_heading();
            heading_ = approach_angle(heading_, goal, 0.7 * delta);
            // Parks only when nearly stopped and within about half a degree of the berth's
            // heading, so the hold above freezes a finished pose.
            if (berth_locked && glm::length(velocity) < 0.1f && std::abs(shortest_angle(heading_, goal)) < 0.01) {
                velocity = glm::vec3(0.0f);
                route.clear();
                parked = true;
            }
        }
    } else {
        const glm::vec3 to = route.front() - here;
        const float d = flat_length(to);
        const glm::vec3 dir = d > 1e-6f ? glm::vec3(to.x, 0.0f, to.z) / d : forward_of(heading_);
        const double want = bearing(dir);
        const double turn = std::abs(shortest_angle(heading_, want));
        heading_ = approach_angle(heading_, want, 0.8 * delta);
        const double v = world->speed;
        double speed = corn_helm::cruise_speed(v, turn);
        // Brakes for the next point only at a berth or beside a resting player; behind a moving
        // one it passes through its points without slowing for them.
        if (berth_locked || v < 0.5) speed = std::min(speed, corn_helm::braking_cap(d));
        // Looks 1.5 seconds ahead, at least 4 but not past the next point: at speed 13 that is
        // 19.5. An obstacle there stops the boat dead and drops the route, and the next plan waits
        // for the cooldown.
        const glm::vec3 look = dir * std::min(d, std::max(4.0f, 1.5f * glm::length(velocity)));
        if (!clear_tackle(here, here + look) || !sweep_clear(here, heading_, look, LOOK_MARGIN)) {
            velocity = glm::vec3(0.0f);
            route.clear();
        } else {
            const float rate = glm::length(velocity) > float(speed) ? 7.0f : 3.0f;
            velocity = approach_vec(velocity, dir * float(speed), float(rate * delta));
        }
    }
    // Wraps the heading into [-PI, PI), so it does not grow with repeated turns.
    heading_ = shortest_angle(0.0, heading_);
    boat->set_rotation({0.0f, float(heading_), 0.0f});
    boat->sync_transform();
    if (glm::length(velocity) > 0.01f) boat->move_and_collide(velocity * float(delta));

    here = position();
    const glm::vec3 wrapped = World::map_position({here.x, 0.0f, here.z});
    const glm::vec3 shift = wrapped - here;
    boat->set_position(wrapped);
    boat->sync_transform();
    // After crossing the seam the route and destination move by the same shift; otherwise the next
    // point would lie a whole map away. Shifts up to 0.1 are ignored as rounding.
    if (glm::length(glm::vec3(shift.x, 0.0f, shift.z)) > 0.1f) {
        destination += glm::vec3(shift.x, 0.0f, shift.z);
        for (glm::vec3& p : route) p += glm::vec3(shift.x, 0.0f, shift.z);
    }
    rock();
    remember();
    in_step_ = false;
}

}  // namespace game
