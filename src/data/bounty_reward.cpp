/*
 * Keeps the delivery count and the one-time claim flag and moves both to and from JSON: valid() is
 * the strict check, while restore() starts from zero and takes over only the keys with a usable
 * type.
 */
#include "data/bounty_reward.h"

#include "data/record_checks.h"

#include "data/economy_account.h"
#include "engine/core/json_util.h"

namespace game {

using json = nlohmann::json;

bool BountyReward::deliver() {
    if (completed < MAX_COMPLETED) ++completed;
    // The flag is raised before returning, so delivery 31 gives false. A restored count of 40
    // still unclaimed passes too, on its next delivery.
    if (completed >= TARGET && !claimed) {
        claimed = true;
        return true;
    }
    return false;
}

json BountyReward::snapshot() const {
    return json{{"completed", completed}, {"claimed", claimed}};
}

void BountyReward::restore(const json& data) {
    completed = 0;
    claimed = false;
    if (!data.is_object()) return;
    auto c = data.find("completed");
    if (c != data.end() && c->is_number())
        completed = eng::json_util::to_int_clamped(c->get<double>(), 0, MAX_COMPLETED);
    auto k = data.find("claimed");
    if (k != data.end() && k->is_boolean()) claimed = k->get<bool>();
}

std::string BountyReward::description() const {
    if (claimed) return "珍奇 · 荒星执契 · 已获得 · 100 m";
    return "珍奇 · 荒星执契 · 群岛委托 " + std::to_string(completed) + " / 30 · 鱼单/物资单共计";
}

bool BountyReward::valid(const json& data) {
    if (!data.is_object()) return false;
    if (data.empty()) return true;
    auto c = data.find("completed");
    auto k = data.find("claimed");
    if (c == data.end() || !RecordChecks::whole(*c, 0, MAX_COMPLETED)) return false;
    if (k == data.end() || !k->is_boolean()) return false;
    // Flag and count must agree: 30 with claimed false is refused, and so is 29 with claimed true.
    return k->get<bool>() == (c->get<double>() >= TARGET);
}

}  // namespace game
