#include "quests/daily_tasks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "data/quest_validation.h"
#include "data/record_checks.h"

namespace game {

namespace {

using json = nlohmann::json;
using RecordChecks::at;
using RecordChecks::whole;

bool is_new_task(std::string_view id) {
    return std::find(DailyTasks::NEW_TASKS.begin(), DailyTasks::NEW_TASKS.end(), id) !=
           DailyTasks::NEW_TASKS.end();
}

bool valid_offers(const json& offers) {
    if (!offers.is_object() || offers.size() > 5) return false;
    for (auto it = offers.begin(); it != offers.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() != 1 || key[0] < '0' || key[0] > '4') return false;
        const json& quest = it.value();
        if (!quest.is_object() || quest.empty()) return false;
        if (!QuestValidation::valid_quest(quest)) return false;
        if (quest.contains("corn_step")) return false;
        if (!whole(at(quest, "island"), key[0] - '0', key[0] - '0')) return false;
    }
    return true;
}

}  // namespace

DailyTasks::TaskRecord DailyTasks::task(std::string_view id) {
    for (const TaskRecord& row : TASKS) {
        if (id == row.id) return row;
    }
    return TaskRecord{"", "", 0, 0, ""};
}

json DailyTasks::initial(int64_t day) {
    json progress = json::object();
    for (const TaskRecord& row : TASKS) progress[row.id] = 0;
    return json{{"day", day},
                {"progress", progress},
                {"claimed", json::array()},
                {"rewards", json::array()},
                {"ports", json::array()}};
}

json DailyTasks::restored(const json& data) {
    json out = data;
    if (!out.is_object() || out.empty()) return out;
    json& rewards = out["rewards"];
    if (rewards.is_array()) {
        for (auto& r : rewards) {
            if (RecordChecks::finite(r)) r = RecordChecks::to_int(r, 0, MAX_POINTS, 0);
        }
    }
    json& progress = out["progress"];
    if (progress.is_object()) {
        for (std::string_view id : NEW_TASKS) {
            if (!progress.contains(id)) progress[std::string(id)] = 0;
        }
    }
    return out;
}

bool DailyTasks::valid(const json& data) {
    if (!data.is_object()) return false;
    if (data.empty()) return true;
    if (data.contains("real_day") && !data["real_day"].is_boolean()) return false;
    if (data.contains("offers_day") && !whole(data["offers_day"], 1, MAX_DAY)) return false;
    if (!whole(at(data, "day"), 1, MAX_DAY)) return false;
    const json& progress = at(data, "progress");
    if (!progress.is_object()) return false;

    const json& claimed = at(data, "claimed");
    const json& rewards = at(data, "rewards");
    const json& ports = at(data, "ports");
    if (!claimed.is_array() || claimed.size() > TASKS.size()) return false;
    if (!rewards.is_array() || rewards.size() > MILESTONES.size()) return false;
    if (!ports.is_array() || ports.size() > PORTS.size()) return false;
    std::set<int64_t> seen_rewards;
    for (const auto& r : rewards) {
        if (!whole(r, 25, 100)) return false;
        if (!seen_rewards.insert(static_cast<int64_t>(r.get<double>())).second) return false;
    }
    std::set<std::string> seen_claimed;
    for (const auto& c : claimed) {
        if (!c.is_string() || !seen_claimed.insert(c.get<std::string>()).second) return false;
    }
    std::set<std::string> seen_ports;
    for (const auto& p : ports) {
        if (!p.is_string() || !seen_ports.insert(p.get<std::string>()).second) return false;
    }

    for (const TaskRecord& row : TASKS) {
        const json& value = at(progress, row.id);
        if (value.is_null() && !progress.contains(row.id) && is_new_task(row.id)) continue;
        if (!whole(value, 0, row.target)) return false;
    }
    for (const std::string& id : seen_claimed) {
        TaskRecord row = task(id);
        if (row.id[0] == '\0') return false;
        const json& value = at(progress, row.id);
        if (!value.is_number() || value.get<double>() != row.target) return false;
    }
    int64_t points = std::min<int64_t>(MAX_POINTS, POINTS_PER_TASK * claimed.size());
    for (int64_t r : seen_rewards) {
        if (std::find(MILESTONES.begin(), MILESTONES.end(), r) == MILESTONES.end()) return false;
        if (r > points) return false;
    }
    for (const std::string& p : seen_ports) {
        if (std::find(PORTS.begin(), PORTS.end(), p) == PORTS.end()) return false;
    }
    if (data.contains("offers") && !valid_offers(data["offers"])) return false;
    double visits = std::min<double>(2.0, static_cast<double>(ports.size()));
    return at(progress, "visit").get<double>() == visits;
}

}  // namespace game
