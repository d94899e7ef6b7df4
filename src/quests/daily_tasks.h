#pragma once
// Daily tasks and activity chests: the task table, the saved DailyTaskState with its rules, and
// the component that measures sailing and port calls, counts what it is told, and pays claims
// through the device's daily coin account in two phases (reserve, pay in, save, acknowledge).
//
// DailyTaskState ("daily_tasks"; {} means none yet): {"day": 1..999999, "real_day": bool
// (optional), "progress": {task id: 0..target}, "claimed": [task ids], "rewards":
// [thresholds], "ports": [port ids], "offers": {"0".."4": IslandQuest} (optional),
// "offers_day": 1..999999 (optional), "paid": {token: coins actually paid} (optional)}.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "trade/trade_peers.h"

namespace game {

class EconomyAccount;
class World;

class DailyTasks : public eng::Node, public ActivityTally {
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
    static constexpr double PORT_RADIUS = 12.0;
    static constexpr double SAIL_MIN_SPEED = 0.25;
    static constexpr double SAIL_MIN_JUMP = 2.0;
    static constexpr double SAIL_MAX_SPEED = 80.0;
    static constexpr const char* SAVE_RETRY =
        "每日奖励已入账，存档暂未写入 · 稍后自动重试，不会重复发放";

    // The row with that id, or an empty record (id "") for an unknown id.
    static TaskRecord task(std::string_view id);
    // A fresh state for an account day: every progress 0, nothing claimed, no ports, no offers.
    static json initial(int64_t day);
    // The state to use after loading a save: a deep copy with the chest thresholds as
    // integers and missing progress of the newer tasks as 0; an empty state stays empty.
    static json restored(const json& data);
    static bool valid(const json& data);
    // The payment token of a task ("task:" + id) or of a chest ("milestone:" + threshold).
    static std::string task_token(std::string_view id);
    static std::string chest_token(int threshold);

    // What the tasks need of the game beyond the world root's own fields. The record lives with
    // the save, which sits above this folder.
    struct Host {
        std::function<json&()> daily_state;
        std::function<EconomyAccount&()> account;
        std::function<std::string()> save_path;
        // The save file write itself (true when written or when nothing is to be written).
        std::function<bool()> save_game;
        std::function<void(const json&)> apply_reward;
        std::function<void()> recover_reward;
        // A panel, the salvage or an encounter holds the world.
        std::function<bool()> busy;
        // The trade controller's save, which reports its own failure.
        std::function<void()> save;
        std::function<void()> play_coins;
    };

    DailyTasks();
    ~DailyTasks() override;

    World* world = nullptr;
    Host host;
    glm::vec3 previous{0.0f};
    double travel = 0.0;
    int64_t last_paid = 0;
    // With no task page to claim from, every finished task and reached chest is claimed as soon
    // as the world is free again (not fishing, no panel), and a notice says what it paid. A
    // refused claim is tried again every few seconds.
    bool auto_claim = false;
    static constexpr double CLAIM_RETRY_SECONDS = 5.0;

    void setup(World& host_world, Host hooks);
    json& state();
    void record(std::string_view id, int64_t amount = 1) override;
    void visit(std::string_view id);
    bool claim_task(std::string_view id, int64_t expected_day);
    bool claim_reward(int threshold, int64_t expected_day);
    int64_t payout(const std::string& token, int64_t amount);
    // What a claim paid, which the daily cap may have cut below its face value (a claim of an
    // older state, which kept no figure, counts at face value).
    int64_t paid(const std::string& token, int64_t face);
    int points();
    int ready_count();
    // Claims every finished task, then every reached chest; the notice of what each paid (with
    // `quiet` refusals are left out).
    std::string claim_ready(bool quiet = false);
    // One physics tick of `delta` seconds.
    void tick(double delta);
    void physics_process(double dt) override;

  private:
    bool holds_records() const;
    // The account clock's day the sailing count last read the record on: a new one may start
    // the count afresh.
    int64_t travel_day_ = 0;
    bool grant(const std::string& token, int64_t amount);
    void run_auto_claims(double delta);
    bool claims_due_ = false;
    double retry_clock_ = 0.0;
    json detached_ = json::object();
};

}  // namespace game
