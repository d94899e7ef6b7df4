#pragma once
// The on-board warehouse. For now only its save rule; the panel and transfers come with the
// world.

#include <array>

#include <nlohmann/json.hpp>

namespace game {

class BoatStorage {
  public:
    using json = nlohmann::json;

    struct Supply {
        const char* id;
        const char* title;
    };
    // The reserve ids and their names, in display order.
    static constexpr std::array<Supply, 3> SUPPLIES = {
        {{"fuel", "备用燃料"}, {"hunger", "干粮"}, {"thirst", "淡水"}}};

    // The saved StorageState's rule (world/storage_state.h).
    static bool valid_state(const json& value, double base_capacity = 60.0);
};

}  // namespace game
