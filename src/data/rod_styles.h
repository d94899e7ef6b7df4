#pragma once
// The seven rods by level: their names, finishes and where the line leaves the reel, and the
// model paths of the rods and baits (the baits are the trade catalog's rows).
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>

namespace game {

// One row of the rod table, by rod level 0 to 6.
struct RodStyle {
    std::string_view id;
    std::string_view title;
    std::string_view blank_color;  // "" for rods 5 and 6: their model's own blank
    float metallic;
    float roughness;
    glm::vec3 spool;  // rod space: where the line leaves the reel
};

inline constexpr int ROD_LEVELS = 7;
inline constexpr std::array<RodStyle, ROD_LEVELS> ROD_STYLES = {{
    {"driftwood", "竹木手轮竿", "#a98b62", 0.0f, 0.72f, {-0.145f, -0.08f, -0.105f}},
    {"bluefin", "蓝钢纺车竿", "#5f9bad", 0.65f, 0.34f, {-0.135f, -0.08f, -0.19f}},
    {"abyss", "黄铜深海竿", "#d7a84f", 0.78f, 0.28f, {-0.135f, 0.005f, -0.111f}},
    {"royal", "屠龙鱼竿", "#438e89", 0.25f, 0.58f, {-0.23f, 0.19f, -0.095f}},
    {"frontier", "荒星执契", "#394348", 0.8f, 0.32f, {-0.193f, 0.217f, -0.11f}},
    {"henglan", "潮契横澜", "", 0.0f, 0.0f, {-0.135f, -0.08f, -0.19f}},
    {"christmas", "铃雪来信", "", 0.0f, 0.0f, {-0.135f, -0.08f, -0.19f}},
}};

// Model paths, from the rod table's ids and the bait rows of the trade catalog.
std::string rod_model_path(int level);
std::string bait_model_path(int level);

}  // namespace game
