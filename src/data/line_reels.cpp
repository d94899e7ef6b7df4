/*
 * Tells who sells a reel, words its details and checks the player's reel state. valid relies on
 * number for type and range, then on a list of the levels seen so far for duplicates and
 * ownership; initial builds a state that valid accepts.
 */
#include "data/line_reels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/json_util.h"
#include "data/trade_catalog.h"

namespace game::LineReels {

const LineReelRecord& row(int level) {
    return ITEMS[std::clamp(level, 0, MAX_LEVEL)];
}

std::string_view source(int level) {
    if (level == 0) return "开局自带";
    if (level == 3) return "海上雾灯行商";
    return "岛屿商店 · 补给";
}

bool sold_by(std::string_view seller, int level) {
    if (level < 1 || level > 3) return false;
    // The merchant is settled here and sells just level 3; shops sell levels 1 and 2, and level 0
    // is sold by nobody.
    if (seller == TradeCatalog::MERCHANT) return level == 3;
    return level <= 2 && !TradeCatalog::shop(seller).id.empty();
}

std::string detail(int level) {
    const LineReelRecord& reel = row(level);
    const std::string from(source(level));
    char buf[160];
    std::snprintf(buf, sizeof buf, "承力 ×%.2f · 伤害 ×%.2f · %s", reel.strength, reel.damage,
                  from.c_str());
    return buf;
}

nlohmann::json initial() {
    return nlohmann::json{{"owned", nlohmann::json::array({0})}, {"equipped", 0}};
}

bool number(const nlohmann::json& value) {
    return eng::json_util::is_whole(value, 0, MAX_LEVEL);
}

bool valid(const nlohmann::json& value) {
    if (!value.is_object()) return false;
    const auto owned = value.find("owned");
    if (owned == value.end() || !owned->is_array()) return false;
    if (owned->empty() || owned->size() > ITEMS.size()) return false;
    std::vector<int> levels;
    for (const auto& entry : *owned) {
        if (!number(entry)) return false;
        // Read as double because number also accepts 2.0; the value is whole and at most 3, so the
        // cast is exact.
        const int level = static_cast<int>(entry.get<double>());
        if (std::find(levels.begin(), levels.end(), level) != levels.end()) return false;
        levels.push_back(level);
    }
    // The starting reel can't be missing: owned [1, 2] is refused.
    if (std::find(levels.begin(), levels.end(), 0) == levels.end()) return false;
    const auto equipped = value.find("equipped");
    if (equipped == value.end() || !number(*equipped)) return false;
    const int level = static_cast<int>(equipped->get<double>());
    // The equipped reel must be owned: owned [0, 2] with equipped 1 is refused.
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

}  // namespace game::LineReels
