/*
 * Keeps one day's task record: counts what the player does, rolls the record over when the
 * account's day changes, and pays for finished tasks and activity chests. World events and the
 * per-tick sailing and port checks feed record(), which raises progress up to each target. Claims
 * mark the record first, then go through grant(), which reserves coins with the account shared
 * between saves, applies them and saves. Claimed tasks yield the points that open chests, so tasks
 * are claimed before chests. Nearly all access goes through state(), which may replace the whole
 * record, so references into it must not be kept across calls.
 */
#include "quests/daily_tasks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "data/economy_account.h"
#include "data/home_island.h"
#include "data/quest_validation.h"
#include "data/record_checks.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "world/world.h"

namespace game {

namespace {

using json = nlohmann::json;
using RecordChecks::at;
using RecordChecks::whole;

bool is_new_task(std::string_view id) {
    return std::find(DailyTasks::NEW_TASKS.begin(), DailyTasks::NEW_TASKS.end(), id) !=
           DailyTasks::NEW_TASKS.end();
}

// Offers are keyed by island, "0" to "4", and each quest must name the same island as its key: the
// quest under "3" needs island 3. A quest carrying corn_step is refused here.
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

size_t port_count(const json& st) {
    const json& ports = at(st, "ports");
    return ports.is_array() ? ports.size() : 0;
}

// Compares as JSON values, so a stored 25.0 still matches the integer 25. Anything but an array
// lists nothing.
bool listed(const json& list, const json& value) {
    return list.is_array() && std::find(list.begin(), list.end(), value) != list.end();
}

// What each claimed task and chest really paid: at most its face value, only for claims.
bool valid_paid(const json& paid, const json& claimed, const std::set<int64_t>& rewards) {
    if (!paid.is_object() || paid.size() > DailyTasks::TASKS.size() + DailyTasks::MILESTONES.size())
        return false;
    for (auto it = paid.begin(); it != paid.end(); ++it) {
        const std::string& token = it.key();
        // Stays -1 for an unknown token, or for one whose task or chest is not claimed, and the
        // check below then refuses the record.
        int64_t face = -1;
        for (const auto& row : DailyTasks::TASKS)
            if (token == DailyTasks::task_token(row.id) && listed(claimed, json(row.id)))
                face = row.coins;
        for (size_t i = 0; i < DailyTasks::MILESTONES.size(); ++i)
            if (token == DailyTasks::chest_token(DailyTasks::MILESTONES[i]) &&
                rewards.count(DailyTasks::MILESTONES[i]))
                face = DailyTasks::REWARDS[i];
        if (face < 0 || !whole(it.value(), 0, double(face))) return false;
    }
    return true;
}

}  // namespace

// These tokens name a claim both in the account and in the record's "paid" table, so a change of
// spelling would orphan figures already saved.
std::string DailyTasks::task_token(std::string_view id) { return "task:" + std::string(id); }
std::string DailyTasks::chest_token(int threshold) {
    return "milestone:" + std::to_string(threshold);
}

// An unknown id gives a row with an empty id; callers test its first character rather than a
// pointer.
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

// Prepares a loaded record for valid(): numeric chest thresholds become integers and tasks added
// later start at 0. A missing "rewards" or "progress" turns into null here, which valid() refuses.
// An empty record passes through unchanged.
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

// Accepts an empty record, meaning no day has been started. Otherwise the parts must agree with
// each other: a claim needs full progress, a chest needs the points of the claims, and the visit
// count must follow from the ports listed.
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
        // The range check above makes this conversion exact; the set then refuses a chest listed
        // twice, whether written as 25 or 25.0.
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
        // Only a task from NEW_TASKS may be absent; one stored as an explicit null still fails.
        if (value.is_null() && !progress.contains(row.id) && is_new_task(row.id)) continue;
        if (!whole(value, 0, row.target)) return false;
    }
    for (const std::string& id : seen_claimed) {
        TaskRecord row = task(id);
        if (row.id[0] == '\0') return false;
        const json& value = at(progress, row.id);
        if (!value.is_number() || value.get<double>() != row.target) return false;
    }
    // Points are not stored but derived from the number of claims, so a chest above that sum
    // cannot have been earned.
    int64_t points = std::min<int64_t>(MAX_POINTS, POINTS_PER_TASK * claimed.size());
    for (int64_t r : seen_rewards) {
        if (std::find(MILESTONES.begin(), MILESTONES.end(), r) == MILESTONES.end()) return false;
        if (r > points) return false;
    }
    for (const std::string& p : seen_ports) {
        if (std::find(PORTS.begin(), PORTS.end(), p) == PORTS.end()) return false;
    }
    if (data.contains("offers") && !valid_offers(data["offers"])) return false;
    if (data.contains("paid") && !valid_paid(data["paid"], claimed, seen_rewards)) return false;
    // With three ports listed, "visit" must stand at exactly 2; with one, at 1.
    double visits = std::min<double>(2.0, static_cast<double>(ports.size()));
    return at(progress, "visit").get<double>() == visits;
}

// --- the running tasks ----------------------------------------------------------------------

DailyTasks::DailyTasks() : eng::Node("DailyTasks") {
    // The boat's last position follows it also while the game is paused.
    set_process_mode(ProcessMode::ALWAYS);
}
DailyTasks::~DailyTasks() = default;

void DailyTasks::setup(World& host_world, Host hooks) {
    world = &host_world;
    host = std::move(hooks);
    world->components.add_as<ActivityTally>(*this);
    // Starting at the boat's own position keeps the first tick from measuring a leap.
    previous = world->boat_position();
    // One practice per hooked cast; a kept fish is a catch, a released one (or one the full
    // hold sent back) a release, counted before a commission's notice takes the event line.
    WorldEvents& heard = world->events;
    heard.on<FishHooked>(this, [this](const FishHooked&) { record("hooked"); });
    heard.on_first<FishSettled>(this, [this](const FishSettled& e) { record(e.kept ? "caught" : "released"); });
    heard.on<FishSold>(this, [this](const FishSold& e) { record("sold", e.count); });
    // The bounty board's orders count; a story's order is the story's own.
    heard.on<OrderDelivered>(this, [this](const OrderDelivered& e) {
        if (!e.story) record("bounty");
    });
}

// Returns the record for the account's current day, starting a fresh one if the stored day
// differs. Without a daily_state hook it works on a detached record; without an account it returns
// what is there, with no day check.
json& DailyTasks::state() {
    json& st = host.daily_state ? host.daily_state() : detached_;
    if (!host.account) return st;
    EconomyAccount& acc = host.account();
    const int64_t day = acc.day();
    if (st.is_object() && !st.empty() && !st.contains("real_day")) {
        // An older state: its claims count as paid today, at their former prices.
        acc.migrate_daily(st);
        // Stamping today's date keeps the migrated record through the day check below, which would
        // otherwise replace it and lose its claims.
        st["day"] = day;
        st["real_day"] = true;
    }
    if (!st.is_object() || st.empty() || !whole(at(st, "day"), double(day), double(day))) {
        st = initial(day);
        st["real_day"] = true;
        // The fraction of a metre sailed belongs to the old day and goes with it.
        travel = 0.0;
    }
    json& progress = st["progress"];
    for (std::string_view id : NEW_TASKS)
        if (!progress.contains(id)) progress[std::string(id)] = 0;
    return st;
}

bool DailyTasks::holds_records() const {
    // A missing world counts as the title menu holding it.
    return world && !world->voyage.menu_active;
}

// Adds to a task's progress, capped at its target, and reacts only on the call that reaches it.
// With a target of 3, going from 2 by 5 stores 3 and announces it; further calls find the target
// already met and stay silent. Unknown ids and amounts of zero or less do nothing.
void DailyTasks::record(std::string_view id, int64_t amount) {
    if (!holds_records() || amount <= 0) return;
    const TaskRecord row = task(id);
    if (row.id[0] == '\0') return;
    json& st = state();
    json& progress = st["progress"];
    const int64_t before = RecordChecks::to_int(at(progress, row.id), 0, row.target, 0);
    int64_t after = std::min<int64_t>(row.target, before + amount);
    // The port count follows the ports listed, whoever reports a visit.
    if (std::string_view(row.id) == "visit")
        after = std::min<int64_t>(row.target, int64_t(port_count(st)));
    progress[row.id] = after;
    if (before >= row.target || after < row.target) return;
    // Only a mark is set here; the payment waits for run_auto_claims at the end of a tick that is
    // not held, so no claim runs inside an event handler.
    if (auto_claim) claims_due_ = true;
    else if (world) world->show_event("每日任务完成：" + std::string(row.title) + " · 打开任务领取");
}

// Counts a port once per day and saves only when it is new. `id` must be one of PORTS, since
// valid() refuses a record that lists another.
void DailyTasks::visit(std::string_view id) {
    if (!holds_records()) return;
    json& ports = state()["ports"];
    if (listed(ports, json(std::string(id)))) return;
    // The port has to be listed before record() runs, because the visit count is taken from the
    // list and not from the amount passed.
    ports.push_back(std::string(id));
    record("visit");
    if (host.save) host.save();
}

int64_t DailyTasks::payout(const std::string& token, int64_t amount) {
    return host.account ? host.account().remaining(token, amount) : 0;
}

// A claim with no recorded figure counts as paid in full at its face value.
int64_t DailyTasks::paid(const std::string& token, int64_t face) {
    const json& figure = at(at(state(), "paid"), token.c_str());
    return figure.is_number() ? RecordChecks::to_int(figure, 0, face, face) : face;
}

int DailyTasks::points() {
    const json& claimed = state()["claimed"];
    return int(std::min<size_t>(MAX_POINTS, POINTS_PER_TASK * claimed.size()));
}

// Counts unclaimed finished tasks and chests. Chests go by points from tasks already claimed, so
// claiming a task can make another chest ready.
int DailyTasks::ready_count() {
    json& st = state();
    int n = 0;
    for (const TaskRecord& row : TASKS)
        if (RecordChecks::to_int(at(st["progress"], row.id), 0, row.target, 0) >= row.target &&
            !listed(st["claimed"], json(row.id)))
            ++n;
    const int p = points();
    for (int m : MILESTONES)
        if (p >= m && !listed(st["rewards"], json(m))) ++n;
    return n;
}

// `expected_day` is the day the caller was acting on; if the record has since rolled over, the
// claim is refused instead of landing on the new day.
bool DailyTasks::claim_task(std::string_view id, int64_t expected_day) {
    if (host.recover_reward) host.recover_reward();
    json& st = state();
    if (!whole(at(st, "day"), double(expected_day), double(expected_day))) return false;
    const TaskRecord row = task(id);
    if (row.id[0] == '\0' || listed(st["claimed"], json(row.id))) return false;
    if (RecordChecks::to_int(at(st["progress"], row.id), 0, row.target, 0) < row.target)
        return false;
    // The claim is entered before grant(), which hands the whole daily record to the account's
    // reserve; that record must already show it.
    st["claimed"].push_back(row.id);
    if (grant(task_token(row.id), row.coins)) return true;
    // Undoes the claim after a failed grant. The list is fetched again because the hooks run in
    // between may have replaced the record.
    json& claimed = host.daily_state ? host.daily_state()["claimed"] : st["claimed"];
    claimed.erase(std::remove(claimed.begin(), claimed.end(), json(row.id)), claimed.end());
    return false;
}

bool DailyTasks::claim_reward(int threshold, int64_t expected_day) {
    if (host.recover_reward) host.recover_reward();
    json& st = state();
    if (!whole(at(st, "day"), double(expected_day), double(expected_day))) return false;
    auto m = std::find(MILESTONES.begin(), MILESTONES.end(), threshold);
    if (m == MILESTONES.end() || listed(st["rewards"], json(threshold)) || points() < threshold)
        return false;
    st["rewards"].push_back(threshold);
    // MILESTONES and REWARDS run in parallel, so the threshold's position picks its coins.
    if (grant(chest_token(threshold), REWARDS[size_t(m - MILESTONES.begin())])) return true;
    json& rewards = host.daily_state ? host.daily_state()["rewards"] : st["rewards"];
    rewards.erase(std::remove(rewards.begin(), rewards.end(), json(threshold)), rewards.end());
    return false;
}

// Pays a claim already entered in the record: write the expected figure, reserve, apply, save,
// acknowledge. False means nothing was granted and the caller must take the claim back; the "paid"
// entry is removed here.
bool DailyTasks::grant(const std::string& token, int64_t amount) {
    if (!host.account || !host.daily_state) return false;
    if (host.recover_reward) host.recover_reward();
    EconomyAccount& acc = host.account();
    json& daily = host.daily_state();
    auto forget_paid = [&] {
        json& d = host.daily_state();
        if (d.contains("paid") && d["paid"].is_object()) d["paid"].erase(token);
    };
    const json& today = acc.state();
    if (!today.empty() && listed(at(today, "claimed"), json(token))) {
        // Claimed today in another save: this one keeps the claim and gets nothing.
        last_paid = 0;
        daily["paid"][token] = 0;
        // With no coins moving, the saved claim is the whole result, so a failed save undoes it.
        if (host.save_game && host.save_game()) return true;
        forget_paid();
        return false;
    }
    // The page shows what a claim really paid, which the cap may have cut.
    const int64_t expected = acc.remaining(token, amount);
    // Written before the reserve so that the record passed along with it already carries the
    // figure.
    daily["paid"][token] = expected;
    const json receipt =
        acc.reserve(token, amount, host.save_path ? host.save_path() : std::string(), daily);
    if (receipt.empty()) {
        forget_paid();
        return false;
    }
    last_paid = RecordChecks::to_int(at(receipt, "coins"), 0, EconomyAccount::DAILY_CAP, 0);
    if (host.apply_reward) host.apply_reward(receipt);
    if (last_paid != expected) {
        eng::log_error("daily tasks: %s paid %d, %d expected", token, last_paid, expected);
        host.daily_state()["paid"][token] = last_paid;
    }
    // The receipt is acknowledged only once the save holding the coins has succeeded. If saving
    // fails it stays open, the player is told, and the claim still counts as granted.
    if (host.save_game && host.save_game()) {
        acc.acknowledge(host.save_path ? host.save_path() : std::string());
    } else if (world) {
        world->show_event(SAVE_RETRY);
    }
    if (host.play_coins) host.play_coins();
    return true;
}

std::string DailyTasks::claim_ready(bool quiet) {
    std::vector<std::string> parts;
    auto outcome = [&](const std::string& what, bool ok, bool elsewhere, int64_t face) {
        if (!ok) return what + " · 暂未领取";
        if (elsewhere) return what + " · 今日已在其他存档领取";
        std::string text = eng::format("%s · 银币 +%d", what, last_paid);
        // A claim worth 20 that paid 10 shows +10 followed by the note on the day's limit.
        if (last_paid < face) text += "（今日上限 80）";
        return text;
    };
    // Must be asked before claiming, since afterwards the token could be listed because of this
    // very claim.
    auto claimed_elsewhere = [&](const std::string& token) {
        if (!host.account) return false;
        const json& today = host.account().state();
        return !today.empty() && listed(at(today, "claimed"), json(token));
    };
    const int64_t day = RecordChecks::to_int(at(state(), "day"), 1, int64_t(MAX_DAY), 1);
    for (const TaskRecord& row : TASKS) {
        // Fetched anew for each task, as the previous claim may have replaced the record.
        json& st = state();
        if (RecordChecks::to_int(at(st["progress"], row.id), 0, row.target, 0) < row.target ||
            listed(st["claimed"], json(row.id)))
            continue;
        const bool elsewhere = claimed_elsewhere(task_token(row.id));
        const bool ok = claim_task(row.id, day);
        if (ok || !quiet) parts.push_back(outcome("每日任务完成：" + std::string(row.title), ok, elsewhere, row.coins));
    }
    for (size_t i = 0; i < MILESTONES.size(); ++i) {
        const int m = MILESTONES[i];
        // Points are read afresh, so chests opened by the tasks claimed just above are paid in the
        // same call.
        if (points() < m || listed(state()["rewards"], json(m))) continue;
        const bool elsewhere = claimed_elsewhere(chest_token(m));
        const bool ok = claim_reward(m, day);
        if (ok || !quiet) parts.push_back(outcome(eng::format("活跃宝箱 %d", int64_t(m)), ok, elsewhere, REWARDS[i]));
    }
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : " · ") + p;
    return text;
}

// Claims at once when a task has just been completed, and otherwise looks for leftovers every
// CLAIM_RETRY_SECONDS. Those retries are quiet: failures are left out of the event line.
void DailyTasks::run_auto_claims(double delta) {
    if (!auto_claim) return;
    retry_clock_ += delta;
    const bool retry = retry_clock_ >= CLAIM_RETRY_SECONDS;
    if (retry) retry_clock_ = 0.0;
    if (!claims_due_ && !(retry && ready_count() > 0)) return;
    const bool quiet = !claims_due_;
    // Cleared before claiming, so a failed claim waits for the next retry instead of running again
    // every tick.
    claims_due_ = false;
    const std::string text = claim_ready(quiet);
    if (!text.empty() && world) world->show_event(text);
}

void DailyTasks::tick(double delta) {
    if (!world) return;
    const glm::vec3 here = world->boat_position();
    const double moved = glm::length(World::navigation_offset(previous, here));
    // Updated before the held check, so distance covered while paused, fishing or in a menu is not
    // credited afterwards.
    previous = here;
    const bool held = !holds_records() || world->fishing || (host.busy && host.busy()) ||
                      (tree() && tree()->paused);
    if (held) return;
    // Sailing backwards counts too. A step longer than top speed allows is taken as a jump and
    // earns nothing; SAIL_MIN_JUMP keeps that limit from shrinking too far on short ticks.
    if (std::abs(world->speed) > SAIL_MIN_SPEED &&
        moved < std::max(SAIL_MIN_JUMP, SAIL_MAX_SPEED * delta)) {
        // The record is read (and a new day's started, which drops the fraction sailed before)
        // only when a whole metre is due or the day may have turned, not at every tick.
        const int64_t today = host.account ? host.account().today() : 0;
        json* st = nullptr;
        if (travel + moved >= 1.0 || today != travel_day_) {
            // Called before this tick's distance is added, because a new day resets `travel` and
            // would wipe it.
            st = &state();
            travel_day_ = today;
        }
        travel += moved;
        if (travel >= 1.0) {
            json& rec = st ? *st : state();
            const double metres = std::floor(travel);
            // Only whole metres are recorded: 0.7 left over plus 0.6 sailed records 1 and keeps
            // 0.3.
            travel -= metres;
            const TaskRecord sail = task("sail");
            const int64_t before = RecordChecks::to_int(at(rec["progress"], "sail"), 0, sail.target, 0);
            record("sail", int64_t(metres));
            const int64_t after = RecordChecks::to_int(at(state()["progress"], "sail"), 0, sail.target, 0);
            // Saves on the tick that completes the task, not at each metre.
            if (before < sail.target && after == sail.target && host.save) host.save();
        }
    }
    // Needs no speed, so a boat lying still within PORT_RADIUS is counted; visit() ignores
    // repeats.
    for (const TradeCatalog::ShopRecord& shop : TradeCatalog::SHOPS)
        if (glm::length(World::navigation_offset(here, shop.approach)) <= PORT_RADIUS)
            visit(shop.id);
    if (glm::length(World::navigation_offset(here, home_island::BERTH)) <= PORT_RADIUS)
        visit("home");
    // Comes last so that a task finished by this tick's sailing or port call is paid in the same
    // tick.
    run_auto_claims(delta);
}

void DailyTasks::physics_process(double dt) { tick(dt); }

}  // namespace game
