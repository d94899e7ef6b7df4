#pragma once
// The boats the player owns and the one being sailed: whether a switch is allowed now, and the
// swap of the boat's model and collision hull when it happens. The upgrade models mounted on
// the boat are placed here too, since where they stand depends on the hull.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/boat_catalog.h"
#include "engine/core/node.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/math3d.h"
#include "world/ship_deck.h"

namespace eng {
class Node3D;
}

namespace game {

class World;

class BoatFleet : public eng::Node, public FleetRoster {
  public:
    using json = nlohmann::json;

    // Upgrade ids and the node each mounts under the boat model.
    struct Upgrade {
        const char* id;
        const char* node;
    };
    static constexpr Upgrade UPGRADES[3] = {{"hull_reinforced", "ReinforcedHullPlates"},
                                            {"engine_turbo", "TurboExhaust"},
                                            {"salvage_crane", "SalvageCrane"}};
    // The node name of an upgrade id, or null for anything else.
    static const char* upgrade_node(std::string_view id);
    // Where a model is loaded from; "" for an id outside the tables (no path is ever made from
    // an unchecked id) and for the starter, whose model is the scene's own.
    static std::string boat_model_path(std::string_view id);
    static std::string upgrade_model_path(std::string_view id);

    BoatFleet() : eng::Node("BoatFleet") {}

    World* world = nullptr;
    std::string active = std::string(BoatCatalog::STARTER);
    json owned = json{{std::string(BoatCatalog::STARTER), true}};

    // Once per world build, after the crew has built the cabin hatch.
    void setup(World& host);
    const BoatCatalog::BoatRecord& record() const { return BoatCatalog::boat(active); }
    json state() const;
    // The collision hull of boat `id` in metres (the starter's for an unknown id).
    static eng::ConvexShape shape_for(std::string_view id);
    std::string switch_error(const std::string& id) const override;
    void apply(const std::string& id) override;
    void fit_upgrades();
    bool owns(const std::string& id) const override;
    void mark_owned(const std::string& id) override;

    // The mounted fleet model ("FleetModel"), or null for the starter.
    eng::Node3D* model() const { return model_; }
    // The boat model every upgrade and fleet model hangs under.
    eng::Node3D* boat_model() const;

  private:
    struct Remembered {
        eng::Node3D* node;
        bool visible;
    };
    std::vector<Remembered> starter_meshes_;
    eng::Node3D* model_ = nullptr;
    eng::ConvexShape starter_shape_;
    eng::Transform3D starter_xf_;
    void set_hull(const eng::ConvexShape& shape, const eng::Transform3D& xf);
};

// The position of `node` in the frame of its ancestor `root` (root's own transform left out).
glm::vec3 position_in(const eng::Node3D& node, const eng::Node3D& root);
// Every 3D node below `root` (not root), depth first.
std::vector<eng::Node3D*> nodes_under(eng::Node3D& root);

}  // namespace game
