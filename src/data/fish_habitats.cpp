/*
 * Adjusts a cast's species weights by habitat and writes the text that describes one. apply walks
 * RULES, finds each rule's row in the caller's species list and asks matches whether the cast
 * fits; the weight is then raised to a floor or set to zero, in place. description turns a rule's
 * indices into names. Apart from a table of row numbers filled on the first call to apply, nothing
 * is kept between calls.
 */
#include "data/fish_habitats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game::FishHabitats {

const std::array<HabitatRule, 8> RULES = {{
    {"glassray", "橘香岛东南碎光水道", {-130.0f, 0.0f, -90.0f}, 32.0, {0}, {1}, 1, false},
    {"stormminnow", "铁锚港西南雷雨水道", {130.0f, 0.0f, -86.0f}, 32.0, {2}, {0}, 0, false},
    {"catfish", "青岬西南灯影湾", {146.0f, 0.0f, 284.0f}, 34.0, {0, 3}, {1, 2}, 1, true},
    {"deepcoil", "青岬东侧深水回流", {344.0f, 0.0f, 205.0f}, 32.0, {3}, {2}, 2, true},
    {"seahorse", "珊瑚岛东南海草床", {-140.0f, 0.0f, 287.0f}, 30.0, {1}, {1}, 1, false},
    {"whaleshark", "rado东部大洋", {310.0f, 0.0f, 65.0f}, 48.0, {1}, {2}, 2, false},
    {"cornfish", "家园南方金穗暖流", {-82.0f, 0.0f, 145.0f}, 30.0, {1}, {2}, 2, false},
    {"oarfish", "南部星潮深沟", {-20.0f, 0.0f, 310.0f}, 38.0, {2}, {2}, 2, true},
}};

namespace {

// The sea is 760 m across and wraps at its edges.
double wrap_offset(double v) {
    // Gives the shortest signed distance along one axis, from -380 up to but not including 380:
    // 500 becomes 500 - 760 = -260, so points on both sides of an edge count as neighbours.
    return v - 760.0 * std::floor((v + 380.0) / 760.0);
}

bool contains(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

std::string joined(const std::vector<int>& levels, const auto& names) {
    std::string out;
    for (const int level : levels) {
        // Indices without a name are skipped before the separator is added, so {0, 3} gives two
        // names with one " / " between them.
        if (level < 0 || level >= static_cast<int>(names.size())) continue;
        if (!out.empty()) out += " / ";
        out += names[level];
    }
    return out;
}

}  // namespace

bool matches(const HabitatRule& rule, const CastContext& context) {
    // Tests that night is present, not that it is true; a daytime cast carries false and can still
    // get past this line.
    if (!context.point || !context.weather || !context.bait || !context.gear || !context.night) {
        return false;
    }
    const double dx = wrap_offset(double(context.point->x) - double(rule.center.x));
    const double dz = wrap_offset(double(context.point->z) - double(rule.center.z));
    if (std::sqrt(dx * dx + dz * dz) > rule.radius) return false;
    if (!contains(rule.weather, *context.weather)) return false;
    if (!contains(rule.bait, *context.bait)) return false;
    // Weather and bait must be listed, but gear is a minimum: for a rule with gear 1, levels 1, 2
    // and 3 pass.
    if (*context.gear < rule.gear) return false;
    return *context.night == rule.night;
}

void apply(std::vector<double>& weights, std::span<const FishCatalog::SpeciesRecord> species,
           const CastContext& context) {
    // Rows of the rules in the species table, found once; any other list is searched.
    static const std::array<int, RULES.size()> table_rows = [] {
        std::array<int, RULES.size()> out{};
        for (size_t r = 0; r < RULES.size(); ++r) out[r] = FishCatalog::species_number(RULES[r].id);
        return out;
    }();
    // Only the start address is compared, so a span over the table's first rows counts as the
    // table too; the i >= count test below then drops rows past its end.
    const bool is_table = species.data() == FishCatalog::SPECIES.data();
    const size_t count = std::min(weights.size(), species.size());
    for (size_t r = 0; r < RULES.size(); ++r) {
        const HabitatRule& rule = RULES[r];
        size_t i = is_table ? size_t(table_rows[r]) : count;
        if (!is_table) {
            for (size_t k = 0; k < count; ++k) {
                if (species[k].id == rule.id) {
                    i = k;
                    break;
                }
            }
        }
        // Also catches a negative row number, which becomes a huge size_t.
        if (i >= count) continue;
        if (matches(rule, context)) {
            const double floor = rule.id == "cornfish" ? CORNFISH_FLOOR : HABITAT_FLOOR;
            // max never lowers a weight: with a floor of 15, 3 becomes 15 and 20 stays 20.
            weights[i] = std::max(weights[i], floor);
        } else {
            weights[i] = 0.0;
        }
    }
}

std::string description(const HabitatRule& rule) {
    char place[160];
    std::snprintf(place, sizeof place, "圆心 X %.0f / Z %.0f · 半径 %.0f 米", double(rule.center.x),
                  double(rule.center.z), rule.radius);
    std::string out = rule.area;
    out += '\n';
    out += place;
    out += '\n';
    out += rule.night ? "夜晚 20:00–05:00" : "白天 05:00–20:00";
    out += " · ";
    out += joined(rule.weather, WEATHER_NAMES);
    out += "\n饵料：";
    out += joined(rule.bait, BAIT_NAMES);
    out += "\n鱼竿：";
    out += ROD_NAMES[std::clamp(rule.gear, 0, static_cast<int>(ROD_NAMES.size()) - 1)];
    out += "及以上";
    return out;
}

}  // namespace game::FishHabitats
