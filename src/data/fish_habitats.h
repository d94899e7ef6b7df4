#pragma once

// Special habitats: species that bite only in one stretch of water under set conditions.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "data/cast_context.h"
#include "data/fish_catalog.h"

namespace game::FishHabitats {

// One habitat; commission spots reuse the shape with their own centre, radius and area.
struct HabitatRule {
    std::string id;  // species id
    std::string area;
    glm::vec3 center{0.0f};  // (x, 0, z), world metres
    double radius = 0.0;
    std::vector<int> weather;  // weather indices it bites in
    std::vector<int> bait;     // bait levels it takes
    int gear = 0;              // lowest rod level
    bool night = false;        // true: night only; false: day only
};

extern const std::array<HabitatRule, 8> RULES;

inline constexpr std::array<std::string_view, 4> WEATHER_NAMES = {"薄雾", "晴天", "骤雨", "浓雾"};
inline constexpr std::array<std::string_view, 3> BAIT_NAMES = {"蚯蚓饵", "虾肉饵", "深海鱼块"};
inline constexpr std::array<std::string_view, 4> ROD_NAMES = {"竹木手轮竿", "蓝钢纺车竿",
                                                              "黄铜深海竿", "屠龙鱼竿"};
inline constexpr double HABITAT_FLOOR = 15.0;
inline constexpr double CORNFISH_FLOOR = 0.6;

// Whether a cast falls in the habitat; false when the context lacks point, weather, bait,
// gear or night.
bool matches(const HabitatRule& rule, const CastContext& context);
// Raises each habitat species to its floor inside its habitat and zeroes it outside.
void apply(std::vector<double>& weights, std::span<const FishCatalog::SpeciesRecord> species,
           const CastContext& context);
// Five lines: area, centre and radius, time and weathers, baits, lowest rod.
std::string description(const HabitatRule& rule);

}  // namespace game::FishHabitats
