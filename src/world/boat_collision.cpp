/*
 * Moves the boat through the world in the horizontal plane and turns what it hits into damage,
 * sound, bounce and shake. A move slides along obstacles, keeps the contact with the highest speed
 * into the surface in last_contact, and applies the consequences once at the end. Sound and
 * reaction are gated by the audio component, hull damage by a separate cooldown. The tick has to
 * run as well, because it lets the cooldown, the reaction and the loss of drive run out.
 */
#include "world/boat_collision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/core/format.h"
#include "engine/physics/physics_nodes.h"
#include "engine/ui/range.h"
#include "world/hull_feedback.h"
#include "world/impact_sound.h"
#include "world/world.h"

namespace game {

namespace {

struct WordRow {
    std::string_view value;
    std::vector<std::string_view> words;
};

// Row order decides when a name holds words from several rows: "rock_wall" is a structure, because
// that row is searched before the rock row.
const std::array<WordRow, 3>& kind_rows() {
    static const std::array<WordRow, 3> rows = {{
        {"dock", {"pier", "dock", "jetty", "plank", "pile", "码头"}},
        {"structure", {"wall", "house", "building", "lighthouse", "foundation", "塔", "墙"}},
        {"rock", {"cliff", "rock", "reef", "basalt", "shoal", "ridge", "boulder", "headland", "礁",
                  "岩"}},
    }};
    return rows;
}

const std::array<WordRow, 4>& material_rows() {
    static const std::array<WordRow, 4> rows = {{
        {"metal", {"metal", "steel", "iron", "brass", "金属", "铁"}},
        {"stone", {"stone", "rock", "concrete", "brick", "reef", "cliff", "石", "岩"}},
        {"wood", {"wood", "timber", "plank", "pile", "木"}},
        {"sand", {"sand", "beach", "mud", "沙", "泥"}},
    }};
    return rows;
}

// Changes ASCII capitals and nothing else, so the bytes of the Chinese words pass through intact
// and still match.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Finds words anywhere inside the name, so "dockside" counts as "dock". An empty result means no
// row matched.
template <size_t N>
std::string_view match(const std::array<WordRow, N>& rows, const std::string& name) {
    for (const WordRow& row : rows)
        for (std::string_view w : row.words)
            if (name.find(w) != std::string::npos) return row.value;
    return {};
}

bool under(const eng::Node* holder, const eng::Node* node) {
    return holder && node && (holder == node || holder->is_ancestor_of(node));
}

glm::vec3 horizontal_unit(glm::vec3 v) {
    v.y = 0.0f;
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : glm::vec3(0.0f);
}

}  // namespace

ImpactHandler::ImpactHandler() : eng::Node("BoatImpact") {}

// Below 1.2 a touch costs nothing. Above that, a speed of 5 gives (5 - 1) * 1.6 = 6.4 points, and
// the cap of 18 is reached at 12.25.
double ImpactHandler::damage_for_speed(double normal_speed) {
    if (normal_speed < 1.2) return 0.0;
    return std::clamp((normal_speed - 1.0) * 1.6, 0.3, 18.0);
}

// Walks from the collider up to the world, and the nearest node with a tag or a matching name
// wins; on the same node the tag beats the name. The merchant is tested before the walk, so names
// on its parts can't reclassify it. Lighthouses and trade posts are fallbacks for nodes that say
// nothing themselves.
std::string ImpactHandler::contact_kind(const World& world, const eng::Node* collider) {
    if (!collider) return "water";
    const Landmarks* marks = world.component<ImpactHandler>() ? &world.component<ImpactHandler>()->landmarks : nullptr;
    if (marks && marks->merchant_body && under(marks->merchant_body(), collider)) return "ship";
    for (const eng::Node* n = collider; n && n != &world; n = n->parent()) {
        const std::string tag = n->get_meta_as<std::string>("impact_kind");
        if (!tag.empty()) return tag;
        const std::string_view row = match(kind_rows(), lower(n->name()));
        if (!row.empty()) return std::string(row);
    }
    if (marks && marks->lighthouses && under(marks->lighthouses(), collider)) return "structure";
    if (marks && marks->trade_posts)
        for (const eng::Node* post : marks->trade_posts())
            if (under(post, collider)) return "dock";
    return "shore";
}

std::string ImpactHandler::contact_material(const World& world, const eng::Node* collider) {
    for (const eng::Node* n = collider; n && n != &world; n = n->parent()) {
        const std::string tag = n->get_meta_as<std::string>("impact_material");
        // A tag outside the known materials is ignored and the search goes on with the name, so
        // the tag path can't return a material the sound bank doesn't list.
        for (auto known : impact_sound_bank::MATERIALS)
            if (tag == known) return tag;
        const std::string_view row = match(material_rows(), lower(n->name()));
        if (!row.empty()) return std::string(row);
    }
    return impact_sound_bank::material_for_kind(contact_kind(world, collider));
}

void ImpactHandler::remember_contact(World& world, eng::Node* collider, const glm::vec3& point,
                                     const glm::vec3& normal, const glm::vec3& velocity) {
    ImpactContact c;
    c.empty = false;
    c.kind = contact_kind(world, collider);
    c.material = contact_material(world, collider);
    c.point = point;
    c.normal = normal;
    c.velocity = velocity;
    if (collider) {
        // Stays true after the weak reference expires, so a reader can tell a vanished collider
        // from a contact that had none.
        c.has_collider = true;
        c.collider = collider;
    }
    if (world.boat) c.boat_pose = world.boat->global_transform();
    last_contact = std::move(c);
}

void ImpactHandler::move(World& world, const glm::vec3& incoming, double delta) {
    eng::KinematicBody3D* boat = world.boat;
    if (!boat) return;
    boat->velocity = incoming;
    glm::vec3 motion = glm::vec3(incoming.x, 0.0f, incoming.z) * float(delta);
    double strongest = 0.0;
    if (!boat->world() || !boat->body()) {
        // No collision world (a bare scene): the boat just travels.
        boat->set_position(boat->position() + motion);
        // A zero strength still goes through, which clears last_damage from the step before.
        apply_damage(world, strongest);
        return;
    }
    for (int slide = 0; slide < 3; ++slide) {
        if (glm::dot(motion, motion) < 1e-7f) break;
        eng::Collision c = boat->move_and_collide(motion);
        if (!c) break;
        glm::vec3 n(c.normal.x, 0.0f, c.normal.z);
        // A contact that is almost vertical has no usable horizontal normal, so the direction
        // straight against the motion stands in for it.
        if (glm::dot(n, n) < 1e-4f) n = -glm::normalize(motion);
        else n = glm::normalize(n);
        // Measured against the incoming velocity, not the already slid one, so the contacts of one
        // step compare on equal terms. Incoming (3, 0, -4) against normal (0, 0, 1) gives 4.
        const double normal_speed = std::max(0.0, -double(glm::dot(incoming, n)));
        if (normal_speed > strongest) {
            strongest = normal_speed;
            remember_contact(world, c.collider.get(), c.point, n, incoming);
        }
        // Keeps the part of the leftover motion that runs along the surface: (0.3, 0, -0.4)
        // against normal (0, 0, 1) becomes (0.3, 0, 0).
        motion = c.remainder - n * glm::dot(c.remainder, n);
        motion.y = 0.0f;
        glm::vec3 v = boat->velocity;
        v -= n * glm::dot(v, n);
        v.y = 0.0f;
        boat->velocity = v;
    }
    // Runs after the slides, so the bounce added in react isn't projected away by a later contact
    // of the same step.
    apply_damage(world, strongest);
}

double ImpactHandler::apply_damage(World& world, double strongest) {
    if (strongest > 0.01) {
        if (!audio) audio = world.add_child<BoatImpactAudio>();
        std::string material = last_contact.material;
        if (material.empty())
            material = impact_sound_bank::material_for_kind(last_contact.kind.empty()
                                                                ? std::string("water")
                                                                : last_contact.kind);
        if (audio->contact(strongest, material)) react(world, strongest);
    }
    // Cleared before the cooldown test, so a hit during the cooldown reports 0 instead of
    // repeating the previous damage.
    last_damage = 0.0;
    if (cooldown > 0.0) return 0.0;
    last_damage = damage_for_speed(strongest);
    if (last_damage > 0.0) {
        cooldown = 1.2;
        world.voyage.hull = std::max(0.0, world.voyage.hull - last_damage);
        // Read before the capacity is updated, so the message can show how much of it this hit
        // took.
        const double max_before = world.voyage.hull_max;
        // 30% of the damage is added to the lasting part: a hit of 6.4 adds 1.92.
        world.restore_hull_damage(world.voyage.hull_damage + last_damage * 0.3);
        world.update_hull_feedback(0.0);
        if (eng::ProgressBar* bar = world.hud.resource_bar("船体")) bar->set_value(world.voyage.hull);
        world.show_event(eng::format("船体撞击 · 耐久 -%.1f · 上限 -%.1f（%d / %d）", last_damage,
                                     std::max(0.0, max_before - world.voyage.hull_max), int(world.voyage.hull),
                                     int(world.voyage.hull_max)));
        if (hull_damaged) hull_damaged();
    }
    return last_damage;
}

void ImpactHandler::react(World& world, double speed) {
    reaction_age = 0.0;
    // Maps speed 0.2 to 0 and speed 12 to 1; 6.1 gives 0.5.
    reaction_strength = std::clamp((speed - 0.2) / 11.8, 0.0, 1.0);
    reaction_kind = last_contact.empty || last_contact.kind.empty() ? "dock" : last_contact.kind;
    reaction_material = last_contact.empty || last_contact.material.empty()
                            ? impact_sound_bank::material_for_kind(reaction_kind)
                            : last_contact.material;
    glm::vec3 n = last_contact.empty ? glm::vec3(0.0f) : last_contact.normal;
    // Without a usable normal the boat's own z axis gives the direction of the recoil.
    if (glm::dot(n, n) < 1e-8f && world.boat) n = world.boat->global_transform().basis[2];
    reaction_normal = horizontal_unit(n);
    if (world.component<HullFeedback>() && world.boat) {
        // The transpose undoes a rotation only when the basis is orthonormal, so scale is removed
        // first. The recoil then gets the normal in the boat's frame.
        const glm::mat3 b = eng::orthonormalized(world.boat->global_transform().basis);
        world.component<HullFeedback>()->impact(reaction_strength, glm::transpose(b) * reaction_normal);
    }
    if (speed >= 1.2) {
        // The push is 16% of the impact speed, 0.8 at speed 5, and stops growing at speed 10.
        if (world.boat) world.boat->velocity += reaction_normal * float(std::min(1.6, speed * 0.16));
        drive_recovery = 0.08 + reaction_strength * 0.12;
    }
}

void ImpactHandler::tick(double delta) {
    cooldown = std::max(0.0, cooldown - delta);
    // An age of 2 is the resting value, the same one that a new handler and reset use.
    reaction_age = std::min(2.0, reaction_age + delta);
    drive_recovery = std::max(0.0, drive_recovery - delta);
    if (audio) audio->tick(delta);
}

void ImpactHandler::apply_camera(eng::Camera3D& camera, double shake) const {
    impact_response::apply(camera, reaction_material, reaction_kind, reaction_age,
                           reaction_strength, reaction_normal, shake);
}

void ImpactHandler::reset(World& world) {
    last_contact = ImpactContact{};
    cooldown = last_damage = reaction_strength = drive_recovery = 0.0;
    reaction_age = 2.0;
    if (audio) audio->reset();
    if (world.component<HullFeedback>()) {
        world.component<HullFeedback>()->impact_age = 2.0;
        world.component<HullFeedback>()->impact_strength = 0.0;
    }
}

}  // namespace game
