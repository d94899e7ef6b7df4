#pragma once
// What the trade ledger and the equipment trials need of the world root, beyond the save
// hooks. The world root implements it; tests drive it with a small fixture. Every default
// here holds nothing and does nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "world/world_save_hooks.h"

namespace game {

struct TutorialSaleWorld;

class LedgerWorld : public WorldSaveHooks {
  public:
    // The lesson sale rule's view of this world; null when the host is not the game's world
    // root (the rule is then never in force).
    virtual const TutorialSaleWorld* sale_world() const { return nullptr; }

    // Reserve hold ("fuel", "hunger", "thirst").
    virtual int ship_reserve(std::string_view kind) const {
        (void)kind;
        return 0;
    }
    virtual void set_ship_reserve(std::string_view kind, int units) {
        (void)kind;
        (void)units;
    }

    // Fleet: the refusal of a change to that boat ("" when allowed), the change itself, and
    // ownership.
    virtual std::string switch_error(const std::string& id) const {
        (void)id;
        return "船只不存在";
    }
    virtual void apply_boat(const std::string& id) { (void)id; }
    virtual bool owns_boat(const std::string& id) const { return id == "starter"; }
    virtual void mark_boat_owned(const std::string& id) { (void)id; }
    virtual std::string active_boat() const { return "starter"; }

    // The story record itself, changed in place (null when the host keeps none), and the story
    // component's counters (ignored while it has none).
    virtual json* live_story_state() { return nullptr; }
    virtual void story_record(std::string_view kind, int64_t amount) {
        (void)kind;
        (void)amount;
    }

    // --- What the equipment trials use ---
    virtual glm::vec3 boat_position() const { return glm::vec3(0.0f); }
    virtual double boat_speed() const { return 0.0; }
    virtual bool is_fishing() const { return false; }
    // The species best worth catching with the new rod, given the previous rod level.
    virtual std::string recommend_target(int previous_level) const {
        (void)previous_level;
        return "silver";
    }
    // "" when fishing is allowed at the point.
    virtual std::string fishing_restriction(const glm::vec3& point) const {
        (void)point;
        return "";
    }
    virtual bool in_near_shore_zone(const glm::vec3& point) const {
        (void)point;
        return false;
    }
    virtual void set_waypoint(const glm::vec3& point) { (void)point; }
    virtual void show_event(const std::string& text) { (void)text; }
    virtual void open_chart_full() {}
    virtual void open_fish_advice(const std::string& species) { (void)species; }
    virtual bool trade_busy() const { return false; }
    virtual void close_trade_panel() {}
    // The trade controller's save (the trials save after every change).
    virtual void save_game() {}
    virtual void voyage_log_start(const std::string& title) { (void)title; }
    virtual void voyage_log_album(const std::string& id, const std::string& title,
                                  const std::string& text, const std::string& icon) {
        (void)id;
        (void)title;
        (void)text;
        (void)icon;
    }
};

}  // namespace game
