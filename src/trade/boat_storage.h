#pragma once
// The on-board warehouse: the reserve hold beside the live supplies, its expansions, the
// two-press release of a fish from the hold, and the HUD button and panel that reach them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"

namespace eng {
class Button;
}

namespace game {

class World;
class SeaTrade;
class StoragePanel;

class BoatStorage : public eng::Node {
  public:
    using json = nlohmann::json;

    struct Supply {
        const char* id;
        const char* title;
    };
    // The reserve ids and their names, in display order.
    static constexpr std::array<Supply, 3> SUPPLIES = {
        {{"fuel", "备用燃料"}, {"hunger", "干粮"}, {"thirst", "淡水"}}};
    static constexpr int64_t PER_LEVEL = 30;
    static constexpr int64_t LEVEL_PRICE = 150;
    static constexpr int64_t MAX_LEVEL = 3;
    static constexpr int64_t STEP = 10;
    static constexpr double LIVE_MAX = 100.0;
    static constexpr const char* RELEASE_CONFIRM = "确认放流后，这条鱼将离开鱼舱。";
    static constexpr const char* RELEASED = "已放流";
    static constexpr const char* RELEASE_GONE = "这条鱼已不在鱼舱，未放流";

    // What the warehouse reads of the game beyond the world and the trade controller.
    struct Host {
        // The bounty rod's line for the gear tab, and whether that rod is claimed.
        std::function<std::string()> bounty_line;
        std::function<bool()> bounty_claimed;
        // The two rare rods unlocked outside the shops.
        std::function<bool()> henglan_unlocked;
        std::function<bool()> christmas_unlocked;
        // The scrap repair aboard; absent while it does not exist.
        std::function<void()> repair_boat;
    };

    BoatStorage();
    ~BoatStorage() override;

    World* world = nullptr;
    SeaTrade* trade = nullptr;
    StoragePanel* panel = nullptr;
    eng::Button* button = nullptr;
    Host host;
    std::string pending_release;
    int sort_mode = 0;  // 0 species, 1 weight, 2 estimated price

    // After the trade controller: the panel goes into its modal layer, the button onto the HUD.
    void setup(World& host_world, SeaTrade& trade_controller, Host hooks = {});
    // False (and nothing happens) while fishing, while a panel holds the world or a catch is
    // on show.
    bool open();
    void close();
    bool shown() const;

    int64_t capacity() const;
    int64_t used() const;
    int64_t reserve(std::string_view id) const;
    // What one press of "存入" / "取用" moves now.
    int64_t deposit_amount(std::string_view id) const;
    int64_t withdraw_amount(std::string_view id) const;
    void transfer(const std::string& id, bool deposit);
    void upgrade();
    json fish_list() const;
    void release_fish(const std::string& uid);

    // The saved StorageState's rule (world/storage_state.h).
    static bool valid_state(const json& value, double base_capacity = 60.0);
    // Whether `id` is one of SUPPLIES.
    static bool is_supply(std::string_view id);
    static const char* supply_title(std::string_view id);

  private:
    double live(std::string_view id) const;
};

}  // namespace game
