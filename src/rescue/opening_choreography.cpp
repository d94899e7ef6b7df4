/*
 * Poses the opening's people and props for one moment of a shot. apply picks a scene method, which
 * puts bodies and props where that time wants them and then aims arms and legs at world points,
 * with ramp and window timing the moves. The limb methods read node positions as they go, so a
 * body must be placed before its hands and feet, and a prop before the hand that holds it. Later
 * calls in a scene overwrite earlier ones. setup has to run first, since it fills the node table
 * the scenes look in.
 */
#include "rescue/opening_choreography.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/scene/math3d.h"
#include "engine/scene/node3d.h"

namespace game {

namespace {

constexpr float PI = 3.14159265358979f;
using glm::mat3;
using glm::vec3;

vec3 mix3(const vec3& a, const vec3& b, double w) { return a + (b - a) * float(w); }

// Slerp keeps the in-between matrices pure rotations; mixing the columns directly would shrink and
// skew them. Both inputs must be free of scale.
mat3 blend(const mat3& a, const mat3& b, double w) {
    return glm::mat3_cast(glm::slerp(glm::quat_cast(a), glm::quat_cast(b), float(w)));
}

// Weight in a–b, out c–d.
double window(double a, double b, double c, double d, double t) {
    // The letter's lift uses 5.0, 5.4, 6.4, 7.0: the weight is 0 at 5.0, 1 from 5.4 to 6.4 and 0
    // again at 7.0.
    return OpeningMotion::ramp(a, b, t) * (1.0 - OpeningMotion::ramp(c, d, t));
}

// Keeps the position the node has at this moment, so a node must be turned after the nodes above
// it in the tree. Null is skipped, which lets callers pass the result of bone unchecked.
void set_world_basis(eng::Node3D* n, const mat3& b) {
    if (n) n->set_global_transform(eng::Transform3D(b, n->global_position()));
}

eng::Node3D* find_part(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Node* n : root->find_children(name))
        if (auto* n3 = dynamic_cast<eng::Node3D*>(n)) return n3;
    return nullptr;
}

const mat3 PALMS_DOWN = eng::rotation_x(PI / 2.0f);
const mat3 HAND_UP = eng::basis_from_euler(vec3(-PI / 2.0f, 0.0f, 0.0f));

}  // namespace

// Eased 0 to 1 with zero speed and acceleration at both ends, so chained moves join without a
// jerk. ramp(0, 2, 0.5) has u = 0.25 and gives about 0.104. The clamp holds 0 before a and 1 after
// b; the two must differ because of the division.
double OpeningMotion::ramp(double a, double b, double t) {
    const double u = std::clamp((t - a) / (b - a), 0.0, 1.0);
    return u * u * u * (u * (6.0 * u - 15.0) + 10.0);
}

float OpeningMotion::floor_height(const vec3& p) {
    const bool patch = p.x >= -0.65f && p.x <= 1.35f && p.z >= 0.575f && p.z <= 1.825f;
    return patch ? 0.026f : 0.01f;
}

vec3 OpeningMotion::ankle(float x, float z) { return {x, floor_height({x, 0.0f, z}) + 0.12f, z}; }

vec3 OpeningMotion::step_foot(const vec3& from, const vec3& to, double start, double end, double t) {
    const double p = ramp(start, end, t);
    // The squared sine is flat at both ends and 1 halfway, so the foot leaves and meets the floor
    // softly and peaks 0.075 above the straight path.
    const double s = std::sin(PI * p);
    return mix3(from, to, p) + vec3(0.0f, float(0.075 * s * s), 0.0f);
}

vec3 OpeningMotion::paper_track(double t) {
    // The sheet slides only while it is fully lifted: up by 5.4, across until 6.4, down by 7.0.
    // The two sets of times have to change together.
    const vec3 at = mix3(PAPER_REST, PAPER_DESK, ramp(5.4, 6.4, t));
    return at + vec3(0.0f, float(0.12 * window(5.0, 5.4, 6.4, 7.0, t)), 0.0f);
}

// Builds a frame whose -Y runs along the limb and whose +Z leans toward the pole. direction must
// have unit length.
mat3 OpeningMotion::limb_basis(const vec3& direction, const vec3& pole) {
    const vec3 y = -direction;
    vec3 x = glm::cross(y, pole);
    // A pole parallel to the limb leaves nothing to normalize, so world -Z stands in, then plain X
    // if the limb lies along Z as well.
    if (glm::dot(x, x) < 1e-10f) x = glm::cross(y, vec3(0.0f, 0.0f, -1.0f));
    if (glm::dot(x, x) < 1e-10f) x = vec3(1.0f, 0.0f, 0.0f);
    x = glm::normalize(x);
    const vec3 z = glm::cross(x, y);
    return eng::orthonormalized(mat3(x, y, z));
}

// Finds the middle joint from the triangle of both segment lengths and the target distance. For an
// arm of 0.31 and 0.30 with the target 0.5 away, the elbow sits 0.256 along the line and 0.175 out
// toward the pole.
OpeningMotion::Solve OpeningMotion::solve_chain(const vec3& origin, const vec3& target, const vec3& pole,
                                                float upper, float lower) {
    const vec3 d = target - origin;
    const float len = glm::length(d);
    // Keeps the triangle from collapsing: an arm works between 0.035 and 0.609. A target outside
    // the range is approached along the same line but not met, so s.end can differ from target.
    const float distance = std::clamp(len, std::abs(upper - lower) + 0.025f, upper + lower - 0.001f);
    const vec3 direction = len > 1e-6f ? d / len : vec3(0.0f, -1.0f, 0.0f);
    const float along = (upper * upper - lower * lower + distance * distance) / (2.0f * distance);
    const float height = std::sqrt(std::max(0.0f, upper * upper - along * along));
    // Only the part of the pole at right angles to the limb counts. When hardly any is left, a
    // vector square to both the limb and X replaces it, or Z if the limb runs along X itself.
    vec3 bend = pole - direction * glm::dot(pole, direction);
    if (glm::dot(bend, bend) < 0.001f) bend = glm::cross(direction, vec3(1.0f, 0.0f, 0.0f));
    bend = glm::dot(bend, bend) > 1e-12f ? glm::normalize(bend) : vec3(0.0f, 0.0f, 1.0f);
    Solve s;
    s.joint = origin + direction * along + bend * height;
    s.end = origin + direction * distance;
    s.first = limb_basis(glm::normalize(s.joint - origin), bend);
    s.second = limb_basis(glm::normalize(s.end - s.joint), bend);
    return s;
}

void OpeningMotion::setup(const OpeningCast& cast, eng::Node* city) {
    cast_ = cast;
    chair = find_part(city, "ChairSlide");
    computer = find_part(city, "LaptopSlide");
    // Later frames set this start plus an offset; adding to the current position instead would
    // make the laptop drift.
    if (computer) laptop_start_ = computer->position();
    if (city && !chair) eng::log_warning("opening film: the city set has no ChairSlide");
    for (int a = 0; a < ACTORS; ++a) {
        bones_[size_t(a)].clear();
        eng::Node3D* who = actor(a);
        if (!who) continue;
        for (const char* id : PARTS)
            if (eng::Node3D* n = find_part(who, id)) bones_[size_t(a)][id] = n;
        if (bones_[size_t(a)].size() != PARTS.size())
            eng::log_warning("opening film: actor %d lacks some of its parts", int64_t(a));
    }
}

eng::Node3D* OpeningMotion::actor(int a) const {
    switch (a) {
        case CITY: return cast_.city_person;
        case TRAVELER: return cast_.traveler;
        case ELDER: return cast_.elder;
        case DECK: return cast_.deck_person;
        default: return nullptr;
    }
}

eng::Node3D* OpeningMotion::bone(int a, const std::string& id) const {
    if (a < 0 || a >= ACTORS) return nullptr;
    auto it = bones_[size_t(a)].find(id);
    return it == bones_[size_t(a)].end() ? nullptr : it->second;
}

// Reads the shoulder or hip where the placed body has it now. The first segment is turned before
// the second, because turning it may move the second.
void OpeningMotion::chain(eng::Node3D* first, eng::Node3D* second, const vec3& target, const vec3& pole,
                          float upper, float lower) {
    if (!first || !second) return;
    const Solve s = solve_chain(first->global_position(), target, pole, upper, lower);
    set_world_basis(first, s.first);
    set_world_basis(second, s.second);
}

void OpeningMotion::hand(int a, char side, const vec3& wrist, const mat3& orientation) {
    eng::Node3D* who = actor(a);
    if (!who) return;
    const float s = side == 'L' ? -1.0f : 1.0f;
    // The pole is in the body's frame: elbows point out and slightly up at the desk, out and down
    // elsewhere. L is local -X, which for an actor turned by PI is world +X.
    const vec3 pole = (a == CITY && desk_pose) ? vec3(0.95f * s, 0.35f, 0.15f) : vec3(0.62f * s, -0.7f, 0.25f);
    const std::string k(1, side);
    chain(bone(a, "Arm" + k), bone(a, "Elbow" + k), wrist, who->global_transform().basis * pole, UPPER_ARM,
          FOREARM);
    set_world_basis(bone(a, "Hand" + k), orientation);
}

void OpeningMotion::feet(int a, const vec3& left, const vec3& right, float left_yaw, float right_yaw) {
    eng::Node3D* who = actor(a);
    if (!who) return;
    // Knees bend toward the body's own +Z, while the foot yaws are world angles, so a planted foot
    // stays still as the body turns above it.
    const vec3 pole = who->global_transform().basis[2];
    chain(bone(a, "LegL"), bone(a, "KneeL"), left, pole, THIGH, SHIN);
    set_world_basis(bone(a, "FootL"), eng::rotation_y(left_yaw));
    chain(bone(a, "LegR"), bone(a, "KneeR"), right, pole, THIGH, SHIN);
    set_world_basis(bone(a, "FootR"), eng::rotation_y(right_yaw));
}

void OpeningMotion::head(int a, float pitch, float turn) {
    if (eng::Node3D* h = bone(a, "HeadPivot")) h->set_rotation(vec3(pitch, turn, 0.0f));
}

// Works from the body's current frame, so call it after placing the body. It sets both hands and
// the head; a scene's own targets for them must come later to win.
void OpeningMotion::rest_arms(int a, double time) {
    eng::Node3D* who = actor(a);
    if (!who) return;
    const eng::Transform3D f = who->global_transform();
    hand(a, 'L', f.xform(vec3(-0.36f, 0.72f, 0.035f)), f.basis);
    hand(a, 'R', f.xform(vec3(0.36f, 0.72f, 0.035f)), f.basis);
    head(a, float(0.025 * std::sin(1.4 * time)));
}

void OpeningMotion::reset(int a) {
    for (auto& [id, n] : bones_[size_t(a)]) n->set_rotation(vec3(0.0f));
}

void OpeningMotion::seated(int a) {
    eng::Node3D* who = actor(a);
    if (!who) return;
    who->set_position(SEAT);
    who->set_basis(eng::rotation_y(PI));
    reset(a);
    feet(a, vec3(0.145f, 0.146f, 0.61f), vec3(-0.145f, 0.146f, 0.61f), PI, PI);
    head(a, 0.14f);
}

vec3 OpeningMotion::paper_grip(float x) const {
    if (!cast_.letter) return vec3(0.0f);
    return cast_.letter->global_transform().xform(vec3(x, 0.078f, 0.365f));
}

void OpeningMotion::apply(int shot, double local, double elapsed) {
    desk_pose = shot < 2;
    if (shot <= 1) desk(shot, local);
    else if (shot == 2) departure(local);
    else if (shot == 3) deck(local, elapsed);
    else dock(shot, local, elapsed);
}

void OpeningMotion::desk(int shot, double t) {
    // The body and props go back to their starting state before the timed moves, so the pose
    // follows from the time alone and a jump in time leaves nothing behind.
    seated(CITY);
    if (chair) chair->set_position(vec3(0.0f));
    if (cast_.case_prop) {
        cast_.case_prop->show();
        cast_.case_prop->set_position(suitcase_rest());
        cast_.case_prop->set_basis(eng::rotation_y(PI));
    }
    if (cast_.letter) {
        cast_.letter->show();
        cast_.letter->set_position(PAPER_REST);
        cast_.letter->set_basis(mat3(1.0f));
    }
    if (cast_.letter_writing) cast_.letter_writing->hide();
    if (cast_.laptop) cast_.laptop->set_rotation(vec3(0.0f));
    if (computer) computer->set_position(laptop_start_);
    if (cast_.laptop_screen) cast_.laptop_screen->show();
    const float tap = float(0.003 * std::sin(5.0 * t));
    const vec3 type_l(0.3f, 1.062f + tap, 0.34f), type_r(-0.05f, 1.062f - tap, 0.31f);
    if (shot == 0) {
        hand(CITY, 'L', type_l, PALMS_DOWN);
        hand(CITY, 'R', type_r, PALMS_DOWN);
        head(CITY, float(0.14 + 0.025 * std::sin(0.7 * t)));
        return;
    }
    // The lid shuts, the laptop goes aside, the letter is drawn near.
    const double shut = ramp(0.75, 2.1, t);
    // The shut lid stands at 0.48 * PI, about 86 degrees. When the screen is hidden at 1.8 s, shut
    // is already 0.92 and the lid is near 80.
    if (cast_.laptop) cast_.laptop->set_rotation(vec3(float(0.48 * PI * shut), 0.0f, 0.0f));
    if (cast_.laptop_screen) cast_.laptop_screen->set_visible(t < 1.8);
    if (computer) computer->set_position(laptop_start_ + COMPUTER_SIDE * float(ramp(2.9, 4.2, t)));
    const double lean = window(0.0, 0.65, 2.1, 2.7, t);
    if (eng::Node3D* who = actor(CITY)) {
        who->set_position(SEAT + vec3(0.0f, 0.0f, float(-0.08 * lean)));
        feet(CITY, vec3(0.145f, 0.146f, 0.61f), vec3(-0.145f, 0.146f, 0.61f), PI, PI);
    }
    if (cast_.letter) cast_.letter->set_position(paper_track(t));
    const mat3 letter_turned = (cast_.letter ? cast_.letter->global_transform().basis : mat3(1.0f)) *
                               eng::rotation_y(PI);

    const double close = window(0.1, 0.75, 2.1, 2.75, t);
    // Full weight from 2.9 to 4.2, exactly while the laptop slides, so the palm travels with it
    // and does not slip.
    const double sliding = computer ? window(2.1, 2.9, 4.2, 4.8, t) : 0.0;
    const double supporting = window(5.6, 6.2, 7.0, 7.7, t);
    vec3 l = type_l;
    mat3 lo = PALMS_DOWN;
    if (cast_.laptop) {
        const float e = float(0.66 + (0.47 - 0.66) * shut);
        l = mix3(l, cast_.laptop->global_transform().xform(vec3(e, 0.28f, -0.12f)), close);
        lo = blend(lo, cast_.laptop->global_transform().basis, close);
    }
    // The left hand's targets are stacked, each mix pulling the last result toward a new place.
    // This ramp does not fall back, so the later windows return the hand here and not to the
    // keyboard.
    l = mix3(l, vec3(0.34f, 1.19f, 0.66f), ramp(2.1, 2.75, t));
    if (computer) l = mix3(l, computer->global_transform().xform(vec3(0.02f, 1.1f, 0.51f)), sliding);
    lo = blend(lo, PALMS_DOWN, sliding);
    l = mix3(l, paper_grip(0.18f), supporting);
    lo = blend(lo, letter_turned, supporting);
    hand(CITY, 'L', l, lo);

    // The right hand holds fully from 5.0, when the sheet starts to rise, to 6.2, when the left
    // hand's support has reached full weight.
    const double grasp = window(4.2, 5.0, 6.2, 6.9, t);
    vec3 r = mix3(type_r, vec3(-0.33f, 1.04f, 0.72f), ramp(0.1, 0.8, t));
    r = mix3(r, paper_grip(-0.12f), grasp);
    hand(CITY, 'R', r, blend(PALMS_DOWN, letter_turned, grasp));
    head(CITY, float(0.14 + 0.09 * supporting));
}

OpeningMotion::Feet OpeningMotion::departure_feet(double t) {
    Feet f;
    // Up from the chair, two short steps back.
    vec3 l = step_foot(ankle(0.145f, 0.61f), ankle(0.145f, 0.97f), 1.0, 1.6, t);
    vec3 r = step_foot(ankle(-0.145f, 0.61f), ankle(-0.145f, 0.97f), 1.6, 2.2, t);
    float ly = PI, ry = PI;
    if (t >= 2.2) {
        // The turn toward the suitcase.
        l = step_foot(ankle(0.145f, 0.97f), ankle(0.6f, 1.34f), 2.2, 2.65, t);
        r = step_foot(ankle(-0.145f, 0.97f), ankle(0.6f, 1.06f), 2.65, 3.15, t);
        ly = float(PI + (PI / 2.0 - PI) * ramp(2.2, 2.65, t));
        ry = float(PI + (PI / 2.0 - PI) * ramp(2.65, 3.15, t));
    }
    if (t >= 4.3) {
        // Points midway between the feet, one per step. The last two are equal, so the right foot
        // comes up beside the left and the walk ends, at 7.6, with the feet level.
        static const glm::vec2 CENTRES[6] = {{0.84f, 1.32f}, {1.08f, 1.56f}, {1.32f, 1.79f},
                                             {1.55f, 2.02f}, {1.65f, 2.12f}, {1.65f, 2.12f}};
        constexpr float HEADING = 0.8f;
        const mat3 turn = eng::rotation_y(HEADING);
        vec3 from_l = ankle(0.6f, 1.34f), from_r = ankle(0.6f, 1.06f);
        for (int i = 0; i < 6; ++i) {
            const bool left = i % 2 == 0;
            const double start = 4.3 + 0.55 * i;
            const vec3 off = turn * vec3(left ? -0.145f : 0.145f, 0.0f, 0.0f);
            const vec3 land = ankle(CENTRES[i].x + off.x, CENTRES[i].y + off.z);
            vec3& from = left ? from_l : from_r;
            if (t >= start) {
                const vec3 at = step_foot(from, land, start, start + 0.55, t);
                const float yaw = float(PI / 2.0 + (HEADING - PI / 2.0) * ramp(start, start + 0.55, t));
                (left ? l : r) = at;
                (left ? ly : ry) = yaw;
            }
            from = land;
        }
    }
    f.left = l;
    f.right = r;
    f.left_yaw = ly;
    f.right_yaw = ry;
    return f;
}

void OpeningMotion::departure(double t) {
    seated(CITY);
    if (cast_.laptop) cast_.laptop->set_rotation(vec3(0.48f * PI, 0.0f, 0.0f));
    if (computer) computer->set_position(laptop_start_ + COMPUTER_SIDE);
    if (cast_.laptop_screen) cast_.laptop_screen->hide();
    if (cast_.letter) {
        cast_.letter->show();
        cast_.letter->set_position(PAPER_DESK);
        cast_.letter->set_basis(mat3(1.0f));
    }
    if (cast_.letter_writing) cast_.letter_writing->hide();
    eng::Node3D* who = actor(CITY);
    const double slide = ramp(0.0, 1.0, t), stand = ramp(1.0, 2.2, t);
    if (chair) chair->set_position(vec3(0.0f, 0.0f, float(0.32 * slide + 0.3 * stand)));
    const Feet f = departure_feet(t);
    vec3 body;
    float yaw = PI;
    if (t < 2.2) {
        // At 2.2 this gives y = 0.016 and z = 0.96 + 0.15 - 0.14 = 0.97, the middle of the feet
        // after the steps back. The other branch starts from that same point, so the switch does
        // not show.
        body = vec3(0.0f, float(-0.35 + (0.016 + 0.35) * stand), float(0.96 + 0.15 * slide - 0.14 * stand));
        body.y += float(0.065 * window(0.0, 0.32, 1.0, 1.8, t));
    } else {
        const vec3 mid = (f.left + f.right) * 0.5f;
        const double turn = ramp(2.2, 3.15, t), s = std::sin(PI * turn);
        const double stoop = window(3.15, 3.75, 3.8, 4.3, t);
        const double travel = window(4.3, 4.9, 7.35, 7.9, t);
        body = vec3(mid.x, float(0.016 - 0.12 * s * s - 0.156 * stoop - 0.055 * travel), mid.z);
        yaw = float(PI + (PI / 2.0 - PI) * turn);
        yaw = float(yaw + (0.8 - PI / 2.0) * ramp(4.3, 4.9, t));
    }
    if (who) {
        who->set_position(body);
        who->set_basis(eng::rotation_y(yaw));
    }
    feet(CITY, f.left, f.right, f.left_yaw, f.right_yaw);
    rest_arms(CITY, t);
    if (!who) return;
    const eng::Transform3D frame = who->global_transform();
    // The R hand reaches for the handle, then carries the case.
    const vec3 carry = frame.xform(vec3(0.43f, 0.716f, 0.03f));
    vec3 r = carry;
    if (t < 3.8) r = mix3(carry, suitcase_rest() + vec3(0.0f, 0.075f, 0.0f), ramp(3.15, 3.75, t));
    hand(CITY, 'R', r, frame.basis);
    if (cast_.case_prop) {
        cast_.case_prop->show();
        if (t < 3.8) {
            cast_.case_prop->set_position(suitcase_rest());
            cast_.case_prop->set_basis(eng::rotation_y(PI));
        } else {
            const double swing = 0.035 * std::sin(5.7 * (t - 4.3)) * window(4.3, 4.8, 7.2, 7.9, t);
            // Hung from the carry point in the hand's frame (the body's), not from wherever a
            // stretched arm ends, so the pick-up lands exactly on the case's rest.
            const vec3 at = carry + frame.basis * vec3(0.0f, -0.075f, 0.0f);
            const mat3 b = eng::rotation_y(yaw + PI / 2.0f) * glm::mat3_cast(glm::angleAxis(float(swing), vec3(0, 0, -1)));
            cast_.case_prop->set_global_transform(eng::Transform3D(b, at));
        }
    }
    const double walking = window(4.3, 4.9, 7.2, 7.9, t);
    hand(CITY, 'L', frame.xform(vec3(-0.38f, 0.73f, float(0.06 + 0.085 * std::sin(5.7 * t) * walking))),
         frame.basis);
    head(CITY, float(0.025 * std::sin(1.4 * t)), float(-0.05 * std::sin(1.1 * t) * walking));
}

void OpeningMotion::deck(double local, double elapsed) {
    eng::Node3D* who = actor(DECK);
    if (!who) return;
    reset(DECK);
    // Relative to the actor's parent. When that parent moves, it must be placed earlier in the
    // frame, since the hands are aimed through the global transform.
    who->set_position(vec3(0.75f, 0.8f, -2.65f));
    who->set_basis(eng::rotation_y(PI));
    rest_arms(DECK, elapsed);
    if (eng::Node3D* h = bone(DECK, "HeadPivot"))
        h->set_rotation(vec3(h->rotation().x, float(0.12 * std::sin(0.24 * local)), 0.0f));
}

void OpeningMotion::dock(int shot, double t, double elapsed) {
    eng::Node3D* trav = actor(TRAVELER);
    eng::Node3D* corn = actor(ELDER);
    reset(TRAVELER);
    reset(ELDER);
    const float trav_yaw = shot == 5 ? float(PI / 2.0 + (1.35 - PI / 2.0) * ramp(0.0, 8.0, t)) : PI / 2.0f;
    if (trav) {
        trav->set_position(vec3(-0.55f, 0.72f, 2.0f));
        trav->set_basis(eng::rotation_y(trav_yaw));
    }
    if (corn) {
        corn->set_position(vec3(0.55f, 0.72f, 2.0f));
        corn->set_basis(eng::rotation_y(-PI / 2.0f));
    }
    rest_arms(TRAVELER, elapsed);
    rest_arms(ELDER, elapsed);
    const bool first = shot == 4;
    // After the hand-over shot the weights stay at 1, so the next dock shot holds the finished
    // pose.
    const double offer = first ? ramp(0.8, 2.8, t) : 1.0, take = first ? ramp(2.8, 4.7, t) : 1.0;
    const double lift = first ? ramp(5.4, 7.0, t) : 1.0, retreat = first ? ramp(5.7, 8.2, t) : 1.0;
    if (trav) {
        const eng::Transform3D f = trav->global_transform();
        // World points, which fit only while the set that carries the dock stands at the origin.
        vec3 p = mix3(vec3(-0.45f, 1.45f, 2.36f), vec3(-0.08f, 1.77f, 2.28f), take);
        p = mix3(p, f.xform(vec3(-0.32f, 1.26f, 0.26f)), lift);
        hand(TRAVELER, 'L', p, blend(f.basis, f.basis * eng::rotation_y(-PI / 2.0f) * HAND_UP, take));
        head(TRAVELER, float(0.06 + 0.045 * lift));
    }
    if (corn) {
        const eng::Transform3D f = corn->global_transform();
        vec3 p = mix3(vec3(0.32f, 1.5f, 2.34f), vec3(0.16f, 1.77f, 2.28f), offer);
        p = mix3(p, vec3(0.57f, 1.46f, 2.34f), retreat);
        hand(ELDER, 'R', p, blend(HAND_UP, f.basis, retreat));
        head(ELDER, float(-0.035 * std::sin(1.6 * elapsed)));
    }
    if (!cast_.key_prop) return;
    // Old Corn holds the key until 5.0 s into the hand-over; the traveller has it afterwards.
    eng::Node3D* from = bone(ELDER, "HandR");
    eng::Node3D* to = bone(TRAVELER, "HandL");
    // At 5.0 both hands are at their meeting points and neither has begun to withdraw. If both
    // arms reach, hands at (0.16, 1.77, 2.28) and (-0.08, 1.77, 2.28) give the key one and the
    // same place, (-0.06, 1.83, 2.31), and the same orientation, so the change of holder is not
    // seen. Moving either target or offset alone would make the key jump.
    if (first && t < 5.0 && from) {
        cast_.key_prop->set_global_transform(
            eng::Transform3D(eng::rotation_y(PI / 2.0f), from->global_position() + vec3(-0.22f, 0.06f, 0.03f)));
    } else if (to && trav) {
        const mat3 b = trav->global_transform().basis;
        cast_.key_prop->set_global_transform(eng::Transform3D(b, to->global_position() + b * vec3(-0.03f, 0.06f, 0.02f)));
    }
}

}  // namespace game
