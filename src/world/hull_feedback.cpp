/*
 * Shows the hull's condition and the effect of hits. update_condition turns the condition ratio
 * into a smoothed flooding level, advances the clocks and redraws the water, foam and sprays;
 * apply_pose then reads that state to place the boat's visual. impact only records a hit, which
 * later apply_pose calls play out as a recoil while update_condition ages it. The impact_response
 * functions are separate and stateless: they compute a camera shake from the hit's age.
 */
#include "world/hull_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/particles3d.h"

namespace game {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

glm::vec4 rgb(const char* hex, float alpha = 1.0f) {
    const eng::Color c = eng::Color::hex(hex);
    return {c.r, c.g, c.b, alpha};
}

constexpr double AFT_Z = 1.43;
constexpr double FOREDECK_Z = -2.28;
// The first water shows above this flooding; the foam, the foredeck and the spray later.
constexpr double CALM = 0.015;
constexpr const char* WATER = "#497d83";
constexpr const char* FOAM = "#bad3cb";

}  // namespace

HullFeedback::HullFeedback() : eng::Node3D("HullFlooding") {}

// A ratio of 0.425 gives 0.5, and from that a speed factor of 0.675 and a fuel factor of 1.9. The
// clamp keeps ratios outside 0 to 1 harmless to both.
double HullFeedback::severity(double ratio) { return std::clamp((0.85 - ratio) / 0.85, 0.0, 1.0); }

double HullFeedback::speed_factor(double ratio) { return 1.0 + (0.35 - 1.0) * severity(ratio); }

double HullFeedback::fuel_factor(double ratio) { return 1.0 + (2.8 - 1.0) * severity(ratio); }

// The bands meet without a jump: exactly amber at 0.35, halfway to green at 0.525, green from 0.7.
// Negative ratios stay red.
eng::Color HullFeedback::condition_color(double ratio) {
    const eng::Color green = eng::Color::hex("#96dfbb");
    const eng::Color amber = eng::Color::hex("#f1cf80");
    const eng::Color red = eng::Color::hex("#f07868");
    if (ratio >= 0.7) return green;
    if (ratio >= 0.35) return amber.lerp(green, float((ratio - 0.35) / 0.35));
    return red.lerp(amber, float(std::max(0.0, ratio) / 0.35));
}

void HullFeedback::setup(eng::Node3D* parent) {
    // The parent takes ownership of this very object, so it must have been created with new and
    // have no other owner. With a parent already set, nothing is moved.
    if (parent && !this->parent()) parent->add_child(std::unique_ptr<eng::Node>(this));
    build_pictures();
    update_condition(1.0, 0.0, true);
}

void HullFeedback::build_pictures() {
    // The aft disc doubles as the built flag, so a repeated setup adds no second set of pictures.
    if (aft_water) return;
    auto water = std::make_shared<eng::StandardMaterial>();
    water->albedo = rgb(WATER);
    water->roughness = 0.28f;
    water->metallic = 0.25f;
    // A flat disc 0.012 thick: a squat cylinder with its caps.
    auto disc = eng::primitives::make_mesh(eng::primitives::cylinder(1.0f, 1.0f, 0.012f, 12), water);
    aft_water = add_child<eng::MeshInstance3D>("AftFlooding");
    aft_water->set_mesh(disc);
    aft_water->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    aft_water->set_position({0.0f, 0.655f, float(AFT_Z)});
    foredeck_water = add_child<eng::MeshInstance3D>("ForedeckFlooding");
    foredeck_water->set_mesh(disc);
    foredeck_water->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    foredeck_water->set_position({0.0f, 0.655f, float(FOREDECK_Z)});
    auto ring = eng::primitives::torus(0.17f, 0.19f, 12, 3);
    // The rings share one shape but each needs its own material, because their alphas differ at
    // any moment.
    for (int i = 0; i < 3; ++i) {
        auto m = std::make_shared<eng::StandardMaterial>();
        m->albedo = rgb(FOAM);
        m->roughness = 0.8f;
        m->transparency = eng::Transparency::ALPHA;
        ring_materials_[size_t(i)] = m;
        auto* r = add_child<eng::MeshInstance3D>("FloodFoam" + std::to_string(i + 1));
        r->set_mesh(eng::primitives::make_mesh(ring, m));
        r->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
        foam_rings[size_t(i)] = r;
    }
    auto drop_mat = std::make_shared<eng::StandardMaterial>();
    drop_mat->albedo = rgb(FOAM);
    auto drop = eng::primitives::make_mesh(eng::primitives::sphere(0.5f, 1.0f, 6, 3), drop_mat);
    for (int k = 0; k < 2; ++k) {
        const float s = k == 0 ? -1.0f : 1.0f;
        auto* p = add_child<eng::Particles3D>(k == 0 ? "LeakSprayPort" : "LeakSprayStarboard");
        p->local_coords = true;  // the droplets move with the hull
        p->set_position({s * 0.94f, 0.8f, 1.55f});
        // The direction's x is opposite to the side the emitter sits on, so both sprays shoot
        // inward and up.
        p->direction = glm::normalize(glm::vec3(-s, 0.5f, 0.0f));
        p->spread = 18.0f;
        p->gravity = {0.0f, -2.0f, 0.0f};
        p->amount = 24;
        p->lifetime = 0.65f;
        p->scale_min = 0.025f;
        p->scale_max = 0.06f;
        p->draw_mode = eng::Particles3D::DrawMode::MESH;
        p->draw_mesh = drop;
        p->emitting = false;
        p->visibility_aabb = eng::Aabb{{-3, -3, -3}, {6, 6, 6}};
        leak_sprays[size_t(k)] = p;
    }
    update_pictures();
}

// Expects a non-negative delta: a negative one would hand std::clamp a lower bound above the upper
// one. The exponential approach closes about 78% of the gap in one second and never overshoots,
// whatever the frame length.
void HullFeedback::update_condition(double ratio, double delta, bool instant) {
    const double target = severity(ratio);
    if (instant) flooding = target;
    else flooding += (target - flooding) * (1.0 - std::exp(-1.5 * delta));
    elapsed += delta;
    // Stops at 2, well past the 0.9 seconds for which apply_pose plays the recoil.
    impact_age = std::min(2.0, impact_age + delta);
    const double step = 1.2 * delta;
    const double goal = resting ? 1.0 : 0.0;
    // Moves linearly, so going fully to rest or back takes about 0.83 seconds.
    rest_weight += std::clamp(goal - rest_weight, -step, step);
    // Rest slows the sway by up to 35%. Accumulating the slowed time, instead of scaling the
    // total, keeps the sway from jumping when rest_weight changes.
    motion_clock += delta * (1.0 - 0.35 * rest_weight);
    update_pictures();
}

// The pictures appear in stages as flooding rises: aft water above 0.015, foam above 0.12, sprays
// above 0.25 and foredeck water above 0.35, the last matching a settled ratio of about 0.55.
void HullFeedback::update_pictures() {
    if (!aft_water) return;
    const double f = flooding;
    // Below the first water every picture is hidden: nothing to move while it stays so.
    if (f <= CALM && f == calm_drawn_) return;
    // Flooding is never negative, so -1 matches no later level and forces a redraw once the water
    // falls calm again; that redraw is what hides the pictures.
    calm_drawn_ = f <= CALM ? f : -1.0;
    const float height = float(0.655 + 0.085 * f + 0.008 * f * std::sin(2.1 * elapsed));
    aft_water->set_visible(f > CALM);
    aft_water->set_position({0.0f, height, float(AFT_Z)});
    aft_water->set_scale({float(lerp(0.12, 0.95, f)), 1.0f, float(lerp(0.18, 1.0, f))});
    foredeck_water->set_visible(f > 0.35);
    foredeck_water->set_position({0.0f, height, float(FOREDECK_Z)});
    foredeck_water->set_scale({0.5f, 1.0f, float(0.38 * std::max(0.1, f))});
    for (int i = 0; i < 3; ++i) {
        // Each ring runs through a phase from 0 to 1, a third of a cycle apart, so one is always
        // at a different stage of spreading.
        double a = 0.7 * elapsed + 0.33 * i;
        a -= std::floor(a);
        eng::MeshInstance3D* r = foam_rings[size_t(i)];
        r->set_visible(f > 0.12);
        r->set_position({float((i - 1) * 0.33 * f), height + 0.012f,
                         float(1.35 + 0.24 * std::sin(2.4 * i))});
        const float across = float((0.25 + 1.5 * a) * f);
        // The floor keeps the scale from collapsing to zero when there is no flooding.
        r->set_scale({std::max(across, 1e-4f), 0.15f, std::max(across, 1e-4f)});
        // Fading out over the last 45% of the phase hides the jump from the widest ring back to
        // the narrowest.
        ring_materials_[size_t(i)]->albedo.a = float(1.0 - eng::smoothstep(0.55, 1.0, a));
    }
    const int count = std::max(4, int(std::lround(32.0 * f)));
    for (eng::Particles3D* p : leak_sprays) {
        p->emitting = f > 0.25;
        if (p->amount != count) p->amount = count;
        p->initial_velocity_min = float(0.25 + 0.35 * f);
        p->initial_velocity_max = float(0.4 + 0.6 * f);
    }
}

// Sets pitch, roll and height outright, so offsets don't build up from call to call; heading, x
// and z stay as the caller left them. Any height the visual had before is lost.
void HullFeedback::apply_pose(eng::Node3D* visual, double clock, bool fishing) const {
    (void)clock;  // the sway runs on its own clock
    if (!visual) return;
    const double m = motion_clock, w = rest_weight, f = flooding;
    double height = std::sin(1.8 * m) * lerp(0.07, 0.065, w) - 0.85 * f;
    // The fishing amplitude matters only away from rest: at a rest weight of 1 both cases blend to
    // 0.018.
    double pitch = std::sin(1.5 * m) * lerp(fishing ? 0.006 : 0.025, 0.018, w) + 0.032 * f;
    double roll = std::sin(1.3 * m + 1.0) * lerp(fishing ? 0.008 : 0.035, 0.028, w) + 0.105 * f;
    // By 0.9 seconds the decay is down to about 0.003, so cutting the recoil off there leaves no
    // visible jump.
    if (impact_age < 0.9) {
        const double r = std::cos(23.0 * impact_age) * std::exp(-6.5 * impact_age) * impact_strength;
        pitch += impact_normal.z * r * 0.13;
        roll -= impact_normal.x * r * 0.13;
        // The absolute value makes each swing of the recoil push the hull down, never up.
        height -= std::abs(r) * 0.11;
    }
    const float heading = visual->rotation().y;
    visual->set_rotation({float(pitch), heading, float(roll)});
    glm::vec3 p = visual->position();
    p.y = float(height);
    visual->set_position(p);
}

// A new hit replaces the one still playing. The normal is read in the hull's own axes: z drives
// pitch and x drives roll.
void HullFeedback::impact(double strength, const glm::vec3& local_normal) {
    impact_age = 0.0;
    impact_strength = strength;
    impact_normal = local_normal;
}

// --- camera shake ------------------------------------------------------------------------

namespace impact_response {

double duration(const std::string& material) {
    if (material == "stone") return 0.42;
    if (material == "wood") return 0.7;
    if (material == "metal") return 0.95;
    if (material == "sand") return 1.05;
    return 0.7;
}

namespace {

double kind_weight(const std::string& kind) {
    if (kind == "dock") return 0.85;
    if (kind == "structure") return 1.1;
    if (kind == "shore") return 0.75;
    return 1.0;  // ship, rock and anything else
}

}  // namespace

// Combines a kick along the normal with a faster rattle that ignores it. Water hits, ages outside
// the material's duration and zero strength or shake give the default transform.
eng::Transform3D offset(const std::string& material, const std::string& kind, double age,
                        double strength, const glm::vec3& normal, double shake) {
    const double d = duration(material);
    if (kind == "water" || age < 0.0 || age >= d || strength <= 0.0 || shake <= 0.0) return {};
    const double a = age;
    double kick = 0.0, rattle = 0.0;
    if (material == "stone") {
        kick = 1.25 * std::cos(42 * a) * std::exp(-16 * a);
        rattle = 0.28 * std::sin(91 * a) * std::exp(-20 * a);
    } else if (material == "metal") {
        kick = std::cos(30 * a) * std::exp(-12 * a);
        rattle = 0.34 * (std::sin(97 * a) + 0.35 * std::sin(137 * a)) * std::exp(-5.5 * a);
    } else if (material == "sand") {
        // Sand starts from zero and swells before it decays, while the other materials kick
        // hardest at the moment of contact.
        const double g = (1.0 - std::exp(-28 * a)) * std::exp(-5 * a);
        kick = 0.28 * g;
        rattle = 0.22 * (std::sin(63 * a) + 0.4 * std::sin(89 * a)) * g;
    } else {
        // Wood and any unknown material share this curve, just as they share a duration of 0.7.
        kick = 0.86 * std::cos(19 * a) * std::exp(-8.5 * a);
        rattle = 0.1 * std::sin(39 * a) * std::exp(-12 * a);
    }
    // The last factor falls to 0 over the final 0.12 seconds, so the shake ends smoothly at d. The
    // kind weight comes after the clamps, so a structure can reach 1.1.
    const double amount = std::clamp(strength, 0.0, 1.0) * std::clamp(shake, 0.0, 1.0) *
                          kind_weight(kind) * (1.0 - eng::smoothstep(d - 0.12, d, a));
    const float len = glm::length(normal);
    // A zero normal can't be normalised; it leaves only the rattle.
    const glm::vec3 n = len > 1e-6f ? normal / len : glm::vec3(0.0f);
    const glm::vec3 t = (n * float(kick * 0.24) +
                         glm::vec3(float(0.035 * rattle), float(0.055 * rattle), 0.0f)) *
                        float(amount);
    const glm::vec3 euler(float((n.z * kick * 0.01 + rattle * 0.02) * amount),
                          float((-n.x * kick * 0.009) * amount),
                          float((n.x * kick * 0.018 + rattle * 0.023) * amount));
    return {eng::basis_from_euler(euler, eng::EulerOrder::YXZ), t};
}

void apply(eng::Camera3D& camera, const std::string& material, const std::string& kind,
           double age, double strength, const glm::vec3& normal, double shake) {
    // With scale removed, the transpose is the inverse rotation and takes the world normal into
    // camera axes.
    const glm::mat3 basis = eng::orthonormalized(camera.global_transform().basis);
    const glm::vec3 local = glm::transpose(basis) * normal;
    const eng::Transform3D off = offset(material, kind, age, strength, local, shake);
    if (off.is_equal_approx(eng::Transform3D{}, 0.0f)) return;
    // Multiplying on the right applies the shake in the camera's own frame. The pose must be set
    // afresh before each call, or successive shakes would add up.
    camera.set_transform(camera.transform() * off);
}

}  // namespace impact_response

}  // namespace game
