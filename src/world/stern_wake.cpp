/*
 * Keeps two foam emitters at the boat's stern and drives them by its speed. Each update clears the
 * trail if the boat has jumped, takes over a changed hull or quality tier, eases `flow` toward the
 * boat's share of its catalogue speed, and then places and switches both emitters. Nothing runs
 * until setup() has given it a boat. Laid particles do not follow the emitters, so a shift of the
 * world has to move them too, through shift_world().
 */
#include "world/stern_wake.h"

#include <algorithm>
#include <cmath>

#include "data/boat_catalog.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/particles3d.h"
#include "shell/game_settings.h"
#include "world/world.h"

namespace game {

const std::array<SternWake::Profile, 4> SternWake::PROFILES = {{
    {"starter", 0.65f, 28.0f, 4.2f, 1.0f, 0.0f, 72},
    {"swift", 0.23f, 12.0f, 3.5f, 0.85f, 0.7f, 100},
    {"mule", 0.45f, 35.0f, 6.0f, 1.45f, 2.35f, 80},
    {"tide", 1.0f, 32.0f, 5.2f, 1.18f, 0.0f, 100},
}};

const SternWake::Profile& SternWake::profile(std::string_view hull) {
    for (const Profile& p : PROFILES)
        if (p.hull == hull) return p;
    return PROFILES[0];
}

float SternWake::tier_share(int tier) {
    if (tier <= 0) return 0.5f;
    if (tier == 1) return 0.75f;
    return 1.0f;
}

glm::vec3 SternWake::emission_point(std::string_view hull, int side) {
    const Profile& p = profile(hull);
    const double stern = BoatCatalog::boat(hull).stern;
    // Only the catalogue's stern is in model units and needs scaling; the side offset is used as
    // it is. For `swift` the two sides give x = -0.7 and +0.7, for `starter` both give 0.
    return {float(side) * p.twin, 0.065f, float(stern) * MODEL_SCALE + 0.2f};
}

SternWake::SternWake() : eng::Node3D("SternWake") {}

namespace {

std::unique_ptr<eng::Particles3D> make_foam(const std::string& name) {
    auto p = std::make_unique<eng::Particles3D>(name);
    p->amount = 90;
    p->lifetime = 5.0f;
    p->fixed_fps = 30;
    p->cast_shadow = false;
    p->emitting = false;
    p->local_coords = false;  // laid in the wake's (the world's) frame
    p->emission_shape = eng::Particles3D::EmissionShape::BOX;
    p->emission_box_extents = {0.65f, 0.0f, 0.24f};
    p->direction = {0.0f, 0.0f, 1.0f};
    p->spread = 28.0f;
    p->initial_velocity_min = 0.12f;
    p->initial_velocity_max = 0.4f;
    p->gravity = glm::vec3(0.0f);
    p->scale_min = 0.75f;
    p->scale_max = 1.35f;
    p->scale_curve = {{0.0f, 0.45f}, {0.45f, 1.5f}, {1.0f, 2.7f}};
    p->color = glm::vec4(1.0f);
    // Alpha is 0 at both ends, so foam neither pops in nor cuts off, while the scale curve spreads
    // each patch to six times its first size (0.45 to 2.7).
    p->color_ramp = {{0.0f, {1, 1, 1, 0.0f}},
                     {0.1f, {1, 1, 1, 0.65f}},
                     {0.35f, {1, 1, 1, 0.4f}},
                     {1.0f, {1, 1, 1, 0.0f}}};
    p->draw_mode = eng::Particles3D::DrawMode::MESH;
    p->draw_mesh = eng::primitives::make_mesh(eng::primitives::plane({1.8f, 1.5f}));
    auto m = std::make_shared<eng::ShaderMaterial>();
    m->shader = "stern_foam.glsl";
    m->transparent = true;
    m->depth_write = false;
    m->cull = eng::CullMode::DISABLED;
    m->casts_shadow = false;
    p->material = m;
    // Foam stays behind as the emitter moves on, so the bounds must reach far beyond the emitter,
    // or a trail still in view could be culled with it.
    p->visibility_aabb = eng::Aabb{{-75, -3, -75}, {150, 6, 150}};
    return p;
}

}  // namespace

// Can be called again with another boat: the emitters are made once and belong to this node, and
// the boat and its last position are replaced. A null boat leaves update() idle.
void SternWake::setup(eng::KinematicBody3D* vessel) {
    boat = vessel;
    if (!foam) foam = static_cast<eng::Particles3D*>(add_child(make_foam("SternFoam")));
    if (!twin) twin = static_cast<eng::Particles3D*>(add_child(make_foam("TwinSternFoam")));
    if (boat) previous_position = boat->global_position();
}

std::string SternWake::active_hull() const {
    // The world keeps the active hull's id until the fleet takes it over.
    if (auto* w = dynamic_cast<const World*>(parent())) return w->voyage.active_boat_id;
    // Without a world as parent the hull set last stays in force. Before any is set, the starter's
    // id differs from the empty `hull_id`, which makes the first update configure the emitters.
    return hull_id.empty() ? std::string(BoatCatalog::STARTER) : hull_id;
}

float SternWake::catalog_speed() const {
    const double s = BoatCatalog::boat(hull_id).speed;
    return float(s > 0.0 ? s : BoatCatalog::boat(BoatCatalog::STARTER).speed);
}

void SternWake::apply_amounts() {
    const Profile& p = profile(hull_id);
    // `starter` at tier 1 gets 72 * 0.75 = 54 particles; the lower bound keeps at least one.
    const int amount = std::max(1, int(std::lround(float(p.amount) * tier_share(quality_tier))));
    for (eng::Particles3D* e : {foam, twin})
        if (e && e->amount != amount) e->amount = amount;
    applied_tier_ = quality_tier;
}

void SternWake::configure_hull(const std::string& id) {
    // Set first, because apply_amounts() below looks up the profile through it.
    hull_id = id;
    const Profile& p = profile(id);
    for (eng::Particles3D* e : {foam, twin}) {
        if (!e) continue;
        e->lifetime = p.life;
        e->emission_box_extents = {p.width, 0.0f, 0.24f};
        e->spread = p.spread;
        // The profile's size multiplies the same base range for each hull: `mule` at 1.45 draws
        // scales from about 1.09 to 1.96.
        e->scale_min = 0.75f * p.size;
        e->scale_max = 1.35f * p.size;
        e->restart();
    }
    apply_amounts();
    clear_trail();
}

void SternWake::clear_trail() {
    for (eng::Particles3D* e : {foam, twin}) {
        if (!e) continue;
        e->restart();  // wipes every particle laid
        e->emitting = false;
    }
    flow = 0.0f;
    if (boat) previous_position = boat->global_position();
}

void SternWake::shift_world(const glm::vec3& d) {
    for (eng::Particles3D* e : {foam, twin}) {
        if (!e) continue;
        e->set_position(e->position() + d);
        // The particles are not in the emitter's local frame, so moving the node alone would leave
        // the laid foam behind.
        e->shift_particles(d);
    }
    // Moved along with the rest, so that update() does not take the shift for a jump of the boat
    // and wipe the trail.
    previous_position += d;
}

void SternWake::update(double delta) {
    if (!boat) return;
    const glm::vec3 pos = boat->global_position();
    // More than 20 m in one update is a relocation rather than sailing (1200 m/s at 60 updates a
    // second), so the old trail goes and `flow` builds up again from zero.
    if (glm::length(pos - previous_position) > 20.0f) clear_trail();
    previous_position = pos;
    const std::string hull = active_hull();
    if (hull != hull_id) configure_hull(hull);
    if (GameSettings* s = GameSettings::find(this)) quality_tier = s->values.get_int("quality");
    if (quality_tier != applied_tier_) apply_amounts();
    const float target = std::clamp(glm::length(boat->velocity) / catalog_speed(), 0.0f, 1.0f);
    // The exponential step makes the easing independent of the frame rate: about 95% of the gap
    // closes in a second. After a stop from full speed, `flow` falls below the 0.04 cut-off in
    // about 1.1 s.
    flow += (target - flow) * float(1.0 - std::exp(-3.0 * delta));
    const eng::Transform3D bx = boat->global_transform();
    const eng::Transform3D to_wake = global_transform().affine_inverse();
    // Each emitter turns with the boat, so its strip lies across the stern and it sends the
    // foam aft (its own +z).
    const glm::mat3 heading = eng::orthonormalized(to_wake.basis * bx.basis);
    const Profile& p = profile(hull_id);
    for (int k = 0; k < 2; ++k) {
        eng::Particles3D* e = k == 0 ? foam : twin;
        if (!e) continue;
        const int side = k == 0 ? -1 : 1;
        // The boat's model is scaled, its body is not: the point is in metres already.
        e->set_transform({heading, to_wake.xform(bx.xform(emission_point(hull_id, side)))});
        e->direction = {0.0f, 0.0f, 1.0f};
        e->amount_ratio = std::max(0.05f, flow);
        // The second emitter stays silent for a hull with no side offset, where it would lay a
        // second trail on top of the first.
        e->emitting = flow > 0.04f && (k == 0 || p.twin > 0.0f);
    }
}

}  // namespace game
