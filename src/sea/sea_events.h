#pragma once
// Chance encounters at sea: now and then, while the boat sails open water, the boat is
// stopped and one of four encounters is offered (a drifting crate, a rare shoal, a squall, a
// distress signal). Keeps the encounter clock, chooses and opens encounters, applies their
// effects and holds the shoal. Nothing of it is saved.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/rng.h"
#include "engine/scene/node3d.h"

namespace eng {
class Control;
}

namespace game {

class SeaEventPanel;

// What the encounters read and change of the world and its trade controller.
class EncounterWorld {
  public:
    virtual ~EncounterWorld() = default;
    virtual bool trade_busy() const = 0;
    virtual bool fishing() const = 0;
    virtual double speed() const = 0;
    virtual bool chart_expanded() const = 0;
    virtual int nearby_resident() const = 0;
    virtual int weather() const = 0;
    virtual std::string fishing_restriction(const glm::vec3& point) const = 0;
    virtual glm::vec3 boat_position() const = 0;
    virtual float boat_yaw() const = 0;
    virtual double fuel() const = 0;
    virtual void set_fuel(double value) = 0;
    virtual int scrap() const = 0;
    virtual void set_scrap(int value) = 0;
    virtual int bait_total() const = 0;
    // Coins, upgrades and the shops' price rules (the trade ledger's, through the world).
    virtual long long coins() const = 0;
    virtual void add_coins(int64_t amount) = 0;
    virtual bool has_upgrade(const std::string& id) const = 0;
    virtual int64_t shop_price(const std::string& shop, int64_t base) const = 0;
    virtual bool touch() const { return false; }
    // Trip log note (nothing without an active trip).
    virtual void note(const std::string& text) = 0;
    // Trade controller: stop_boat, save, the crate's salvage and the Esc router.
    virtual void stop_boat() = 0;
    virtual void restore_hud() = 0;
    virtual void update_camera() = 0;
    virtual void save() = 0;
    virtual void begin_cargo_salvage() = 0;
    virtual bool cargo_salvage_running() const = 0;
    virtual void close_panel() = 0;
    virtual void navigate_shop(const std::string& id) = 0;
    virtual int lock_stage() const = 0;
    virtual void open_cache(const std::string& id, const std::string& title, int coins,
                            int scrap) = 0;
    virtual void begin_fishing() = 0;
    // Dresses the crate node with the chest model and its caption.
    virtual void dress_crate(eng::Node3D* crate) = 0;
    // The modal layer the panel lives on.
    virtual eng::Control* modal_layer() = 0;
};

struct Encounter {
    std::string_view id;
    std::string_view title;
    std::string_view detail;
    std::string_view icon;
    std::string_view action;
    std::string_view reward;
    double fuel_cost = 0.0;
};

class SeaEvents : public eng::Node3D {
  public:
    static const std::array<Encounter, 4> ENCOUNTERS;
    static const Encounter& encounter(std::string_view id);
    static constexpr double SHOAL_SECONDS = 120.0;
    static constexpr float SHOAL_RADIUS = 100.0f;

    // The draw pool for a weather, with shoals struck where fishing is forbidden and the
    // previous encounter struck.
    static std::vector<std::string> pool(int weather, bool fishing_forbidden,
                                         std::string_view last_event);
    // The crane's price at the shop that fits it, after its reputation discount.
    static int64_t crane_price(const EncounterWorld& world);

    SeaEvents();
    void setup(EncounterWorld& world);

    void tick(double delta);
    void trigger();
    bool can_resolve() const;
    void resolve();
    void finish_cargo();
    bool in_shoal(const glm::vec3& point) const;
    // What the fishing view's conditions line adds while a shoal lasts: its seconds left at
    // `point` inside it, a note once outside it, nothing when there is no shoal.
    std::string shoal_note(const glm::vec3& point) const;
    void start_shoal();
    void close();

    EncounterWorld* world = nullptr;
    SeaEventPanel* panel = nullptr;
    eng::Rng rng;
    double cooldown = 60.0;
    std::string pending;
    bool resolved = false;
    std::string last_event;
    double shoal_time = 0.0;
    glm::vec3 shoal_center{0.0f};
    eng::Node3D* marker = nullptr;
};

}  // namespace game
