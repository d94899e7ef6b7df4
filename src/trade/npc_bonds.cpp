#include "trade/npc_bonds.h"

#include "data/record_checks.h"

namespace game {

namespace {

bool valid_list(const nlohmann::json& list, double lo, double hi) {
    if (!list.is_array() || list.size() != static_cast<size_t>(NpcBonds::PEOPLE)) return false;
    for (const auto& v : list) {
        if (!RecordChecks::whole(v, lo, hi)) return false;
    }
    return true;
}

}  // namespace

nlohmann::json NpcBonds::initial() {
    json levels = json::array();
    json days = json::array();
    for (int i = 0; i < PEOPLE; ++i) {
        levels.push_back(START_LEVELS[i]);
        days.push_back(NO_GIFT_DAY);
    }
    return json{{"levels", levels}, {"gift_days", days}};
}

bool NpcBonds::valid(const json& data) {
    if (!data.is_object()) return false;
    if (data.empty()) return true;
    return valid_list(RecordChecks::at(data, "levels"), 0, 100) &&
           valid_list(RecordChecks::at(data, "gift_days"), NO_GIFT_DAY, MAX_GIFT_DAY);
}

}  // namespace game
