/*
 * Keeps one JSON record of the account day: coins spent, tokens claimed, bounty allowances used,
 * and the receipts still open for each slot. live() finds the record, in memory or in the disk's
 * table, and state() rolls it over to today before handing it out. Reservations and settlements
 * edit that record in place, call save(), and put the old content back when the write fails.
 * Receipts stay open across days until acknowledge() or settle_bounty() closes them.
 */
#include "data/economy_account.h"

#include "data/record_checks.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/save_disk.h"
#include "data/save_io.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace game {

using json = nlohmann::json;

const std::array<const char*, 12> EconomyAccount::TOKENS = {
    "task:caught",  "task:sold",    "task:sail",     "task:visit",
    "task:bounty",  "task:hooked",  "task:released", "task:supply",
    "milestone:25", "milestone:50", "milestone:75",  "milestone:100"};

// One count for the process: accounts on the same disk share their records.
uint64_t EconomyAccount::receipt_moves_ = 0;

namespace {

// Holds each key that valid() insists on. bounty_pending is left out because it is optional;
// reserve_bounty_pending() adds it at first use.
json fresh_day(int64_t today) {
    json r = json::object();
    r["day"] = today;
    r["spent"] = 0;
    r["claimed"] = json::array();
    r["bounties"] = 0;
    r["pending"] = json::object();
    r["migrated"] = false;
    return r;
}

bool claimed_has(const json& rec, const std::string& token) {
    // rec is const here, so the key must exist: operator[] on a const json object cannot add a
    // missing one. Callers rule out the empty record first.
    const json& c = rec["claimed"];
    if (!c.is_array()) return false;
    return std::any_of(c.begin(), c.end(), [&](const json& t) {
        return t.is_string() && t.get<std::string>() == token;
    });
}

std::string receipt_id() {
    std::vector<uint8_t> b = eng::random_bytes(4);
    uint32_t r = 0;
    // Packs the four bytes with the first one highest: 1, 2, 3, 4 give 16909060. The random half
    // keeps ids apart when two tick counts happen to agree.
    for (uint8_t x : b) r = (r << 8) | x;
    return std::to_string(eng::ticks_usec()) + ":" + std::to_string(r);
}

}  // namespace

std::string EconomyAccount::PATH() {
    return eng::files::data_dir() + "/" + FILE_NAME;
}

bool EconomyAccount::is_token(const json& value) {
    if (!value.is_string()) return false;
    const std::string& s = value.get_ref<const std::string&>();
    return std::any_of(TOKENS.begin(), TOKENS.end(), [&](const char* t) { return s == t; });
}

bool EconomyAccount::valid(const json& data) {
    if (!data.is_object()) return false;
    if (!RecordChecks::whole(data.value("day", json()), 1, MAX_DAY)) return false;
    // The limit is 10000 and not DAILY_CAP because migrate_daily() may store more than the cap:
    // the eight old tasks alone come to 148 coins, and the four milestones add 100.
    if (!RecordChecks::whole(data.value("spent", json()), 0, 10000)) return false;
    if (!RecordChecks::whole(data.value("bounties", json()), 0, BOUNTY_BONUS_PER_DAY)) return false;
    auto claimed = data.find("claimed");
    if (claimed == data.end() || !claimed->is_array() || claimed->size() > TOKENS.size())
        return false;
    // insert() reports false for a token already seen, so a repeated claim makes the whole record
    // invalid.
    std::set<std::string> seen;
    for (const json& t : *claimed) {
        if (!is_token(t) || !seen.insert(t.get<std::string>()).second) return false;
    }
    auto pending = data.find("pending");
    if (pending == data.end() || !pending->is_object() || pending->size() > MAX_PENDING)
        return false;
    for (const auto& [slot, r] : pending->items()) {
        (void)slot;
        if (!r.is_object()) return false;
        auto id = r.find("id");
        if (id == r.end() || !id->is_string()) return false;
        if (!RecordChecks::whole(r.value("coins", json()), 0, DAILY_CAP)) return false;
        if (!is_token(r.value("token", json()))) return false;
        if (!RecordChecks::whole(r.value("day", json()), 1, MAX_DAY)) return false;
        auto daily = r.find("daily");
        if (daily != r.end() && !daily->is_object()) return false;
    }
    // May be absent, as in a record that has never held a bounty reservation; when present it must
    // be well formed.
    if (auto open = data.find("bounty_pending"); open != data.end()) {
        if (!open->is_object() || open->size() > MAX_PENDING) return false;
        for (const auto& [slot, r] : open->items()) {
            (void)slot;
            if (!r.is_object()) return false;
            auto id = r.find("id");
            if (id == r.end() || !id->is_string()) return false;
            if (!RecordChecks::whole(r.value("day", json()), 1, MAX_DAY)) return false;
        }
    }
    auto migrated = data.find("migrated");
    if (migrated == data.end() || !migrated->is_boolean()) return false;
    return true;
}

int64_t EconomyAccount::today() const {
    double t = clock_override >= 0.0 ? clock_override : static_cast<double>(eng::unix_time());
    // The added four hours move the change of day to 20:00 UTC. For example 158399 s gives
    // floor(172799 / 86400) = 1, and one second later the result is 2. A negative clock_override
    // means the real clock is used.
    double d = std::floor((t + 14400.0) / 86400.0);
    return std::max<int64_t>(1, eng::json_util::to_int_clamped(d, 1, MAX_DAY));
}

json* EconomyAccount::live() {
    if (!persistence) return &memory;
    if (!disk) {
        if (!failed) eng::log_error("Daily coin account has no save disk: %s", path.c_str());
        failed = true;
        return nullptr;
    }
    // found_ points into the disk's table, so it is reused only under the same disk, table
    // generation and path. path and disk are public and may be changed between two calls.
    if (found_ && found_disk_ == disk && found_generation_ == disk->accounts_generation() && found_path_ == path) {
        failed = false;
        return found_;
    }
    found_ = nullptr;
    auto& table = disk->accounts();
    auto it = table.find(path);
    if (it == table.end()) {
        json rec = json::object();
        // No file leaves the record empty, and state() fills it. A file that cannot be read or
        // fails valid() gives null and no table entry, so save() refuses to write over it and the
        // next call tries the file again.
        if (eng::files::exists(path)) {
            std::string text, err;
            json parsed;
            if (!SaveIo::read(path, text, MAX_FILE_BYTES, &err) ||
                !eng::json_util::parse(text, parsed, &err) || !valid(parsed)) {
                if (!failed) eng::log_error("Daily coin account unreadable: %s", path.c_str());
                failed = true;
                return nullptr;
            }
            rec = std::move(parsed);
        }
        it = table.emplace(path, std::move(rec)).first;
    }
    failed = false;
    found_ = &it->second;
    found_disk_ = disk;
    found_generation_ = disk->accounts_generation();
    found_path_ = path;
    return found_;
}

json& EconomyAccount::state() {
    json* rec = live();
    if (!rec) {
        // Emptied at each call, so anything a caller wrote through the reference last time is gone
        // and the record still reads as unusable.
        unusable_ = json::object();
        return unusable_;
    }
    int64_t now = today();
    // Days only roll forward. With a record of day 100, a clock at 101 clears the daily fields,
    // while a clock set back to 99 changes nothing and gives no second allowance. pending and
    // bounty_pending are kept, because their receipts are still to be closed. Nothing is written
    // here; the next save() carries the change.
    if (rec->empty()) {
        *rec = fresh_day(now);
    } else if (now > RecordChecks::to_int((*rec)["day"], 1, MAX_DAY, 1)) {
        (*rec)["day"] = now;
        (*rec)["spent"] = 0;
        (*rec)["claimed"] = json::array();
        (*rec)["bounties"] = 0;
        (*rec)["migrated"] = false;
    }
    return *rec;
}

bool EconomyAccount::usable() {
    return !state().empty();
}

bool EconomyAccount::save() {
    // A memory account reports success, so the undo paths of the callers run only for a record
    // that has a file.
    if (!persistence) return true;
    json* rec = live();
    if (!rec || failed) return false;
    std::string err = disk->write(path, eng::json_util::dump_compact(*rec));
    if (!err.empty()) {
        eng::log_error("Daily coin account not saved: %s", err.c_str());
        return false;
    }
    return true;
}

int64_t EconomyAccount::day() {
    json& rec = state();
    if (rec.empty()) return today();
    return RecordChecks::to_int(rec["day"], 1, MAX_DAY, 1);
}

int64_t EconomyAccount::remaining(const std::string& token, int64_t amount) {
    json& rec = state();
    if (rec.empty() || claimed_has(rec, token)) return 0;
    int64_t spent = RecordChecks::to_int(rec["spent"], 0, 10000, 0);
    // Cuts the amount to what the cap leaves: with 70 spent, a request for 25 gives 10. After a
    // migration spent can exceed the cap, and max() turns the negative rest into 0.
    return std::min(amount, std::max<int64_t>(0, DAILY_CAP - spent));
}

json EconomyAccount::reserve(const std::string& token, int64_t amount, const std::string& slot,
                             const json& daily) {
    // Counted ahead of the checks, so a refused reservation moves the revision too; a reader then
    // asks pending() once more than needed but misses no change.
    ++receipt_moves_;
    json& rec = state();
    if (rec.empty() || !is_token(json(token))) return json::object();
    if (rec["pending"].contains(slot)) return json::object();
    // The file admits only so many pending receipts; one more would lock every save out.
    if (rec["pending"].size() >= MAX_PENDING) return json::object();
    // At the cap this is 0 and the receipt is still made, with the token claimed and no coins. A
    // token claimed earlier gives 0 as well, so the next line tells the two apart; an empty object
    // means refused.
    int64_t paid = std::max<int64_t>(0, remaining(token, amount));
    if (claimed_has(rec, token)) return json::object();
    json receipt = json::object();
    receipt["id"] = receipt_id();
    receipt["coins"] = paid;
    receipt["token"] = token;
    receipt["day"] = RecordChecks::to_int(rec["day"], 1, MAX_DAY, 1);
    receipt["daily"] = daily.is_object() ? daily : json::object();
    // Three keys change together, so the whole record is copied and put back if the write fails;
    // otherwise the token would count as claimed with no receipt on disk.
    json before = rec;
    rec["claimed"].push_back(token);
    rec["spent"] = RecordChecks::to_int(rec["spent"], 0, 10000, 0) + paid;
    rec["pending"][slot] = receipt;
    if (!save()) {
        rec = std::move(before);
        return json::object();
    }
    return receipt;
}

json EconomyAccount::pending(const std::string& slot) {
    const json& rec = state();
    const auto open = rec.find("pending");
    if (open == rec.end() || !open->is_object()) return json::object();
    const auto it = open->find(slot);
    if (it == open->end()) return json::object();
    return *it;
}

uint64_t EconomyAccount::receipts_revision() {
    // Repeats the cache test of live() without calling it, so asking for the revision opens no
    // file and logs nothing.
    const bool found_here = found_ && disk && found_disk_ == disk &&
                            found_generation_ == disk->accounts_generation() && found_path_ == path;
    // The address serves as the record's identity: switching persistence on or off, or finding
    // another record, gives a different pointer and so moves the count.
    const json* record = !persistence ? &memory : found_here ? found_ : nullptr;
    // A record not found yet (or unreadable) may hold anything: it counts as new at every ask.
    if (!record || record != revision_record_) {
        revision_record_ = record;
        ++receipt_moves_;
    }
    return receipt_moves_;
}

void EconomyAccount::acknowledge(const std::string& slot) {
    ++receipt_moves_;
    json& rec = state();
    if (rec.empty()) return;
    auto it = rec["pending"].find(slot);
    if (it == rec["pending"].end()) return;
    // Kept so that a failed write leaves the receipt open and the same acknowledgement can be
    // tried again.
    json kept = *it;
    rec["pending"].erase(slot);
    if (!save()) rec["pending"][slot] = std::move(kept);
}

void EconomyAccount::migrate_daily(const json& old) {
    json& rec = state();
    // Runs at most once an account day: the flag is set below and cleared when state() rolls the
    // day over.
    if (rec.empty() || rec.value("migrated", false)) return;
    rec["migrated"] = true;
    static const std::map<std::string, int64_t> TASKS = {
        {"caught", 15}, {"sold", 18},   {"sail", 20},     {"visit", 25},
        {"bounty", 35}, {"hooked", 10}, {"released", 15}, {"supply", 10}};
    static const std::map<int64_t, int64_t> MILESTONES = {{25, 15}, {50, 20}, {75, 25}, {100, 40}};
    int64_t total = 0;
    auto add_claim = [&](const std::string& token) {
        if (!claimed_has(rec, token) && is_token(json(token))) rec["claimed"].push_back(token);
    };
    if (old.is_object()) {
        auto claimed = old.find("claimed");
        if (claimed != old.end() && claimed->is_array()) {
            for (const json& id : *claimed) {
                if (!id.is_string()) continue;
                auto t = TASKS.find(id.get<std::string>());
                if (t == TASKS.end()) continue;
                total += t->second;
                add_claim("task:" + t->first);
            }
        }
        auto rewards = old.find("rewards");
        if (rewards != old.end() && rewards->is_array()) {
            for (const json& th : *rewards) {
                if (!RecordChecks::whole(th, 0, 1000)) continue;
                auto m = MILESTONES.find(th.get<int64_t>());
                if (m == MILESTONES.end()) continue;
                total += m->second;
                add_claim("milestone:" + std::to_string(m->first));
            }
        }
    }
    // Takes the larger of the two and not their sum, since the old list may name tasks already
    // counted here. With 40 spent and old claims of 15, 18 and 25, the result is 58, which leaves
    // 22 under the cap.
    rec["spent"] =
        std::min<int64_t>(10000, std::max(RecordChecks::to_int(rec["spent"], 0, 10000, 0), total));
    save();
}

bool EconomyAccount::has_bounty_bonus() {
    json& rec = state();
    return !rec.empty() && RecordChecks::to_int(rec["bounties"], 0, 1000, 0) < BOUNTY_BONUS_PER_DAY;
}

bool EconomyAccount::reserve_bounty() {
    json& rec = state();
    if (rec.empty()) return false;
    int64_t b = RecordChecks::to_int(rec["bounties"], 0, 1000, 0);
    if (b >= BOUNTY_BONUS_PER_DAY) return false;
    rec["bounties"] = b + 1;
    if (!save()) {
        rec["bounties"] = b;
        return false;
    }
    return true;
}

std::string EconomyAccount::reserve_bounty_pending(const std::string& slot) {
    json& rec = state();
    if (rec.empty()) return "";
    // operator[] adds a null entry when the key is missing; the next line makes it an object, the
    // only kind valid() accepts.
    json& open = rec["bounty_pending"];
    if (!open.is_object()) open = json::object();
    // A slot holds one open reservation; one more would lose track of the first.
    if (open.contains(slot) || open.size() >= MAX_PENDING) return "";
    const int64_t b = RecordChecks::to_int(rec["bounties"], 0, 1000, 0);
    if (b >= BOUNTY_BONUS_PER_DAY) return "";
    const json before = rec;
    const std::string id = receipt_id();
    rec["bounties"] = b + 1;
    open[slot] = {{"id", id}, {"day", RecordChecks::to_int(rec["day"], 1, MAX_DAY, 1)}};
    if (!save()) {
        // This replaces the children of rec, so open refers to nothing from here on and must not
        // be used again.
        rec = before;
        return "";
    }
    return id;
}

std::string EconomyAccount::pending_bounty(const std::string& slot) {
    json& rec = state();
    if (rec.empty() || !rec.contains("bounty_pending")) return "";
    const json& open = rec["bounty_pending"];
    auto it = open.find(slot);
    if (it == open.end() || !it->is_object()) return "";
    return it->value("id", std::string());
}

bool EconomyAccount::settle_bounty(const std::string& slot, bool keep) {
    json& rec = state();
    if (rec.empty() || !rec.contains("bounty_pending")) return false;
    json& open = rec["bounty_pending"];
    auto it = open.find(slot);
    if (it == open.end()) return false;
    const json before = rec;
    // Read before the erase, which makes the iterator invalid.
    const int64_t day = RecordChecks::to_int(it->value("day", json(0)), 0, MAX_DAY, 0);
    open.erase(slot);
    // A new account day has already given every allowance back.
    const int64_t b = RecordChecks::to_int(rec["bounties"], 0, 1000, 0);
    if (!keep && day == RecordChecks::to_int(rec["day"], 1, MAX_DAY, 1) && b > 0)
        rec["bounties"] = b - 1;
    // After a failed write the reservation is open again, so false can mean either that nothing
    // was open or that settling has to be repeated.
    if (!save()) {
        rec = before;
        return false;
    }
    return true;
}

}  // namespace game
