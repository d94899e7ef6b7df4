#pragma once
// What the save document needs of the world root. The ledger builds and restores saves through
// this interface. Every hook is pure: a world that forgets one does not compile, so no record
// is dropped on save or restore without a word.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class WorldSaveHooks {
  public:
    using json = nlohmann::json;

    virtual ~WorldSaveHooks() = default;

    // True only for the game's own world root: bait counts, the rod level and the voyage log's
    // money look are then read and written as well.
    virtual bool is_world_root() const = 0;
    // While the title menu runs over the world nothing is saved.
    virtual bool menu_active() const = 0;

    // Records of the world (each a fresh copy; the save keeps no reference into the world).
    virtual json fleet_state() const = 0;
    virtual json quest_state() const = 0;
    virtual json storage_state() const = 0;
    virtual json clock_state() const = 0;
    virtual json navigation_state() const = 0;
    virtual json story_state() const = 0;

    // Restores. The ledger validates the whole document first, so each receives a valid record.
    virtual void restore_fleet(const json& state) = 0;
    virtual void restore_quest(const json& value) = 0;
    virtual void restore_storage(const json& state) = 0;
    virtual void restore_story(const json& value) = 0;
    virtual void restore_clock(const json& state) = 0;
    virtual void restore_navigation(const json& state) = 0;
    virtual void restore_hull_damage(double damage) = 0;
    virtual void reset_boat_upgrades() = 0;
    virtual void apply_boat_upgrade(const std::string& id) = 0;
    // Forgets the last collision (the collision handler's `reset`).
    virtual void reset_impact() = 0;

    // Cargo and supplies, read and written by field name: "scrap", "fuel", "hunger", "thirst",
    // "hull", "medicines", "hull_damage". An unknown name reads 0 and writes nothing.
    virtual double supply(std::string_view name) const = 0;
    virtual void set_supply(std::string_view name, double value) = 0;
    // "hull" gives the hull maximum, "scrap" 999, any other supply 100.
    virtual double supply_capacity(std::string_view name) const = 0;
    // The hold as a list of catch records.
    virtual json fish_hold() const = 0;
    virtual void set_fish_hold(const json& hold) = 0;
    // Three bait counts by bait level, and the best ordinary rod 0 to 3 (world root only).
    virtual json bait_stock() const = 0;
    virtual void set_bait_stock(const json& counts) = 0;
    virtual int gear_level() const = 0;
    virtual void set_gear_level(int level) = 0;
};

}  // namespace game
