#pragma once
// Friendship with the six residents. For now only the saved BondsRecord and its rule; the
// gains, gifts and page come with the residents.
//
// BondsRecord ("npc_bonds"): {"levels": [6 x 0..100], "gift_days": [6 x -1..999999]};
// an empty object stands for a new game.

#include <array>

#include <nlohmann/json.hpp>

namespace game {

class NpcBonds {
  public:
    using json = nlohmann::json;

    static constexpr int PEOPLE = 6;
    static constexpr std::array<const char*, 6> NAMES = {"老玉米", "vu",   "老铜",
                                                         "阿轨",   "梅婆", "阿苇"};
    static constexpr std::array<int, 6> START_LEVELS = {50, 0, 0, 0, 0, 0};
    static constexpr int NO_GIFT_DAY = -1;
    static constexpr double MAX_GIFT_DAY = 999999.0;

    // A new game's record (both lists at their start values).
    static json initial();
    static bool valid(const json& data);
};

}  // namespace game
