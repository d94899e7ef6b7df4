/*
 * Checks a saved treasure cycle record without changing it, and stops at the first value that
 * breaks a rule. Each key may be absent, so an empty object passes, but a key that is present must
 * have the right type and range. Treasure ids are checked against the trade catalog, so removing a
 * row there makes records that name it invalid.
 */
#include "data/treasure_cycle.h"

#include "data/record_checks.h"

#include <cmath>

#include "data/economy_account.h"
#include "data/trade_catalog.h"

namespace game {

using json = nlohmann::json;
using namespace TreasureCycle;

namespace {

bool known_treasure(const std::string& id) {
    return !TradeCatalog::treasure(id).id.empty();
}

}  // namespace

bool TreasureCycle::valid(const json& value) {
    if (!value.is_object()) return false;
    // The lower bound is -1 here, while the generations below start at 0.
    if (auto it = value.find("cycle");
        it != value.end() && !RecordChecks::whole(*it, -1, MAX_CYCLE))
        return false;
    if (auto it = value.find("refresh_day");
        it != value.end() && !RecordChecks::whole(*it, 1, MAX_REFRESH_DAY))
        return false;
    if (auto it = value.find("stock"); it != value.end()) {
        if (!it->is_array() || it->size() > STOCK_SIZE) return false;
        for (const json& s : *it)
            if (!s.is_string() || !known_treasure(s.get<std::string>())) return false;
    }
    if (auto it = value.find("positions"); it != value.end()) {
        if (!it->is_object()) return false;
        for (const auto& [k, p] : it->items()) {
            // A position is exactly two numbers, each from -400 to 400.
            if (!known_treasure(k) || !p.is_array() || p.size() != 2) return false;
            for (const json& c : p) {
                if (!RecordChecks::number(c, -MAX_COORDINATE, MAX_COORDINATE)) return false;
            }
        }
    }
    if (auto it = value.find("generations"); it != value.end()) {
        if (!it->is_object()) return false;
        for (const auto& [k, g] : it->items())
            if (!known_treasure(k) || !RecordChecks::whole(g, 0, MAX_CYCLE)) return false;
    }
    return true;
}

}  // namespace game
