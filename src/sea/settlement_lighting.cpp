/*
 * Makes the glass and lamps of harbour, regions, boat and fleet glow by the time of day. Setup
 * picks meshes by words in their names, gives them private materials and hangs warm lights near
 * the fixtures; after that set_darkness drives the kept materials and lights. The last darkness
 * and lamp state are remembered, so a fleet model registered later is lit to match at once. The
 * beacon's light is created here but left out of that control.
 */
#include "sea/settlement_lighting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <tuple>

#include "engine/core/format.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "sea/day_cycle.h"

namespace game {

namespace {

constexpr unsigned WINDOW_GLOW = 0xffc77f, LAMP_GLOW = 0xffd395, WINDOW_COLOR = 0xd7ab72;
constexpr unsigned BEACON_COLOR = 0xb18b59, BEACON_GLOW = 0xe5ad64, UNLIT = 0x354448;
constexpr unsigned VESSEL_COLOR = 0x8c7755, POOL_COLOR = 0xffd09a;

float lerp(double a, double b, double t) { return float(a + (b - a) * t); }

bool contains(const std::string& s, std::string_view w) { return s.find(w) != std::string::npos; }

glm::vec3 rgb(unsigned hex) { return glm::vec3(DayCycle::hex(hex)); }

// Visits the nodes below the given one, parents before children, but not the node itself. The
// callback should leave the visited child lists alone; light_branch hangs its lights on the
// lighting node, not on the branch it walks.
void each_mesh(eng::Node& node, const std::function<void(eng::MeshInstance3D&)>& fn) {
    for (const auto& c : node.children()) {
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(c.get())) fn(*m);
        each_mesh(*c, fn);
    }
}

// Private emissive copies of every standard surface of a mesh, installed in its place.
std::vector<std::shared_ptr<eng::StandardMaterial>> own_surfaces(eng::MeshInstance3D& mesh) {
    std::vector<std::shared_ptr<eng::StandardMaterial>> out;
    if (!mesh.mesh()) return out;
    // Read before the loop, because the loop replaces the override. A mesh with one override for
    // the whole gets the copy there as well as on the surface. Surfaces with another kind of
    // material are skipped.
    const bool whole = mesh.material_override != nullptr;
    for (size_t i = 0; i < mesh.mesh()->surface_count(); ++i) {
        auto* std_mat = dynamic_cast<eng::StandardMaterial*>(mesh.active_material(i).get());
        if (!std_mat) continue;
        auto copy = std::static_pointer_cast<eng::StandardMaterial>(std_mat->duplicate());
        mesh.set_surface_override_material(i, copy);
        if (whole) mesh.material_override = copy;
        out.push_back(copy);
    }
    return out;
}

}  // namespace

SettlementLighting::SettlementLighting() : eng::Node3D("SettlementLighting") {}

// Turns "Tower_Slit" into "tower slit", the form the word tests expect. The cast matters because
// tolower is undefined for negative char values.
std::string SettlementLighting::label_of(std::string_view name) {
    std::string s(name);
    for (char& c : s) c = c == '_' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SettlementLighting::has_window_word(const std::string& l) {
    return contains(l, "window") || contains(l, "tower slit") || contains(l, "crane glazing") ||
           contains(l, "smoky teal glass");
}

bool SettlementLighting::has_lamp_word(const std::string& l) {
    return contains(l, "lantern glass") || contains(l, "amber lamp") || contains(l, "cabin lamp");
}

// Finds the separate pieces inside one mesh, so a mesh holding two panes that do not touch gives
// two centres. Triangles are joined into sets when they share a corner, and each set yields the
// middle of its bounding box in world space.
std::vector<glm::vec3> SettlementLighting::fixture_centres(const eng::MeshInstance3D& mesh) {
    std::vector<glm::vec3> out;
    if (!mesh.mesh()) return out;
    // Vertices snapped to a millimetre grid, numbered in the order they are first met.
    std::map<std::tuple<long, long, long>, size_t> ids;
    std::vector<glm::vec3> points;
    std::vector<size_t> parent;
    const auto find = [&](size_t v) {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    };
    const auto id_of = [&](const glm::vec3& p) {
        // Rounding joins corners that differ only slightly: 0.0001 and 0.0004 both become 0. The
        // grid is in the mesh's own units, before its transform.
        auto key = std::make_tuple(std::lround(p.x * 1000.0), std::lround(p.y * 1000.0),
                                   std::lround(p.z * 1000.0));
        auto [it, fresh] = ids.emplace(key, points.size());
        if (fresh) {
            points.push_back(p);
            parent.push_back(parent.size());
        }
        return it->second;
    };
    const std::vector<glm::vec3> tris = mesh.mesh()->faces();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        size_t a = find(id_of(tris[t])), b = find(id_of(tris[t + 1])), c = find(id_of(tris[t + 2]));
        // All three are set roots here; the sets of the second and third corners are hung under
        // the first, which stays a root.
        parent[b] = a;
        parent[find(c)] = a;
    }
    const eng::Transform3D xf = mesh.global_transform();
    std::vector<int> group(points.size(), -1);
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
    for (size_t v = 0; v < points.size(); ++v) {
        size_t r = find(v);
        if (group[r] < 0) {
            group[r] = int(boxes.size());
            boxes.push_back({points[v], points[v]});
        }
        auto& box = boxes[size_t(group[r])];
        box.first = glm::min(box.first, points[v]);
        box.second = glm::max(box.second, points[v]);
    }
    for (const auto& [lo, hi] : boxes) out.push_back(xf.xform((lo + hi) * 0.5f));
    return out;
}

// The position is in the parent's space. The full energy is kept beside the light because
// set_darkness works out the current value from it each time and so never compounds earlier
// dimming. Finish with the returned reference before adding another pool, as growing the list may
// move its entries.
SettlementLighting::Pool& SettlementLighting::add_pool(eng::Node3D& parent, const glm::vec3& at,
                                                       float reach, float energy) {
    auto* l = parent.add_child<eng::OmniLight3D>(eng::format("WarmPractical%02d", int(lights.size())));
    l->set_position(at);
    l->color = rgb(POOL_COLOR);
    l->range = reach;
    l->attenuation = 1.2f;
    l->energy = energy;
    l->distance_fade_enabled = true;
    l->distance_fade_begin = FADE_BEGIN;
    l->distance_fade_length = FADE_LENGTH;
    l->set_meta("night_energy", double(energy));
    lights.push_back({l, energy, false, false});
    return lights.back();
}

void SettlementLighting::light_branch(eng::Node3D& branch, bool boat, bool harbor) {
    std::vector<glm::vec3> placed;
    each_mesh(branch, [&](eng::MeshInstance3D& mesh) {
        const std::string l = label_of(mesh.name());
        const bool window = has_window_word(l);
        if (!window && !has_lamp_word(l)) return;
        // These narrow or enclosed fixtures glow but cast no pool, and they follow the lamp
        // schedule. Other shore windows and lamps stay lit whatever the schedule says.
        const bool slit_or_glass = contains(l, "tower slit") || contains(l, "lantern glass");
        for (auto& m : own_surfaces(mesh)) {
            Lamp lamp{m, boat || slit_or_glass, boat};
            m->emission = rgb(window ? WINDOW_GLOW : LAMP_GLOW);
            m->emission_energy = 1.0f;
            if (window) m->albedo = glm::vec4(rgb(WINDOW_COLOR), m->albedo.a);
            if (harbor && contains(l, "lantern glass")) {
                m->albedo = glm::vec4(rgb(BEACON_COLOR), m->albedo.a);
                m->emission = rgb(BEACON_GLOW);
                beacon_glass.push_back(lamp);
            } else {
                windows.push_back(lamp);
            }
        }
        if (boat || slit_or_glass) return;
        // Fixtures are taken in mesh order and the first of a close group wins. The spacing is
        // checked within this one call, so harbour and region fixtures are not compared with each
        // other.
        for (const glm::vec3& c : fixture_centres(mesh)) {
            if (c.y < POOL_MIN_HEIGHT) continue;
            bool near = std::any_of(placed.begin(), placed.end(), [&](const glm::vec3& p) {
                return glm::distance(p, c) < POOL_SPACING;
            });
            if (near) continue;
            placed.push_back(c);
            // The centre is a world position but is used as a position under this node, so this
            // node has to stand unmoved and unturned at the world's origin.
            add_pool(*this, c + glm::vec3(0.0f, 0.3f, 1.0f), window ? 11.0f : 15.0f,
                     window ? 1.8f : 3.0f);
        }
    });
}

// Meant to run once, with the world already placed: each call appends to the lists, and the pool
// positions are taken from the meshes' transforms at that moment.
void SettlementLighting::setup(eng::Node3D& world, eng::Node3D* boat_visual) {
    if (auto* harbor = dynamic_cast<eng::Node3D*>(world.find_child("Harbor", false)))
        light_branch(*harbor, false, true);
    if (auto* regions = dynamic_cast<eng::Node3D*>(world.find_child("Regions", false)))
        light_branch(*regions, false, false);
    if (boat_visual) light_branch(*boat_visual, true, false);
    if (auto* glow = dynamic_cast<eng::OmniLight3D*>(world.find_child("LighthouseLight", false)))
        glow->range = 18.0f;
    if (boat_visual) {
        if (auto* cabin = dynamic_cast<eng::OmniLight3D*>(boat_visual->find_child("CabinLight", false)))
            cabin->range = 8.0f;
        // Hung on the boat, so the light travels with it. It goes out with the lamps, unlike the
        // pools on shore.
        Pool& deck = add_pool(*boat_visual, {0.0f, 3.1f, 1.1f}, 6.0f, 0.8f);
        deck.scheduled = true;
        deck.light->set_meta("scheduled_lamp", true);
    }
    Pool& beacon = add_pool(*this, {-31.9f, 6.5f, -15.8f}, 15.0f, 2.4f);
    beacon.beacon = true;
    beacon.light->set_meta("beacon_pool", true);
    // Starts dark, and set_darkness passes it over, so it stays at 0 until other code changes the
    // light, which beacon_pool gives access to.
    beacon.light->energy = 0.0f;
}

// Null until setup has run.
const SettlementLighting::Pool* SettlementLighting::beacon_pool() const {
    for (const Pool& p : lights)
        if (p.beacon) return &p;
    return nullptr;
}

// Unscheduled glass changes only its glow, from 1.0 by day to 1.65 in full dark. Scheduled glass
// also changes colour, since a lit tint would still look warm with the lamps off. Its alpha is
// kept, so see-through glass stays so.
void SettlementLighting::apply_lamp(const Lamp& lamp, double darkness, bool lamps_on) {
    eng::StandardMaterial& m = *lamp.material;
    if (!lamp.scheduled) {
        m.emission_energy = lerp(1.0, 1.65, darkness);
        return;
    }
    const float a = m.albedo.a;
    if (!lamps_on) {
        m.emission_energy = 0.0f;
        m.albedo = glm::vec4(rgb(UNLIT), a);
    } else if (lamp.vessel) {
        m.emission_energy = lerp(0.25, 0.55, darkness);
        m.albedo = glm::vec4(rgb(VESSEL_COLOR), a);
    } else {
        m.emission_energy = lerp(1.0, 1.65, darkness);
        m.albedo = glm::vec4(rgb(WINDOW_COLOR), a);
    }
}

// Sets everything from the two arguments, so it can be called as often as needed and in any order
// of values. A window pool of 1.8 runs from 0.99 at darkness 0 to 1.8 at darkness 1; the deck
// light of 0.8 gives 0.62 at 0.5.
void SettlementLighting::set_darkness(double darkness, bool lamps_on) {
    darkness = std::clamp(darkness, 0.0, 1.0);
    current_darkness = darkness;
    lamps_active = lamps_on;
    for (Pool& p : lights) {
        if (p.beacon) continue;
        const bool shown = !p.scheduled || lamps_on;
        p.light->set_visible(shown);
        p.light->energy = shown ? p.night_energy * lerp(0.55, 1.0, darkness) : 0.0f;
    }
    for (const Lamp& l : windows) apply_lamp(l, darkness, lamps_on);
    for (const Lamp& l : fleet_windows) apply_lamp(l, darkness, lamps_on);
    for (const Lamp& l : beacon_glass) {
        eng::StandardMaterial& m = *l.material;
        m.emission_energy = lamps_on ? lerp(0.25, 0.55, darkness) : 0.0f;
        m.albedo = glm::vec4(rgb(lamps_on ? BEACON_COLOR : UNLIT), m.albedo.a);
    }
}

// Replaces the earlier fleet, and null just forgets it. The name test is wider than the one for
// buildings, taking any "glass" or "lamp", and no light pools are added.
void SettlementLighting::register_fleet(eng::Node3D* model) {
    fleet_windows.clear();
    if (!model) return;
    each_mesh(*model, [&](eng::MeshInstance3D& mesh) {
        const std::string l = label_of(mesh.name());
        if (!contains(l, "window") && !contains(l, "glass") && !contains(l, "lamp")) return;
        for (auto& m : own_surfaces(mesh)) {
            m->emission = rgb(WINDOW_GLOW);
            fleet_windows.push_back({m, true, true});
        }
    });
    // The new copies still have the brightness of their source, so the remembered state is applied
    // now instead of at the next change of darkness.
    set_darkness(current_darkness, lamps_active);
}

}  // namespace game
