/*
 * Builds the model paths of rods and baits from a level, clamped first, so rod level 9 gives the
 * last rod's path instead of reading past the table.
 */
#include "data/rod_styles.h"

#include <algorithm>

#include "data/trade_catalog.h"

namespace game {

std::string rod_model_path(int level) {
    level = std::clamp(level, 0, ROD_LEVELS - 1);
    return "assets/models/rods/" + std::string(ROD_STYLES[size_t(level)].id) + ".glb";
}

std::string bait_model_path(int level) {
    level = std::clamp(level, 0, int(TradeCatalog::BAITS.size()) - 1);
    return "assets/models/baits/" + std::string(TradeCatalog::BAITS[size_t(level)].id) + ".glb";
}

}  // namespace game
