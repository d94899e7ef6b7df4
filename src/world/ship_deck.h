#pragma once
// The boat and its stores as the trade ledger and the equipment trials read and change them;
// the world root answers from its own state (tests answer from plain fields).
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace game {

class ShipDeck {
  public:
    // Reserve hold ("fuel", "hunger", "thirst").
    virtual int ship_reserve(std::string_view kind) const = 0;
    virtual void set_ship_reserve(std::string_view kind, int units) = 0;
    virtual std::string active_boat() const = 0;
    // The story record itself, changed in place (null when the host keeps none).
    virtual nlohmann::json* live_story_state() = 0;
    virtual glm::vec3 boat_position() const = 0;
    virtual double boat_speed() const = 0;
    virtual bool is_fishing() const = 0;
    virtual void set_waypoint(const glm::vec3& point) = 0;
    // A line on the event line.
    virtual void announce(const std::string& text) = 0;

  protected:
    ~ShipDeck() = default;
};

// The boats owned and the one sailed; the fleet registers it (absent: only the starter boat).
class FleetRoster {
  public:
    // The refusal of a change to that boat ("" when allowed).
    virtual std::string switch_error(const std::string& id) const = 0;
    virtual void apply(const std::string& id) = 0;
    virtual bool owns(const std::string& id) const = 0;
    virtual void mark_owned(const std::string& id) = 0;

  protected:
    ~FleetRoster() = default;
};

}  // namespace game
