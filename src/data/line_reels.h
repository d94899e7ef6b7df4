#pragma once

// The four line reels, who sells them, and the player's reel state {owned, equipped}.

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::LineReels {

struct LineReelRecord {
    std::string_view id;  // also the icon id
    std::string_view title;
    std::string_view rarity;
    std::string_view color;
    double strength = 1.0;  // line-load factor
    double damage = 1.0;    // fish stamina loss factor
    int price = 0;
};

inline constexpr int MAX_LEVEL = 3;

inline constexpr std::array<LineReelRecord, 4> ITEMS = {{
    {"line_reel_0", "麻纤手轮", "普通", "#d8d5bd", 1.0, 1.0, 0},
    {"line_reel_1", "青潮纺车轮", "罕见", "#87c79a", 1.25, 1.18, 150},
    {"line_reel_2", "蓝钢编织轮", "稀有", "#79b8ed", 1.55, 1.4, 450},
    {"line_reel_3", "金潮深海轮", "史诗", "#d4a0f0", 1.9, 1.7, 1200},
}};

// The row of level, clamped to 0 to 3.
const LineReelRecord& row(int level);
std::string_view source(int level);
bool sold_by(std::string_view seller, int level);
std::string detail(int level);
// A new state: owned [0], equipped 0.
nlohmann::json initial();
bool valid(const nlohmann::json& value);
// A whole reel level 0 to 3 (an integer, or a finite real with a whole value).
bool number(const nlohmann::json& value);

}  // namespace game::LineReels
