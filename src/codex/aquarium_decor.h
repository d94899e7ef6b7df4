#pragma once
// Aquarium decorations ("aquarium_decor"): a map from decoration id to placed (true) or put
// away (false). For now the table and the save rule.

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::AquariumDecor {

using json = nlohmann::json;

struct DecorRecord {
    const char* id;
    const char* title;
    int price;
    const char* copy;
    float x, y, z;  // place in the tank
};

inline constexpr std::array<DecorRecord, 3> ITEMS = {{
    {"lantern", "暖灯小灯塔", 90, "奶油石墙与暖金灯室", -4.8f, -1.6f, -1.7f},
    {"coral", "珊瑚贝壳庭院", 65, "蜜桃珊瑚、薄荷海草与珍珠贝", 4.7f, -1.6f, -1.6f},
    {"arch", "潮汐石拱门", 120, "青石拱门与旧金色海星", 0.0f, -1.6f, -2.0f},
}};

// The row with that id, or an empty record (id "") for an unknown id.
DecorRecord item(std::string_view id);
// A map of at most three entries, keys from ITEMS, values booleans.
bool valid(const json& state);

}  // namespace game::AquariumDecor
