#pragma once
// Fish the stories keep aboard: an anthias (桃霞花鲈) while Lin's voluntary order is accepted or
// the second volume's order is pending. No shop sale and no gift takes such a fish; this is
// the one place that says which fish they are.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::StoryFish {

inline constexpr std::string_view KEPT_SPECIES = "anthias";
inline constexpr const char* KEPT_TEXT = "桃霞花鲈留给剧情鱼单，不出售";

// `order` of a side story in the story record, nullopt when the record holds none.
std::optional<std::string> side_order(const nlohmann::json& story, std::string_view person);
// Whether the story record keeps anthias aboard.
bool holds_anthias(const nlohmann::json& story);
bool kept(const nlohmann::json& fish, const nlohmann::json& story);

}  // namespace game::StoryFish
