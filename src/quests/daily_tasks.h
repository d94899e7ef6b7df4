#pragma once
// Daily tasks and activity chests. For now the task table and the saved DailyTaskState with
// its rules; progress, claims and payment come with the world.
//
// DailyTaskState ("daily_tasks"; {} means none yet): {"day": 1..999999, "real_day": bool
// (optional), "progress": {task id: 0..target}, "claimed": [task ids], "rewards":
// [thresholds], "ports": [port ids], "offers": {"0".."4": IslandQuest} (optional),
// "offers_day": 1..999999 (optional)}.

#include <array>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class DailyTasks {
  public:
    using json = nlohmann::json;

    struct TaskRecord {
        const char* id;
        const char* title;
        int target;
        int coins;
        const char* goal;
    };

    static constexpr std::array<TaskRecord, 8> TASKS = {{
        {"caught", "今日渔获", 3, 6, "把 3 条鱼收进鱼舱"},
        {"sold", "码头生意", 2, 6, "在码头卖出 2 条鱼"},
        {"sail", "乘风出航", 500, 5, "驾船航行 500 米"},
        {"visit", "群岛走访", 2, 5, "靠近 2 个不同的码头"},
        {"bounty", "完成悬赏", 1, 6, "交付 1 次居民委托"},
        {"hooked", "垂钓练习", 3, 4, "让 3 条鱼咬钩"},
        {"released", "放归大海", 2, 6, "放流 2 条鱼"},
        {"supply", "整装出海", 1, 2, "在商店补给一次燃料、淡水、干粮或鱼饵"},
    }};
    static constexpr std::array<int, 4> MILESTONES = {25, 50, 75, 100};
    static constexpr std::array<int, 4> REWARDS = {5, 8, 12, 15};
    static constexpr std::array<std::string_view, 3> NEW_TASKS = {"hooked", "released", "supply"};
    static constexpr std::array<std::string_view, 6> PORTS = {"home",     "harbor",  "town",
                                                              "industry", "transit", "reef"};
    static constexpr int POINTS_PER_TASK = 25;
    static constexpr int MAX_POINTS = 100;
    static constexpr double MAX_DAY = 999999.0;

    // The row with that id, or an empty record (id "") for an unknown id.
    static TaskRecord task(std::string_view id);
    // A fresh state for an account day: every progress 0, nothing claimed, no ports, no offers.
    static json initial(int64_t day);
    // The state to use after loading a save: a deep copy with the chest thresholds as
    // integers and missing progress of the newer tasks as 0; an empty state stays empty.
    static json restored(const json& data);
    static bool valid(const json& data);
};

}  // namespace game
