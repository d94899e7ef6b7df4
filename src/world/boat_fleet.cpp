/*
 * Remembers the starter boat's meshes, then changes boats by hiding them and hanging another model
 * under the same visual node, with a convex collision hull built from the catalog's measurements.
 * setup must run first, once the cabin hatch exists, because it records what to hide and show
 * later. switch_error tells whether a switch is possible; apply does not ask it, and finishes by
 * calling fit_upgrades. The bow points to negative z, and fittings are placed in the visual's own
 * units, before its scale.
 */
#include "world/boat_fleet.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/boat_cabin.h"
#include "world/collision_build.h"
#include "world/fleet_state.h"
#include "world/storage_state.h"
#include "world/world.h"

namespace game {

namespace {

// The half width and full length at which the hull plates keep scale 1; fit_upgrades divides by
// them.
constexpr float STARTER_BEAM = 1.18f;
constexpr float STARTER_LENGTH = 5.6f;
constexpr float MULE_NOSE = 1.42f;

// Matches parts of words too, so "crate" also finds "crates". The label must already be lower case
// with spaces, as collision_build::label returns it.
bool has_word(const std::string& label, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (label.find(w) != std::string::npos) return true;
    return false;
}

// Descends through nodes that are not 3D as well, so a 3D node below a plain one is still found.
void collect_nodes(eng::Node* node, std::vector<eng::Node3D*>& out) {
    for (const auto& c : node->children()) {
        if (auto* n = dynamic_cast<eng::Node3D*>(c.get())) out.push_back(n);
        collect_nodes(c.get(), out);
    }
}

std::vector<eng::MeshInstance3D*> meshes_under(eng::Node3D& root) {
    std::vector<eng::MeshInstance3D*> out;
    for (eng::Node3D* n : nodes_under(root))
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    return out;
}

// The group itself counts as inside; a null group holds nothing.
bool inside(const eng::Node* node, const eng::Node* group) {
    return group && (node == group || group->is_ancestor_of(node));
}

std::unique_ptr<eng::Node3D> load_model(eng::AssetLibrary* library, const std::string& path) {
    if (path.empty()) return nullptr;
    // This text is logged when there is no library to overwrite it.
    std::string err = "no asset library";
    std::unique_ptr<eng::Node3D> model = library ? library->instantiate(path, &err) : nullptr;
    if (!model) eng::log_error("fleet: cannot load %s (%s)", path, err);
    return model;
}

}  // namespace

glm::vec3 position_in(const eng::Node3D& node, const eng::Node3D& root) {
    eng::Transform3D xf = node.transform();
    // Each parent's transform goes on the left, carrying the point one frame outwards, and the
    // walk stops before root's own is applied. If root is not an ancestor, the result is in the
    // topmost 3D frame instead.
    for (auto* p = node.parent_3d(); p && p != &root; p = p->parent_3d()) xf = p->transform() * xf;
    return xf.origin;
}

std::vector<eng::Node3D*> nodes_under(eng::Node3D& root) {
    std::vector<eng::Node3D*> out;
    collect_nodes(&root, out);
    return out;
}

const char* BoatFleet::upgrade_node(std::string_view id) {
    for (const Upgrade& u : UPGRADES)
        if (id == u.id) return u.node;
    return nullptr;
}

std::string BoatFleet::boat_model_path(std::string_view id) {
    const BoatCatalog::BoatRecord& rec = BoatCatalog::boat(id);
    if (rec.id.empty() || rec.id == BoatCatalog::STARTER) return "";
    return eng::format("assets/models/fleet/%s.glb", std::string(rec.id));
}

std::string BoatFleet::upgrade_model_path(std::string_view id) {
    for (const Upgrade& u : UPGRADES)
        if (id == u.id) return eng::format("assets/models/boat_upgrades/%s.glb", u.id);
    return "";
}

eng::Node3D* BoatFleet::boat_model() const { return world ? world->visual : nullptr; }

void BoatFleet::setup(World& host) {
    world = &host;
    host.components.add_as<FleetRoster>(*this);
    // The pointers kept from an earlier setup belong to that world's nodes, so they are dropped
    // before the new ones are gathered.
    starter_meshes_.clear();
    model_ = nullptr;
    eng::Node3D* visual = boat_model();
    if (visual) {
        // Every boat model shares one scale; the crew sets it too when it builds its hatch.
        visual->set_scale(boat_cabin::MODEL_SCALE);
        const eng::Node* hatch = visual->find_child("FishingCabinHatch", true);
        // The hatch is left out of the remembered meshes so that it stays visible when a fleet
        // boat hides the rest of the starter.
        for (eng::MeshInstance3D* m : meshes_under(*visual))
            if (!inside(m, hatch)) starter_meshes_.push_back({m, m->visible()});
    }
    starter_shape_ = shape_for(BoatCatalog::STARTER);
    starter_xf_ = eng::Transform3D();
    set_hull(starter_shape_, starter_xf_);
}

BoatFleet::json BoatFleet::state() const { return FleetState::make(active, owned); }

bool BoatFleet::owns(const std::string& id) const {
    // The starter and the boat in use count as owned whatever the record says.
    if (id == BoatCatalog::STARTER || id == active) return true;
    // The type checks come before the read because get<bool> throws on anything but a boolean; a
    // stored 1 or "true" counts as not owned.
    return owned.is_object() && owned.contains(id) && owned[id].is_boolean() &&
           owned[id].get<bool>();
}

void BoatFleet::mark_owned(const std::string& id) {
    if (BoatCatalog::boat(id).id.empty()) return;
    // A string key on an array or a number throws, so a record of the wrong type is replaced by an
    // empty object first.
    if (!owned.is_object()) owned = json::object();
    owned[id] = true;
}

eng::ConvexShape BoatFleet::shape_for(std::string_view id) {
    const BoatCatalog::BoatRecord* rec = &BoatCatalog::boat(id);
    if (rec->id.empty()) rec = &BoatCatalog::boat(BoatCatalog::STARTER);
    const float beam = float(rec->beam), bow = float(rec->bow), stern = float(rec->stern);
    // With n at 0 the first and last outline points meet in a pointed bow at (0, -bow). The mule
    // gets a flat bow edge from x = -1.42 to 1.42.
    const float n = rec->id == "mule" ? MULE_NOSE : 0.0f;
    const glm::vec2 outline[8] = {{-n, -bow},           {-0.85f * beam, -bow + 0.5f},
                                  {-beam, -1.2f},       {-beam, stern},
                                  {beam, stern},        {beam, -1.2f},
                                  {0.85f * beam, -bow + 0.5f}, {n, -bow}};
    // The eight outline points are repeated at a lower and an upper height, giving 16 points, and
    // scaled from model units to metres.
    std::vector<glm::vec3> pts;
    for (float y : {-0.35f, 2.2f})
        for (const glm::vec2& p : outline) pts.push_back(glm::vec3(p.x, y, p.y) * boat_cabin::MODEL_SCALE);
    return eng::ConvexShape::hull(std::move(pts));
}

// Returns the message for the first obstacle found, or an empty string when the switch may go
// ahead. The cheap checks run first and the physics query last. Without a world only the id is
// checked.
std::string BoatFleet::switch_error(const std::string& id) const {
    const BoatCatalog::BoatRecord& rec = BoatCatalog::boat(id);
    if (rec.id.empty()) return "没有这款渔船";
    if (id == active) return "当前已驾驶这艘船";
    if (!world) return "";
    if (world->fishing || world->rig_returning()) return "请先结束钓鱼并回到驾驶室";
    // Each reserve is cut to a whole number before adding, so 2.9 counts as 2. A total equal to
    // the new capacity still fits.
    int used = 0;
    for (const char* k : StorageState::RESERVES)
        used += int(world->voyage.ship_reserves.value(k, 0.0));
    const int capacity = rec.cargo + int(StorageState::PER_LEVEL) * world->voyage.reserve_level;
    if (used > capacity)
        return eng::format("备用仓空间不足：现存 %d / 新船容量 %d\n需先取用或售出 %d 份备用燃料、"
                           "干粮或淡水；木料不占此仓",
                           used, capacity, used - capacity);
    if (eng::KinematicBody3D* body = world->boat) {
        if (eng::PhysicsWorld* pw = body->world()) {
            eng::QueryFilter filter;
            // The new hull is tested at the boat's present pose, where it would otherwise hit the
            // boat's own body. One hit is enough to refuse.
            filter.exclude.push_back(body->body());
            if (!pw->intersect_shape(shape_for(id), body->global_transform().to_mat4(), filter, 1)
                     .empty())
                return "泊位空间不足，请稍离码头后换船";
        }
    }
    return "";
}

void BoatFleet::set_hull(const eng::ConvexShape& shape, const eng::Transform3D& xf) {
    if (!world || !world->boat) return;
    // The old shapes go first, or the boat would collide with both hulls. The marker's
    // "hull_points" are rewritten to stay in step with the new shape.
    world->boat->clear_shapes();
    world->boat->add_shape(shape, xf);
    if (auto* marker = world->boat->find_child("CollisionShape", false))
        marker->set_meta("hull_points", shape.points);
}

void BoatFleet::apply(const std::string& id) {
    eng::Node3D* visual = boat_model();
    // The previous fleet model is detached and the pointer cleared before loading, so a failed
    // load leaves model_ null rather than pointing at a removed node.
    if (model_) {
        if (auto* parent = model_->parent()) parent->remove_child(model_);
        model_ = nullptr;
    }
    // An unknown id falls back to the starter. The voyage keeps its own copy of the id, updated
    // along with this one.
    active = BoatCatalog::boat(id).id.empty() ? std::string(BoatCatalog::STARTER) : id;
    if (world) world->voyage.active_boat_id = active;
    if (visual && active != BoatCatalog::STARTER) {
        if (std::unique_ptr<eng::Node3D> m = load_model(eng::AssetLibrary::of(this), boat_model_path(active))) {
            m->set_name("FleetModel");
            model_ = visual->adopt(std::move(m));
            boat_cabin::remodel(*model_);
        }
    }
    const bool starter = active == BoatCatalog::STARTER;
    // Restores each mesh's remembered visibility instead of simply showing it, so meshes hidden
    // from the start stay hidden. This also undoes what an earlier fit_upgrades hid, so it must
    // come before the call below.
    for (const Remembered& r : starter_meshes_) r.node->set_visible(r.visible && starter);
    if (starter) set_hull(starter_shape_, starter_xf_);
    else set_hull(shape_for(active), eng::Transform3D());
    fit_upgrades();
    if (world) {
        world->speed = 0.0;
        world->set_boat_velocity(glm::vec3(0.0f));
    }
}

void BoatFleet::fit_upgrades() {
    eng::Node3D* visual = boat_model();
    if (!visual || !world) return;
    const BoatCatalog::BoatRecord& rec = record();
    const float beam = float(rec.beam), bow = float(rec.bow), stern = float(rec.stern);
    auto* crane = dynamic_cast<eng::Node3D*>(visual->find_child("SalvageCrane", false));
    glm::vec3 crane_at(0.0f);
    if (crane) {
        // The crane stands at 78% of the half width and of the stern length, so it moves outwards
        // and aft on a larger hull.
        crane_at = {0.78f * beam, 0.65f, 0.78f * stern};
        crane->set_position(crane_at);
        // Clears deck clutter within 0.85 units of the crane's foot, on the starter and the fleet
        // model alike. The crane's own meshes are skipped so that a matching name cannot hide part
        // of it.
        for (eng::MeshInstance3D* m : meshes_under(*visual)) {
            if (inside(m, crane)) continue;
            const std::string l = collision_build::label(m->name());
            if (has_word(l, {"barrel", "locker", "crate"}) &&
                glm::distance(position_in(*m, *visual), crane_at) <= 0.85f)
                m->hide();
        }
    }
    if (auto* plates = dynamic_cast<eng::Node3D*>(visual->find_child("ReinforcedHullPlates", false)))
        plates->set_scale({beam / STARTER_BEAM, 1.0f, (bow + stern) / STARTER_LENGTH});
    if (model_) {
        for (eng::MeshInstance3D* m : meshes_under(*model_)) {
            const std::string l = collision_build::label(m->name());
            if (!has_word(l, {"locker", "grip", "tie down", "fish well", "spool"})) continue;
            const glm::vec3 p = position_in(*m, *visual);
            // With an engine upgrade, fittings near the centre line and aft of z = 1 make way.
            // Visibility is set both ways here, so a fitting returns once nothing claims its
            // place.
            bool show = !(world->voyage.engine_level > 0 && std::abs(p.x) < 1.1f && p.z > 1.0f);
            if (crane && glm::distance(p, crane_at) <= 0.95f) show = false;
            m->set_visible(show);
        }
    }
    if (active != BoatCatalog::STARTER) {
        for (const Remembered& r : starter_meshes_) r.node->hide();
    } else if (world->voyage.engine_level > 0) {
        // This pass only hides; crates and barrels come back when apply restores the remembered
        // visibility.
        for (const Remembered& r : starter_meshes_) {
            const std::string l = collision_build::label(r.node->name());
            if (position_in(*r.node, *visual).z > 1.25f && has_word(l, {"crate", "barrel"}))
                r.node->hide();
        }
    }
}

}  // namespace game
