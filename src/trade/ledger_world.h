#pragma once
// What the trade ledger and the equipment trials need of the world root, beyond the save
// hooks. The world root implements it; tests drive it with a small fixture. Every hook is pure,
// so a world that forgets one does not compile.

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
    virtual const TutorialSaleWorld* sale_world() const = 0;

    // Reserve hold ("fuel", "hunger", "thirst").
    virtual int ship_reserve(std::string_view kind) const = 0;
    virtual void set_ship_reserve(std::string_view kind, int units) = 0;

    // Fleet: the refusal of a change to that boat ("" when allowed), the change itself, and
    // ownership.
    virtual std::string switch_error(const std::string& id) const = 0;
    virtual void apply_boat(const std::string& id) = 0;
    virtual bool owns_boat(const std::string& id) const = 0;
    virtual void mark_boat_owned(const std::string& id) = 0;
    virtual std::string active_boat() const = 0;

    // The story record itself, changed in place (null when the host keeps none).
    virtual json* live_story_state() = 0;
    // Fish of the hold were sold (whoever counts sales hears of it).
    virtual void fish_sold(int64_t count) = 0;

    // --- What the equipment trials use ---
    virtual glm::vec3 boat_position() const = 0;
    virtual double boat_speed() const = 0;
    virtual bool is_fishing() const = 0;
    // The species best worth catching with the new rod, given the previous rod level.
    virtual std::string recommend_target(int previous_level) const = 0;
    // "" when fishing is allowed at the point.
    virtual std::string fishing_restriction(const glm::vec3& point) const = 0;
    virtual bool in_near_shore_zone(const glm::vec3& point) const = 0;
    virtual void set_waypoint(const glm::vec3& point) = 0;
    virtual void show_event(const std::string& text) = 0;
    virtual void open_chart_full() = 0;
    virtual void open_fish_advice(const std::string& species) = 0;
    virtual bool trade_busy() const = 0;
    virtual void close_trade_panel() = 0;
    // The trade controller's save (the trials save after every change).
    virtual void save_game() = 0;
    virtual void voyage_log_start(const std::string& title) = 0;
    virtual void voyage_log_album(const std::string& id, const std::string& title,
                                  const std::string& text, const std::string& icon) = 0;
};

}  // namespace game
