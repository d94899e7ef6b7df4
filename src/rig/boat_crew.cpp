/*
 * Choreographs the angler's walk from the cabin to the fishing berth and back, with the hatch, the
 * parked rod, the limbs and the feet. setup() must come first; begin() and enter_tick() then drive
 * the way out from the session's intro clock, and finish() records a starting pose from which
 * return_tick() runs the way back on its own clock. Both ticks set walk_progress and the door, and
 * pose_body() turns these and the two clocks into a pose. A negative return_time means no return
 * is running, and much of the visibility logic depends on that.
 */
#include "rig/boat_crew.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "fishing/fishing_session.h"
#include "rig/casting_rig.h"

namespace game {

namespace {

// Skips the leading '#' and splits the number into bytes: "#263631" gives red 0x26 = 38, so 38 /
// 255, or about 0.149. Alpha is fixed at 1.
glm::vec4 hex(const char* h) {
    unsigned v = 0;
    std::sscanf(h + 1, "%x", &v);
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
}

eng::MeshInstance3D* add_box(eng::Node3D& parent, const std::string& name, const glm::vec3& size,
                             const glm::vec3& pos, const char* color) {
    auto mat = std::make_shared<eng::StandardMaterial>();
    mat->name = name;
    mat->albedo = hex(color);
    mat->roughness = 0.85f;
    auto* m = parent.add_child<eng::MeshInstance3D>(name);
    m->set_mesh(eng::primitives::make_mesh(eng::primitives::box(size), mat));
    m->set_position(pos);
    return m;
}

// The parked rod draws with the angler, and the fishing camera flies past it: it stands where
// the angler will take it from, beside the angler's eye.
void prepare_parked_copy(eng::Node* n) {
    // Layers and the obstacle flag are set node by node, so the recursion has to reach the whole
    // instantiated model.
    if (auto* v = dynamic_cast<eng::Node3D*>(n))
        if (auto* vi = v->as_visual()) vi->set_layers(2);
    if (dynamic_cast<eng::MeshInstance3D*>(n)) n->set_meta("camera_obstacle", false);
    for (const auto& c : n->children()) prepare_parked_copy(c.get());
}

// Converting to a quaternion needs a pure rotation, so both bases are orthonormalized first. Any
// scale is therefore lost in the result, even at t = 0 or 1, and blend() inherits this.
glm::mat3 slerp_basis(const glm::mat3& a, const glm::mat3& b, float t) {
    return glm::mat3_cast(glm::slerp(glm::quat_cast(eng::orthonormalized(a)),
                                     glm::quat_cast(eng::orthonormalized(b)), t));
}

eng::Transform3D blend(const eng::Transform3D& a, const eng::Transform3D& b, float t) {
    return {slerp_basis(a.basis, b.basis, t), a.origin + (b.origin - a.origin) * t};
}

}  // namespace

BoatCrew::BoatCrew() : eng::Node("BoatCrew") {}
BoatCrew::~BoatCrew() {
    // The rig may have gone first (siblings in one tree): touch it only while it lives.
    if (rig && !rig_life_.expired() && rig->crew_choreography == this) rig->crew_choreography = nullptr;
}

// Eases from 0 to 1 with zero speed and acceleration at both ends, so chained movements start and
// stop without a jerk. Times outside a to b are clamped, and a must differ from b.
float BoatCrew::ramp(float a, float b, float t) {
    float u = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
    return u * u * u * (u * (6.0f * u - 15.0f) + 10.0f);
}

// Returns how far along the path a foot is and how high it is lifted. The path takes six steps:
// side 0 moves on the even ones, side 1 on the odd ones, and the other foot stands still. At
// progress 0.25, step 1 is half done: side 1 is midway from 0 to 3/6, at 0.25 and lifted 0.065,
// while side 0 stands at 2/6.
std::pair<float, float> BoatCrew::foot_track(int side, float progress) {
    if (progress >= 1.0f) return {1.0f, 0.0f};
    if (progress <= 0.0f) return {0.0f, 0.0f};
    int k = std::clamp(int(std::floor(progress * 6.0f)), 0, 5);
    float u = progress * 6.0f - float(k);
    // A step lands two sixths beyond its own index, capped at the path's end. Steps 4 and 5 both
    // land at 1, which brings the feet together for the stop.
    auto end_of = [](int step) { return step < 0 ? 0.0f : std::min((step + 2) / 6.0f, 1.0f); };
    if (k % 2 == side) {
        float from = end_of(k - 2), to = end_of(k);
        return {from + (to - from) * ramp(0.0f, 1.0f, u), 0.065f * std::sin(eng::PI * u)};
    }
    return {end_of(k - 1), 0.0f};
}

bool BoatCrew::is_fishing() const {
    return host.fishing && host.fishing();
}

const FishingSession* BoatCrew::session() const {
    return host.session ? host.session() : nullptr;
}

// The node to show or hide: the mount when there is one, otherwise the rig itself. It can be null
// when neither is set.
eng::Node3D* BoatCrew::figure() const {
    return host.mount ? host.mount : static_cast<eng::Node3D*>(rig);
}

// With a mount, the mount carries the position and the rig sits at its origin; without one, the
// rig is placed on the deck directly.
void BoatCrew::rest_at_berth() {
    if (!rig) return;
    if (host.mount) rig->set_transform(eng::Transform3D());
    else rig->set_global_transform(deck_transform(BERTH));
}

bool BoatCrew::in_intro() const {
    const FishingSession* s = session();
    return s && s->phase == Phase::INTRO;
}

// Run once per crew, since each call adds another pair of shins and another hatch.
void BoatCrew::setup(const BoatCrewHost& h) {
    host = h;
    rig = h.rig;
    if (rig) {
        rig->crew_choreography = this;
        // Kept so the destructor can tell whether the rig still exists before touching it.
        rig_life_ = rig->lifetime();
    }
    if (host.visual) {
        host.visual->set_scale(MODEL_SCALE);
        if (host.open_cabin) host.open_cabin(*host.visual);
    }
    if (rig) {
        const char* names[4] = {"LegL", "LegR", "BootL", "BootR"};
        for (int i = 0; i < 4; ++i) {
            auto* p = rig->part(names[i]);
            // The rest transforms are taken before any walking pose is applied, because
            // reset_feet() restores exactly these.
            feet[size_t(i)] = {p, p ? p->transform() : eng::Transform3D()};
        }
        for (int s = 0; s < 2; ++s) {
            auto* leg = rig->part(s == 0 ? "LegL" : "LegR");
            if (!leg || !leg->parent()) continue;
            // The walking leg bends by using the existing leg part as the thigh and this copy as
            // the shin. It stays hidden until pose_leg() shows it.
            auto* shin = leg->parent()->add_child<eng::MeshInstance3D>(s == 0 ? "WalkingShinL" : "WalkingShinR");
            shin->set_mesh(leg->mesh());
            shin->set_transform(leg->transform());
            shin->set_layers(leg->layers());
            shin->hide();
            shins[size_t(s)] = shin;
        }
    }
    // The hatch also creates the rack, which update_parked_rod() needs before it can place
    // anything.
    build_hatch();
    update_parked_rod();
    if (eng::Node3D* f = figure()) f->hide();
}

// Without a visual there is neither door nor rack, and the methods that use them have to cope with
// null.
void BoatCrew::build_hatch() {
    if (!host.visual) return;
    auto* holder = host.visual->add_child<eng::Node3D>("FishingCabinHatch");
    for (float x : {-0.4875f, 0.4875f})
        add_box(*holder, "DoorJamb", {0.055f, 1.39f, 0.07f}, {x, 1.335f, -1.565f}, "#263631");
    add_box(*holder, "DoorLintel", {1.03f, 0.045f, 0.07f}, {0.0f, 2.0125f, -1.565f}, "#263631");
    // The hinge sits on the panel's edge so that turning it swings the door. The panel is 0.92
    // wide and centered 0.46 from the hinge, so it spans x -0.46 to 0.46 when shut, exactly
    // between the jambs' inner faces.
    door = holder->add_child<eng::Node3D>("HatchHinge");
    door->set_position({-0.46f, 0.66f, -1.58f});
    add_box(*door, "HatchPanel", {0.92f, 1.32f, 0.035f}, {0.46f, 0.66f, 0.0f}, "#66786d");
    add_box(*door, "HatchWindow", {0.53f, 0.34f, 0.018f}, {0.46f, 1.0f, -0.025f}, "#243e45");
    add_box(*door, "HatchHandle", {0.045f, 0.14f, 0.045f}, {0.8f, 0.56f, -0.045f}, "#b6a56f");
    rack = holder->add_child<eng::Node3D>("ForedeckRodRack");
    rack->set_position({0.32f, 0.65f, -2.48f});
    add_box(*rack, "RodSocket", {0.13f, 0.09f, 0.13f}, {0.0f, 0.26f, 0.0f}, "#334d50");
    add_box(*rack, "RackUpright", {0.035f, 0.55f, 0.035f}, {0.06f, 0.3f, 0.035f}, "#b6a56f");
    add_box(*rack, "RackClip", {0.13f, 0.035f, 0.055f}, {0.0f, 0.44f, 0.025f}, "#334d50");
    set_door(0.0f);
}

// The angle is stored even when there is no door node, because finish() reads it back as the start
// of the closing movement.
void BoatCrew::set_door(float angle) {
    door_angle = angle;
    if (door) door->set_basis(eng::rotation_y(angle));
}

eng::Transform3D BoatCrew::deck_transform(const glm::vec3& point, float yaw) const {
    if (!host.visual) return eng::Transform3D(eng::rotation_y(yaw), point);
    eng::Transform3D v = host.visual->global_transform();
    // Scale is stripped from the hull's basis, so deck points are distances in world units and are
    // not multiplied by the visual's MODEL_SCALE.
    glm::mat3 r = eng::orthonormalized(v.basis);
    return {r * eng::rotation_y(yaw), v.origin + r * point};
}

eng::Transform3D BoatCrew::rack_transform() const {
    if (!host.visual || !rack) return {};
    glm::mat3 r = eng::orthonormalized(host.visual->global_transform().basis);
    // The rod stands 0.68 along the hull's up axis from the rack, so it tilts with the boat.
    return {r, rack->global_position() + r[1] * 0.68f};
}

void BoatCrew::update_parked_rod() {
    if (!rack || !rig) return;
    rack->set_visible(!(host.deck_chest_present && host.deck_chest_present()));
    int top = std::max(0, int(rig->rod_model_paths.size()) - 1);
    // An out-of-range gear falls back to the nearest model: with three models, level 7 becomes 2.
    // An empty list gives 0 and the block below is skipped.
    int level = std::clamp(host.gear_level ? host.gear_level() : 0, 0, top);
    if (level != rack_gear && !rig->rod_model_paths.empty()) {
        if (parked_rod) {
            // The removed child comes back with its ownership, so the old model is destroyed here
            // before its replacement is made.
            if (auto old = rack->remove_child(parked_rod)) old.reset();
            parked_rod = nullptr;
        }
        eng::AssetLibrary* library = eng::AssetLibrary::of(this);
        if (auto copy = library ? library->instantiate(rig->rod_model_paths[size_t(level)]) : nullptr) {
            copy->set_name("ParkedFishingRod");
            prepare_parked_copy(copy.get());
            parked_rod = static_cast<eng::Node3D*>(rack->add_child(std::move(copy)));
        }
        // Recorded even when the model could not be instantiated, so a failed load is not repeated
        // on each call while the level stays the same.
        rack_gear = level;
    }
    if (parked_rod) {
        parked_rod->set_global_transform(rack_transform());
        // This is the resting rule; begin(), return_tick() and pose_body() override it after
        // calling this method or in place of it.
        parked_rod->set_visible(!is_fishing() && return_time < 0.0f);
    }
}

// True during the whole return, but on the way out just until POSE_END within the intro.
bool BoatCrew::owns_pose() const {
    return return_time >= 0.0f || (is_fishing() && in_intro() && time < POSE_END);
}

void BoatCrew::reset_feet() {
    for (auto& [node, rest] : feet)
        if (node) node->set_transform(rest);
    for (auto* s : shins)
        if (s) s->hide();
}

void BoatCrew::prepare() {
    // Cleared before update_parked_rod() below, which shows the rod only when no return is
    // running.
    return_time = -1.0f;
    time = 0.0f;
    pickup = 0.0f;
    if (rig) {
        rig->returning = false;
        rig->walk_amount = 0.0f;
        rig->rod_extension = 1.0f;
    }
    rest_at_berth();
    reset_feet();
    update_parked_rod();
}

void BoatCrew::begin() {
    time = 0.0f;
    if (rig) {
        rig->set_global_transform(deck_transform(INSIDE));
        figure()->hide();
    }
    set_door(0.0f);
    update_parked_rod();
    // Has to follow the update, which hides the parked rod while fishing is under way.
    if (parked_rod) parked_rod->show();
}

void BoatCrew::enter_tick(float delta) {
    const FishingSession* s = session();
    // Time is derived from the session's phase clock and not accumulated here, so the walk follows
    // the intro. Once the intro is over it is pinned to POSE_END, which makes owns_pose() false.
    time = in_intro() ? float(s->phase_time) + delta : POSE_END;
    if (rig) rig->walk_amount = 0.0f;
    if (!in_intro() || time >= POSE_END) {
        rest_at_berth();
        reset_feet();
        set_door(DOOR_OPEN);
        return;
    }
    // The hatch starts to move at 0.68, just after pose_body() has brought the right hand fully
    // onto it at 0.65.
    set_door(DOOR_OPEN * ramp(0.68f, 1.3f, time));
    walk_progress = std::clamp((time - WALK_START) / (WALK_END - WALK_START), 0.0f, 1.0f);
}

// An immediate finish, or one without a rig, jumps straight to the resting state. Otherwise this
// only records the start of the return, and return_tick() plays it.
void BoatCrew::finish(bool immediate) {
    if (immediate || !rig) {
        prepare();
        if (rig) figure()->hide();
        set_door(0.0f);
        return;
    }
    eng::Transform3D deck0 = deck_transform(glm::vec3(0.0f));
    // The starting pose is stored relative to the deck, so the angler stays in place on a boat
    // that moves during the return.
    eng::Transform3D inv = deck0.affine_inverse();
    return_start = inv.xform(rig->global_position());
    return_start.y = BERTH.y;
    if (rig->rod) return_rod = inv * rig->rod->global_transform();
    return_door = door_angle;
    // Before PICKUP_START the rod has not left the rack, so the return skips putting it back and
    // letting go of it.
    return_early = time < PICKUP_START;
    glm::mat3 rel = glm::transpose(deck0.basis) * eng::orthonormalized(rig->global_transform().basis);
    glm::vec3 f = -rel[2];
    // Forward is -Z, so facing (0, 0, -1) gives yaw 0 and facing (-1, 0, 0) gives a quarter turn,
    // PI / 2, matching what rotation_y() expects.
    return_yaw = std::atan2(-f.x, -f.z);
    return_time = 0.0f;
    rig->returning = true;
    figure()->show();
    if (rig->head) rig->head->show();
}

void BoatCrew::return_tick(float delta) {
    if (return_time < 0.0f) {
        // Between outings this keeps the parked rod in step with the gear level and the boat's
        // pose.
        if (!is_fishing()) update_parked_rod();
        return;
    }
    return_time += delta;
    // The first factor opens the hatch from wherever it was, and the second closes it again. At
    // 2.0 it is fully open, and from 3.85, after the walk ends at 3.75, it swings shut.
    set_door((return_door + (DOOR_OPEN - return_door) * ramp(1.1f, 1.65f, return_time)) *
             (1.0f - ramp(3.85f, 4.3f, return_time)));
    // The walk runs from 1.85 to 3.75, so at 2.8 it is half done.
    walk_progress = std::clamp((return_time - 1.85f) / 1.9f, 0.0f, 1.0f);
    if (rig) {
        if (const FishingSession* s = session())
            rig->animate_session(*s, false, false, delta);
        else
            pose_body();
        if (rig->head) rig->head->show();
        figure()->set_visible(return_time < 3.88f);
    }
    // The angler brings a rod of its own, so the parked copy appears exactly when the figure is
    // hidden.
    if (parked_rod && rig) parked_rod->set_visible(!figure()->visible());
    if (return_time >= RETURN_DURATION) {
        // prepare() ends the return by making return_time negative but does not hide the figure or
        // shut the door, so both follow here.
        prepare();
        if (rig) figure()->hide();
        set_door(0.0f);
    }
}

void BoatCrew::pose_body() {
    if (!rig) return;
    bool back = return_time >= 0.0f;
    // The parked copy.
    update_parked_rod();
    if (parked_rod) {
        bool hidden = !figure()->visible();
        // While the figure is visible and the pickup is at 0, the rig's own rod is posed on the
        // rack, so showing the copy too would draw two rods in one place. On the way out the copy
        // also stays hidden once the pickup has begun.
        parked_rod->set_visible(back ? hidden : hidden && time < PICKUP_START);
    }
    // The crew pose's weight over the rig's own.
    float weight = back ? 1.0f : 1.0f - ramp(5.2f, 5.55f, time);
    // Along the path at the mean of the feet.
    glm::vec3 from = back ? return_start : INSIDE;
    glm::vec3 to = back ? INSIDE : BERTH;
    auto [left_pos, left_lift] = foot_track(0, walk_progress);
    auto [right_pos, right_lift] = foot_track(1, walk_progress);
    auto path = [&](float f) { return from + (to - from) * f; };
    // At progress 0.25 the feet are at 0.333 and 0.25, so the body is at about 0.292 of the path
    // and stays between them.
    glm::vec3 body = path(0.5f * (left_pos + right_pos));
    float heading = 0.0f;
    if (back) {
        heading = return_yaw;
        // The turn toward the cabin ends at 1.8, before the first step at 1.85. An early return
        // skips it and keeps the heading it started with.
        if (!return_early)
            heading = eng::lerp_angle(return_yaw, -eng::PI, ramp(1.05f, 1.8f, return_time));
    }
    // On a mount the rig's own pose is the mount's: the view has just placed it.
    if (host.mount) rig->set_transform(eng::Transform3D());
    eng::Transform3D own = rig->global_transform();
    rig->set_global_transform(blend(own, deck_transform(body, heading), weight));
    // A baked-clip rod's body root back to rest.
    if (RodRuntime* rt = rig->runtime_for(rig->shown_gear())) rt->reset_body();
    // Step bob, body sway and the look toward the rack.
    bool walking = walk_progress > 0.0f && walk_progress < 1.0f;
    // The bob has six cycles, one for each step, while the body sway and arm swing have three, one
    // for each pair of steps.
    float bob = walking ? 0.012f * std::sin(eng::TAU * 6.0f * walk_progress) : 0.0f;
    if (auto* coat = rig->part("CoatBody")) {
        eng::Transform3D crew(eng::basis_from_euler({0.025f, 0.025f * std::sin(eng::TAU * 3.0f * walk_progress), 0.0f}),
                              rig->body_home + glm::vec3(0.0f, bob, 0.0f));
        coat->set_transform(blend(coat->transform(), crew, weight));
    }
    if (rig->head) {
        // The head turns by up to 0.13 radians between 3.75 and 4.2, then comes back between 4.6
        // and 5.2.
        float h = back ? 0.0f : -0.13f * ramp(3.75f, 4.2f, time) * (1.0f - ramp(4.6f, 5.2f, time));
        eng::Transform3D crew(eng::basis_from_euler({0.015f, h, 0.0f}), rig->head_home + glm::vec3(0.0f, bob, 0.0f));
        rig->head->set_transform(blend(rig->head->transform(), crew, weight));
    }
    // The rod between the rack and the hand.
    int gear = rig->shown_gear();
    bool baked = gear >= 5;
    if (rig->rod) {
        eng::Transform3D rack_pose = rack_transform();
        eng::Transform3D in_hand = rig->rod->global_transform();
        if (back) {
            pickup = return_early ? 0.0f : 1.0f - ramp(0.15f, 1.0f, return_time);
            // Uses the pose saved by finish(), carried by the deck as it is now, so the blend to
            // the rack starts from a fixed pose and not from the last tick's result.
            in_hand = deck_transform(glm::vec3(0.0f)) * return_rod;
        } else {
            pickup = ramp(PICKUP_START, PICKUP_END, time);
        }
        eng::Transform3D crew_rod = blend(rack_pose, in_hand, pickup);
        eng::Transform3D rod_pose = blend(rig->rod->global_transform(), crew_rod, weight);
        if (pickup > 0.01f) {
            glm::vec3 grip = rod_pose.xform({0.0f, baked ? -0.1f : 0.0f, 0.0f});
            glm::vec3 shoulder = rig->global_transform().xform({0.23f, 0.98f, 0.015f});
            glm::vec3 d = shoulder - grip;
            float dist = glm::length(d);
            // A grip more than 0.57 from the right shoulder pulls the rod closer by the excess, so
            // the arm can reach it. The pull fades in with the pickup to avoid a jump off the
            // rack: at distance 0.77 the excess is 0.20, of which half applies at pickup 0.105.
            if (dist > 0.57f) rod_pose.origin += d / dist * (dist - 0.57f) * ramp(0.01f, 0.2f, pickup);
        }
        // The rod must have its final pose here, because the hands below take their grip points
        // and orientation from it.
        rig->rod->set_global_transform(eng::Transform3D(eng::orthonormalized(rod_pose.basis), rod_pose.origin));
        rig->current_curl = 0.0f;
        rig->rod_extension = 1.0f;
        rig->update_attachments(0.02f, 1.0f);
    }
    // Hand grips and the door touch.
    float grip_r, grip_l, door_touch = 0.0f;
    if (back) {
        // The left hand lets go first, and the right holds on until 0.95, when the rod is nearly
        // back on the rack at 1.0.
        grip_r = return_early ? 0.0f : 1.0f - ramp(0.95f, 1.45f, return_time);
        grip_l = return_early ? 0.0f : 1.0f - ramp(0.1f, 0.85f, return_time);
    } else {
        grip_r = ramp(3.65f, 4.1f, time);
        grip_l = ramp(4.4f, 5.1f, time);
        door_touch = ramp(0.36f, 0.65f, time) * (1.0f - ramp(0.77f, 0.93f, time));
    }
    // Hands.
    eng::Transform3D rx = rig->global_transform();
    for (int side : {0, 1}) {
        float s = side == 0 ? -1.0f : 1.0f;
        float grip = side == 0 ? grip_l : grip_r;
        // The half-turn phase shift makes the arms swing in opposite directions.
        float swing = walking ? 0.08f * std::sin(eng::TAU * 3.0f * walk_progress + (side == 1 ? eng::PI : 0.0f)) : 0.0f;
        glm::vec3 rest = rx.xform({0.31f * s, 0.4f, -0.035f + swing});
        float g = side == 0 ? (baked ? 0.24f : -0.22f) : (baked ? -0.1f : 0.0f);
        glm::vec3 hold = rig->rod ? rig->rod->global_transform().xform({0.0f, g, 0.0f}) : rest;
        glm::vec3 target = rest + (hold - rest) * grip;
        // Only the right hand touches the hatch. The point has the handle's x and y but lies on
        // the panel's other face, at z 0.045 instead of -0.045.
        if (side == 1 && door) target += (door->global_transform().xform({0.8f, 0.56f, 0.045f}) - target) * door_touch;
        glm::mat3 hang = eng::orthonormalized(rx.basis) * eng::rotation_x(-eng::PI * 0.5f);
        glm::mat3 rod_basis = rig->rod ? eng::orthonormalized(rig->rod->global_transform().basis) : hang;
        // A hanging hand is open by 0.6 and closes to 0 as the grip becomes full.
        pose_hand(side, target, slerp_basis(hang, rod_basis, grip), 0.6f * (1.0f - grip), weight);
    }
    // Feet.
    for (int side : {0, 1}) {
        float s = side == 0 ? -1.0f : 1.0f;
        float pos = side == 0 ? left_pos : right_pos;
        float lift = side == 0 ? left_lift : right_lift;
        // The side and height offsets turn with the heading, so the feet stay to the left and
        // right of the path the angler faces along.
        glm::vec3 deck = path(pos) + eng::rotation_y(heading) * glm::vec3(0.135f * s, 0.065f + lift, -0.055f);
        eng::Transform3D foot = deck_transform(deck, heading);
        pose_leg(side, foot.origin, foot.basis, lift, weight);
    }
}

// Expects the rig's transform to be final for this tick, since the shoulder is measured from it.
void BoatCrew::pose_hand(int side, const glm::vec3& target, const glm::mat3& orientation,
                         float opening, float weight) {
    float s = side == 0 ? -1.0f : 1.0f;
    FisherHand* hand = side == 0 ? rig->detailed_hand_l : rig->detailed_hand_r;
    const std::string letter = side == 0 ? "L" : "R";
    eng::Transform3D rx = rig->global_transform();
    glm::vec3 shoulder = rx.xform({0.23f * s, 0.98f, 0.015f});
    glm::vec3 hand_pos = target;
    glm::mat3 basis = orientation;
    if (hand) {
        eng::Transform3D now = hand->global_transform();
        eng::Transform3D blended = blend(now, eng::Transform3D(orientation, target), weight);
        hand_pos = blended.origin;
        basis = blended.basis;
        hand->set_opening(opening);
        hand->set_support(0.0f);
    }
    // The reach limit applies to the wrist, which is offset from the hand's origin when a detailed
    // hand is present.
    glm::vec3 wrist = hand_pos + (hand ? basis * hand->wrist_position() : glm::vec3(0.0f));
    glm::vec3 span = wrist - shoulder;
    float d = glm::length(span);
    if (d > 0.66f) {
        // Wrist and hand move by the same amount, so the hand keeps its shape and angle. A wrist
        // at 0.80 from the shoulder is drawn in by 0.14.
        glm::vec3 pull = span / d * (d - 0.66f);
        wrist -= pull;
        hand_pos -= pull;
        d = 0.66f;
    }
    if (hand) hand->set_global_transform(eng::Transform3D(basis, hand_pos));
    if (auto* glove = rig->part("Glove" + letter)) glove->set_global_position(hand_pos);
    // Points outward and downward from the body, giving the elbow a side to bend toward.
    glm::vec3 pole = rx.basis * glm::vec3(0.3f * s, -0.55f, 0.13f);
    glm::vec3 elbow = FishingRig::solve_elbow(shoulder, wrist, pole, 0.26f, 0.001f);
    rig->fit_sleeve(rig->part("UpperArm" + letter), shoulder, elbow, rx.basis[0]);
    rig->fit_sleeve(rig->part("Forearm" + letter), elbow, wrist, orientation[0]);
}

void BoatCrew::pose_leg(int side, const glm::vec3& foot, const glm::mat3& orientation, float lift,
                        float weight) {
    float s = side == 0 ? -1.0f : 1.0f;
    const std::string letter = side == 0 ? "L" : "R";
    if (auto* boot = rig->part("Boot" + letter))
        boot->set_global_transform(blend(boot->global_transform(), eng::Transform3D(orientation, foot), weight));
    eng::Transform3D rx = rig->global_transform();
    glm::vec3 hip = rx.xform({0.135f * s, 0.44f, 0.0f});
    glm::vec3 ankle = foot + orientation * glm::vec3(0.0f, 0.055f, 0.04f);
    glm::vec3 leg = ankle - hip;
    glm::vec3 fwd = -orientation[2];
    float l2 = glm::dot(leg, leg);
    // Removes the part of the forward direction that runs along the leg, so the knee bends at
    // right angles to it. The length checks avoid dividing by zero when hip and ankle coincide or
    // the foot points along the leg.
    if (l2 > 1e-8f) fwd -= leg * (glm::dot(fwd, leg) / l2);
    if (glm::length(fwd) > 1e-6f) fwd = glm::normalize(fwd);
    // A standing leg keeps a slight bend of 0.012; at the highest lift of 0.065 it grows to about
    // 0.093.
    glm::vec3 knee = (hip + ankle) * 0.5f + fwd * (0.012f + 1.25f * lift);
    rig->fit_segment(rig->part("Leg" + letter), hip, knee);
    if (auto* shin = shins[size_t(side)]) {
        // The shin stays visible after this until reset_feet() hides it and puts the leg and boot
        // parts back.
        shin->show();
        rig->fit_segment(shin, knee, ankle);
    }
}

}  // namespace game
