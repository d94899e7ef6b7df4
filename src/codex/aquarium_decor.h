#pragma once
// Aquarium decorations ("aquarium_decor"): a map from decoration id to placed (true) or put
// away (false); buying one from the sea merchant, placing and putting away, and its model in
// the tank. Every change is saved at once and undone when the save fails.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "codex/aquarium_stock.h"

namespace eng {
class AssetLibrary;
class Node3D;
}  // namespace eng

namespace game {
class SeaTrade;
class TradeLedger;
}  // namespace game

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

// The generated model of a decoration, standing on its base stone at the origin.
std::string model_path(std::string_view id);

// The row with that id, or an empty record (id "") for an unknown id.
DecorRecord item(std::string_view id);
// A map of at most three entries, keys from ITEMS, values booleans.
bool valid(const json& state);

// Buys a decoration from the sea merchant at its list price and places it. `at_merchant`:
// the trade panel is open on the sea merchant's counter within reach.
std::string buy(AquariumStock::Store& store, TradeLedger& ledger, bool at_merchant,
                std::string_view id);
// The same, asking the trade controller whether the merchant is being traded with.
std::string buy(AquariumStock::Store& store, SeaTrade& trade, std::string_view id);
// Places a decoration that is put away, or puts away a placed one.
std::string toggle(AquariumStock::Store& store, std::string_view id);
// A new group "Decor_<id>" at the item's place holding its model (empty without a library).
std::unique_ptr<eng::Node3D> build(eng::AssetLibrary* library, std::string_view id);

}  // namespace game::AquariumDecor
