#pragma once
// The validator of a commission record (the current commission, the day's offers, remembered
// commission spots and the second volume's fish request all share this shape).

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::QuestValidation {

struct SupplyName {
    const char* id;
    const char* title;
};

// The world supplies that a supply commission may ask for.
inline constexpr std::array<SupplyName, 3> SUPPLIES = {
    {{"scrap", "废料"}, {"fuel", "燃料"}, {"hunger", "食物"}}};

bool is_supply(std::string_view id);
bool valid_quest(const nlohmann::json& value);

}  // namespace game::QuestValidation
